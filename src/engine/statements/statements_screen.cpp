/*
 * Builds the year-end statements screen on top of the trial balance. Each of the three tabs is a
 * TrialGrid fed with the trial balance's rows for the matching tab and laid out by a per-statement
 * column plan. The constructor fixes the three grids with their plans, and open() reads the stored
 * period and reloads every grid's rows from the session's database. The active tab index selects
 * the caption, the grid to export and the print statement. The zero-rows setting is pushed to all
 * three grids at once, and button() gives each button's caption and enablement.
 */
#include "statements/statements_screen.h"

#include <algorithm>

#include "session/init.h"
#include "totals/period_dialog.h"

namespace y5::statements {

using totals::ChartGridColumn;
using totals::ChartGridPlan;
using totals::Col;
using totals::GridField;
using totals::TrialTab;

// The captions are indexed by the Statement value, so their order must stay BalanceSheet,
// Activity, Funds; StatementGridPlan and sheetHeading both index them this way.
const std::array<std::string, kStatements>& StatementCaptions() {
  static const std::array<std::string, kStatements> captions{"貸借対照表", "事業活動収支計算書",
                                                             "資金収支計算書"};
  return captions;
}

// The cast to TrialTab relies on both enums numbering the statements alike, e.g. Funds (2) must
// select the trial balance's funds tab.
std::vector<totals::ChartRow> StatementRows(store::Database& db, Statement statement) {
  // The tabs show the same rows in the same order as the trial balance's.
  return totals::TrialRows(db, static_cast<TrialTab>(statement));
}

ChartGridPlan StatementGridPlan(Statement statement) {
  // Every amount column is 14 wide, right-aligned and of the Amount kind; only the field, key and
  // caption vary.
  auto amount = [](GridField f, const char* key, const char* caption) {
    return ChartGridColumn{f, {key, caption, 14, Align::Right, CellKind::Amount, true, 0}};
  };
  // The ratio is shown as text formatted with "#.#" and is shared by the activity and funds plans.
  const ChartGridColumn ratio{
      GridField::Ratio, {"比", "比", 8, Align::Right, CellKind::Text, true, 0}, "#.#"};
  // The plan starts with the code and name columns, then the zero-test pair: the balance sheet
  // pairs the closing with the opening balance, the other two pair the closing with the budget.
  ChartGridPlan plan{StatementCaptions()[static_cast<std::size_t>(statement)],
                     {{GridField::Code, {"code", "code", 7, Align::Left, CellKind::Code, true, 0}},
                      {GridField::Name,
                       // Only the balance sheet titles its name column; the others show the field's name.
                       {"科目名", statement == Statement::BalanceSheet ? "科　目　名" : "科目名", 30,
                        Align::Left, CellKind::Text, true, 0}}},
                     {Col::Closing, statement == Statement::BalanceSheet ? Col::Opening : Col::Budget},
                     false};
  auto& out = plan.columns;
  // Amount columns are appended in display order, which differs per statement: the funds statement
  // puts the budget before the result and adds a note column, and the balance sheet has no ratio.
  switch (statement) {
    case Statement::BalanceSheet:
      out.push_back(amount(GridField::Closing, "残高合計", "当年度末"));
      out.push_back(amount(GridField::Opening, "期首繰越", "前年度末"));
      out.push_back(amount(GridField::Difference, "差異", "増    減"));
      break;
    case Statement::Activity:
      out.push_back(amount(GridField::Closing, "残高合計", "本年度決算"));
      out.push_back(amount(GridField::Budget, "予算", "前年度決算"));
      out.push_back(amount(GridField::Difference, "差異", "増　　　　減"));
      out.push_back(ratio);
      break;
    case Statement::Funds:
      out.push_back(amount(GridField::Budget, "予算", "予    算"));
      out.push_back(amount(GridField::Closing, "残高合計", "決    算"));
      out.push_back(amount(GridField::Difference, "差異", "差    異"));
      out.push_back(ratio);
      out.push_back({GridField::Note, {"注記", "注記", 30, Align::Left, CellKind::Text, true, 0}});
      break;
  }
  return plan;
}

// The grids are built in Statement order so that grids_ can be indexed by the active tab; each
// pairs a TrialTab with that statement's plan.
StatementsScreen::StatementsScreen(session::Session& s)
    : s_(s),
      grids_{totals::TrialGrid(TrialTab::BalanceSheet, StatementGridPlan(Statement::BalanceSheet)),
             totals::TrialGrid(TrialTab::Activity, StatementGridPlan(Statement::Activity)),
             totals::TrialGrid(TrialTab::Funds, StatementGridPlan(Statement::Funds))} {}

// Reloads all three grids, not only the active one, so switching tabs shows figures from the same
// load and period.
void StatementsScreen::open() {
  auto& db = s_.db();
  const totals::StoredPeriod period = totals::ReadStoredPeriod(db);
  from_ = period.from;
  to_ = period.to;
  for (int i = 0; i < kStatements; ++i)
    grids_.at(static_cast<std::size_t>(i)).setRows(StatementRows(db, Statement(i)));
}

std::string StatementsScreen::caption() const {
  return session::DataPathLabel(s_) + s_.currentDivisionName;
}

// Out-of-range indexes are clamped rather than rejected: 5 becomes 2 and -1 becomes 0.
void StatementsScreen::setActiveTab(int tab) {
  active_ = std::clamp(tab, 0, kStatements - 1);
}

// Any index other than 1 means showing zero rows, e.g. 2 is stored as 0; the setting goes to every
// grid so all tabs agree.
void StatementsScreen::setZeroRows(int index) {
  zeroRows_ = index == 1 ? 1 : 0;
  for (totals::TrialGrid& g : grids_) g.setHideZeroRows(zeroRows_ == 1);
}

void StatementsScreen::exportActiveTab(const std::filesystem::path& path) const {
  // Writes only the active grid, under heading lines built from the active tab's caption and the
  // stored period.
  grids_.at(static_cast<std::size_t>(active_)).writeXlsx(path, sheetHeading().lines());
}

report::SheetHeading StatementsScreen::sheetHeading() const {
  report::SheetHeading h;
  h.title = StatementCaptions()[static_cast<std::size_t>(active_)];
  h.corporation = s_.corporationName;
  h.division = s_.currentDivisionName;
  h.from = from_;
  h.to = to_;
  // Era display is on only when the session's date display mode is 0.
  h.era = s_.dateDisplayMode == 0;
  return h;
}

totals::ButtonState StatementsScreen::button(ScreenButton b) const {
  // Every case but Schedules returns at once; Schedules breaks out to the final return, whose
  // enablement depends on the current division.
  switch (b) {
    case ScreenButton::Print:
      return {"印　　刷", true, true, "貸借対照表は小科目以上、収支計算書は中科目以上の印刷"};
    case ScreenButton::Export:
      return {"エクセル出力"};
    case ScreenButton::BalanceSheetNote:
      return {"貸借対照表脚注"};
    case ScreenButton::FundsNote:
      return {"収支計算書脚注"};
    case ScreenButton::Inventory:
      return {"財産目録印刷"};
    case ScreenButton::CostSchedules:
      return {"製造原価＆販売管理明細書"};
    case ScreenButton::Schedules:
      break;
  }
  // The donation and subsidy lists exist only for the consolidated total.
  return {"付属明細表(一部)", s_.currentDivision == 0};
}

}  // namespace y5::statements
