#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <map>

#include "statements/statements_screen.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Tkessansyo1` ("決算書"): the three statements the totals have just left in the work folder, the
// zero-row filter, the spreadsheet copy, the two footnotes and the print options.
class StatementsDialog : public QDialog {
  Q_OBJECT
 public:
  StatementsDialog(session::Session& s, statements::StatementsScreen& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QLineEdit* periodFrom() const { return from_; }
  QLineEdit* periodTo() const { return to_; }
  QButtonGroup* zeroRowGroup() const { return zeroRows_; }
  QPushButton* button(statements::ScreenButton b) const { return buttons_.at(b); }

 private:
  void exportToDesktop();
  void openFootnote(int kind);
  void openPrintOptions();

  session::Session& session_;
  statements::StatementsScreen& controller_;
  ui::QtAsk ask_;
  QLineEdit* from_;
  QLineEdit* to_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, statements::kStatements> grids_{};
  QButtonGroup* zeroRows_;
  std::map<statements::ScreenButton, QPushButton*> buttons_;
};

// The statements of the current division, maximized, after Tkikan closed with OK.
void RunStatements(session::Session& s, QWidget* parent);

}  // namespace y5::app
