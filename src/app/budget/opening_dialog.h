#pragma once

#include <QDialog>

#include "budget/kurikoshi.h"
#include "core/ask.h"
#include "session/session.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
class DivisionSelector;
}  // namespace y5::ui

namespace y5::app {

// "繰越金設定": opens the opening-balance screen on the current division; returns when it closed.
void RunOpeningScreen(session::Session& s, Ask& ask, QWidget* parent);

// `Tkurikoshi`.
class OpeningDialog : public QDialog {
  Q_OBJECT
 public:
  OpeningDialog(budget::Tkurikoshi& controller, session::Session& s, Ask& ask, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  ui::DivisionSelector* divisions() const { return divisions_; }
  QLabel* totalLabel() const { return totalLabel_; }
  QLineEdit* debitTotal() const { return debit_; }
  QLineEdit* creditTotal() const { return credit_; }
  QPushButton* subAccountButton() const { return subAccounts_; }
  QPushButton* recalcButton() const { return recalc_; }
  QPushButton* printButton() const { return print_; }

  // The sub-account screen of the current row (button or double click on an account with
  // sub-accounts).
  void openSubAccounts();

  void done(int result) override;

 private:
  template <class Step>
  void regrid(Step step);
  void recalculate();
  void print();
  void exportSheet();
  void refresh();

  budget::Tkurikoshi& controller_;
  session::Session& session_;
  Ask& ask_;
  ui::DataGrid* grid_;
  ui::DivisionSelector* divisions_;
  QLabel* totalLabel_;
  QLineEdit* debit_;
  QLineEdit* credit_;
  QPushButton* subAccounts_;
  QPushButton* recalc_;
  QPushButton* print_;
};

// `Tkurikoshi2`: closing stores the typed rows and sets the account to their sum.
class SubAccountOpeningDialog : public QDialog {
  Q_OBJECT
 public:
  SubAccountOpeningDialog(budget::Tkurikoshi2& controller, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  void done(int result) override;

 private:
  budget::Tkurikoshi2& controller_;
  ui::DataGrid* grid_;
};

// `TkurikoshiPForm`: the options of "開始貸借対照表"; "印　刷　Ａ" builds the sheet and shows it.
class OpeningPrintDialog : public QDialog {
  Q_OBJECT
 public:
  OpeningPrintDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);
  budget::OpeningSheetOptions& options() { return options_; }
  QButtonGroup* zeroRows() const { return zero_; }
  QButtonGroup* minorRows() const { return minor_; }
  QPushButton* printButton() const { return print_; }
  // Checks the boxes, builds WTBL9 and shows the preview; false (message shown, nothing built) on
  // a bad size.
  bool print();

 private:
  session::Session& session_;
  Ask& ask_;
  budget::OpeningSheetOptions options_;
  QButtonGroup* zero_;
  QButtonGroup* minor_;
  QPushButton* print_;
};

}  // namespace y5::app
