/*
 * Reads the five breakdown statements from the work tables into rows and shows them as one grid
 * per tab. ReadStatement picks a source table, filter and order per statement and maps the
 * division columns of the statement's group into each row. StatementGrid keeps those rows with an
 * index list of the rows shown, rebuilt whenever the zero-row filter changes. BreakdownScreen
 * builds all five grids on activation, applies its zero-row choice to each, and exports the active
 * grid using the same fields and rows it shows.
 */
#include "breakdown/breakdown_screen.h"

#include <fmt/format.h>

#include "session/period_format.h"
#include "text/number_format.h"
#include "totals/chart.h"

namespace y5::breakdown {

using store::quoteId;
using totals::Is;

namespace {

constexpr int kFixedColumns = 3;  // code, name, total

// The balance sheet takes the FlgB 1 rows of Bumonbetu, ordered by FlgC then code. The activity
// statement takes the FlgB 2 rows by code. The three fund statements share the FlgB 2 rows of
// Bumonbetu2 in SNo order.
const char* sourceSql(Statement statement) {
  switch (statement) {
    case Statement::BalanceSheet:
      return R"(FROM "work"."Bumonbetu" WHERE "FlgB" = 1 ORDER BY "FlgC", "code")";
    case Statement::Activity:
      return R"(FROM "work"."Bumonbetu" WHERE "FlgB" = 2 ORDER BY "code")";
    default:
      break;
  }
  return R"(FROM "work"."Bumonbetu2" WHERE "FlgB" = 2 ORDER BY "SNo")";
}

bool fundStatement(Statement statement) {
  return statement != Statement::BalanceSheet && statement != Statement::Activity;
}

// The column group a statement shows: 部門k, 予算k or 残高k.
int groupOf(Statement statement) {
  // Group 0 covers the balance sheet, activity and fund result statements.
  return statement == Statement::FundBudget ? 1 : statement == Statement::NextYear ? 2 : 0;
}

std::string amountText(Money m) {
  return text::FormatFloat("#,0", m);
}

}  // namespace

const std::array<std::string, kStatements>& TabCaptions() {
  static const std::array<std::string, kStatements> captions{"貸借対照表統括表", "事業活動収支内訳表",
                                                             "資金収支決算内訳表", "資金収支予算内訳表",
                                                             "次年度予算書内訳表"};
  return captions;
}

std::optional<std::uint32_t> ColumnColour(const Entry& e) {
  if (e.kind == "2") return kSubtotalColour;
  if (e.kind == "3") return kIntermediateColour;
  return std::nullopt;
}

std::string TotalField(Statement statement) {
  return statement == Statement::FundBudget ? "予算"
         : statement == Statement::NextYear ? "次年度合計"
                                            : "部門合計";
}

std::string DivisionField(Statement statement, int k) {
  return ColumnNames()[static_cast<std::size_t>(DivisionColumn(groupOf(statement), k))];
}

std::vector<StatementRow> ReadStatement(store::Database& db, Statement statement,
                                        const std::vector<Entry>& entries) {
  const bool fund = fundStatement(statement);
  std::string columns;
  for (const std::string& n : ColumnNames()) columns += ", " + quoteId(n);
  // The select lists code, then SNo (or a literal 0 outside the fund statements), name and six
  // flags. Every ColumnNames column follows from index 9, so index 9 + n reads ColumnNames()[n].
  auto st = db.prepare(
      fmt::format(R"(SELECT "code", {}, "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH"{} {})",
                  fund ? R"("SNo")" : "0", columns, sourceSql(statement)));
  const int group = groupOf(statement);
  std::vector<StatementRow> rows;
  while (st.step()) {
    StatementRow& r = rows.emplace_back();
    r.fund = fund;
    r.code = st.getText(0);
    r.sno = st.getInt(1);
    r.name = st.getText(2);
    r.flgA = st.getFlag(3);
    r.flgB = st.getFlag(4);
    r.flgC = st.getFlag(5);
    r.flgE = st.getFlag(6);
    r.flgG = st.getFlag(7);
    r.flgH = st.getFlag(8);
    constexpr int first = 9;
    r.budget = st.getMoney(first + kBudget);
    r.before = st.getMoney(first + kBefore);
    // Division k is read from the statement's own column group, so different tabs fill `amounts`
    // from different stored columns.
    for (int k = 1; k <= kMaxEntries; ++k)
      r.amounts[static_cast<std::size_t>(k - 1)] = st.getMoney(first + DivisionColumn(group, k));
    if (statement == Statement::NextYear) {
      // Summed exactly (1/10000 yen) over the plain divisions; subtotal columns are not added again.
      Money sum = Money::zero();
      // Only the first min(entries, 20) positions are summed. For example, with entries plain,
      // subtotal, plain holding 100, 150, 50, the total is 150, not 300.
      for (std::size_t i = 0; i < entries.size() && i < kMaxEntries; ++i) {
        if (Plain(entries[i])) sum += r.amounts[i];
      }
      r.total = sum;
    } else {
      // The fund budget total is the row's budget column; the other statements read the stored
      // total column.
      r.total = st.getMoney(first + (statement == Statement::FundBudget ? kBudget : kTotal));
    }
  }
  return rows;
}

bool KeptWithoutZeroRows(Statement statement, const StatementRow& row) {
  // On the next-year tab only 前残高 decides, and the total and amounts are ignored.
  if (statement == Statement::NextYear) return !row.before.isZero();
  // A FlgA ranking above 4 keeps a row even at zero. Otherwise a nonzero total or any nonzero
  // amount among all 20 positions keeps it.
  if (flagCompare(row.flgA, "4") > 0) return true;
  if (!row.total.isZero()) return true;
  for (const Money& m : row.amounts) {
    if (!m.isZero()) return true;
  }
  return false;
}

WorkHeader ReadWorkHeader(store::Database& db) {
  auto st = db.prepare(
      R"(SELECT "法人名", "施設名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  // With no header row, every text is empty and both dates are absent.
  if (!st.step()) return {};
  return {st.getText(0), st.getText(1), st.getDate(2), st.getDate(3)};
}

Headings HeadingsOf(store::Database& db, const std::vector<Entry>& entries) {
  Headings h;
  h.total = ReadWorkHeader(db).facility;
  for (std::size_t i = 0; i < entries.size() && i < kMaxEntries; ++i) h.divisions[i] = entries[i].name;
  // Entries past 20 get no heading and take no position, so 25 entries give positions 21.
  h.positions = 1 + static_cast<int>(std::min<std::size_t>(entries.size(), kMaxEntries));
  return h;
}

// Every tab has all 20 division columns, whether or not an entry fills them. Unused columns get
// whatever heading the Headings array holds there.
StatementGrid::StatementGrid(Statement statement, const Headings& headings, const std::vector<Entry>& entries)
    : statement_(statement), entries_(entries) {
  columns_.push_back(GridColumn::of("code", kCodeCaption, 8, CellKind::Code, true));
  columns_.push_back(GridColumn::of("科目名", "科目名", 30, CellKind::Text, true));
  columns_.push_back(GridColumn::of(TotalField(statement), headings.total, 14, CellKind::Amount, true));
  for (int k = 1; k <= kMaxEntries; ++k) {
    columns_.push_back(GridColumn::of(DivisionField(statement, k),
                                      headings.divisions[static_cast<std::size_t>(k - 1)], 14,
                                      CellKind::Amount, true));
  }
}

void StatementGrid::setRows(std::vector<StatementRow> rows) {
  rows_ = std::move(rows);
  // Reapplies the current filter so the new rows obey it at once.
  setHideZeroRows(hide_);
}

void StatementGrid::setHideZeroRows(bool hide) {
  hide_ = hide;
  shown_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!hide_ || KeptWithoutZeroRows(statement_, rows_[i])) shown_.push_back(i);
  }
  // reset() comes after shown_ is rebuilt, so the grid sees the new row count.
  reset();
}

std::string StatementGrid::text(int row, int column) const {
  const StatementRow& r = this->row(row);
  if (column == 0) return r.code;
  if (column == 1) return r.name;
  if (column == 2) return amountText(r.total);
  // Columns from 3 onward map to amounts[column − 3]; `at` throws past the 20th.
  return amountText(r.amounts.at(static_cast<std::size_t>(column - kFixedColumns)));
}

CellStyle StatementGrid::style(int, int column) const {
  CellStyle s;
  // Column 3 gives k = 1, which is entries_[0]. The three fixed columns and columns past the
  // included entries get no colour.
  const int k = column - kFixedColumns + 1;
  if (k >= 1 && k <= static_cast<int>(entries_.size()))
    s.background = ColumnColour(entries_[static_cast<std::size_t>(k - 1)]);
  return s;
}

report::Fields StatementGrid::fields() const {
  std::vector<std::string> names;
  for (const GridColumn& c : columns_) names.push_back(c.key);
  return report::Fields(names);
}

std::vector<report::Row> StatementGrid::reportRows() const {
  std::vector<report::Row> out;
  for (int i = 0; i < rowCount(); ++i) {
    const StatementRow& r = row(i);
    // Values follow the same order as fields(): code, name, total, then the 20 amounts. Only the
    // rows the filter shows are included.
    report::Row row{r.code, r.name, r.total};
    for (const Money& m : r.amounts) row.emplace_back(m);
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<report::SheetColumn> StatementGrid::sheetColumns() const {
  std::vector<report::SheetColumn> out;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // The code and name columns export as text, the rest as amounts.
    out.push_back({columns_[i].caption, columns_[i].key,
                   i < 2 ? report::SheetKind::Text : report::SheetKind::Amount,
                   static_cast<double>(columns_[i].width)});
  }
  return out;
}

BreakdownScreen::BreakdownScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

void BreakdownScreen::activate() {
  auto& db = s_.db();
  entries_ = IncludedEntries(s_);
  headings_ = HeadingsOf(db, entries_);
  header_ = ReadWorkHeader(db);
  // Each grid reads its statement once here. Later zero-row changes only refilter and do not
  // reread.
  for (int i = 0; i < kStatements; ++i) {
    const auto statement = static_cast<Statement>(i);
    auto grid = std::make_unique<StatementGrid>(statement, headings_, entries_);
    grid->setRows(ReadStatement(db, statement, entries_));
    grid->setHideZeroRows(!showZero_);
    grids_[static_cast<std::size_t>(i)] = std::move(grid);
  }
}

std::string BreakdownScreen::caption() const {
  return "データパス名【" + s_.dataFolder.string() + "】";
}

std::string BreakdownScreen::periodText() const {
  auto date = [&](const std::optional<Date>& d) {
    return d ? session::FormatPeriodDate(s_, session::PeriodDateKind::Plain, *d) : std::string();
  };
  return date(header_.from) + "～" + date(header_.to);
}

void BreakdownScreen::setShowZeroRows(bool show) {
  showZero_ = show;
  for (auto& g : grids_) {
    // Grids are null until activate runs, so a change before then is only remembered, and activate
    // applies it.
    if (g) g->setHideZeroRows(!show);
  }
}

report::SheetHeading BreakdownScreen::sheetHeading() const {
  return {TabCaptions()[static_cast<std::size_t>(active_)],
          header_.corporation,
          header_.facility,
          header_.from,
          header_.to,
          s_.dateDisplayMode == 0};
}

void BreakdownScreen::writeSheet(const std::filesystem::path& path) const {
  // Exports exactly what the active tab shows, including its zero-row filter.
  const StatementGrid& g = *grids_.at(static_cast<std::size_t>(active_));
  report::Sheet sheet{report::SafeSheetName(TabCaptions()[static_cast<std::size_t>(active_)]),
                      g.sheetColumns(), sheetHeading().lines()};
  report::VectorRowSource rows(g.fields(), g.reportRows());
  report::WriteXlsx(sheet, rows, path);
}

}  // namespace y5::breakdown
