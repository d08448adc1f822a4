/*
 * Shows the monthly totals as three read-only grids, one per tab, and exports the active tab to a
 * spreadsheet. MonthlyScreen::compute runs Ttukibetu over both work tables. It then reads each
 * tab's rows with ReadMonthlyTab into a MonthlyGrid that it creates once and keeps. Each grid
 * holds all of its rows plus a list of shown row indices. That list is rebuilt whenever the rows
 * or the zero-row switch change, and row(), text() and reportRows() all go through it, so the
 * screen and the exported sheet show the same rows. The zero-row setting lives on the screen and
 * is pushed into every grid before its rows are set.
 */
#include "totals/monthly_screen.h"

#include <fmt/format.h>

#include <exception>

#include "text/number_format.h"
#include "totals/chart.h"

namespace y5::totals {

using store::quoteId;

namespace {

// Grid columns before the money columns; moneyColumn and sheetColumns both count from this, so the
// grid's first two columns must stay code and name.
constexpr int kFixedColumns = 2;  // code, name

// Returns the FROM/WHERE/ORDER tail that ReadMonthlyTab appends to its column list. Funds, and any
// value outside the two named cases, falls through to tukibetu2 in SNo order.
const char* sourceSql(MonthlyTab tab) {
  switch (tab) {
    case MonthlyTab::BalanceSheet:
      return R"(FROM "work"."tukibetu" WHERE "FlgB" = 1 ORDER BY "FlgC", "code")";
    case MonthlyTab::Activity:
      return R"(FROM "work"."tukibetu" WHERE "FlgB" = 2 ORDER BY "code")";
    case MonthlyTab::Funds:
      break;
  }
  return R"(FROM "work"."tukibetu2" ORDER BY "SNo")";
}

// The money column a grid column shows: M1..M12, then 月合計.
int moneyColumn(int gridColumn) {
  // Grid column 2 gives k = 1 (M1) and column 13 gives k = 12. The last grid column, 14, gives k =
  // 13, which is past kMonths and so maps to 月合計. Example: column 5 gives k = 4, which is
  // MonthColumn(4) = 7.
  const int k = gridColumn - kFixedColumns + 1;
  return k <= kMonths ? MonthColumn(k) : kMonthlyTotal;
}

std::string amountText(Money m) {
  return text::FormatFloat("#,#", m);
}

struct Header {
  std::string corporation, facility;
  std::optional<Date> from, to;
};

// Reads only the first work header row by rowid. An empty table yields a default Header with empty
// names and no dates.
Header readHeader(store::Database& db) {
  auto st = db.prepare(
      R"(SELECT "法人名", "施設名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (!st.step()) return {};
  return {st.getText(0), st.getText(1), st.getDate(2), st.getDate(3)};
}

}  // namespace

const std::array<std::string, kMonthlyTabs>& MonthlyTabCaptions() {
  // The captions are indexed by MonthlyTab's order: BalanceSheet, Activity, Funds.
  static const std::array<std::string, kMonthlyTabs> captions{"貸借対照表", "事業活動計算書",
                                                              "資金収支計算書"};
  return captions;
}

std::vector<MonthlyTabRow> ReadMonthlyTab(store::Database& db, MonthlyTab tab) {
  std::string columns;
  // Each name carries its own leading ", " so the list follows FlgA directly. The names come in
  // table order, so money column c lands at result index 3 + c.
  for (const std::string& n : MonthlyColumnNames()) columns += ", " + quoteId(n);
  auto st = db.prepare(fmt::format(R"(SELECT "code", "科目名", "FlgA"{} {})", columns, sourceSql(tab)));
  std::vector<MonthlyTabRow> rows;
  while (st.step()) {
    MonthlyTabRow& r = rows.emplace_back();
    r.code = st.getText(0);
    r.name = st.getText(1);
    r.flgA = st.getFlag(2);
    // The offset of 3 skips code, 科目名 and FlgA.
    for (int c = 0; c < kMonthlyColumns; ++c) r.money[static_cast<std::size_t>(c)] = st.getMoney(3 + c);
  }
  return rows;
}

bool KeptWithoutZeroRows(const MonthlyTabRow& row) {
  // M15 is the rounded sum of the months, which the computation's finish pass blanks when it
  // rounds to 0. A row with FlgA "9" is kept whatever its figures.
  return !row.money[static_cast<std::size_t>(MonthColumn(15))].isBlank() || Is(row.flgA, "9");
}

// Column keys equal the table's column names, and fields() names the report fields after them. If
// fewer than twelve month captions are given, the remaining month columns get empty captions.
MonthlyGrid::MonthlyGrid(const std::vector<std::string>& captions) {
  columns_.push_back(GridColumn::of("code", "code", 7, CellKind::Code, true));
  columns_.push_back(GridColumn::of("科目名", "科目名", 28, CellKind::Text, true));
  for (int m = 1; m <= kMonths; ++m) {
    const std::size_t i = static_cast<std::size_t>(m - 1);
    columns_.push_back(GridColumn::of(fmt::format("M{}", m),
                                      i < captions.size() ? captions[i] : std::string(), 12, CellKind::Amount,
                                      true));
  }
  columns_.push_back(GridColumn::of("月合計", kMonthlyTotalCaption, 13, CellKind::Amount, true));
}

void MonthlyGrid::setRows(std::vector<MonthlyTabRow> rows) {
  // New rows make the old shown list meaningless, so the filter is reapplied with the current
  // hide_ setting.
  rows_ = std::move(rows);
  setHideZeroRows(hide_);
}

void MonthlyGrid::setHideZeroRows(bool hide) {
  hide_ = hide;
  shown_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!hide_ || KeptWithoutZeroRows(rows_[i])) shown_.push_back(i);
  }
  reset();
}

std::string MonthlyGrid::text(int row, int column) const {
  // The row index is a position in shown_, not in rows_. at() throws for an index past the shown
  // rows.
  const MonthlyTabRow& r = this->row(row);
  if (column == 0) return r.code;
  if (column == 1) return r.name;
  // Columns 2 to 14 go through moneyColumn, so the month and 月合計 columns read the matching money
  // slot.
  return amountText(r.money.at(static_cast<std::size_t>(moneyColumn(column))));
}

report::Fields MonthlyGrid::fields() const {
  std::vector<std::string> names;
  for (const GridColumn& c : columns_) names.push_back(c.key);
  return report::Fields(names);
}

std::vector<report::Row> MonthlyGrid::reportRows() const {
  std::vector<report::Row> out;
  for (int i = 0; i < rowCount(); ++i) {
    const MonthlyTabRow& r = row(i);
    // Uses the same column mapping as text(), but passes the Money values unformatted rather than
    // as display text.
    report::Row line{r.code, r.name};
    for (int c = kFixedColumns; c < static_cast<int>(columns_.size()); ++c)
      line.emplace_back(r.money.at(static_cast<std::size_t>(moneyColumn(c))));
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<report::SheetColumn> MonthlyGrid::sheetColumns() const {
  std::vector<report::SheetColumn> out;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    out.push_back({columns_[i].caption, columns_[i].key,
                   i < kFixedColumns ? report::SheetKind::Text : report::SheetKind::Amount,
                   static_cast<double>(columns_[i].width)});
  }
  return out;
}

MonthlyScreen::MonthlyScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

bool MonthlyScreen::compute(MonthlyMode mode) {
  Ttukibetu calc(s_);
  try {
    // Run throws when the computation is refused. The message is shown and the previous mode,
    // captions and grid rows stay as they were.
    calc.Run(mode);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  // The mode is recorded only after a successful run, so a refused setMode keeps the earlier mode.
  mode_ = mode;
  captions_ = calc.captions();
  auto& db = s_.db();
  // The grids stay for the screen's life (the views hold them); a new run refills them. The month
  // captions follow the fiscal start, which no run changes.
  for (int t = 0; t < kMonthlyTabs; ++t) {
    auto& grid = grids_[static_cast<std::size_t>(t)];
    // The captions are used only when the grid is constructed; later runs reuse the existing grid.
    if (!grid) grid = std::make_unique<MonthlyGrid>(captions_);
    // The hide flag is set before setRows, because setRows reapplies the filter with whatever
    // hide_ holds at that point.
    grid->setHideZeroRows(!showZero_);
    grid->setRows(ReadMonthlyTab(db, static_cast<MonthlyTab>(t)));
  }
  return true;
}

bool MonthlyScreen::activate() {
  return compute(MonthlyMode::Change);
}

bool MonthlyScreen::setMode(MonthlyMode mode) {
  return compute(mode);
}

std::string MonthlyScreen::caption() const {
  return "データパス名【" + s_.dataFolder.string() + "】" + s_.currentDivisionName;
}

void MonthlyScreen::setShowZeroRows(bool show) {
  showZero_ = show;
  for (auto& g : grids_) {
    // Grids not yet created (before the first successful compute) are skipped; compute applies
    // showZero_ to them when it creates them.
    if (g) g->setHideZeroRows(!show);
  }
}

report::SheetHeading MonthlyScreen::sheetHeading() const {
  // Rereads the work header on each call. The heading takes the corporation, the facility and the
  // end date, leaves the start date empty, and passes true as its last field when the session's
  // dateDisplayMode is 0.
  const Header h = readHeader(s_.db());
  return {std::string(kMonthlyCaption) + "（" + MonthlyTabCaptions()[static_cast<std::size_t>(active_)] +
              "）" + ModeCaption(mode_),
          h.corporation,
          h.facility,
          std::nullopt,
          h.to,
          s_.dateDisplayMode == 0};
}

void MonthlyScreen::writeSheet(const std::filesystem::path& path) const {
  // Requires that compute has succeeded once, so that the active tab's grid exists.
  const MonthlyGrid& g = *grids_.at(static_cast<std::size_t>(active_));
  report::Sheet sheet{report::SafeSheetName(MonthlyTabCaptions()[static_cast<std::size_t>(active_)]),
                      g.sheetColumns(), sheetHeading().lines()};
  // The rows come from reportRows, so the export respects the zero-row filter just as the grid
  // does.
  report::VectorRowSource rows(g.fields(), g.reportRows());
  report::WriteXlsx(sheet, rows, path);
}

}  // namespace y5::totals
