#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

#include "ui/qt_ask.h"
#include "wages/wages_screen.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `TKintai` ("勤　　怠　　管　　理"): the wages of the employment-support users over the trial
// balance's period — the surplus taken from the fund totals, the hours file imported, the rate and
// each person's pay computed, the wage and bonus ledgers and their prints.
class WagesDialog : public QDialog {
  Q_OBJECT
 public:
  WagesDialog(wages::WagesScreen& controller, Ask& ask, QWidget* parent = nullptr);

  // The hours file "時間数取込" reads; none when the choice is cancelled. A file dialog by default.
  std::function<std::optional<std::filesystem::path>()> chooseHoursFile;

  QLineEdit* divisionBox() const { return division_; }
  QLineEdit* adjustmentBox() const { return adjustment_; }
  QLineEdit* figure(const char* name) const;
  QPushButton* button(const char* name) const;
  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_[tab]; }
  QButtonGroup* enterKeyGroup() const { return enterKey_; }

 protected:
  void done(int result) override;

 private:
  void showFigures();
  bool postGrids();
  void printList();
  void printStatements();

  wages::WagesScreen& controller_;
  Ask& ask_;
  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* division_;
  QLineEdit* adjustment_;
  QTabWidget* tabs_;
  ui::DataGrid* grids_[3];
  QButtonGroup* enterKey_;
};

// The trial balance's "賃金管理".
void RunWages(session::Session& s, QWidget* parent);

}  // namespace y5::app
