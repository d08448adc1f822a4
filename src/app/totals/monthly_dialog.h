#pragma once

#include <QDialog>
#include <array>

#include "totals/monthly_screen.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Ttukibetu` ("月別集計"): the three statements month by month, "当月増減" or "累　計", the zero-row
// filter and the spreadsheet copy.
class MonthlyDialog : public QDialog {
  Q_OBJECT
 public:
  MonthlyDialog(totals::MonthlyScreen& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QButtonGroup* modeGroup() const { return mode_; }
  QButtonGroup* zeroRowGroup() const { return zeroRows_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* excelButton() const { return excel_; }

 private:
  void changeMode(int id);

  totals::MonthlyScreen& controller_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, totals::kMonthlyTabs> grids_{};
  QButtonGroup* mode_;
  QButtonGroup* zeroRows_;
  QPushButton* print_;
  QPushButton* excel_;
};

// The monthly totals of the current division, maximized, after TkikanD closed with OK.
void RunMonthlyTotals(session::Session& s, QWidget* parent);

}  // namespace y5::app
