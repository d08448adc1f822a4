#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/grid.h"
#include "core/money.h"
#include "report/sheet_export.h"
#include "session/session.h"
#include "totals/chart.h"

namespace y5::totals {

// The trial-balance screen (Tshisanhyou1, "試算表"): what it shows after Tkikan1B has computed the
// totals, as rows, captions, colours and check figures. The desktop form draws the three grids
// through GridSource; the print and the spreadsheet read the same rows.

enum class TrialTab { BalanceSheet = 0, Activity = 1, Funds = 2 };
inline constexpr int kTrialTabs = 3;
const std::array<std::string, kTrialTabs>& TrialTabCaptions();

// The rows of a tab in its order: the balance-sheet accounts by (FlgC, code), the activity
// accounts by code, the fund lines (FlgB 2) by SNo.
std::vector<ChartRow> TrialRows(store::Database& db, TrialTab tab);

// The six check figures under the tabs.
struct CheckFigures {
  Money closing110;    // 次期繰越活動収支差額（B/S）: 残高合計 of the last FlgG 110 account
  Money closing111;    // 次期繰越活動収支差額（P/L）: 残高合計 of the FlgG 111 account
  Money paymentFunds;  // 流動資産－流動負債（B/S）: ± 残高合計 of every FlgG 1 account by FlgC
  Money closingFunds;  // 当期末支払資金残高（C/F）: 残高合計 of the fund line (FlgC 0, "#0020")
  Money debitTotal;    // 借方合計: 残高合計 of the balance-sheet posting accounts with FlgC 0
  Money creditTotal;   // 貸方合計: the same with FlgC 1
};
CheckFigures ComputeCheckFigures(store::Database& db);
// The debit and credit totals alone, each selected by its FlgC (0 when a side has no rows).
std::pair<Money, Money> DebitCreditTotals(store::Database& db);

// The labels and amounts at the bottom of a tab.
struct BottomLine {
  std::string leftLabel;
  Money left;
  std::string rightLabel;
  Money right;
};
BottomLine BottomLineOf(TrialTab tab, const CheckFigures& figures);

// Colours as data.
inline constexpr std::uint32_t kCodeTint = 0xFFFFE1;          // code and name columns
inline constexpr std::uint32_t kClosingHighlight = 0xC0DCC0;  // the closing-balance column
inline constexpr std::uint32_t kSubAccountRed = 0xFF0000;     // rows of accounts with sub-accounts
// The period boxes: white bold text on blue.
inline const CellStyle kPeriodStyle{0x0000FF, 0xFFFFFF, true};

// What a column of a chart grid shows.
enum class GridField {
  Code,
  Name,
  InitialBudget,
  Budget,
  Opening,
  Before,
  Debit,
  Credit,
  Closing,
  Difference,
  Ratio,
  Note
};
struct ChartGridColumn {
  GridField field;
  GridColumn column;
  const char* ratioFormat = "0.0";  // 比 only
};
// A read-only grid over chart rows: the columns it shows, the amounts its zero-row filter tests
// and whether it wears the trial balance's colours. The trial balance and the statements screen
// each describe their tabs with one of these.
struct ChartGridPlan {
  std::string sheetName;  // the spreadsheet's sheet
  std::vector<ChartGridColumn> columns;
  // "０円科目の表示" "しない" hides a row whose amounts in these columns are all zero (a blank
  // counts as 0).
  std::vector<Col> zeroTest;
  bool trialColours = true;
};
// The trial balance's tabs: balance sheet rows need a closing balance or one before the period
// (前残高), the other tabs a closing balance or a budget.
ChartGridPlan TrialGridPlan(TrialTab tab);

// One tab's grid, read-only.
class TrialGrid : public GridSource {
 public:
  explicit TrialGrid(TrialTab tab);
  TrialGrid(TrialTab tab, ChartGridPlan plan);
  void setRows(std::vector<ChartRow> rows);
  void setHideZeroRows(bool hide);

  TrialTab tab() const { return tab_; }
  // The visible rows.
  const ChartRow& row(int index) const { return *visible_.at(static_cast<std::size_t>(index)); }
  const std::vector<const ChartRow*>& visibleRows() const { return visible_; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(visible_.size()); }
  std::string text(int row, int column) const override;
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

  // The visible rows as a spreadsheet ("エクセル出力"), below the heading lines when given.
  void writeXlsx(const std::filesystem::path& path, std::vector<std::string> heading = {}) const;

 private:
  void filter();
  TrialTab tab_;
  ChartGridPlan plan_;
  std::vector<GridColumn> columns_;
  std::vector<ChartRow> rows_;
  std::vector<const ChartRow*> visible_;
  bool hideZero_ = false;
};

enum class TrialButton { ChangePeriod, Export, SubAccountTotals, DescriptionTotals, Print, PlCfCheck, Wages };
struct ButtonState {
  std::string caption;
  bool visible = true;
  bool enabled = true;
  std::string hint;
};
inline constexpr const char* kNotYet = "準備中";

class TrialBalance {
 public:
  explicit TrialBalance(session::Session& s);

  // Opening: caption, period, check figures, the three grids.
  void open();
  std::string caption() const;
  // 自期日 and 至期日 of the work header (shown read-only in kPeriodStyle).
  const std::optional<Date>& periodFrom() const { return from_; }
  const std::optional<Date>& periodTo() const { return to_; }

  int activeTab() const { return static_cast<int>(active_); }
  // Tab 1 queries its debit and credit totals again whenever it becomes active.
  void setActiveTab(int tab);
  const CheckFigures& figures() const { return figures_; }
  BottomLine bottomLine() const { return BottomLineOf(active_, figures_); }
  TrialGrid& grid(int tab) { return grids_.at(static_cast<std::size_t>(tab)); }

  // "０円科目の表示": 0 "する", 1 "しない".
  static const std::vector<std::string>& ZeroRowItems();
  int zeroRows() const { return zeroRows_; }
  void setZeroRows(int index);

  // "集計期間の変更": the form shows Tkikan1B (PeriodDialog) and calls this whatever its outcome:
  // check figures, header and grids are read again.
  void periodChanged() { open(); }
  // "エクセル出力": the active tab's visible rows below the sheet heading.
  void exportActiveTab(const std::filesystem::path& path) const;
  // What the exported sheet holds: the tab ("貸借対照表（試算表）"), corporation, division, period.
  report::SheetHeading sheetHeading() const;

  // For the sub-account totals screen: the account choice for a row of the active tab
  // (the row's code when it has sub-accounts, "00000" for all accounts otherwise and on tab 3).
  std::string subAccountChoice(int row) const;
  // For the description totals screen: the account (code, name) of a posting row of tab 1
  // or 2; nothing on other rows and on tab 3.
  std::optional<std::pair<std::string, std::string>> descriptionTarget(int row) const;

  ButtonState button(TrialButton b) const;
  // A double click on the empty label at the bottom left shows the hidden "賃金管理".
  void revealWages() { wagesVisible_ = true; }
  // (When the screen closes, the main menu sets the adjustment-voucher option back to 0.)

 private:
  session::Session& s_;
  TrialTab active_ = TrialTab::BalanceSheet;
  CheckFigures figures_;
  std::optional<Date> from_, to_;
  std::array<TrialGrid, kTrialTabs> grids_{TrialGrid(TrialTab::BalanceSheet), TrialGrid(TrialTab::Activity),
                                           TrialGrid(TrialTab::Funds)};
  int zeroRows_ = 0;
  bool wagesVisible_ = false;
};

}  // namespace y5::totals
