#pragma once

#include <QDialog>
#include <array>

#include "breakdown/breakdown_print.h"
#include "breakdown/breakdown_screen.h"
#include "breakdown/meisai_bumon.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Tbumonbetu` ("部門別集計"): the five breakdown statements side by side per division, the zero-row
// filter, the spreadsheet copy, the print dialog and the detail schedules.
class BreakdownDialog : public QDialog {
  Q_OBJECT
 public:
  BreakdownDialog(session::Session& s, breakdown::BreakdownScreen& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QButtonGroup* zeroRowGroup() const { return zeroRows_; }
  QPushButton* excelButton() const { return excel_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* detailButton() const { return detail_; }

 private:
  session::Session& session_;
  breakdown::BreakdownScreen& controller_;
  ui::QtAsk ask_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, breakdown::kStatements> grids_{};
  QButtonGroup* zeroRows_;
  QPushButton* excel_;
  QPushButton* print_;
  QPushButton* detail_;
};

// `TBumonPForm`: the statement to print and the options of settings row 205; they go back to the
// row when the window closes.
class BreakdownPrintForm : public QDialog {
  Q_OBJECT
 public:
  BreakdownPrintForm(breakdown::BreakdownPrintDialog& controller, Ask& ask, QWidget* parent = nullptr);

  QButtonGroup* statementGroup() const { return statement_; }
  QGroupBox* optionBox(breakdown::PrintOption o) const {
    return optionBoxes_.at(static_cast<std::size_t>(o));
  }
  QButtonGroup* optionGroup(breakdown::PrintOption o) const {
    return optionGroups_.at(static_cast<std::size_t>(o));
  }
  QLineEdit* box(breakdown::PrintBox b) const { return boxes_.at(static_cast<std::size_t>(b)); }
  QPushButton* printButton() const { return print_; }

  void done(int result) override;

 private:
  void showVisibility();
  void print();

  breakdown::BreakdownPrintDialog& controller_;
  Ask& ask_;
  QButtonGroup* statement_;
  std::array<QGroupBox*, breakdown::kPrintOptions> optionBoxes_{};
  std::array<QButtonGroup*, breakdown::kPrintOptions> optionGroups_{};
  std::array<QLineEdit*, breakdown::kPrintBoxes> boxes_{};
  std::array<QLabel*, breakdown::kPrintBoxes> boxLabels_{};
  QPushButton* print_;
  bool closed_ = false;
};

// `Tmeisaibumon` ("明細部門"): the two detail schedules by division.
class DetailScheduleDialog : public QDialog {
  Q_OBJECT
 public:
  DetailScheduleDialog(breakdown::DetailScheduleScreen& controller, QWidget* parent = nullptr);
  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QButtonGroup* zeroGroup() const { return zero_; }

 private:
  breakdown::DetailScheduleScreen& controller_;
  ui::QtAsk ask_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, breakdown::kSchedules> grids_{};
  QButtonGroup* zero_;
};

// "内　訳　表" before its screen: the consolidation's building steps again from the stored choice,
// then Tkikan3C; false when a step refused (message shown) or the dialog was cancelled.
bool RunBreakdownPeriod(session::Session& s, QWidget* parent);
// The breakdown screen, maximized.
void RunBreakdownScreen(session::Session& s, QWidget* parent);
void RunBreakdownPrint(session::Session& s, Ask& ask, breakdown::Statement statement, int columns,
                       QWidget* parent);
void RunDetailSchedules(session::Session& s, QWidget* parent);

}  // namespace y5::app
