/*
 * Builds the two detail schedules from the work tables, shows them, prints them and exports them.
 * BuildMeisai reads the accounts whose FlgH is 1 or 2, optionally joined with their sub-accounts.
 * It drops duplicate (code, hcode) pairs, sorts the lines, fills in the totals and rewrites
 * "work"."meisai" in one transaction. ReadMeisai then returns the lines of one FlgH value, so the
 * screen must build before it reads, and reload does both steps in that order. The screen keeps
 * one grid per schedule; the print report and the xlsx sheet are both made from the grid of the
 * current schedule.
 */
#include "statements/detail_schedules.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "report/report_runner.h"
#include "report/table.h"
#include "session/init.h"
#include "session/period_format.h"
#include "store/catalogue.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "text/strings.h"
#include "totals/schedule_totals.h"

namespace y5::statements {

namespace {

// One amount mask shared by the grid text, the printed amount columns and the exported sheet.
constexpr const char* kAmountMask = "#,###";

// A null ratio becomes a default Money rather than a value converted from a double.
Money ratioOf(const store::Statement& st, int column) {
  return st.isNull(column) ? Money() : Money::fromDouble(st.getDouble(column));
}

}  // namespace

const std::array<std::string, kDetailSchedules>& DetailScheduleTabs() {
  // The order matters: tab t shows the lines whose FlgH is t + 1, as reload reads them.
  static const std::array<std::string, kDetailSchedules> t{"製造原価", "販売費及び一般管理費"};
  return t;
}

const std::array<std::string, kDetailSchedules>& DetailScheduleTitles() {
  static const std::array<std::string, kDetailSchedules> t{"就労支援事業製造原価明細表",
                                                           "販売費及び一般管理費明細表"};
  return t;
}

void BuildMeisai(session::Session& s, bool subAccounts) {
  auto& db = s.db();
  std::vector<MeisaiLine> lines;
  // Keys on (code, hcode); only the first line with a given pair is kept.
  std::set<std::pair<std::string, std::string>> keys;
  auto add = [&](MeisaiLine l) {
    if (!keys.emplace(l.code, l.hcode).second) return;
    lines.push_back(std::move(l));
  };
  // Maps result columns 0 to 7; with withLevel false the line keeps its default level flag.
  auto accountLine = [](const store::Statement& st, std::string hcode, bool withLevel) {
    MeisaiLine l;
    l.code = st.getText(0);
    l.hcode = std::move(hcode);
    l.name = st.getText(1);
    if (withLevel) l.flgA = st.getFlag(2);
    l.flgH = st.getFlag(3);
    l.current = st.getMoney(4);
    l.previous = st.getMoney(5);
    l.change = st.getMoney(6);
    l.ratio = ratioOf(st, 7);
    return l;
  };
  if (!subAccounts) {
    auto st = db.prepare(R"(SELECT "code", "科目名", "FlgA", "FlgH", "残高合計", "予算", "差異", "比"
                            FROM "work"."kamoku" WHERE "FlgH" IN (1, 2) ORDER BY "code")");
    while (st.step()) add(accountLine(st, "", true));
  } else {
    // The LEFT JOIN gives an account without sub-accounts one row whose h columns are null, which
    // is handled at the top of the loop.
    auto st = db.prepare(
        R"(SELECT k."code", k."科目名", k."FlgA", k."FlgH", k."残高合計", k."予算", k."差異", k."比",
                  h."kamoku_CD", h."hojo_CD", h."補助科目名", h."残高合計"
           FROM "work"."kamoku" k LEFT JOIN "work"."hojokamoku" h ON k."code" = h."kamoku_CD"
           WHERE k."FlgH" IN (1, 2) ORDER BY k."code", h."hojo_CD")");
    while (st.step()) {
      if (st.isNull(8)) {
        add(accountLine(st, "", true));
        continue;
      }
      // A sub-account line takes the account's level flags but only its own balance; previous,
      // change and ratio stay at their defaults. The join repeats the account row once per
      // sub-account, so for an account with sub-accounts 01 and 02 the own line is added after 01
      // and refused by the key set after 02.
      MeisaiLine sub;
      sub.code = st.getText(0);
      sub.hcode = st.getText(9);
      sub.subName = st.getText(10);
      sub.flgA = st.getFlag(2);
      sub.flgH = st.getFlag(3);
      sub.current = st.getMoney(11);
      add(std::move(sub));
      // The account's own line above its sub-accounts carries no level: it counts as a line.
      add(accountLine(st, kOwnLineCode, false));
    }
  }
  // Sorting after the dedupe makes the insertion order irrelevant: each account's lines follow one
  // another in hcode order.
  std::sort(lines.begin(), lines.end(), [](const MeisaiLine& a, const MeisaiLine& b) {
    return std::tie(a.code, a.hcode) < std::tie(b.code, b.hcode);
  });
  for (MeisaiLine& l : lines) l.name = text::IndentedNameAfterSlash(l.name);

  // The totals work on a parallel vector, and the copy back by index assumes that
  // FillScheduleTotals keeps the count and order of the lines.
  std::vector<totals::ScheduleLine> schedule;
  for (const MeisaiLine& l : lines)
    schedule.push_back({l.flgA, l.subAccount(), {l.current, l.previous, l.change}});
  totals::FillScheduleTotals(schedule);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<Money>& v = schedule[i].values;
    lines[i].current = v[0];
    lines[i].previous = v[1];
    lines[i].change = v[2];
  }

  // The table is created when needed, emptied and refilled, and all of it is committed together at
  // the end.
  store::Transaction tx(db);
  s.store().create(store::Folder::Work, store::catalogue::workTable(kMeisaiTable));
  // Clearing first keeps lines from an earlier build, with or without sub-accounts, out of the new
  // one.
  db.exec(R"(DELETE FROM "work"."meisai")");
  auto insert = db.prepare(
      R"(INSERT INTO "work"."meisai" ("code", "hcode", "科目名", "補助科目名", "FlgA", "FlgH", "本年度決算",
                                      "前年度決算", "増減", "比")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  for (const MeisaiLine& l : lines) {
    // One prepared statement is reused, so it is reset before each new set of bindings.
    insert.reset();
    insert.bind(1, l.code)
        .bind(2, l.hcode)
        .bind(3, store::textValue(l.name))
        .bind(4, store::textValue(l.subName));
    insert.bind(5, store::flagValue(l.flgA)).bind(6, store::flagValue(l.flgH));
    insert.bind(7, l.current).bind(8, l.previous).bind(9, l.change).bind(10, l.ratio);
    insert.run();
  }
  tx.commit();
}

std::vector<MeisaiLine> ReadMeisai(session::Session& s, int flgH) {
  auto st = s.db().prepare(
      R"(SELECT "code", "hcode", "科目名", "補助科目名", "FlgA", "FlgH", "本年度決算", "前年度決算", "増減", "比"
         FROM "work"."meisai" WHERE "FlgH" = ?1 ORDER BY "code", "hcode")");
  st.bind(1, flgH);
  std::vector<MeisaiLine> out;
  while (st.step()) {
    // The brace order must follow the field order of MeisaiLine: code, hcode, name, subName, flgA,
    // flgH, current, previous, change, ratio.
    out.push_back({st.getText(0), st.getText(1), st.getText(2), st.getText(3), st.getFlag(4), st.getFlag(5),
                   st.getMoney(6), st.getMoney(7), st.getMoney(8), st.getMoney(9)});
  }
  return out;
}

// With printZero every line prints. Otherwise a line prints when its current or previous balance
// is non-zero or its level flag is "2" or "3", even with both balances zero.
bool MeisaiPrintsLine(const MeisaiLine& line, bool printZero) {
  if (printZero) return true;
  return !line.current.isZero() || !line.previous.isZero() || flagIs(line.flgA, "2") ||
         flagIs(line.flgA, "3");
}

MeisaiGrid::MeisaiGrid() {
  // Seven columns whose indexes match the switch in text(). The flags and the ratio are not shown,
  // and writeSheet treats the first four columns as text.
  columns_ = {GridColumn::of("code", "code", 7, CellKind::Code, true),
              GridColumn::of("hcode", "hcode", 5, CellKind::Code, true),
              GridColumn::of("科目名", "科目名", 30, CellKind::Text, true),
              GridColumn::of("補助科目名", "補助科目名", 20, CellKind::Text, true),
              GridColumn::of("本年度決算", "本年度決算", 14, CellKind::Amount, true),
              GridColumn::of("前年度決算", "前年度決算", 14, CellKind::Amount, true),
              GridColumn::of("増減", "増減", 14, CellKind::Amount, true)};
}

void MeisaiGrid::setRows(std::vector<MeisaiLine> rows) {
  rows_ = std::move(rows);
  reset();
}

std::string MeisaiGrid::text(int row, int column) const {
  const MeisaiLine& l = rows_.at(static_cast<std::size_t>(row));
  switch (column) {
    case 0:
      return l.code;
    case 1:
      return l.hcode;
    case 2:
      return l.name;
    case 3:
      return l.subName;
    case 4:
      // Blank amounts show as empty cells, not as 0.
      return l.current.isBlank() ? std::string() : text::FormatFloat(kAmountMask, l.current);
    case 5:
      return l.previous.isBlank() ? std::string() : text::FormatFloat(kAmountMask, l.previous);
    // Any column past 5 shows the change.
    default:
      return l.change.isBlank() ? std::string() : text::FormatFloat(kAmountMask, l.change);
  }
}

DetailScheduleHeading DetailScheduleHeadingOf(session::Session& s) {
  DetailScheduleHeading h;
  // Only the first Head row is read; a missing row or a null date leaves both strings empty.
  auto st = s.db().prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (!st.step()) return h;
  const std::optional<Date> from = st.getDate(0), to = st.getDate(1);
  if (from && to) {
    const session::PeriodDisplayFormats f = session::SetPeriodDisplayFormats(s, *from, *to, false);
    h.from = text::FormatDateTime(f.from, *from);
    h.to = text::FormatDateTime(f.to, *to);
  }
  return h;
}

report::DisplayList DetailScheduleReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

DetailScheduleReport MakeDetailScheduleReport(int schedule, const DetailScheduleHeading& heading,
                                              const std::vector<MeisaiLine>& lines, bool printZero) {
  DetailScheduleReport r;
  // Field "right" is 1 for sub-account lines; the detail hook below reads it to right-align the
  // name.
  r.fields = report::Fields({"name", "right", "本年度決算", "前年度決算", "増減"});
  for (const MeisaiLine& l : lines) {
    if (!MeisaiPrintsLine(l, printZero)) continue;
    // A sub-account line shows its own name at the right; any other line the account's name.
    const bool sub = !l.subName.empty();
    r.rows.push_back({sub ? l.subName : l.name, std::int64_t{sub ? 1 : 0}, l.current, l.previous, l.change});
  }
  report::Layout& l = r.layout;
  l.title = DetailScheduleTitles().at(static_cast<std::size_t>(schedule));
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {15, 15, 15, 15};
  const double w = l.page.contentWidth();

  report::TableSpec t;
  t.rowHeight = 6;
  t.headingRowHeight = 8;
  t.headingFont = report::Font{report::kMincho, 10, false};
  t.font = report::Font{report::kMincho, 10, false};
  const double amountWidth = 34;
  auto amount = [&](const char* caption, const char* field) {
    report::TableColumn c;
    c.headings = {caption};
    c.field = field;
    c.width = amountWidth;
    c.format = report::Format::number(kAmountMask);
    c.align = report::Align::Right;
    c.fit = report::Fit::Shrink;
    return c;
  };
  report::TableColumn name;
  name.headings = {"科　　　目"};
  name.field = "name";
  // The name column takes whatever width the three 34-wide amount columns leave: a content width
  // of 180 gives a name column of 78.
  name.width = w - 3 * amountWidth;
  t.columns = {name, amount("本年度決算", "本年度決算"), amount("前年度決算", "前年度決算"),
               amount("増　　　　減", "増減")};

  report::CellStyle title;
  title.font = report::Font{report::kMincho, 14, true};
  title.align = report::Align::Center;
  report::CellStyle centre;
  centre.font = report::Font{report::kMincho, 10, false};
  centre.align = report::Align::Center;
  report::CellStyle right = centre;
  right.align = report::Align::Right;
  // The header cells stack as title at 0 (height 9), period at 12 and unit at 19 (height 6 each),
  // ending at 25 inside the band height of 26.
  l.pageHeader.height = 26;
  l.pageHeader.cells = {report::Cell::label({0, 0, w, 9}, l.title, title),
                        report::Cell::label({0, 12, w, 6}, heading.from + "　" + heading.to, centre),
                        report::Cell::label({0, 19, w, 6}, "（単位　　円）", right)};
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  l.detail.hook = [](const report::BandContext& ctx, report::BandFormat& f) {
    // Every row stores an int64 at index 1, so this std::get does not throw for rows made here.
    if (std::get<std::int64_t>((*ctx.row())[1]) != 0) f.cells[0].align = report::Align::Right;
  };
  return r;
}

DetailSchedulesScreen::DetailSchedulesScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  for (auto& g : grids_) g = std::make_unique<MeisaiGrid>();
}

void DetailSchedulesScreen::open() {
  // Each opening starts in the account-only view.
  subAccounts_ = false;
  reload();
}

void DetailSchedulesScreen::reload() {
  BuildMeisai(s_, subAccounts_);
  for (int t = 0; t < kDetailSchedules; ++t)
    grids_[static_cast<std::size_t>(t)]->setRows(ReadMeisai(s_, t + 1));
}

std::string DetailSchedulesScreen::caption() const {
  return session::DataPathLabel(s_);
}

void DetailSchedulesScreen::setSubAccounts(bool show) {
  // An unchanged setting skips the rebuild.
  if (show == subAccounts_) return;
  subAccounts_ = show;
  reload();
}

std::string DetailSchedulesScreen::manualLink() const {
  // The installation's web manual (settings row 410, S4); only web addresses are offered.
  auto st = s_.db().prepare(R"(SELECT "S4" FROM "main"."Regist" WHERE "ID" = 410)");
  if (!st.step()) return {};
  const std::string url = st.getText(0);
  // Anything that is not an http or https address yields an empty string.
  return url.starts_with("https://") || url.starts_with("http://") ? url : std::string();
}

DetailScheduleReport DetailSchedulesScreen::report() const {
  return MakeDetailScheduleReport(schedule(), DetailScheduleHeadingOf(s_),
                                  grids_[static_cast<std::size_t>(schedule())]->rows(), printZero_);
}

bool DetailSchedulesScreen::print(const std::function<void(const DetailScheduleReport&)>& preview) {
  // Errors from building or previewing the report are shown through ask_ and reported as false.
  try {
    preview(report());
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

report::SheetHeading DetailSchedulesScreen::sheetHeading() const {
  report::SheetHeading h;
  h.title = DetailScheduleTitles().at(static_cast<std::size_t>(schedule()));
  h.corporation = s_.corporationName;
  h.division = s_.currentDivisionName;
  auto st = s_.db().prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) {
    h.from = st.getDate(0);
    h.to = st.getDate(1);
  }
  // The era flag is set only when the session's date display mode is 0.
  h.era = s_.dateDisplayMode == 0;
  return h;
}

void DetailSchedulesScreen::writeSheet(const std::filesystem::path& path) const {
  // Exports the current schedule's grid. Column captions, keys and widths come from the grid, the
  // first four columns are text and the rest amounts, and each row's values follow the column key
  // order.
  const MeisaiGrid& g = *grids_[static_cast<std::size_t>(schedule())];
  std::vector<report::SheetColumn> columns;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < g.columns().size(); ++i) {
    const GridColumn& c = g.columns()[i];
    names.push_back(c.key);
    columns.push_back({c.caption, c.key, i < 4 ? report::SheetKind::Text : report::SheetKind::Amount,
                       static_cast<double>(c.width), kAmountMask});
  }
  std::vector<report::Row> rows;
  for (const MeisaiLine& l : g.rows())
    rows.push_back({l.code, l.hcode, l.name, l.subName, l.current, l.previous, l.change});
  report::Sheet sheet{report::SafeSheetName(DetailScheduleTabs()[static_cast<std::size_t>(schedule())]),
                      columns, sheetHeading().lines()};
  report::VectorRowSource source(report::Fields(names), std::move(rows));
  report::WriteXlsx(sheet, source, path);
}

}  // namespace y5::statements
