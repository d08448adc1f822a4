#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ask.h"
#include "master/learning_lists.h"
#include "master/pickers.h"
#include "session/session.h"

class QLabel;
class QRadioButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// The pickers as modal dialogs, for voucher entry, the cash book and the ledgers. Keyboard first:
// digits and Enter choose, Esc cancels. Each returns the chosen row, or nothing when cancelled.
std::optional<master::PickedRow> PickAccount(QWidget* parent, session::Session& s,
                                             const std::string& startCode = {});
std::optional<master::PickedRow> PickFundAccount(QWidget* parent, session::Session& s,
                                                 std::optional<std::int64_t> startSno = std::nullopt);
// `Thojo_SEL` (withDigits false) or `Thojo_SEL2`: the sub-accounts of `accountCode`, or with
// SubAccountScope::AllAccounts every account's, positioned at `accountCode` (the chosen row's
// PickedRow::accountCode tells whose).
std::optional<master::PickedRow> PickSubAccount(
    QWidget* parent, session::Session& s, const std::string& accountCode, const std::string& startCode = {},
    bool withDigits = false, master::SubAccountScope scope = master::SubAccountScope::Account);
// `TWKTBL0` (no debit code) or `TWKTBL1` of the debit account.
std::optional<master::PickedRow> PickFromLearningList(
    QWidget* parent, session::Session& s, Ask& ask,
    const std::optional<std::string>& debitCode = std::nullopt);

// One picker over its controller. The grid takes the keys; the dialog closes on a choice.
class PickerDialog : public QDialog {
  Q_OBJECT
 public:
  // `account` is set for the account picker, whose display choice the dialog shows.
  PickerDialog(master::Picker& picker, const QString& caption, const QString& hint,
               master::Tkamoku_SEL* account, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLabel* digitsLabel() const { return digits_; }
  QRadioButton* showAllButton() const { return all_; }
  QRadioButton* showSelectedButton() const { return selected_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncCursor();
  void handle(master::Picker::Outcome outcome);
  void setDisplay(master::PickerDisplay display);

  master::Picker& picker_;
  master::Tkamoku_SEL* account_;
  ui::DataGrid* grid_;
  QLabel* digits_;
  QRadioButton* all_ = nullptr;
  QRadioButton* selected_ = nullptr;
  bool bySno_ = false;
};

// `TWKTBL0` / `TWKTBL1`.
class LearningListDialog : public QDialog {
  Q_OBJECT
 public:
  LearningListDialog(master::LearningList& list, session::Session& s, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openPicker(const std::string& start);
  void syncCursor();

  master::LearningList& list_;
  session::Session& session_;
  ui::DataGrid* grid_;
  QLabel* digits_;
};

}  // namespace y5::app
