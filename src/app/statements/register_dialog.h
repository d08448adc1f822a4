#pragma once

#include <QDialog>

#include "statements/registers.h"
#include "ui/qt_ask.h"

class QPushButton;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Tmeisaikariire`, `Tmeisaikuriire`, `Tmeisaikihonkin`, `Tmeisaikokuho`, `Tmeisaitaisyoku`: one
// register's rows typed in a grid, the code legend, "印　刷" and, for the retirement allowance,
// "計算".
class RegisterDialog : public QDialog {
  Q_OBJECT
 public:
  RegisterDialog(statements::RegisterScreen& controller, Ask& ask, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* calculateButton() const { return calculate_; }  // null but on the retirement register

 protected:
  void done(int result) override;

 private:
  statements::RegisterScreen& controller_;
  Ask& ask_;
  ui::DataGrid* grid_;
  QPushButton* print_;
  QPushButton* calculate_ = nullptr;
};

// The main menu's register buttons.
void RunRegister(session::Session& s, statements::RegisterKind kind, QWidget* parent);

}  // namespace y5::app
