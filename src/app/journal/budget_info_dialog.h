#pragma once

#include <QDialog>
#include <string>

#include "journal/budget_info.h"

class QLabel;

namespace y5::app {

// `TInput_Work3` ("予算・累計額等の情報"): one account's budget (or opening balance), the amount
// posted so far and the difference. Enter or Escape closes it.
class BudgetInfoDialog : public QDialog {
  Q_OBJECT
 public:
  BudgetInfoDialog(const journal::TInput_Work3& info, QWidget* parent = nullptr);

  QLabel* amountLabel(int i) const { return amounts_[i]; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* amounts_[3] = {};
};

// Opens the window for one account of a division.
void ShowBudgetInfo(session::Session& s, int division, const std::string& code, QWidget* parent);

}  // namespace y5::app
