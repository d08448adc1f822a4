/*
 * Builds the printed lists of the chart screen. Each builder queries its rows straight from the
 * chart tables or from the session's work table, turns each stored value into a report value, and
 * pairs the rows with a table layout on A4. The page header and footer are shared by every list.
 * In each list, the field names passed to Fields must name the SELECT's columns in the same order,
 * because queryRows keeps values by position only. All lists but the sub-account list shade every
 * row that is not a posting account.
 */
#include "master/chart_prints.h"

#include <fmt/format.h>

#include "master/messages.h"
#include "report/report_runner.h"
#include "report/table.h"
#include "text/era_date.h"

namespace y5::master {

using namespace report;
using store::Folder;

namespace {

// The seven flag columns of each check-list block, in print order: FlgE comes before FlgD, as in
// the account grid. Each column's heading is the name without its "Flg" prefix, so
// "FlgE".substr(3) prints "E".
constexpr const char* kFlags[] = {"FlgA", "FlgB", "FlgC", "FlgE", "FlgD", "FlgG", "FlgH"};

// A stored value as a report value: numbers stay numbers, texts texts, NULL blank.
report::Value reportValue(const store::Value& v) {
  // Integers pass unchanged. A double is cut toward zero, so 12.9 prints as 12.
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  // NULL, or any other stored kind, becomes an empty report value, which the FlgA shading hook
  // treats as non-posting.
  return {};
}

// Runs the query and keeps each row as a vector of values in SELECT column order, with no names
// attached.
std::vector<Row> queryRows(store::Database& db, const std::string& sql) {
  std::vector<Row> rows;
  auto st = db.prepare(sql);
  while (st.step()) {
    Row r;
    for (int i = 0; i < st.columnCount(); ++i) r.push_back(reportValue(st.value(i)));
    rows.push_back(std::move(r));
  }
  return rows;
}

// Builds one table column. The headings vector holds one text per heading row, so the check list
// passes two entries.
TableColumn column(std::vector<std::string> headings, std::string field, double width,
                   Align align = Align::Left) {
  TableColumn c;
  c.headings = std::move(headings);
  c.field = std::move(field);
  c.width = width;
  c.align = align;
  return c;
}

// Title centred, corporation on the left, date on the right; page numbers at the foot.
Layout listLayout(const std::string& title, const PrintHeading& h, const TableSpec& table, Orientation o) {
  // The page header is 17 high. The title sits at the top, 9 high across the full content width.
  // The corporation name takes the left 60% of the line below, at y 11, and the date takes the
  // right 40%.
  Layout l;
  l.title = title;
  l.page.paper = Paper::A4;
  l.page.orientation = o;
  l.page.margins = {12, 12, 12, 12};
  const double w = l.page.contentWidth();

  CellStyle titleStyle;
  titleStyle.font = Font{kGothic, 14, true};
  titleStyle.align = Align::Center;
  titleStyle.underline = true;
  CellStyle small;
  small.font = Font{kMincho, 9, false};
  CellStyle right = small;
  right.align = Align::Right;

  // Uses the era form when the heading asks for era dates, and the western year form otherwise.
  const std::string date = text::FormatDateTime(h.eraDates ? "gge年m月d日" : "yyyy年m月d日", h.date);
  l.pageHeader.height = 17;
  l.pageHeader.cells = {Cell::label({0, 0, w, 9}, title, titleStyle),
                        Cell::label({0, 11, w * 0.6, 5}, h.corporation, small),
                        Cell::label({w * 0.6, 11, w * 0.4, 5}, "作成日　" + date, right)};

  CellStyle page = small;
  page.align = Align::Center;
  l.pageFooter.height = 7;
  // The report engine fills in the [PAGE] and [TOTALPAGES] tokens when it lays out the pages.
  l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "[PAGE] / [TOTALPAGES] 頁", page)};

  l.columnHeader = TableHeader(table);
  l.detail = TableDetail(table);
  return l;
}

// Heading and total rows (any level but a posting account) are shaded, as in the chart grid.
void shadeNonPosting(Layout& l) {
  // A row is shaded unless FlgA is the integer 0. A blank FlgA, which has no integer, is shaded as
  // well.
  l.detail.hook = [](const BandContext& ctx, BandFormat& f) {
    const report::Value& a = ctx.value("FlgA");
    const auto* level = std::get_if<std::int64_t>(&a);
    if (!level || *level != 0) f.shade = kLightGrey;
  };
}

// Sets one 9-point Mincho font for the body and the headings, with 6-high heading rows. Callers
// may override any of these afterwards.
TableSpec tableOf(std::vector<TableColumn> columns, double rowHeight = 5.5) {
  TableSpec t;
  t.columns = std::move(columns);
  t.rowHeight = rowHeight;
  t.headingRowHeight = 6;
  t.font = Font{kMincho, 9, false};
  t.headingFont = Font{kMincho, 9, false};
  return t;
}

}  // namespace

// Feeds the stored rows to the layout through a row source that looks up values by the field
// names.
DisplayList ChartReport::layOut() const {
  VectorRowSource source(fields, rows);
  return LayOut(layout, source);
}

ChartReport AccountListReport(store::Store& chart, const PrintHeading& h) {
  ChartReport r;
  r.fields = Fields({"code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgD", "FlgG", "FlgH", "FlgF"});
  // The table name is the chart store's name for kamoku in its data folder. Rows are in
  // account-code order.
  r.rows = queryRows(chart.db(),
                     fmt::format(R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgD", "FlgG",
                                                        "FlgH", "FlgF" FROM {} ORDER BY "code")",
                                 chart.table(Folder::Data, "kamoku")));
  TableSpec t =
      tableOf({column({"科目ｺｰﾄﾞ"}, "code", 17, Align::Center), column({"科目名"}, "科目名", 74),
            column({"FlgA"}, "FlgA", 12, Align::Center), column({"FlgB"}, "FlgB", 12, Align::Center),
            column({"FlgC"}, "FlgC", 12, Align::Center), column({"小科目"}, "FlgE", 12, Align::Center),
            column({"補助科目"}, "FlgD", 14, Align::Center), column({"FlgG"}, "FlgG", 11, Align::Center),
            column({"FlgH"}, "FlgH", 11, Align::Center), column({"消費税"}, "FlgF", 11, Align::Center)});
  r.layout = listLayout(kAccountListTitle, h, t, Orientation::Portrait);
  shadeNonPosting(r.layout);
  return r;
}

ChartReport FundListReport(store::Store& chart, const PrintHeading& h) {
  ChartReport r;
  r.fields = Fields({"SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH"});
  // Fund accounts are listed by their serial number (SNo), not by code.
  r.rows = queryRows(chart.db(),
                     fmt::format(R"(SELECT "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG",
                                                        "FlgH" FROM {} ORDER BY "SNo")",
                                 chart.table(Folder::Data, "kamoku2")));
  TableSpec t =
      tableOf({column({"連番"}, "SNo", 16, Align::Right), column({"科目ｺｰﾄﾞ"}, "code", 17, Align::Center),
            column({"科目名"}, "科目名", 78), column({"FlgA"}, "FlgA", 12, Align::Center),
            column({"FlgB"}, "FlgB", 12, Align::Center), column({"FlgC"}, "FlgC", 12, Align::Center),
            column({"小科目"}, "FlgE", 12, Align::Center), column({"FlgG"}, "FlgG", 12, Align::Center),
            column({"FlgH"}, "FlgH", 15, Align::Center)});
  r.layout = listLayout(kFundListTitle, h, t, Orientation::Portrait);
  shadeNonPosting(r.layout);
  return r;
}

ChartReport SubAccountListReport(store::Store& chart, const PrintHeading& h) {
  ChartReport r;
  r.fields = Fields({"kamoku_CD", "科目名", "hojo_CD", "補助科目名"});
  // The LEFT JOIN keeps a sub-account whose account code is not in kamoku; it prints with a blank
  // account name.
  r.rows = queryRows(
      chart.db(), fmt::format(R"(SELECT h."kamoku_CD", k."科目名", h."hojo_CD", h."補助科目名"
                                                 FROM {} AS h LEFT JOIN {} AS k ON k."code" = h."kamoku_CD"
                                                 ORDER BY h."kamoku_CD", h."hojo_CD")",
                              chart.table(Folder::Data, "hojokamoku"), chart.table(Folder::Data, "kamoku")));
  TableColumn code = column({"科目ｺｰﾄﾞ"}, "kamoku_CD", 20, Align::Center);
  TableColumn name = column({"勘定科目名"}, "科目名", 78);
  // Within one account's run of sub-accounts, the account code and name print only once.
  code.suppressRepeats = name.suppressRepeats = true;
  TableSpec t = tableOf({code, name, column({"補助ｺｰﾄﾞ"}, "hojo_CD", 20, Align::Center),
                      column({"補助科目名"}, "補助科目名", 68)});
  r.layout = listLayout(kSubAccountListTitle, h, t, Orientation::Portrait);
  return r;
}

ChartReport CheckListReport(session::Session& s, const PrintHeading& h) {
  ChartReport r;
  std::vector<std::string> names;
  std::vector<TableColumn> columns;
  // Three side-by-side blocks make up 27 columns in landscape, so this list uses a smaller
  // 7.5-point font, 5-high rows and two heading rows.
  TableSpec t = tableOf({}, 5);
  t.font = t.headingFont = Font{kMincho, 7.5, false};
  t.headingRows = 2;
  const char* sides[] = {"", "L", "R"};
  const char* captions[] = {"勘定科目", "資金収支の科目（支出）", "資金収支の科目（収入）"};
  // Each block has the prefix "", "L" or "R". For the "L" block the fields are "codeL", "kamokuL"
  // and then "LFlgA" to "LFlgH", so the code and name columns take the prefix as a suffix, while
  // the flag columns take it as a prefix.
  for (std::size_t b = 0; b < 3; ++b) {
    const std::string p = sides[b];
    const std::string code = "code" + p, name = "kamoku" + p;
    names.push_back(code);
    names.push_back(name);
    // Each caption spans the block's 9 columns (code, name and the seven flags). The spans start
    // at the block's first column index, which is taken before that block's columns are added.
    t.spans.push_back({0, columns.size(), 9, captions[b]});
    columns.push_back(column({"", "ｺｰﾄﾞ"}, code, 11, Align::Center));
    columns.push_back(column({"", "科目名"}, name, 41));
    for (const char* f : kFlags) {
      names.push_back(p + f);
      columns.push_back(column({"", std::string(f).substr(3)}, p + f, 5.5, Align::Center));
    }
  }
  t.columns = std::move(columns);
  std::string cols;
  // Joins the quoted field names with commas, in the same order as the names vector, so the select
  // list and the Fields stay in step.
  for (const std::string& n : names) cols += (cols.empty() ? "" : ", ") + store::quoteId(n);
  r.fields = Fields(names);
  // Reads the work table as it stands. The caller has to rebuild it first; Tkamoku::checkList does
  // this.
  r.rows = queryRows(s.db(), fmt::format(R"(SELECT {} FROM "work"."WTBL" ORDER BY "code")", cols));
  r.layout = listLayout(kCheckListTitle, h, t, Orientation::Landscape);
  shadeNonPosting(r.layout);
  return r;
}

}  // namespace y5::master
