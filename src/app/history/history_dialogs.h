/*
 * Declares the two windows that show the correction and deletion history of vouchers, each with a
 * free function that opens it. VoucherHistoryDialog lays out one voucher's history in a data grid.
 * HistoryListDialog keeps the session and Ask by reference and owns its HistoryList. It offers
 * period, division, act and voucher-number filters, and its search, print and export entry points
 * work on that list.
 */
#pragma once

#include <QDialog>
#include <memory>

#include "core/ask.h"
#include "history/history_view.h"
#include "journal/history_list.h"
#include "session/session.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
class DateEdit;
}  // namespace y5::ui

namespace y5::app {

// "訂正削除履歴" of the entry screen: every version of the shown voucher side by side.
class VoucherHistoryDialog : public QDialog {
  Q_OBJECT
 public:
  // The history is taken by non-const reference, so it must stay alive for as long as the dialog
  // is in use.
  VoucherHistoryDialog(history::VoucherHistory& history, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }

 private:
  ui::DataGrid* grid_ = nullptr;
};

void ShowVoucherHistory(session::Session& s, int division, int number, QWidget* parent);

// "訂正削除履歴" of the auxiliary menu: the history rows by period, division, act and voucher number.
class HistoryListDialog : public QDialog {
  Q_OBJECT
 public:
  // The session and Ask are kept as references in s_ and ask_, so both must outlive the dialog.
  HistoryListDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);
  ~HistoryListDialog() override;

  // Hands out the owned list by reference; ownership stays with the dialog through list_.
  history::HistoryList& list() { return *list_; }
  ui::DataGrid* grid() const { return grid_; }
  ui::DateEdit* fromEdit() const { return from_; }
  ui::DateEdit* toEdit() const { return to_; }
  QComboBox* divisionBox() const { return division_; }
  QComboBox* actBox() const { return act_; }
  QLineEdit* numberEdit() const { return number_; }
  // "検索".
  void search();
  void print();
  void exportSheet();

 private:
  session::Session& s_;
  Ask& ask_;
  // Owned by the dialog and destroyed with it.
  std::unique_ptr<history::HistoryList> list_;
  std::vector<std::optional<int>> divisions_;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  QComboBox* division_ = nullptr;
  QComboBox* act_ = nullptr;
  QLineEdit* number_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* excel_ = nullptr;
  QPushButton* print_ = nullptr;
  ui::DataGrid* grid_ = nullptr;
  QLabel* count_ = nullptr;
};

void RunHistoryList(session::Session& s, Ask& ask, QWidget* parent);

}  // namespace y5::app
