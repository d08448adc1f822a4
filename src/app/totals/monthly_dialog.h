#pragma once

#include <QDialog>
#include <array>

#include "totals/monthly_print.h"
#include "totals/monthly_screen.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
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
  ui::QtAsk ask_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, totals::kMonthlyTabs> grids_{};
  QButtonGroup* mode_;
  QButtonGroup* zeroRows_;
  QPushButton* print_;
  QPushButton* excel_;
};

// `TtukibetuPForm`: the statement and the options of settings row 210, "印　刷　Ａ"; the options go
// back to the row when the window closes.
class MonthlyPrintForm : public QDialog {
  Q_OBJECT
 public:
  enum Group { Statement, ZeroRows, MajorZero, Range, Shading };
  enum Box { TopMargin, Spacing, FontSize };
  MonthlyPrintForm(totals::MonthlyPrintDialog& controller, Ask& ask, QWidget* parent = nullptr);

  QButtonGroup* group(Group g) const { return groups_.at(static_cast<std::size_t>(g)); }
  QGroupBox* groupBox(Group g) const { return boxes_.at(static_cast<std::size_t>(g)); }
  QLineEdit* edit(Box b) const { return edits_.at(static_cast<std::size_t>(b)); }
  QPushButton* printButton() const { return print_; }
  void done(int result) override;

 private:
  void print();

  totals::MonthlyPrintDialog& controller_;
  Ask& ask_;
  std::array<QButtonGroup*, 5> groups_{};
  std::array<QGroupBox*, 5> boxes_{};
  std::array<QLineEdit*, 3> edits_{};
  QPushButton* print_;
  bool closed_ = false;
};

// The monthly totals of the current division, maximized, after TkikanD closed with OK.
void RunMonthlyTotals(session::Session& s, QWidget* parent);

}  // namespace y5::app
