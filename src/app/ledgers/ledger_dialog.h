#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "core/ask.h"
#include "ledgers/ledger_screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tmotocyou` ("勘定元帳"): the ledger of one account or sub-account. The account choice runs on
// the first activation; the grid reads WTBL2 a page at a time.
class LedgerDialog : public QDialog {
  Q_OBJECT
 public:
  LedgerDialog(session::Session& s, Ask& ask, ledgers::Tmotocyou& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* periodBox() const { return period_; }
  QLineEdit* accountBox() const { return account_; }
  QLineEdit* subAccountBox() const { return subAccount_; }
  QLineEdit* countBox() const { return count_; }
  QLineEdit* debitBox() const { return debit_; }
  QLineEdit* creditBox() const { return credit_; }
  QLineEdit* balanceBox() const { return balance_; }
  QLabel* csvLabel() const { return csvLabel_; }
  QLabel* correctionNote() const { return note_; }
  QPushButton* button(const QString& caption) const;

  void chooseAccount();
  void chooseSubAccount();
  void changePeriod();
  void correctVoucher();
  void print();
  // "全科目エクセル" and "CSV出力" into the given files (the buttons ask for them first).
  void allAccountsTo(const std::filesystem::path& path);
  void csvTo(const std::filesystem::path& path);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* addButton(const QString& caption, const std::function<void()>& action);
  void showLedger(int row = 0);

  session::Session& s_;
  Ask& ask_;
  ledgers::Tmotocyou& controller_;
  ui::DataGrid* grid_;
  QLineEdit* period_;
  QLineEdit* account_;
  QLineEdit* subAccount_;
  QLineEdit* count_;
  QLineEdit* debit_;
  QLineEdit* credit_;
  QLineEdit* balance_;
  QLabel* csvLabel_;
  QLabel* note_;
  QWidget* correctionPanel_;
  bool activated_ = false;
};

// The general ledger of the current division after Tkikan1B closed with OK.
void RunGeneralLedger(session::Session& s, Ask& ask, QWidget* parent);

// A read-only box of the ledger screens (period, names, figures).
QLineEdit* LedgerBox(int characters, bool right = false);

}  // namespace y5::app
