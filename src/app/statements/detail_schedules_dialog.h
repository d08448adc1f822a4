#pragma once

#include <QDialog>
#include <array>

#include "statements/detail_schedules.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Tmeisai` ("明細表"): the two detail schedules of the employment-support accounting, the
// information tab, "0円印刷", "補助科目表示", the print and the spreadsheet copy.
class DetailSchedulesDialog : public QDialog {
  Q_OBJECT
 public:
  DetailSchedulesDialog(statements::DetailSchedulesScreen& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QButtonGroup* zeroGroup() const { return zero_; }
  QButtonGroup* subAccountGroup() const { return subAccounts_; }
  QPushButton* webButton() const { return web_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* excelButton() const { return excel_; }

 private:
  statements::DetailSchedulesScreen& controller_;
  ui::QtAsk ask_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, statements::kDetailSchedules> grids_{};
  QButtonGroup* zero_;
  QButtonGroup* subAccounts_;
  QPushButton* web_;
  QPushButton* print_;
  QPushButton* excel_;
};

// "製造原価＆販売管理明細書" of the statements screen.
void RunCostSchedules(session::Session& s, QWidget* parent);

}  // namespace y5::app
