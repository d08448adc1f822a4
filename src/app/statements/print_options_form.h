#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "statements/print_options.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::app {

// One print option of a print dialog as a framed row of radio buttons: its caption and items, the
// stored choice checked; `clicked` gets the item chosen. The statements', breakdown's and other
// print dialogs build their options through it.
struct OptionGroup {
  QGroupBox* box;
  QButtonGroup* group;
};
OptionGroup MakeOptionGroup(const statements::PrintOptionDef& def, int chosen, QObject* owner,
                            std::function<void(int)> clicked);

// `TkessansyoPForm`: the statement to print, the print options of settings row 201 and the print
// buttons. The options go back to row 201 when the window closes.
class PrintOptionsForm : public QDialog {
  Q_OBJECT
 public:
  // `preview` lays out and shows the print a button starts (the modal preview).
  PrintOptionsForm(statements::PrintOptionsDialog& controller, Ask& ask,
                   statements::PrintOptionsDialog::Preview preview, QWidget* parent = nullptr);

  QButtonGroup* statementGroup() const { return statement_; }
  QGroupBox* optionBox(statements::PrintOption o) const {
    return optionBoxes_.at(static_cast<std::size_t>(o));
  }
  QButtonGroup* optionGroup(statements::PrintOption o) const {
    return optionGroups_.at(static_cast<std::size_t>(o));
  }
  QLineEdit* box(statements::PrintBox b) const { return boxes_.at(static_cast<std::size_t>(b)); }
  QPushButton* printButton(statements::PrintButton b) const {
    return prints_.at(static_cast<std::size_t>(b));
  }

  void done(int result) override;

 private:
  void showVisibility();
  void showEnabled();
  void print(statements::PrintButton b);

  statements::PrintOptionsDialog& controller_;
  Ask& ask_;
  statements::PrintOptionsDialog::Preview preview_;
  QButtonGroup* statement_;
  std::array<QGroupBox*, statements::kPrintOptions> optionBoxes_{};
  std::array<QButtonGroup*, statements::kPrintOptions> optionGroups_{};
  std::array<QLineEdit*, statements::kPrintBoxes> boxes_{};
  std::array<QLabel*, statements::kPrintBoxes> boxLabels_{};
  std::array<QPushButton*, statements::kPrintButtons> prints_{};
  bool closed_ = false;
};

// The print options with `statement` preset, until the window closes.
void RunPrintOptions(session::Session& s, Ask& ask, statements::Statement statement, QWidget* parent);

}  // namespace y5::app
