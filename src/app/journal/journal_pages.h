#pragma once

#include <QWidget>
#include <functional>

#include "journal/input3.h"
#include "report/sheet_export.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace y5::ui {
class AmountEdit;
class CodeEdit;
class DataGrid;
class DateEdit;
}  // namespace y5::ui

namespace y5::app {

// "エクセル出力": the grid's rows below the heading, saved where the user says and opened.
void ExportGridToSheet(ui::DataGrid* grid, const report::SheetHeading& heading, QWidget* parent);

// "仕訳一覧表": the lines of the year or of the entry date, a page at a time.
class ListPage : public QWidget {
  Q_OBJECT
 public:
  ListPage(journal::TInput3& screen, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  QRadioButton* dayButton() const { return day_; }
  QRadioButton* allButton() const { return all_; }
  ui::DateEdit* enteredFromEdit() const { return enteredFrom_; }
  // Shows the filter the list holds (after the tab was entered).
  void refresh();
  void print();

  // A double click opens the line's voucher on the entry tab.
  std::function<void(int number)> onOpen;

 private:
  void showAll();
  void updateCount();
  // "入力日が次の日以後" typed: the list again with the filter (an empty box: none).
  void applyEnteredFrom();

  journal::TInput3& screen_;
  ui::DataGrid* grid_ = nullptr;
  ui::DateEdit* enteredFrom_ = nullptr;
  QRadioButton* day_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* byNumber_ = nullptr;
  QRadioButton* byDate_ = nullptr;
  QLabel* count_ = nullptr;
};

// "仕訳検索": the conditions, the editable result grid, its totals, "変更確定".
class SearchPage : public QWidget {
  Q_OBJECT
 public:
  SearchPage(journal::TInput3& screen, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  QPushButton* confirmButton() const { return confirm_; }
  QLineEdit* debitCode() const { return debit_; }
  QLineEdit* creditCode() const { return credit_; }
  QLineEdit* debitSubCode() const { return debitSub_; }
  QLineEdit* descriptionText() const { return text_; }
  QPushButton* runButton() const { return run_; }
  ui::DateEdit* enteredFromEdit() const { return enteredFrom_; }
  QLabel* debitTotal() const { return debitTotal_; }
  QLabel* creditTotal() const { return creditTotal_; }
  // Takes the typed conditions and runs the search.
  void runSearch();
  void print();
  // Before leaving the tab: the row being edited is posted (false: refused, the tab stays).
  bool post();
  void updateFooter();

  std::function<void(int row)> onOpen;

 private:
  void readConditions();
  void codeEntered(QLineEdit* code, QLabel* name, bool sub, QLineEdit* account);

  journal::TInput3& screen_;
  ui::DataGrid* grid_ = nullptr;
  QLineEdit* debit_ = nullptr;
  QLineEdit* credit_ = nullptr;
  QLineEdit* debitSub_ = nullptr;
  QLineEdit* creditSub_ = nullptr;
  QLabel* debitName_ = nullptr;
  QLabel* creditName_ = nullptr;
  QLabel* debitSubName_ = nullptr;
  QLabel* creditSubName_ = nullptr;
  QLineEdit* text_ = nullptr;
  ui::AmountEdit* amountFrom_ = nullptr;
  ui::AmountEdit* amountTo_ = nullptr;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  ui::DateEdit* enteredFrom_ = nullptr;
  QRadioButton* byDivision_ = nullptr;
  QComboBox* division_ = nullptr;
  QButtonGroup* kind_ = nullptr;
  QRadioButton* byDate_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QLabel* debitTotal_ = nullptr;
  QLabel* creditTotal_ = nullptr;
  QLabel* count_ = nullptr;
  int lastDivision_ = 0;
};

// "仕訳点検": the lines whose codes the chart does not take.
class CheckPage : public QWidget {
  Q_OBJECT
 public:
  CheckPage(journal::TInput3& screen, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  QPushButton* runButton() const { return run_; }

 private:
  journal::TInput3& screen_;
  ui::DataGrid* grid_ = nullptr;
  QPushButton* run_ = nullptr;
  QLabel* count_ = nullptr;
};

}  // namespace y5::app
