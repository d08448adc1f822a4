#pragma once

#include <QDialog>
#include <array>
#include <map>
#include <string>

#include "session/session.h"
#include "tax/tax_screen.h"
#include "totals/kikan_dialog.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// The principle-method worksheet `Tsyohizei_fm`: the income and expense tallies, the calculation
// with the method choice, and the two journal details.
class TaxWindow : public QDialog {
  Q_OBJECT
 public:
  TaxWindow(session::Session& s, tax::TaxScreen& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QButtonGroup* methodGroup() const { return method_; }
  QPushButton* excelButton() const { return excel_; }
  QPushButton* printButton() const { return print_; }
  // The calculation box of a worksheet key ("X", "①" …), or null while the method hides it.
  QLineEdit* box(const std::string& key) const;
  ui::DataGrid* grid(tax::Tab tab, bool totalsRow = false) const;

 private:
  QWidget* buildCalculation();
  void showCalculation();

  session::Session& session_;
  tax::TaxScreen& controller_;
  ui::QtAsk ask_;
  QTabWidget* tabs_;
  QButtonGroup* method_;
  QWidget* boxesPage_;
  QGridLayout* boxesLayout_;
  std::map<std::string, QLineEdit*> boxes_;
  std::array<QLabel*, 4> explanations_{};
  std::map<int, ui::DataGrid*> grids_;
  std::array<ui::DataGrid*, 2> totalsGrids_{};
  QPushButton* excel_;
  QPushButton* print_;
};

// The simplified method's dialog `Tsyohizei2`: the period, the print choice "選　択" and the
// (disabled) explanation label; "実　行" builds the tables, the caller prints the choice.
class SimplifiedTaxDialog : public KikanDialog {
  Q_OBJECT
 public:
  SimplifiedTaxDialog(totals::PeriodDialog& controller, bool eraDates, QWidget* parent = nullptr);
  QButtonGroup* choice() const { return choice_; }
  bool summaryChosen() const;

 private:
  QButtonGroup* choice_;
};

// The print of the simplified method's choice, through the preview.
void PrintSimplifiedTax(session::Session& s, bool summary, QWidget* parent);

// "消費税計算" of the main menu by head.PM3: 0 the period dialog Tsyohizei, then the worksheet;
// any other value Tsyohizei2 and its print.
void RunConsumptionTax(session::Session& s, QWidget* parent);

}  // namespace y5::app
