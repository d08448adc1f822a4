#pragma once

#include <QDialog>
#include <array>

#include "budget/tyosan.h"
#include "core/ask.h"
#include "session/session.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace y5::ui {
class DataGrid;
class DivisionSelector;
}  // namespace y5::ui

namespace y5::app {

// "予算設定": opens the budget screen on the current division; returns when it closed.
void RunBudgetScreen(session::Session& s, Ask& ask, QWidget* parent);

// `Tyosan`.
class BudgetDialog : public QDialog {
  Q_OBJECT
 public:
  BudgetDialog(budget::Tyosan& controller, session::Session& s, Ask& ask, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  ui::DivisionSelector* divisions() const { return divisions_; }
  QTabBar* tabs() const { return tabs_; }
  QLabel* totalLabel() const { return totalLabel_; }
  QPushButton* recalcButton() const { return recalc_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* revisionPrintButton() const { return revisionPrint_; }
  QCheckBox* revisionSwitch(int revision) const {
    return switches_.at(static_cast<std::size_t>(revision - 1));
  }
  QRadioButton* filterButton(budget::SideFilter f) const { return filters_.at(static_cast<std::size_t>(f)); }

  void done(int result) override;

 private:
  // Runs a controller step that replaces its grid: the view lets go of the old one first.
  template <class Step>
  void regrid(Step step);
  void recalculate();
  void exportSheet();
  void printBudget();
  void printRevision();
  void refreshLabels();

  budget::Tyosan& controller_;
  session::Session& session_;
  Ask& ask_;
  ui::DataGrid* grid_;
  ui::DivisionSelector* divisions_;
  QTabBar* tabs_;
  QLabel* totalLabel_;
  QPushButton* recalc_;
  QPushButton* print_;
  QPushButton* revisionPrint_;
  std::array<QCheckBox*, 4> switches_{};
  std::array<QRadioButton*, 3> filters_{};
};

}  // namespace y5::app
