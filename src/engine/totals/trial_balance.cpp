/*
 * Turns the work charts into what the trial-balance screen shows. TrialRows picks each tab's rows
 * and TrialGridPlan fixes each tab's columns and zero test. TrialGrid filters those rows and
 * serves text, colours and the spreadsheet from one list of pointers to visible rows.
 * ComputeCheckFigures and DebitCreditTotals read the figures under the tabs, and BottomLineOf
 * pairs them with labels. TrialBalance ties this to the session's database: open, and
 * periodChanged through it, reloads figures, period and all three grids, while the zero-row choice
 * and the active tab act on grids it already holds.
 */
#include "totals/trial_balance.h"

#include <algorithm>
#include <iterator>

#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/init.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"

namespace y5::totals {

const std::array<std::string, kTrialTabs>& TrialTabCaptions() {
  static const std::array<std::string, kTrialTabs> captions{
      "貸借対照表（試算表）", "事業活動収支計算書（試算表）", "資金収支計算書(試算表）"};
  return captions;
}

// The funds tab reads the fund chart and the other two read the account chart. The balance sheet
// copies each row BalanceSheetOrder points to, in that order, while the activity and funds tabs
// keep only rows whose FlgB is 2, in the chart's own order.
std::vector<ChartRow> TrialRows(store::Database& db, TrialTab tab) {
  std::vector<ChartRow> chart =
      LoadChart(db, tab == TrialTab::Funds ? ChartTable::Funds : ChartTable::Accounts);
  std::vector<ChartRow> rows;
  if (tab == TrialTab::BalanceSheet) {
    for (const ChartRow* r : BalanceSheetOrder(chart)) rows.push_back(*r);
    return rows;
  }
  std::copy_if(chart.begin(), chart.end(), std::back_inserter(rows),
               [](const ChartRow& r) { return Is(r.flgB, "2"); });
  return rows;
}

std::pair<Money, Money> DebitCreditTotals(store::Database& db) {
  // Each side is taken by its FlgC, so a chart without credit rows shows 0 there, not the debit sum.
  auto st = db.prepare(R"(SELECT "FlgC", sum("残高合計") FROM "work"."kamoku" WHERE "FlgB" = 1 AND "FlgA" = 0
                          AND "FlgC" IN (0, 1) GROUP BY "FlgC")");
  Money debit = Money::zero(), credit = Money::zero();
  while (st.step()) (st.getInt(0) == 0 ? debit : credit) = st.getMoney(1).orZero();
  return {debit, credit};
}

CheckFigures ComputeCheckFigures(store::Database& db) {
  CheckFigures f{Money::zero(), Money::zero(), Money::zero(), Money::zero(), Money::zero(), Money::zero()};
  // A later FlgG 110 or 111 row overwrites an earlier one, so the last in chart order wins. FlgG 1
  // rows add when FlgC is 0 and subtract when FlgC is 1, so closings of 500 and 300 give 200; rows
  // with any other FlgC are left out.
  for (const ChartRow& r : LoadChart(db, ChartTable::Accounts)) {
    const Money closing = r[Col::Closing].orZero();
    if (Is(r.flgG, "110")) f.closing110 = closing;
    if (Is(r.flgG, "111")) f.closing111 = closing;
    if (Is(r.flgG, "1") && Is(r.flgC, "0")) f.paymentFunds += closing;
    if (Is(r.flgG, "1") && Is(r.flgC, "1")) f.paymentFunds -= closing;
  }
  auto st = db.prepare(
      R"(SELECT "残高合計" FROM "work"."kamoku2" WHERE "FlgB" = 2 AND "FlgC" = 0 AND "code" = '#0020'
                          ORDER BY "FlgC", "code", "SNo" LIMIT 1)");
  // Only the first matching fund line is read; when there is none, closingFunds stays 0.
  if (st.step()) f.closingFunds = st.getMoney(0).orZero();
  std::tie(f.debitTotal, f.creditTotal) = DebitCreditTotals(db);
  return f;
}

BottomLine BottomLineOf(TrialTab tab, const CheckFigures& f) {
  // Funds, and any value outside the three tabs, reaches the funds labels after the switch.
  switch (tab) {
    case TrialTab::BalanceSheet:
      return {"借方合計", f.debitTotal, "貸方合計", f.creditTotal};
    case TrialTab::Activity:
      return {"次期繰越活動収支差額（B/S）", f.closing110, "次期繰越活動収支差額（P/L）", f.closing111};
    case TrialTab::Funds:
      break;
  }
  return {"流動資産－流動負債（B/S）", f.paymentFunds, "当期末支払資金残高（C/F）", f.closingFunds};
}

namespace {

// Maps a grid field to its chart column; Code, Name, Ratio and Note have no amount and give a
// blank.
Money amountOf(const ChartRow& r, GridField f) {
  switch (f) {
    case GridField::InitialBudget:
      return r[Col::InitialBudget];
    case GridField::Budget:
      return r[Col::Budget];
    case GridField::Opening:
      return r[Col::Opening];
    case GridField::Before:
      return r[Col::Before];
    case GridField::Debit:
      return r[Col::Debit];
    case GridField::Credit:
      return r[Col::Credit];
    case GridField::Closing:
      return r[Col::Closing];
    case GridField::Difference:
      return r[Col::Difference];
    default:
      return Money::blank();
  }
}

// Every field other than these four is written to the spreadsheet as an amount.
bool isAmount(GridField f) {
  return f != GridField::Code && f != GridField::Name && f != GridField::Ratio && f != GridField::Note;
}

}  // namespace

ChartGridPlan TrialGridPlan(TrialTab tab) {
  auto amount = [](GridField f, const char* key, const char* caption) {
    return ChartGridColumn{f, {key, caption, 14, Align::Right, CellKind::Amount, true, 0}};
  };
  // The zero test is Closing with Before on the balance sheet and Closing with Budget elsewhere;
  // the sheet is named after the tab's caption.
  ChartGridPlan plan{TrialTabCaptions()[static_cast<std::size_t>(tab)],
                     {{GridField::Code, {"code", "科目コード", 7, Align::Left, CellKind::Code, true, 0}},
                      {GridField::Name, {"科目名", "科目名", 30, Align::Left, CellKind::Text, true, 0}}},
                     {Col::Closing, tab == TrialTab::BalanceSheet ? Col::Before : Col::Budget},
                     true};
  auto& out = plan.columns;
  // The Budget column is captioned as last year's result on the activity tab and as the budget on
  // the funds tab; the balance sheet has none.
  if (tab == TrialTab::Activity) out.push_back(amount(GridField::Budget, "予算", "前年度実績"));
  if (tab == TrialTab::Funds) out.push_back(amount(GridField::Budget, "予算", "予    算"));
  out.push_back(amount(GridField::Before, "前残高", "前 残 高"));
  out.push_back(amount(GridField::Debit, "借方", "借    方"));
  out.push_back(amount(GridField::Credit, "貸方", "貸    方"));
  out.push_back(amount(GridField::Closing, "残高合計", "当 残 高"));
  // Difference and ratio appear only on the two statement tabs; the ratio is text, 8 wide.
  if (tab != TrialTab::BalanceSheet) {
    out.push_back(amount(GridField::Difference, "差異", tab == TrialTab::Activity ? "差　異" : "差    異"));
    out.push_back(
        {GridField::Ratio,
         {"比", tab == TrialTab::Activity ? "比(%)" : "比（%）", 8, Align::Right, CellKind::Text, true, 0}});
  }
  return plan;
}

TrialGrid::TrialGrid(TrialTab tab) : TrialGrid(tab, TrialGridPlan(tab)) {}

// columns_ copies each plan column's GridColumn once, so columns() returns a list that stays the
// same for the grid's life.
TrialGrid::TrialGrid(TrialTab tab, ChartGridPlan plan) : tab_(tab), plan_(std::move(plan)) {
  for (const ChartGridColumn& c : plan_.columns) columns_.push_back(c.column);
}

// visible_ points into rows_, so each replacement of rows_ must be followed at once by filter, as
// here, before any pointer is read.
void TrialGrid::setRows(std::vector<ChartRow> rows) {
  rows_ = std::move(rows);
  filter();
}

void TrialGrid::setHideZeroRows(bool hide) {
  hideZero_ = hide;
  filter();
}

// A row counts as zero when every zeroTest column isZero. On the balance sheet, with hiding on, a
// row with Closing 0 and Before blank is hidden and one with Closing 0 and Before 1,000 is kept;
// with hiding off every row stays. reset() runs after each rebuild.
void TrialGrid::filter() {
  visible_.clear();
  for (const ChartRow& r : rows_) {
    const bool zero =
        std::all_of(plan_.zeroTest.begin(), plan_.zeroTest.end(), [&](Col c) { return r[c].isZero(); });
    if (!hideZero_ || !zero) visible_.push_back(&r);
  }
  reset();
}

std::string TrialGrid::text(int row, int column) const {
  const ChartRow& r = this->row(row);
  // row() indexes the visible rows, and the column is looked up with at, so an out-of-range column
  // throws.
  const ChartGridColumn& c = plan_.columns.at(static_cast<std::size_t>(column));
  switch (c.field) {
    case GridField::Code:
      return r.code;
    case GridField::Name:
      return r.name;
    case GridField::Note:
      return r.note;
    case GridField::Ratio:
      // The ratio uses the column's own format, "0.0" unless the plan sets another; a missing
      // ratio gives an empty cell.
      return r.ratio ? text::FormatFloat(c.ratioFormat, *r.ratio) : std::string();
    default:
      return text::FormatFloat("#,#", amountOf(r, c.field));  // a zero amount shows blank
  }
}

CellStyle TrialGrid::style(int row, int column) const {
  CellStyle s;
  // With trialColours off every cell keeps the default style. Otherwise code and name cells are
  // tinted, the closing column is highlighted, and a row whose FlgD is 1 is red across every
  // column.
  if (!plan_.trialColours) return s;
  const GridField f = plan_.columns.at(static_cast<std::size_t>(column)).field;
  if (f == GridField::Code || f == GridField::Name) s.background = kCodeTint;
  if (f == GridField::Closing) s.background = kClosingHighlight;
  if (Is(this->row(row).flgD, "1")) s.foreground = kSubAccountRed;
  return s;
}

// Writes raw values rather than the grid's text: amounts go as Money and the ratio as a number or
// an empty value. Field names are the column keys, and each row is built in column order, so names
// and values line up.
void TrialGrid::writeXlsx(const std::filesystem::path& path, std::vector<std::string> heading) const {
  report::Sheet sheet{report::SafeSheetName(plan_.sheetName), {}, std::move(heading)};
  std::vector<std::string> names;
  for (const ChartGridColumn& c : plan_.columns) {
    sheet.columns.push_back({c.column.caption, c.column.key,
                             isAmount(c.field)             ? report::SheetKind::Amount
                             : c.field == GridField::Ratio ? report::SheetKind::Number
                                                           : report::SheetKind::Text,
                             static_cast<double>(c.column.width)});
    names.push_back(c.column.key);
  }
  std::vector<report::Row> rows;
  for (const ChartRow* r : visible_) {
    report::Row& out = rows.emplace_back();
    for (const ChartGridColumn& c : plan_.columns) {
      if (c.field == GridField::Code) {
        out.emplace_back(r->code);
      } else if (c.field == GridField::Name) {
        out.emplace_back(r->name);
      } else if (c.field == GridField::Note) {
        out.emplace_back(r->note);
      } else if (c.field == GridField::Ratio) {
        out.push_back(r->ratio ? report::Value(*r->ratio) : report::Value());
      } else {
        out.emplace_back(amountOf(*r, c.field));
      }
    }
  }
  report::VectorRowSource source(report::Fields(names), std::move(rows));
  report::WriteXlsx(sheet, source, path);
}

TrialBalance::TrialBalance(session::Session& s) : s_(s) {}

void TrialBalance::open() {
  auto& db = s_.db();
  // The check figures are read first; each grid then refilters its new rows with the hide-zero
  // setting it already holds.
  figures_ = ComputeCheckFigures(db);
  const StoredPeriod period = ReadStoredPeriod(db);
  from_ = period.from;
  to_ = period.to;
  for (TrialGrid& g : grids_) g.setRows(TrialRows(db, g.tab()));
}

std::string TrialBalance::caption() const {
  return session::DataPathLabel(s_) + s_.currentDivisionName;
}

void TrialBalance::setActiveTab(int tab) {
  // The tab is clamped, so 5 selects Funds and -1 the balance sheet. Only the balance sheet
  // re-reads its totals; the other figures stay as open computed them.
  active_ = static_cast<TrialTab>(std::clamp(tab, 0, kTrialTabs - 1));
  if (active_ == TrialTab::BalanceSheet)
    std::tie(figures_.debitTotal, figures_.creditTotal) = DebitCreditTotals(s_.db());
}

const std::vector<std::string>& TrialBalance::ZeroRowItems() {
  static const std::vector<std::string> items{"する", "しない"};
  return items;
}

void TrialBalance::setZeroRows(int index) {
  // Any index other than 1 is kept as 0 (show zero rows), and the choice applies to all three
  // grids, not only the active one.
  zeroRows_ = index == 1 ? 1 : 0;
  for (TrialGrid& g : grids_) g.setHideZeroRows(zeroRows_ == 1);
}

void TrialBalance::exportActiveTab(const std::filesystem::path& path) const {
  grids_.at(static_cast<std::size_t>(active_)).writeXlsx(path, sheetHeading().lines());
}

report::SheetHeading TrialBalance::sheetHeading() const {
  report::SheetHeading h;
  h.title = TrialTabCaptions()[static_cast<std::size_t>(active_)];  // "…（試算表）"
  h.corporation = s_.corporationName;
  h.division = s_.currentDivisionName;
  h.from = from_;
  h.to = to_;
  h.era = s_.dateDisplayMode == 0;
  return h;
}

std::string TrialBalance::subAccountChoice(int row) const {
  const TrialGrid& g = grids_.at(static_cast<std::size_t>(active_));
  // The funds tab and rows outside the visible range give the all-accounts choice.
  if (active_ == TrialTab::Funds || row < 0 || row >= g.rowCount()) return "00000";
  // FlgD is tested here for holding any value, where style tests for 1.
  return g.row(row).flgD ? g.row(row).code : "00000";
}

std::optional<std::pair<std::string, std::string>> TrialBalance::descriptionTarget(int row) const {
  const TrialGrid& g = grids_.at(static_cast<std::size_t>(active_));
  // Only posting rows (FlgA 0) of the first two tabs have a target.
  if (active_ == TrialTab::Funds || row < 0 || row >= g.rowCount() || !Is(g.row(row).flgA, "0"))
    return std::nullopt;
  return std::pair(g.row(row).code, g.row(row).name);
}

ButtonState TrialBalance::button(TrialButton b) const {
  switch (b) {
    case TrialButton::ChangePeriod:
      return {"集計期間の変更"};
    case TrialButton::Export:
      return {"エクセル出力"};
    case TrialButton::PlCfCheck:
      return {"P/LとC/Fの点検"};
    // Their screens come later; until then they stay disabled and say so.
    case TrialButton::SubAccountTotals:
      return {"補助科目集計"};
    case TrialButton::DescriptionTotals:
      return {"摘要名集計"};
    case TrialButton::Print:
      // Print is the only button given a hint.
      return {"印　　刷", true, true, "貸借形式での印刷をします。"};
    case TrialButton::Wages:
      break;
  }
  // Hidden until revealed, and never usable in a view-only session.
  return {"賃金管理", wagesVisible_, !s_.restricted};
}

}  // namespace y5::totals
