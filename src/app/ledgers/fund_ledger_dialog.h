#pragma once

#include <QDialog>
#include <functional>

#include "core/ask.h"
#include "ledgers/fund_ledger.h"

class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tmotocyou2` (the fund ledger): one fund line's entries of the period. The fund-line choice runs
// on the first activation.
class FundLedgerDialog : public QDialog {
  Q_OBJECT
 public:
  FundLedgerDialog(session::Session& s, Ask& ask, ledgers::Tmotocyou2& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* periodBox() const { return period_; }
  QLineEdit* nameBox() const { return name_; }
  QLineEdit* countBox() const { return count_; }
  QLineEdit* debitBox() const { return debit_; }
  QLineEdit* creditBox() const { return credit_; }
  QLineEdit* balanceBox() const { return balance_; }
  QPushButton* button(const QString& caption) const;

  void chooseFundLine();
  void changePeriod();
  void print();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showLedger();

  session::Session& s_;
  Ask& ask_;
  ledgers::Tmotocyou2& controller_;
  ui::DataGrid* grid_;
  QLineEdit* period_;
  QLineEdit* name_;
  QLineEdit* count_;
  QLineEdit* debit_;
  QLineEdit* credit_;
  QLineEdit* balance_;
  bool activated_ = false;
};

// The fund ledger of the current division after Tkikan1B closed with OK.
void RunFundLedger(session::Session& s, Ask& ask, QWidget* parent);

}  // namespace y5::app
