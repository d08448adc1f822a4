#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include "totals/trial_balance.h"
#include "totals/trial_print.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace y5::ui {
class AmountEdit;
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

// `Tshisanhyou1` ("試算表"): the three tabs of the totals Tkikan1B has just computed, the two check
// figures of the active tab, the period change, the zero-row filter, the spreadsheet copy and the
// check list of the activity and fund accounts.
class TrialBalanceDialog : public QDialog {
  Q_OBJECT
 public:
  TrialBalanceDialog(session::Session& s, totals::TrialBalance& controller, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* grid(int tab) const { return grids_.at(static_cast<std::size_t>(tab)); }
  QLineEdit* periodFrom() const { return from_; }
  QLineEdit* periodTo() const { return to_; }
  QLabel* leftLabel() const { return leftLabel_; }
  QLabel* rightLabel() const { return rightLabel_; }
  ui::AmountEdit* leftValue() const { return leftValue_; }
  ui::AmountEdit* rightValue() const { return rightValue_; }
  QButtonGroup* zeroRowGroup() const { return zeroRows_; }
  QLabel* wagesLabel() const { return wagesLabel_; }
  QPushButton* button(totals::TrialButton b) const { return buttons_.at(b); }

  // "エクセル出力" without opening the file: the active tab's rows into `path`.
  void exportActiveTab(const std::filesystem::path& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showAll();
  void showBottomLine();
  void showButtons();
  void changePeriod();
  void exportToDesktop();
  void openCheckList();
  void openSubAccountTotals();
  void openDescriptionTotals();
  void openPrint();
  int currentRow() const;

  session::Session& session_;
  totals::TrialBalance& controller_;
  QLineEdit* from_;
  QLineEdit* to_;
  QTabWidget* tabs_;
  std::array<ui::DataGrid*, totals::kTrialTabs> grids_{};
  QLabel* leftLabel_;
  QLabel* rightLabel_;
  ui::AmountEdit* leftValue_;
  ui::AmountEdit* rightValue_;
  QLabel* wagesLabel_;
  QButtonGroup* zeroRows_;
  std::map<totals::TrialButton, QPushButton*> buttons_;
};

// `Tshisanhyou1PForm`: the statement and the options of settings row 202, "印　刷　Ａ", "印　刷　Ｃ"
// and "明細書"; the options go back to the row when the window closes. The two-column layouts
// ("印　刷　Ｂ") are not built yet: that button stays disabled.
class TrialPrintForm : public QDialog {
  Q_OBJECT
 public:
  enum Group { Statement, ZeroRows, MajorZero, ZeroDisplay, Range, Shading };
  enum Box { RowHeight, NameFont, AmountFont };
  enum Button { PrintA, PrintB, PrintC, Details };
  TrialPrintForm(session::Session& s, totals::TrialPrintDialog& controller, Ask& ask,
                 QWidget* parent = nullptr);

  QButtonGroup* group(Group g) const { return groups_.at(static_cast<std::size_t>(g)); }
  QGroupBox* groupBox(Group g) const { return boxes_.at(static_cast<std::size_t>(g)); }
  QLineEdit* edit(Box b) const { return edits_.at(static_cast<std::size_t>(b)); }
  QPushButton* button(Button b) const { return buttons_.at(static_cast<std::size_t>(b)); }
  void done(int result) override;

 private:
  void print(Button which);
  void showVisibility();

  session::Session& session_;
  totals::TrialPrintDialog& controller_;
  Ask& ask_;
  std::array<QButtonGroup*, 6> groups_{};
  std::array<QGroupBox*, 6> boxes_{};
  std::array<QLineEdit*, 3> edits_{};
  std::array<QPushButton*, 4> buttons_{};
  bool closed_ = false;
};

// A report tab's read-only grid of chart rows: code and name fixed, whole rows selected.
ui::DataGrid* ChartGridView(GridSource& rows);

// A period end shown read-only at the top of a report screen, in the totals' period colours.
QLineEdit* PeriodBox();

// "０円科目の表示" of a report screen: its choices in `group` (owned by `owner`), `current` checked,
// `chosen` told of every click.
QGroupBox* ZeroRowsBox(QWidget* owner, QButtonGroup*& group, int current, std::function<void(int)> chosen);

// The trial balance of the current division, maximized, after Tkikan1B closed with OK.
void RunTrialBalance(session::Session& s, QWidget* parent);

}  // namespace y5::app
