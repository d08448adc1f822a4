/*
 * Declares the previous-year results dialog and its launcher; the dialog keeps its three filter
 * buttons in an array indexed by SideFilter.
 */
#pragma once

#include <QDialog>
#include <array>

#include "budget/results.h"
#include "core/ask.h"
#include "session/session.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace y5::ui {
class DataGrid;
class DivisionSelector;
}  // namespace y5::ui

namespace y5::app {

// "前年度事業実績": opens the previous-year results on the current division; returns when closed.
void RunResultsScreen(session::Session& s, Ask& ask, QWidget* parent);

// `Tzenjitu`.
class ResultsDialog : public QDialog {
  Q_OBJECT
 public:
  ResultsDialog(budget::Tzenjitu& controller, session::Session& s, Ask& ask, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  ui::DivisionSelector* divisions() const { return divisions_; }
  QLabel* totalLabel() const { return totalLabel_; }
  QPushButton* recalcButton() const { return recalc_; }
  QPushButton* printButton() const { return print_; }
  // at() throws std::out_of_range for a filter value outside 0 to 2.
  QRadioButton* filterButton(budget::SideFilter f) const { return filters_.at(static_cast<std::size_t>(f)); }

  void done(int result) override;

 private:
  template <class Step>
  void regrid(Step step);
  void recalculate();
  void print();
  void exportSheet();

  budget::Tzenjitu& controller_;
  session::Session& session_;
  Ask& ask_;
  ui::DataGrid* grid_;
  ui::DivisionSelector* divisions_;
  QLabel* totalLabel_;
  QPushButton* recalc_;
  QPushButton* print_;
  // One button per SideFilter value, in the order the constructor creates them.
  std::array<QRadioButton*, 3> filters_{};
};

}  // namespace y5::app
