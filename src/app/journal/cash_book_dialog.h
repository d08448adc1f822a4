#pragma once

#include <QDialog>
#include <functional>

#include "core/ask.h"
#include "journal/cash_book.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace y5::ui {
class DataGrid;
class DateEdit;
}  // namespace y5::ui

namespace y5::app {

// `Tinput4` ("現金・預金入力"): the cash and deposit book over its controller. Every selector and
// button saves the book first (in the controller); a refused save puts the selector back and
// keeps the screen open.
class CashBookDialog : public QDialog {
  Q_OBJECT
 public:
  // `openTransfer` opens the transfer-voucher screen in new mode ("振替仕訳画面へ").
  CashBookDialog(journal::Tinput4& book, std::function<void()> openTransfer, QWidget* parent = nullptr);

  journal::Tinput4& book() { return book_; }
  ui::DataGrid* grid() const { return grid_; }
  QComboBox* divisionBox() const { return division_; }
  QComboBox* accountBox() const { return account_; }
  QComboBox* subAccountBox() const { return sub_; }
  ui::DateEdit* fromField() const { return from_; }
  ui::DateEdit* toField() const { return to_; }
  QPushButton* button(const QString& caption) const;
  // The labels by name: 繰越金, 収入, 支出, 残高, 件数.
  QLabel* figure(const QString& name) const;

  void done(int result) override;

 private:
  QPushButton* panelButton(const QString& caption);
  // Runs an action of the book: the row being typed is checked first, the screen shown after.
  void command(const std::function<bool()>& action);
  void refresh();
  void refreshSelectors();
  void refreshFigures();
  // The rows in view drawn first, then the figures, which sum the account's lines from the fiscal
  // start: a long book shows its page without waiting for them.
  void drawPageThenFigures();
  void placeCursor();
  void onPeriodEdited();
  void exportSheet();

  journal::Tinput4& book_;
  std::function<void()> openTransfer_;
  ui::DataGrid* grid_ = nullptr;
  QComboBox* division_ = nullptr;
  QComboBox* account_ = nullptr;
  QComboBox* sub_ = nullptr;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  std::map<QString, QLabel*> figures_;
  bool refreshing_ = false;
  bool placing_ = false;  // the grid is being reset by refresh(), which shows the figures after it
};

// Opens the screen modally on the current division.
void RunCashBook(session::Session& s, Ask& ask, QWidget* parent);

}  // namespace y5::app
