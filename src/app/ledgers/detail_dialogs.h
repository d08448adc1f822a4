/*
 * Declares three dialogs over ledger controllers and the Run functions that open them. Each dialog
 * keeps its controller by reference, so the controller must outlive the dialog. The public getters
 * hand out the child widgets.
 */
#pragma once

#include <QDialog>
#include <string>

#include "ledgers/detail_totals.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QButtonGroup;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tshisanhyou2` ("補助科目集計"): the sub-accounts of one account, or of all.
class SubAccountTotalsDialog : public QDialog {
  Q_OBJECT
 public:
  SubAccountTotalsDialog(ledgers::Tshisanhyou2& controller, QWidget* parent = nullptr);
  QComboBox* accountBox() const { return accounts_; }
  ui::DataGrid* grid() const { return grid_; }
  // Uses at(), so an index outside 0 to 3 throws std::out_of_range instead of reading past the
  // four boxes.
  QLineEdit* total(int i) const { return totals_.at(static_cast<std::size_t>(i)); }

 private:
  void showTotals();
  // A reference, not a copy: the dialog reads and drives the caller's controller.
  ledgers::Tshisanhyou2& controller_;
  QComboBox* accounts_;
  ui::DataGrid* grid_;
  // Value-initialised to four null pointers; total() returns null for any box the constructor has
  // not filled.
  std::array<QLineEdit*, 4> totals_{};
};

// `Tshisanhyou3` ("摘要名による集計"): one posting account's description totals.
class DescriptionTotalsDialog : public QDialog {
  Q_OBJECT
 public:
  DescriptionTotalsDialog(ledgers::Tshisanhyou3& controller, QWidget* parent = nullptr);
  QLabel* nameLabel() const { return name_; }
  ui::DataGrid* grid() const { return grid_; }

 private:
  ledgers::Tshisanhyou3& controller_;
  QLabel* name_;
  ui::DataGrid* grid_;
};

// `TmeisaiS` ("明細試算表").
class DetailTrialBalanceDialog : public QDialog {
  Q_OBJECT
 public:
  // Takes the session, but the class keeps no member for it.
  DetailTrialBalanceDialog(session::Session& s, ledgers::TmeisaiS& controller, QWidget* parent = nullptr);
  QTabWidget* tabs() const { return tabs_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* webButton() const { return web_; }
  QButtonGroup* zeroGroup() const { return zero_; }

 private:
  ledgers::TmeisaiS& controller_;
  QTabWidget* tabs_;
  QPushButton* print_;
  QPushButton* web_;
  QButtonGroup* zero_;
};

// The Run functions build the matching controller and dialog for the given session and show it
// over parent.
void RunSubAccountTotals(session::Session& s, const std::string& account, QWidget* parent);
void RunDescriptionTotals(session::Session& s, const std::string& code, const std::string& name,
                          QWidget* parent);
void RunDetailTrialBalance(session::Session& s, QWidget* parent);

}  // namespace y5::app
