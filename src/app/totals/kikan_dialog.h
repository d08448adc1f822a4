#pragma once

#include <QDialog>
#include <optional>

#include "totals/period_dialog.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace y5::ui {
class DateEdit;
}

namespace y5::app {

// The period dialogs `Tkikan`, `Tkikan1B`, `TkikanD` ("集計期間") and `Tkikan3C` ("部門集計"): one form, laid
// out from the controller's configuration. "実    行" closes with OK once the controller has stored the
// period and run its computations; an impossible date keeps the dialog open with the controller's message.
class KikanDialog : public QDialog {
  Q_OBJECT
 public:
  KikanDialog(totals::PeriodDialog& controller, bool eraDates, QWidget* parent = nullptr);

  ui::DateEdit* fromBox() const { return from_; }
  ui::DateEdit* toBox() const { return to_; }
  QButtonGroup* adjustmentGroup() const { return adjustment_; }
  QButtonGroup* unsettledGroup() const { return unsettled_; }
  QPushButton* runButton() const { return run_; }
  QLabel* problemLabel() const { return problem_; }
  // A dialog's own choices (the simplified tax's print choice), placed above the buttons.
  void addOptionsBox(QWidget* box);

 private:
  // Hands the typed dates to the controller; false (message shown) when a box names no date.
  bool takeDates(bool report);
  void showProblem();
  void execute();

  totals::PeriodDialog& controller_;
  ui::DateEdit* from_;
  ui::DateEdit* to_;
  QLabel* problem_;
  QButtonGroup* adjustment_;
  QButtonGroup* unsettled_;
  QPushButton* run_;
  QVBoxLayout* layout_ = nullptr;
};

// The form's name ("Tkikan1B"), as the main menu's routing names it.
const char* PeriodDialogName(totals::PeriodDialogKind kind);

// Shows the period dialog of `kind` for the current division; true when it closed with OK.
bool RunPeriodDialog(session::Session& s, totals::PeriodDialogKind kind, QWidget* parent);

// The year, month and day a date box names, also when they make no calendar date ("2025/2/30",
// "R7/2/30"), so that the controller can say which date does not exist. Nullopt for a text that
// names no date at all.
std::optional<totals::DateFields> DateFieldsOfText(const QString& text);

}  // namespace y5::app
