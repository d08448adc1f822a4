/*
 * Builds and shows the two detail schedules by division. BuildDetailSchedules copies the Bumonbetu
 * rows with FlgH 1 or 2 into meisaibumon with their subtotal and total lines filled in, and
 * ReadSchedule reads one schedule back by FlgH. DetailScheduleScreen::open must run first: it
 * rebuilds the table and gives each tab a ScheduleGrid, with tab t holding FlgH t + 1. layOut,
 * print and writeSheet then work on the active tab's grid, producing a paged report or an xlsx
 * sheet. Amount slot 0 is the total, and slots 1 to 20 are the divisions' 部門 columns.
 */
#include "breakdown/meisai_bumon.h"

#include <fmt/format.h>

#include "report/report_runner.h"
#include "report/table.h"
#include "session/period_format.h"
#include "text/number_format.h"
#include "text/strings.h"
#include "totals/schedule_totals.h"

namespace y5::breakdown {

using store::quoteId;

namespace {

constexpr int kFixed = 3;  // code, name, 合計
constexpr const char* kNameCaption = "科                   目";

// Slot 0 maps to the 部門合計 column and slot k to entry k's 部門 column; for example, slot 2 maps to
// column index 5.
std::string amountField(int k) {
  return k == 0 ? "部門合計" : ColumnNames()[static_cast<std::size_t>(DivisionColumn(0, k))];
}

// Starts with a comma so it can follow a fixed column list. It always names 21 columns, whatever
// the entry count.
std::string amountList() {
  std::string out;
  for (int k = 0; k <= kMaxEntries; ++k) out += ", " + quoteId(amountField(k));
  return out;
}

// Columns a schedule prints: the total and the included entries.
int columnCount(const std::vector<Entry>& entries) {
  // Example: 7 entries give 8 columns, and 25 entries are capped at 21.
  return 1 + static_cast<int>(std::min<std::size_t>(entries.size(), kMaxEntries));
}

}  // namespace

const std::array<std::string, kSchedules>& ScheduleTabCaptions() {
  static const std::array<std::string, kSchedules> c{"製造原価", "販売費及び一般管理費"};
  return c;
}

const std::array<std::string, kSchedules>& ScheduleTitles() {
  static const std::array<std::string, kSchedules> c{"就労支援事業製造原価明細表",
                                                     "販売費及び一般管理費明細表"};
  return c;
}

void BuildDetailSchedules(store::Database& db, std::size_t entryCount) {
  const std::size_t columns = 1 + std::min<std::size_t>(entryCount, kMaxEntries);
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "FlgH"{} FROM "work"."Bumonbetu"
         WHERE "FlgH" IN (1, 2) ORDER BY "code")",
      amountList()));
  std::vector<ScheduleRow> rows;
  std::vector<totals::ScheduleLine> lines;
  while (st.step()) {
    ScheduleRow r;
    r.code = st.getText(0);
    // Rows come in code order, so a repeated code sits next to its first row, and only that first
    // row is kept.
    if (!rows.empty() && rows.back().code == r.code) continue;
    r.name = text::IndentedNameAfterSlash(st.getText(1));
    r.flgA = st.getFlag(2);
    r.flgB = st.getFlag(3);
    r.flgC = st.getFlag(4);
    r.flgG = st.getFlag(5);
    r.flgH = st.getFlag(6);
    for (int k = 0; k <= kMaxEntries; ++k) r.amounts[static_cast<std::size_t>(k)] = st.getMoney(7 + k);
    // Only the total and the included entries' amounts go to FillScheduleTotals. lines and rows
    // stay index for index so the results can be copied back.
    lines.push_back({r.flgA, false, std::vector<Money>(r.amounts.begin(), r.amounts.begin() + columns)});
    rows.push_back(std::move(r));
  }
  // The subtotal and total lines of both schedules, over the total and the entries' columns only.
  totals::FillScheduleTotals(lines);
  for (std::size_t i = 0; i < rows.size(); ++i)
    std::copy(lines[i].values.begin(), lines[i].values.end(), rows[i].amounts.begin());

  std::string cols = R"("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "FlgH")" + amountList();
  std::string marks = "?1, ?2, ?3, ?4, ?5, ?6, ?7";
  for (int k = 0; k <= kMaxEntries; ++k) marks += fmt::format(", ?{}", 8 + k);
  store::Transaction tx(db);
  // The table is emptied and refilled in one transaction, so each build replaces the previous one.
  db.exec(R"(DELETE FROM "work"."meisaibumon")");
  auto insert = db.prepare(fmt::format(R"(INSERT INTO "work"."meisaibumon" ({}) VALUES ({}))", cols, marks));
  for (const ScheduleRow& r : rows) {
    insert.reset();
    insert.bind(1, r.code).bind(2, store::textValue(r.name)).bind(3, store::flagValue(r.flgA));
    insert.bind(4, store::flagValue(r.flgB))
        .bind(5, store::flagValue(r.flgC))
        .bind(6, store::flagValue(r.flgG));
    insert.bind(7, store::flagValue(r.flgH));
    for (int k = 0; k <= kMaxEntries; ++k) insert.bind(8 + k, r.amounts[static_cast<std::size_t>(k)]);
    insert.run();
  }
  tx.commit();
}

// Names come back as stored, already indented by the build.
std::vector<ScheduleRow> ReadSchedule(store::Database& db, int flgH) {
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "FlgH"{} FROM "work"."meisaibumon"
         WHERE "FlgH" = ?1 ORDER BY "code")",
      amountList()));
  st.bind(1, flgH);
  std::vector<ScheduleRow> rows;
  while (st.step()) {
    ScheduleRow& r = rows.emplace_back();
    r.code = st.getText(0);
    r.name = st.getText(1);
    r.flgA = st.getFlag(2);
    r.flgB = st.getFlag(3);
    r.flgC = st.getFlag(4);
    r.flgG = st.getFlag(5);
    r.flgH = st.getFlag(6);
    for (int k = 0; k <= kMaxEntries; ++k) r.amounts[static_cast<std::size_t>(k)] = st.getMoney(7 + k);
  }
  return rows;
}

// Three fixed columns (code, name and total) come first, then one column per included entry,
// captioned from headings.divisions.
ScheduleGrid::ScheduleGrid(const Headings& headings, const std::vector<Entry>& entries) : entries_(entries) {
  columns_.push_back(GridColumn::of("code", "code", 8, CellKind::Code, true));
  columns_.push_back(GridColumn::of("科目名", "科目名", 30, CellKind::Text, true));
  columns_.push_back(GridColumn::of("部門合計", "合計", 14, CellKind::Amount, true));
  const int n = columnCount(entries) - 1;
  for (int k = 1; k <= n; ++k) {
    columns_.push_back(GridColumn::of(amountField(k), headings.divisions[static_cast<std::size_t>(k - 1)], 14,
                                      CellKind::Amount, true));
  }
}

std::string ScheduleGrid::text(int row, int column) const {
  const ScheduleRow& r = rows_.at(static_cast<std::size_t>(row));
  if (column == 0) return r.code;
  if (column == 1) return r.name;
  // Grid column 2 shows amount slot 0, the total, and each column c beyond it shows slot c - 2.
  return text::FormatFloat("#,0", r.amounts.at(static_cast<std::size_t>(column - 2)));
}

CellStyle ScheduleGrid::style(int, int column) const {
  CellStyle s;
  // Column 3 is entry 1. A column whose entry is not of kind 1 gets the subtotal background; the
  // fixed columns give k below 1 and stay plain.
  const int k = column - kFixed + 1;
  if (k >= 1 && k <= static_cast<int>(entries_.size()) &&
      entries_[static_cast<std::size_t>(k - 1)].kind != "1")
    s.background = kDetailSubtotalColour;
  return s;
}

DetailScheduleScreen::DetailScheduleScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

void DetailScheduleScreen::open() {
  auto& db = s_.db();
  entries_ = IncludedEntries(s_);
  headings_ = HeadingsOf(db, entries_);
  header_ = ReadWorkHeader(db);
  BuildDetailSchedules(db, entries_.size());
  // Tab t reads FlgH t + 1, so the first tab holds the FlgH 1 rows.
  for (int t = 0; t < kSchedules; ++t) {
    auto g = std::make_unique<ScheduleGrid>(headings_, entries_);
    g->setRows(ReadSchedule(db, t + 1));
    grids_[static_cast<std::size_t>(t)] = std::move(g);
  }
}

report::DisplayList DetailScheduleScreen::layOut() const {
  const int columns = columnCount(entries_);
  std::vector<std::string> names{"name"};
  for (int k = 0; k < columns; ++k) names.push_back(amountField(k));
  std::vector<report::Row> rows;
  for (const ScheduleRow& r : grids_.at(static_cast<std::size_t>(active_))->rows()) {
    // Unless printZero_ is set, rows with a zero total are dropped, except those with FlgA 2 or 3.
    if (!printZero_ && r.amounts[0].isZero() && !flagIs(r.flgA, "2") && !flagIs(r.flgA, "3")) continue;
    report::Row row{r.name};
    for (int k = 0; k < columns; ++k) row.emplace_back(r.amounts[static_cast<std::size_t>(k)]);
    rows.push_back(std::move(row));
  }

  // Up to six columns on A4 portrait, up to ten on A4 landscape, more on A3 landscape; the amounts
  // get smaller as the columns get more.
  report::Layout l;
  l.title = ScheduleTitles()[static_cast<std::size_t>(active_)];
  // Example: 8 columns give A4 landscape at font 9, 12 columns give A3 landscape at font 7, and 5
  // columns stay A4 portrait.
  l.page.paper = columns > 10 ? report::Paper::A3 : report::Paper::A4;
  l.page.orientation = columns > 6 ? report::Orientation::Landscape : report::Orientation::Portrait;
  l.page.margins = {10, 10, 10, 10};
  const double amountFont = columns <= 10 ? 9 : columns <= 13 ? 7 : 6;
  const double nameWidth = 55;
  // The amount columns share what is left after the 55-wide name column, each capped at 28.
  const double width = std::min(28.0, (l.page.contentWidth() - nameWidth) / columns);
  report::TableSpec t;
  t.rowHeight = 5;
  t.headingRowHeight = 7;
  t.headingFont = report::Font{report::kMincho, 8, false};
  t.font = report::Font{report::kMincho, amountFont, false};
  report::TableColumn name;
  name.headings = {kNameCaption};
  name.field = "name";
  name.width = nameWidth;
  t.columns.push_back(name);
  for (int k = 0; k < columns; ++k) {
    report::TableColumn c;
    c.headings = {k == 0 ? std::string("合計") : headings_.divisions[static_cast<std::size_t>(k - 1)]};
    c.field = amountField(k);
    c.width = width;
    c.format = report::Format::number("#,0");
    c.align = report::Align::Right;
    c.fit = report::Fit::Shrink;
    t.columns.push_back(std::move(c));
  }
  // The header labels span the table's width, not the page's, so they line up with the columns.
  const double tableWidth = nameWidth + width * columns;
  report::CellStyle title;
  title.font = report::Font{report::kMincho, 14, true};
  title.align = report::Align::Center;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 9, false};
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  report::CellStyle right = small;
  right.align = report::Align::Right;
  auto date = [&](session::PeriodDateKind kind, const std::optional<Date>& d) {
    return d ? session::FormatPeriodDate(s_, kind, *d) : std::string();
  };
  l.pageHeader.height = 24;
  // The facility takes the left 70% of the width and the unit label the right 30%.
  l.pageHeader.cells = {
      report::Cell::label({0, 0, tableWidth, 9}, l.title, title),
      report::Cell::label({0, 11, tableWidth, 5},
                          date(session::PeriodDateKind::Start, header_.from) + "　" +
                              date(session::PeriodDateKind::End, header_.to),
                          centre),
      report::Cell::label({0, 17, tableWidth * 0.7, 5}, header_.facility, small),
      report::Cell::label({tableWidth * 0.7, 17, tableWidth * 0.3, 5}, "（単位　　円）", right)};
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  report::VectorRowSource source(report::Fields(names), rows);
  return report::LayOut(l, source);
}

bool DetailScheduleScreen::print(const std::function<void(const report::DisplayList&)>& preview) {
  // An exception from the layout or from preview is shown through ask_ and returns false.
  try {
    preview(layOut());
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

report::SheetHeading DetailScheduleScreen::sheetHeading() const {
  return {ScheduleTitles()[static_cast<std::size_t>(active_)],
          header_.corporation,
          header_.facility,
          header_.from,
          header_.to,
          s_.dateDisplayMode == 0};
}

// The sheet takes its columns from the active grid, the first two as text and the rest as amounts,
// with the grid's widths. Each row gives the code, the name and one amount per amount column.
void DetailScheduleScreen::writeSheet(const std::filesystem::path& path) const {
  const ScheduleGrid& g = *grids_.at(static_cast<std::size_t>(active_));
  std::vector<std::string> names;
  std::vector<report::SheetColumn> columns;
  for (std::size_t i = 0; i < g.columns().size(); ++i) {
    const GridColumn& c = g.columns()[i];
    names.push_back(c.key);
    columns.push_back({c.caption, c.key, i < 2 ? report::SheetKind::Text : report::SheetKind::Amount,
                       static_cast<double>(c.width)});
  }
  std::vector<report::Row> rows;
  for (const ScheduleRow& r : g.rows()) {
    report::Row row{r.code, r.name};
    for (std::size_t k = 0; k + 2 < g.columns().size(); ++k) row.emplace_back(r.amounts[k]);
    rows.push_back(std::move(row));
  }
  report::Sheet sheet{report::SafeSheetName(ScheduleTabCaptions()[static_cast<std::size_t>(active_)]),
                      columns, sheetHeading().lines()};
  report::VectorRowSource source(report::Fields(names), rows);
  report::WriteXlsx(sheet, source, path);
}

}  // namespace y5::breakdown
