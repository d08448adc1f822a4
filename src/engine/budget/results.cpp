/*
 * Handles the previous year's results of activity accounts (FlgB 2), which are held in the 当初予算
 * column. RollUpResults rebuilds a division's nine amount columns. It derives 予算 from the first
 * six and blanks 前年度予算 and 予算増減額. It then rolls up headers, totals and net differences, empties
 * level-9 rows and writes all nine columns back. Tzenjitu is the screen: its grid edits 当初予算 on
 * the current division. Choosing a division, changing the side filter, recalculating and closing
 * each store pending edits first and roll the division up. PreviousYearResults builds the printed
 * list from the same rows.
 */
#include "budget/results.h"

#include <fmt/format.h>

#include "budget/budget.h"
#include "budget/division_screen.h"
#include "consolidation/division_sum.h"
#include "report/report_runner.h"
#include "report/table.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "text/number_format.h"
#include "totals/rollup.h"

namespace y5::budget {

using master::TableGrid;
using store::quoteId;
using store::Value;

const std::array<const char*, kResultsColumns> kResultsColumnNames = {"当初予算", "補正額１",   "補正額２",
                                                                      "補正額３", "補正額４",   "補正額５",
                                                                      "予算",     "前年度予算", "予算増減額"};

namespace {

// Indexes into kResultsColumnNames: 当初予算, 予算, 前年度予算 and 予算増減額.
constexpr std::size_t kInitial = 0, kBudget = 6, kPrior = 7, kChange = 8;
// The only column typed on the screen and the only one consolidated.
constexpr const char* kResult = "当初予算";

std::string columnList() {
  std::string out;
  // Each name goes through quoteId, in kResultsColumnNames order; the read relies on that order
  // from result column 4 onward.
  for (const char* n : kResultsColumnNames) out += (out.empty() ? "" : ", ") + quoteId(n);
  return out;
}

Money blankIfZero(Money m) {
  return m.isZero() ? Money::blank() : m;
}

}  // namespace

bool ResultsTypable(int division, const Flag& flgA, const Flag& flgG, const Flag& flgE) {
  // Only level-0 rows of a plain division are typable, and not those with FlgG 110 or FlgE 10.
  return division != 0 && flagIs(flgA, "0") && !flagIs(flgG, "110") && !flagIs(flgE, "10");
}

void RollUpResults(session::Session& s, int division) {
  if (s.restricted) return;
  auto& db = s.db();
  store::Transaction tx(db);
  using Row = std::array<Money, kResultsColumns>;
  struct Line {
    std::int64_t rowid;
    Flag flgA, flgC, flgE;
    Row money;
  };
  std::vector<Line> lines;
  auto read = db.prepare(fmt::format(
      R"(SELECT rowid, "FlgA", "FlgC", "FlgE", {} FROM "data"."Mkamoku" WHERE "B_ID" = ?1 AND "FlgB" = 2 ORDER BY "code")",
      columnList()));
  read.bind(1, division);
  while (read.step()) {
    Line l{read.getInt(0), read.getFlag(1), read.getFlag(2), read.getFlag(3), {}};
    for (std::size_t c = 0; c < kResultsColumns; ++c) l.money[c] = read.getMoney(4 + static_cast<int>(c));
    // The year's budget is the result with its revisions; the differences do not apply here.
    Money budget = Money::zero();
    // 当初予算 1,000 with 補正額１ 200 and 補正額２ -50 gives 予算 1,150; a sum of zero is stored blank.
    for (std::size_t c = kInitial; c < kBudget; ++c) budget = budget + l.money[c];
    l.money[kBudget] = blankIfZero(budget);
    // Blank on every row read, whatever was stored, before any roll-up sees them.
    l.money[kPrior] = l.money[kChange] = Money::blank();
    lines.push_back(std::move(l));
  }

  totals::MatrixWalk walk;
  walk.reserve(lines.size());
  for (Line& l : lines) walk.push_back({l.flgA, l.flgC, l.flgE, l.money});
  totals::MatrixWalk upward(walk.rbegin(), walk.rend());
  // Headers are summed from bottom to top with the DebitNegative sign rule. Totals and net
  // differences are then done from top to bottom with the results' rule sets.
  totals::RollUpHeaders(upward, totals::Sign::DebitNegative);
  totals::RollUpTotals(walk, totals::kFundTotals);
  totals::RollUpNetDifferences(walk, totals::kResultsNet);
  for (Line& l : lines) {
    // Level-9 rows are emptied after the roll-ups, so whatever the helpers put there is never
    // stored.
    if (flagIs(l.flgA, "9")) l.money.fill(Money::blank());
  }

  std::string sets;
  for (std::size_t i = 0; i < kResultsColumns; ++i)
    sets += fmt::format("{}{} = ?{}", i ? ", " : "", quoteId(kResultsColumnNames[i]), i + 1);
  // Placeholders ?1 to ?9 take the columns in kResultsColumnNames order, and ?10 takes the rowid.
  auto write = db.prepare(
      fmt::format(R"(UPDATE "data"."Mkamoku" SET {} WHERE rowid = ?{})", sets, kResultsColumns + 1));
  for (const Line& l : lines) {
    write.reset();
    for (std::size_t c = 0; c < kResultsColumns; ++c) write.bind(static_cast<int>(c) + 1, l.money[c]);
    write.bind(kResultsColumns + 1, l.rowid);
    write.run();
  }
  tx.commit();
}

void ConsolidateResults(session::Session& s) {
  if (s.restricted) return;
  store::Transaction tx(s.db());
  // Only 当初予算 is summed across the plain divisions. Division 0's other columns come from the
  // roll-up that follows.
  consolidation::SumDivisions(s,
                              {store::Folder::Data,
                               "Mkamoku",
                               R"("B_ID" = 0 AND "FlgB" = 2)",
                               "Mkamoku",
                               R"("FlgB" = 2)",
                               {"code"},
                               {kResult}},
                              PlainDivisions(s));
  RollUpResults(s, 0);
  tx.commit();
}

// The activity accounts of the current division.
class Tzenjitu::Grid : public TableGrid {
 public:
  Grid(session::Session& s, SideFilter filter)
      : TableGrid(s.store(), s,
                  Setup{store::Folder::Data,
                        "Mkamoku",
                        {GridColumn::of("code", "code", 6, CellKind::Code, true),
                         GridColumn::of("科目名", "科目名", 34, CellKind::Text, true),
                         AmountColumn(kResult, "前年度実績")},
                        {"FlgA", "FlgE", "FlgG"},
                        R"("B_ID" = ?1 AND "FlgB" = 2)" + filterSql(filter),
                        {Value{std::int64_t{s.currentDivision}}},
                        R"("B_ID", "code")",
                        {},
                        false}),
        division_(s.currentDivision) {}

  // Index of the third column, the AmountColumn over 当初予算, which the grid heads 前年度実績.
  static constexpr int kAmount = 2;

  static std::string filterSql(SideFilter f) {
    if (f == SideFilter::Income) return R"( AND "FlgC" = 1)";
    if (f == SideFilter::Expense) return R"( AND "FlgC" = 0)";
    return {};
  }

  std::string text(int row, int column) const override {
    if (column != kAmount) return TableGrid::text(row, column);
    // The amount is shown with digit grouping.
    return text::FormatFloat("#,#", AmountOf(value(row, kResult)));
  }
  std::string editText(int row, int column) const override {
    if (column != kAmount) return TableGrid::text(row, column);
    const Money m = AmountOf(value(row, kResult));
    // A zero amount opens for editing as an empty box.
    return m.isZero() ? "" : m.plainText();
  }
  bool readOnly(int row, int column) const override {
    if (TableGrid::readOnly(row, column)) return true;
    // Beyond what the base grid refuses, the amount is read-only wherever ResultsTypable says no,
    // judged on the division the grid was opened on.
    return column == kAmount &&
           !ResultsTypable(division_, flag(row, "FlgA"), flag(row, "FlgG"), flag(row, "FlgE"));
  }
  CellStyle style(int row, int /*column*/) const override {
    CellStyle st;
    // Rows other than level 0 (headings and totals) take the subtotal colour.
    if (!flagIs(flag(row, "FlgA"), "0")) st.foreground = kSubtotalColour;
    return st;
  }
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // Enter moves down the same column; on the last row there is no next cell.
    if (row + 1 >= rowCount()) return std::nullopt;
    return CellPos{row + 1, column};
  }

 private:
  // Fixed at construction; a division change builds a new grid through openGrid.
  int division_;
};

Tzenjitu::Tzenjitu(session::Session& s, Ask& ask) : s_(s), ask_(ask), names_(DivisionNames(s)) {
  // The chosen division becomes the session's before the roll-up and the grid, which both read it.
  const int division = StartingDivision(s_);
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  RollUpResults(s_, division);
  openGrid();
}

Tzenjitu::~Tzenjitu() = default;

std::string Tzenjitu::divisionLabel() const {
  return s_.currentDivision == 0 ? kTotalDivisionLabel : "";
}

void Tzenjitu::openGrid() {
  grid_ = std::make_unique<Grid>(s_, filter_);
}

TableGrid& Tzenjitu::grid() {
  return *grid_;
}

bool Tzenjitu::postPending() {
  // With no grid or no edits there is nothing to store, and callers go on.
  if (!grid_ || !grid_->anyEdited()) return true;
  if (!session::RequireFullSession(s_, ask_)) {
    // A session that may not write loses its edits when the rows are re-read. Returning true lets
    // the caller go on.
    grid_->reload();
    return true;
  }
  return grid_->postEdits(ask_);
}

bool Tzenjitu::chooseDivision(int division) {
  // A number out of range is refused without a message.
  if (division < 0 || division > session::kMaxDivision) return false;
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  // If storing a pending edit is refused, the old division stays current.
  if (!postPending()) return false;
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  RollUpResults(s_, division);
  openGrid();
  return true;
}

void Tzenjitu::setFilter(SideFilter f) {
  // The grid is rebuilt for the new filter, so pending edits are stored first. If that fails, the
  // old filter stays.
  if (!postPending()) return;
  filter_ = f;
  openGrid();
}

void Tzenjitu::recalculate() {
  if (!postPending()) return;
  // Recalculating needs a full session; prepareReport on its own does not ask for one.
  if (!session::RequireFullSession(s_, ask_)) return;
  prepareReport();
}

void Tzenjitu::prepareReport() {
  if (!postPending()) return;
  // Division 0 is first summed from the plain divisions, and ConsolidateResults rolls it up
  // itself.
  if (s_.currentDivision == 0) {
    ConsolidateResults(s_);
  } else {
    RollUpResults(s_, s_.currentDivision);
  }
  // Re-read so the grid shows the recalculated figures.
  grid_->reload();
}

void Tzenjitu::close() {
  // closed_ makes any later call do nothing.
  if (closed_) return;
  closed_ = true;
  postPending();
  // Runs even when storing the edits failed.
  RollUpResults(s_, s_.currentDivision);
}

report::DisplayList ResultsReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

ResultsReport PreviousYearResults(session::Session& s, int division) {
  ResultsReport r;
  r.fields = report::Fields({"科目名", "金額", "FlgA"});
  // Keeps rows with a non-zero, non-NULL amount and every row of level 4 or above. Level 0–3 rows
  // whose amount is zero or blank are left out.
  auto read = s.db().prepare(R"(SELECT "科目名", "当初予算", "FlgA" FROM "data"."Mkamoku"
                                WHERE "FlgB" = 2 AND ("当初予算" > 0 OR "当初予算" < 0 OR "FlgA" >= 4)
                                  AND "B_ID" = ?1 ORDER BY "code")");
  read.bind(1, division);
  while (read.step()) {
    report::Value amount;
    // A NULL amount or level stays an empty report value, not 0.
    if (!read.isNull(1)) amount = read.getMoney(1);
    report::Value level;
    if (!read.isNull(2)) level = read.getInt(2);
    r.rows.push_back({read.getText(0), amount, level});
  }

  report::Layout& l = r.layout;
  l.title = "前年度事業実績";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {20, 15, 20, 12};
  const double w = l.page.contentWidth();

  report::CellStyle title;
  title.font = report::Font{report::kMincho, 16, true};
  title.align = report::Align::Center;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 10, false};
  report::CellStyle right = small;
  right.align = report::Align::Right;
  l.pageHeader.height = 20;
  // The title spans the full width. The corporation name takes the left half, and the division
  // name, right-aligned, takes the right half.
  l.pageHeader.cells = {report::Cell::label({0, 0, w, 10}, l.title, title),
                        report::Cell::label({0, 13, w * 0.5, 5}, s.corporationName, small),
                        report::Cell::label({w * 0.5, 13, w * 0.5, 5}, s.currentDivisionName, right)};

  report::TableSpec t;
  report::TableColumn name;
  name.headings = {"科目名"};
  name.field = "科目名";
  // The name column takes 70% of the content width and the amount column 30%.
  name.width = w * 0.7;
  report::TableColumn amount;
  amount.headings = {"金額"};
  amount.field = "金額";
  amount.width = w * 0.3;
  amount.align = report::Align::Right;
  amount.format = report::Format::number("#,#");
  t.columns = {name, amount};
  t.rowHeight = 6;
  t.headingRowHeight = 7;
  t.headingFont = report::Font{report::kMincho, 10, false};
  t.font = report::Font{report::kMincho, 10, false};
  l.columnHeader = report::TableHeader(t);
  for (report::Cell& c : l.columnHeader.cells) c.style.align = report::Align::Center;
  l.detail = report::TableDetail(t);
  // Headings and totals are shaded, as on the screen they stand out in blue.
  l.detail.hook = [](const report::BandContext& ctx, report::BandFormat& f) {
    // A row whose FlgA is missing, not a whole number, or not 0 is shaded.
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    if (!level || *level != 0) f.shade = report::kLightGrey;
  };

  report::CellStyle page = small;
  page.align = report::Align::Center;
  l.pageFooter.height = 7;
  l.pageFooter.cells = {report::Cell::label({0, 2, w, 5}, "[PAGE]", page)};
  return r;
}

}  // namespace y5::budget
