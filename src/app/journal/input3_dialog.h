#pragma once

#include <QDialog>
#include <optional>

#include "core/ask.h"
#include "journal/input3.h"
#include "journal/voucher_print_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace y5::app {

class CheckPage;
class EntryGridView;
class ListPage;
class SearchPage;

// `TInput3` ("伝票入力"): the transfer-voucher screen with its four tabs and the button panel under
// them. The keys go to the controller; the form shows what comes back and puts the cursor where
// the controller says. F7 saves, F5 starts a new voucher, Page Up / Page Down page through the
// vouchers (on the entry tab).
class Input3Dialog : public QDialog {
  Q_OBJECT
 public:
  Input3Dialog(journal::TInput3& screen, QWidget* parent = nullptr);

  journal::TInput3& screen() { return screen_; }
  QTabWidget* tabs() const { return tabs_; }
  EntryGridView* entryGrid() const { return grid_; }
  ListPage* listPage() const { return list_; }
  SearchPage* searchPage() const { return search_; }
  CheckPage* checkPage() const { return check_; }
  QLineEdit* yearField() const { return year_; }
  QLineEdit* monthField() const { return month_; }
  QLineEdit* dayField() const { return day_; }
  QLineEdit* numberField() const { return number_; }
  QLabel* modeLabel() const { return mode_; }
  QLabel* noticeLabel() const { return notice_; }
  QLabel* debitTotal() const { return debitTotal_; }
  QLabel* creditTotal() const { return creditTotal_; }
  QComboBox* divisionBox() const { return division_; }
  // Buttons of the panel by caption.
  QPushButton* button(const QString& caption) const;

  // Shows the controller's state on the entry tab; with `moveCursor` the cursor goes where the
  // controller says.
  void refreshEntry(bool moveCursor = true);
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildEntryTab();
  QWidget* buildButtonPanel();
  QPushButton* panelButton(const QString& caption);
  void applyFocus(const journal::Focus& focus);
  void commitDates();
  bool commitEntry();
  // Runs a command of the entry tab: the field being typed is handed over first, the screen shown
  // again after.
  void command(const std::function<void()>& action);
  void save();
  void onTabChanged(int index);
  void showTab(journal::Tab tab);
  void updateTotals();
  void updateNotice();
  void updatePanel();
  // "伝票印刷", "日記帳印刷" and "単票印刷" (the voucher on the screen).
  void print(VoucherPrintDialog::Kind kind, bool single);

  journal::TInput3& screen_;
  QTabWidget* tabs_ = nullptr;
  EntryGridView* grid_ = nullptr;
  ListPage* list_ = nullptr;
  SearchPage* search_ = nullptr;
  CheckPage* check_ = nullptr;
  QComboBox* division_ = nullptr;
  QLabel* mode_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* notice_ = nullptr;
  QLineEdit* year_ = nullptr;
  QLineEdit* month_ = nullptr;
  QLineEdit* day_ = nullptr;
  QCheckBox* adjustment_ = nullptr;
  QCheckBox* unsettled_ = nullptr;
  QCheckBox* budgetPopup_ = nullptr;
  QLabel* debitTotal_ = nullptr;
  QLabel* creditTotal_ = nullptr;
  QPushButton* template_ = nullptr;
  std::vector<QPushButton*> entryOnly_;
  std::vector<QPushButton*> correctionOnly_;
  bool switching_ = false;
  bool saving_ = false;
};

// Opens the screen modally: in new mode, or in correction mode on a voucher number.
void RunTransferEntry(session::Session& s, Ask& ask, QWidget* parent,
                      std::optional<int> voucher = std::nullopt);

}  // namespace y5::app
