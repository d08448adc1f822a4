/*
 * Builds every printed statement from a print job. PlanOf picks the title and table columns for
 * the statement and button. MakeStatementReport then builds the page header, the detail band and
 * the summary bands around that plan. It also widens the name columns to the page and attaches
 * per-row hooks for shading, fonts and section labels. The rows come either from the chart rows,
 * as ChartReportFields and ChartReportRows, or from the two-column balance-sheet work table. The
 * field list and the hooks' field indices must come from the same one of these two sets.
 * StatementSheet and PrintedRows reuse the finished report's columns and print flags for the
 * spreadsheet copy.
 */
#include "statements/statement_layouts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "report/report_runner.h"
#include "session/period_format.h"
#include "statements/footnote.h"
#include "statements/two_column_sheet.h"
#include "store/store.h"
#include "text/cp932.h"
#include "text/era_date.h"
#include "text/strings.h"
#include "totals/period_dialog.h"

namespace y5::statements {

using report::Align;
using report::Band;
using report::BandFormat;
using report::Cell;
using report::CellStyle;
using report::Font;
using report::Format;
using report::RectMm;
using report::Row;
using report::TableColumn;
using report::TableSpec;
using report::Value;
using totals::ChartRow;
using totals::Col;
using totals::Is;

namespace {

// Report fields of the chart rows, in row order.
enum ChartField {
  kCode,
  kName,
  kKamokumei,
  kIndented,
  kFlgA,
  kFlgC,
  kFlgE,
  kInitialBudget,
  kHoseigaku,
  kBudget,
  kClosing,
  kOpening,
  kDifference,
  kNote,
  kPrints,
  kChartFieldCount
};

// Rows are filled by ChartField index and columns find their values by these names, so this array
// must stay in the enum's order; kName is the field "科目名" and kIndented is the field "name".
const char* const kChartFieldNames[kChartFieldCount] = {
    "code",      "科目名", "kamokumei", "name",     "FlgA", "FlgC", "FlgE",  "当初予算",
    "hoseigaku", "予算",   "残高合計",  "期首繰越", "差異", "注記", "prints"};

// The three sections cover positive, negative and zero amounts; a negative prints with a leading △
// and no minus sign.
constexpr const char* kThreeNumberMask = "#,0;△#,0;#,0";

std::string StripBrackets(std::string name) {
  // Each bracket is removed wherever it occurs, so "【事業活動】" becomes "事業活動"; the search restarts at
  // the front after each erase.
  for (const std::string bracket : {"【", "】"}) {
    for (std::size_t at = name.find(bracket); at != std::string::npos; at = name.find(bracket))
      name.erase(at, bracket.size());
  }
  return name;
}

// Takes the leading part of `buffer` that fits `bytes` CP932 bytes.
std::string Take(std::string& buffer, std::size_t bytes) {
  // Whatever cutToBytes returns is cut off the front of the buffer. Repeated calls therefore walk
  // down the text one slice per printed row until the buffer is empty.
  std::string head = text::cutToBytes(buffer, bytes);
  buffer.erase(0, head.size());
  return head;
}

const std::string& TextOf(const Value& v) {
  // Any non-string value, such as an empty cell or an amount, reads as this shared empty string.
  // That way callers can hold a reference without a copy.
  static const std::string empty;
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : empty;
}

// The layout's shading: rows of these levels get the light grey, per "網掛け".
bool Shaded(int shading, const std::string& level) {
  // Shading 1 greys level 3 only, 2 greys levels 2 and 3, and 3 greys levels 1 to 3; any other
  // level, blank included, stays white.
  if (shading <= 0) return false;
  if (level == "3") return true;
  if (level == "2") return shading >= 2;
  if (level == "1") return shading >= 3;
  return false;
}

// The two-column sheet sets names of these levels in the gothic face, per "網掛け".
bool GothicName(int shading, const std::string& level) {
  if (shading <= 0 || level.size() != 1) return false;
  const char l = level[0];
  // Example: shading 1 gives 4 − 1 = 3, so levels 3 to 5 are gothic; shading 3 gives 1, so levels
  // 1 to 5 are. Multi-character or non-digit levels never are.
  return l >= '1' && l <= '5' && l - '0' >= 4 - shading;
}

struct Geometry {
  report::PageSetup page;
  double width = 0;  // content width
};

// The per-statement choices that MakeStatementReport turns into a table. The label columns are not
// in `columns`; they are prepended later.
struct LayoutPlan {
  const char* title;
  std::vector<TableColumn> columns;
  std::vector<report::SpanHeading> spans;
  std::size_t labelColumns = 0;  // the narrow section-label columns at the left (2A, 3A)
  bool twoColumn = false;
  bool footnote = false;
  FootnoteKind footnoteKind = FootnoteKind::BalanceSheet;
};

TableColumn Column(std::string heading, std::string field, double width, Align align = Align::Right) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  c.align = align;
  // Every column shrinks its text to fit rather than wrapping.
  c.fit = report::Fit::Shrink;
  return c;
}

LayoutPlan PlanOf(const PrintJob& job) {
  const Format three = Format::number(kThreeNumberMask);
  const Format plain = Format::number("#,0");
  auto amount = [](std::string heading, std::string field, Format f, double width = 31) {
    TableColumn c = Column(std::move(heading), std::move(field), width);
    c.format = std::move(f);
    return c;
  };
  LayoutPlan p;
  switch (job.statement) {
    case Statement::BalanceSheet:
      p.title = "貸  借  対  照  表";
      p.footnote = true;
      // The two-column balance sheet's field names are built as side + suffix ("LName", "Rkin1",
      // …). They must match TwoColumnReportFields exactly, or the values will not be found.
      if (job.button == PrintButton::B) {
        p.twoColumn = true;
        const Format mask = Format::number("#,#");
        for (const char* side : {"L", "R"}) {
          p.columns.push_back(Column("科　　　　目", fmt::format("{}Name", side), 37, Align::Left));
          p.columns.push_back(amount("当年度末", fmt::format("{}kin1", side), mask, 20));
          p.columns.push_back(amount("前年度末", fmt::format("{}kin2", side), mask, 20));
          p.columns.push_back(amount("増　　減", fmt::format("{}kin3", side), mask, 20));
        }
        // The column captions sit in the second heading row, under the two sides' spans.
        for (TableColumn& c : p.columns) c.headings.insert(c.headings.begin(), "");
        // Two heading spans over the first heading row name the two sides of the sheet.
        p.spans = {{0, 0, 4, "資　　産　　の　　部"}, {0, 4, 4, "負債および純資産の部"}};
        return p;
      }
      p.columns = {Column("科　　　目", "科目名", 64, Align::Left),
                   amount("当　年　度　末", "残高合計", three), amount("前　年　度　末", "期首繰越", three),
                   amount("増　　　　減", "差異", three)};
      return p;
    case Statement::Activity:
      p.title = "事 業 活 動 収 支 計 算 書";
      p.columns = {Column("科　　　目", "kamokumei", 64, Align::Left),
                   amount("本年度決算", "残高合計", three), amount("前年度決算", "予算", three),
                   amount(job.button == PrintButton::B ? "増　　　　　減" : "増　　　　減", "差異", three)};
      // Layout B of this statement gets the two narrow section-label columns at the left.
      if (job.button == PrintButton::B) p.labelColumns = 2;
      return p;
    case Statement::Funds:
      break;
  }
  // Every fund layout shares this title and the fund footnote file, but only the layouts that fall
  // through below print a footnote.
  p.title = "資 金 収 支 計 算 書";
  p.footnoteKind = FootnoteKind::Funds;
  switch (job.button) {
    case PrintButton::D:
      // Layout D has the most columns: initial budget, revision, revised budget, result,
      // difference and a note. MakeStatementReport prints it landscape.
      p.columns = {Column("科　　　目", "name", 64, Align::Left), amount("当　初　予　算", "当初予算", plain),
                   amount("補　正　額", "hoseigaku", plain),      amount("補正後予算", "予算", plain),
                   amount("決　　　　算", "残高合計", plain),     amount("差　　　　異", "差異", plain),
                   Column("科目注記", "注記", 48, Align::Left)};
      return p;
    case PrintButton::E:
      p.columns = {Column("科　　　目", "name", 60, Align::Left), amount("予        算", "予算", plain, 29),
                   amount("決　　　　算", "残高合計", plain, 29), amount("差　　　　異", "差異", plain, 29),
                   Column("備　　　　考", "注記", 43, Align::Left)};
      return p;
    default:
      break;
  }
  // Every fund layout other than D and E reaches this point, button B included. B narrows the
  // columns to leave room for its 8 mm and 6 mm label columns.
  p.footnote = true;
  const bool labels = job.button == PrintButton::B;
  const double amountWidth = labels ? 29 : 31;
  p.columns = {Column("科　　　目", "科目名", labels ? 60 : 64, Align::Left),
               amount("予　　　　算", "予算", three, amountWidth),
               amount("決　　　　算", "残高合計", three, amountWidth),
               amount("差　　　　異", "差異", three, amountWidth),
               // The remarks column is left for the reader to fill in.
               Column("備  考", "", labels ? 25 : 26, Align::Left)};
  if (labels) p.labelColumns = 2;
  return p;
}

// The page header: title, period, unit, corporation, fiscal year, division, date and time.
Band PageHeader(const LayoutPlan& p, const PrintJob& job, const StatementHeading& h, double w) {
  // An option value of 0 means the item prints; any other value leaves it out.
  const bool corporation = job.options[PrintOption::CorporationName] == 0;
  const bool printedAt = job.options[PrintOption::PrintDate] == 0;
  CellStyle title;
  title.font = Font{report::kMincho, 16, true};
  title.align = Align::Center;
  title.underline = true;
  CellStyle small;
  small.font = Font{report::kMincho, 9, false};
  small.padding = 0;
  CellStyle centre = small;
  centre.align = Align::Center;
  CellStyle right = small;
  right.align = Align::Right;

  Band b;
  b.height = 32;
  // Cells are placed by fractions of the content width, and the band is 32 units of the report's
  // measure high. The corporation sits top left and the print time top right, in the same 5-high
  // strip.
  if (corporation) b.cells.push_back(Cell::label({0, 0, w * 0.6, 5}, h.corporation, small));
  if (printedAt) b.cells.push_back(Cell::label({w * 0.6, 0, w * 0.4, 5}, h.printedAt, right));
  b.cells.push_back(Cell::label({w * 0.2, 6, w * 0.6, 10}, p.title, title));
  // The balance sheet prints only its end date with "現在"; the other statements print from and to
  // on two lines, 17 and 22 down.
  if (job.statement == Statement::BalanceSheet) {
    b.cells.push_back(Cell::label({w * 0.25, 17, w * 0.5, 5}, h.to + "現在", centre));
  } else {
    b.cells.push_back(Cell::label({w * 0.25, 17, w * 0.5, 5}, h.from, centre));
    b.cells.push_back(Cell::label({w * 0.25, 22, w * 0.5, 5}, h.to, centre));
  }
  b.cells.push_back(Cell::label({0, 17, w * 0.25, 5}, h.fiscalYear, small));
  b.cells.push_back(Cell::label({0, 22, w * 0.5, 5}, h.division, small));
  b.cells.push_back(Cell::label({w * 0.6, 26, w * 0.4, 5}, "（単位　　円）", right));
  return b;
}

// Which cells of the detail band are which: for each table column a rule cell (its frame, the
// full row high) and a text cell (the value, at the text offset).
struct DetailCells {
  // Rule cells come first in the band and text cells after them, so column c's rule is cell c and
  // its text is cell columns + c.
  std::size_t columns = 0;
  std::size_t rule(std::size_t column) const { return column; }
  std::size_t text(std::size_t column) const { return columns + column; }
};

// The detail band over the table's columns. The rules are cells of their own so the text can sit
// at its offset while the grid fills the row.
Band DetailBand(const TableSpec& t, double textTop, double textHeight, unsigned ruleSides) {
  Band b;
  b.height = t.rowHeight;
  double x = t.left;
  std::vector<Cell> texts;
  for (const TableColumn& c : t.columns) {
    CellStyle rule;
    rule.frame = ruleSides;
    // The rule cell is an empty label the full row high whose frame is drawn on `ruleSides`. The
    // label layouts pass left and right only, leaving the bottom to the per-row hook.
    b.cells.push_back(Cell::label({x, 0, c.width, t.rowHeight}, "", rule));
    CellStyle s;
    s.font = t.font;
    s.align = c.align;
    s.fit = c.fit;
    s.valign = report::VAlign::Middle;
    // A column without a field, such as the remarks column or a label column, gets an empty label.
    // The hooks overwrite the label columns' text per row.
    Cell text = c.field.empty() ? Cell::label({x, textTop, c.width, textHeight}, "", s)
                                : Cell::value({x, textTop, c.width, textHeight}, c.field, c.format, s);
    texts.push_back(std::move(text));
    x += c.width;
  }
  // Texts are appended only after all rules, which is the order DetailCells indexes by.
  for (Cell& c : texts) b.cells.push_back(std::move(c));
  return b;
}

// The footnote after the last row: "脚注" and the file's text, wrapped to the table's width.
Band FootnoteBand(const TableSpec& t, const std::string& text) {
  double w = 0;
  for (const TableColumn& c : t.columns) w += c.width;
  CellStyle label;
  label.font = Font{report::kMincho, 10, true};
  label.padding = 0;
  CellStyle body;
  body.font = Font{report::kMincho, 9, false};
  body.fit = report::Fit::Wrap;
  body.valign = report::VAlign::Top;
  body.padding = 0;
  // The file's closing line break would print as an empty last line.
  std::string shown = text;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  Band b;
  // The band is one body line high below the 11-unit label area; the body cell wraps to the summed
  // column width.
  b.height = 11 + report::LineHeightMm(body.font);
  b.cells.push_back(Cell::label({t.left, 4, w, 6}, "脚注", label));
  b.cells.push_back(Cell::label({t.left, 11, w, report::LineHeightMm(body.font)}, shown, body));
  return b;
}

}  // namespace

double UnitsToMm(double units) {
  // Units are 1/96 inch: for example 20 units × 25.4 / 96 ≈ 5.29 mm.
  return units * 25.4 / 96.0;
}

int TextOffsetUnits(int rowHeight) {
  // Integer division truncates, so a 20-unit row gives (20 − 13) / 2 = 3 units. A row under 13
  // units gives a negative value, which is raised to 0.
  return std::max(0, (rowHeight - 13) / 2);
}

DetailTextBox DetailTextBoxOf(int rowHeight) {
  const double offset = UnitsToMm(TextOffsetUnits(rowHeight));
  // For a 20-unit row, top ≈ 0.79 mm and height = min(5.29 − 0.79, 3.44) ≈ 3.44 mm. A 10-unit row
  // gets top 0 and height ≈ 2.65 mm, the whole row.
  return {offset, std::min(UnitsToMm(rowHeight) - offset, UnitsToMm(13))};
}

bool RowShaded(int shading, const std::string& level) {
  return Shaded(shading, level);
}

report::Band RuledDetailBand(const report::TableSpec& t, const DetailTextBox& text, unsigned ruleSides) {
  return DetailBand(t, text.top, text.height, ruleSides);
}

report::Band PageNumberFooter(double width) {
  CellStyle centre;
  centre.font = Font{report::kMincho, 9, false};
  centre.align = Align::Center;
  Band b;
  b.height = 8;
  b.cells = {Cell::label({0, 3, width, 5}, "- [PAGE] -", centre)};
  return b;
}

std::string ActivityName(const std::string& name) {
  return text::NameAfterSlash(name);
}

Money Revision(const ChartRow& r) {
  // The flag is compared as text, so levels "9" and above, and a missing level, are headings with
  // no revision.
  if (Is(r.flgA, "") || flagCompare(r.flgA, "9") >= 0) return Money::blank();
  const Money budget = r[Col::Budget], initial = r[Col::InitialBudget];
  // When only one of the two amounts is blank, the result is whatever Money's subtraction gives.
  if (budget.isBlank() && initial.isBlank()) return Money::blank();
  return budget - initial;
}

std::string IndentedFundName(const ChartRow& r) {
  const std::string name = text::StripSpaces(r.name);
  // Level 0 names get two blanks, three when FlgE is "1"; level 1 gets two and level 2 one. Every
  // other level is not indented.
  if (Is(r.flgA, "0")) return (Is(r.flgE, "1") ? "   " : "  ") + name;
  if (Is(r.flgA, "1")) return "  " + name;
  if (Is(r.flgA, "2")) return " " + name;
  return name;
}

std::string TwoColumnName(const std::string& stored, const Flag& level, const Flag& minor) {
  std::string name = text::StripSpaces(stored);
  if (flagIs(level, "0") || flagIs(level, "1"))
    name = "  " + name;
  else if (flagIs(level, "2"))
    name = " " + name;
  // The minor-account blank is full-width and goes in front of any level indent.
  if (flagIs(minor, "1")) name = "　" + name;
  return name;
}

void SectionLabeler::reset() {
  section_.clear();
  side_.clear();
  sections_ = 0;
  state_ = SideState::Idle;
}

void SectionLabeler::read(const std::string& flgA, const std::string& flgC, const std::string& name) {
  if (flgA == "9" && flgC == "1") {
    // The two leading full-width blanks take up the section column's first printed row, so the
    // name starts one row down.
    section_ = "　　" + StripBrackets(name);
    ++sections_;
    state_ = SideState::IncomePending;
  }
  if (state_ == SideState::IncomePending && flgC == "1") {
    side_ = "　収入";
    state_ = SideState::ExpensePending;
  } else if (state_ == SideState::ExpensePending && flgC == "0") {
    side_ = "支出";
    state_ = SideState::Idle;
  }
}

SectionLabeler::Labels SectionLabeler::print(const std::string& flgA) {
  Labels l;
  l.section = Take(section_, 4);
  // From the fourth section on the side column stays empty (those sections have no sides).
  const bool sides = sections_ != 4;
  std::string side = Take(side_, 2);
  if (sides) l.side = std::move(side);
  // A FlgA "6" row drops whatever is left of the section name, so the name never runs past that
  // row.
  if (flgA == "6") section_.clear();
  const bool closing = flgA == "6" || flgA == "7";
  // Levels 4, 6 and 7 get a rule under the body. Only 6 and 7 also rule the section column, and
  // both label columns are ruled only when sides are shown.
  l.bodyRule = closing || flgA == "4";
  l.sideRule = sides && l.bodyRule;
  l.sectionRule = sides && closing;
  return l;
}

report::DisplayList StatementReport::layOut() const {
  // Each call lays out afresh from the same fields and rows. The labeler reset through onStart
  // keeps repeated calls alike.
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

report::Fields ChartReportFields() {
  return report::Fields(std::vector<std::string>(std::begin(kChartFieldNames), std::end(kChartFieldNames)));
}

std::vector<Row> ChartReportRows(const PrintJob& job, const std::vector<ChartRow>& rows) {
  std::vector<Row> out;
  // The output keeps the input's row order and count; rows the layout hides are marked through
  // kPrints, not dropped.
  out.reserve(rows.size());
  for (const ChartRow& r : rows) {
    Row row(kChartFieldCount);
    row[kCode] = r.code;
    row[kName] = r.name;
    // Every name variant is computed up front, so each layout's name column only picks a field.
    row[kKamokumei] = ActivityName(r.name);
    row[kIndented] = IndentedFundName(r);
    row[kFlgA] = flagText(r.flgA);
    row[kFlgC] = flagText(r.flgC);
    row[kFlgE] = flagText(r.flgE);
    row[kInitialBudget] = r[Col::InitialBudget];
    row[kHoseigaku] = Revision(r);
    row[kBudget] = r[Col::Budget];
    row[kClosing] = r[Col::Closing];
    row[kOpening] = r[Col::Opening];
    row[kDifference] = r[Col::Difference];
    row[kNote] = r.note;
    // Stored as int64 because the detail hook and PrintedRows read it with std::get<std::int64_t>.
    // Any other type would throw there.
    row[kPrints] = static_cast<std::int64_t>(LayoutPrintsRow(job.statement, job.button, job.options, r));
    out.push_back(std::move(row));
  }
  return out;
}

report::Fields TwoColumnReportFields() {
  // Order: SNo, then for L and R in turn Name, kin1, kin2, kin3, flgA. TwoColumnReportRows pushes
  // values in exactly this order.
  std::vector<std::string> names{"SNo"};
  for (const char* side : {"L", "R"}) {
    for (const char* f : {"Name", "kin1", "kin2", "kin3", "flgA"})
      names.push_back(fmt::format("{}{}", side, f));
  }
  return report::Fields(std::move(names));
}

std::vector<Row> TwoColumnReportRows(session::Session& s) {
  auto st = s.db().prepare(fmt::format(
      R"(SELECT "SNo", "Lkamoku", "Lkin1", "Lkin2", "Lkin3", "LflgA", "LflgE",
                "Rkamoku", "Rkin1", "Rkin2", "Rkin3", "RflgA", "RflgE" FROM {} ORDER BY "SNo")",
      s.store().table(store::Folder::Work, kTwoColumnTable)));
  std::vector<Row> out;
  while (st.step()) {
    Row row{st.getInt(0)};
    for (int side = 0; side < 2; ++side) {
      // The select puts each side in six columns starting at 1 (L) or 7 (R): name, three amounts,
      // flgA, flgE. FlgE is only used to indent the name, not stored.
      const int at = 1 + side * 6;
      const Flag level = st.getFlag(at + 4);
      // A null name stays an empty value rather than an empty string.
      row.push_back(st.isNull(at) ? Value()
                                  : Value(TwoColumnName(st.getText(at), level, st.getFlag(at + 5))));
      for (int k = 1; k <= 3; ++k) row.push_back(st.getMoney(at + k));
      row.push_back(flagText(level));
    }
    out.push_back(std::move(row));
  }
  return out;
}

StatementReport MakeStatementReport(const PrintJob& job, const StatementHeading& heading,
                                    std::vector<Row> rows, const std::string& footnote) {
  // The plan picks the field set, the page orientation, the label columns and whether the
  // two-column hook or the label hook is used.
  const LayoutPlan plan = PlanOf(job);
  const PrintSizes& z = job.sizes;
  const int shading = job.options[PrintOption::Shading];
  StatementReport r;
  r.fields = plan.twoColumn ? TwoColumnReportFields() : ChartReportFields();
  r.rows = std::move(rows);

  report::Layout& l = r.layout;
  l.title = job.source ? job.source->jobTitle : "";
  // Only fund layout D is landscape.
  l.page.orientation =
      job.button == PrintButton::D ? report::Orientation::Landscape : report::Orientation::Portrait;
  l.page.margins = {10, 10, 10, 10};
  const double w = l.page.contentWidth();

  TableSpec& t = r.table;
  for (std::size_t i = 0; i < plan.labelColumns; ++i) {
    // The label columns are 8 mm and 6 mm wide, centred, with no field.
    TableColumn label = Column("", "", i == 0 ? 8 : 6, Align::Center);
    t.columns.push_back(std::move(label));
  }
  for (const TableColumn& c : plan.columns) t.columns.push_back(c);
  t.spans = plan.spans;
  // A plan with spans gets two 6-high heading rows in place of one 9-high row.
  t.headingRows = plan.spans.empty() ? 1 : 2;
  t.headingRowHeight = plan.spans.empty() ? 9 : 6;
  t.rowHeight = UnitsToMm(z.rowHeight);
  t.headingFont = Font{report::kMincho, 9, false};
  t.font = Font{report::kMincho, static_cast<double>(z.amountFont), false};
  // The table fills the page's width (the name columns take what is left), so the shading of a
  // row ends at the frame.
  double tableWidth = 0;
  for (const TableColumn& c : t.columns) tableWidth += c.width;
  std::vector<std::size_t> nameColumns;
  for (std::size_t c = plan.labelColumns; c < t.columns.size(); ++c) {
    if (t.columns[c].field == "科目名" || t.columns[c].field == "kamokumei" || t.columns[c].field == "name" ||
        t.columns[c].field.ends_with("Name"))
      nameColumns.push_back(c);
  }
  // The gap is shared equally among the name columns. Example: if the content width were 190 and
  // the columns summed to 157, a lone name column of 64 would become 97. A surplus of columns
  // shrinks the names instead.
  for (std::size_t c : nameColumns)
    t.columns[c].width += (w - tableWidth) / static_cast<double>(nameColumns.size());
  // From here tableWidth is the content width. The balance-sheet group line and the closing rule
  // use it.
  tableWidth = w;

  l.pageHeader = PageHeader(plan, job, heading, w);
  l.columnHeader = report::TableHeader(t);
  if (job.options[PrintOption::PageNumbers] == 0) {
    l.pageFooter = PageNumberFooter(w);
    l.firstPageNumber = z.firstPage;
  }

  // Sizes: the row h units high, its texts at the offset (not on the two-column sheet, whose
  // names are a fixed 6 points and its amounts two points under the amount size).
  const double rowMm = t.rowHeight;
  const DetailTextBox box = DetailTextBoxOf(z.rowHeight);
  // The two-column sheet's texts span the full row with no offset.
  const double offset = plan.twoColumn ? 0 : box.top;
  const double textHeight = plan.twoColumn ? rowMm : box.height;
  const bool labels = plan.labelColumns > 0;
  const unsigned ruleSides = labels ? report::kLeft | report::kRight : report::kAllSides;
  l.detail = DetailBand(t, offset, textHeight, ruleSides);
  // Built after DetailBand from the same column count, so its indices line up with the band's
  // cells.
  const DetailCells cells{t.columns.size()};
  const Font nameFont{report::kMincho, plan.twoColumn ? 6.0 : static_cast<double>(z.nameFont), false};
  const Font amountFont{report::kMincho, plan.twoColumn ? std::max(1.0, z.amountFont - 2.0) : z.amountFont,
                        false};
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    Cell& text = l.detail.cells[cells.text(c)];
    // Left-aligned columns are the name and note columns and take the name font; the rest take the
    // amount font.
    const bool isName = t.columns[c].align == Align::Left;
    text.style.font = isName ? nameFont : amountFont;
    // Label columns are centred, so they get the amount font above and are switched to the name
    // font here.
    if (c < plan.labelColumns) {
      // The label columns read as tall cells: their text fills the row, no offset.
      text.box.y = 0;
      text.box.h = rowMm;
      text.style.font = nameFont;
      text.style.padding = 0.3;
      text.style.fit = report::Fit::Clip;
    }
    if (plan.twoColumn) text.style.padding = 0.5;
  }

  if (plan.twoColumn) {
    std::vector<std::size_t> names;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      if (t.columns[c].align == Align::Left) names.push_back(c);
    }
    const report::Fields fields = r.fields;
    // Field positions are looked up once and captured by value, so the hook does no name lookups
    // per row.
    const int levelL = fields.at("LflgA"), levelR = fields.at("RflgA");
    l.detail.hook = [cells, names, shading, levelL, levelR](const report::BandContext& ctx, BandFormat& f) {
      const Row& row = *ctx.row();
      const int levels[] = {levelL, levelR};
      for (std::size_t side = 0; side < 2 && side < names.size(); ++side) {
        const std::string& level = TextOf(row[static_cast<std::size_t>(levels[side])]);
        // Rows at the levels GothicName picks set their name in gothic, the rest in Mincho, always
        // at 6 points. This sheet never greys rows.
        Font font{GothicName(shading, level) ? report::kGothic : report::kMincho, 6, false};
        f.cells[cells.text(names[side])].font = font;
      }
    };
  } else {
    const std::size_t first = plan.labelColumns;
    const std::size_t count = t.columns.size();
    // The labeler is shared between onStart and the hook, so both copies of the lambdas act on the
    // same state.
    auto labeler = std::make_shared<SectionLabeler>();
    l.onStart = [labeler] { labeler->reset(); };
    l.detail.hook = [cells, first, count, labels, shading, labeler](const report::BandContext& ctx,
                                                                    BandFormat& f) {
      const Row& row = *ctx.row();
      const std::string& level = TextOf(row[kFlgA]);
      // Labels are read before the visibility test. A hidden heading still starts its section and
      // arms the side; returning first would lose it.
      if (labels) labeler->read(level, TextOf(row[kFlgC]), TextOf(row[kName]));
      // Hidden rows return before any shading or label is applied, so they take nothing from the
      // labeler's print buffers.
      if (std::get<std::int64_t>(row[kPrints]) == 0) {
        f.visible = false;
        return;
      }
      // Each row starts white with its name in the Mincho face; the levels asked for are shaded.
      if (Shaded(shading, level)) f.shade = report::kLightGrey;
      if (!labels) return;
      const SectionLabeler::Labels lab = labeler->print(level);
      // The first two text cells are the label columns, which always come first in the table.
      f.cells[cells.text(0)].text = lab.section;
      f.cells[cells.text(1)].text = lab.side;
      if (lab.sectionRule) f.cells[cells.rule(0)].rules = report::kBottom;
      if (lab.sideRule) f.cells[cells.rule(1)].rules = report::kBottom;
      if (lab.bodyRule) {
        for (std::size_t c = first; c < count; ++c) f.cells[cells.rule(c)].rules = report::kBottom;
      }
    };
  }

  // The one-column balance sheet: a rule after each side, no page break between them.
  if (job.statement == Statement::BalanceSheet && !plan.twoColumn) {
    report::Group side;
    side.field = "FlgC";
    side.footer.height = 1.5;
    // A 0.5-wide line across the whole table width.
    side.footer.lines = {{t.left, 0, t.left + tableWidth, 0, 0.5}};
    l.groups.push_back(std::move(side));
  }
  // A footnote that says nothing prints nothing: not a lone "脚注", nor a page of its own for it.
  if (plan.footnote && footnote.find_first_not_of(" \n\r\t　") != std::string::npos) {
    l.summary = FootnoteBand(t, footnote);
  }
  if (labels) {
    // The label layouts draw row rules only under totals: the table is closed below its last row.
    l.summary.height = std::max(l.summary.height, 0.5);
    l.summary.lines.push_back({t.left, 0, t.left + tableWidth, 0, 0.2});
  }
  return r;
}

std::string SpreadsheetFormat(const std::string& mask) {
  std::string out;
  for (std::size_t i = 0; i < mask.size();) {
    // "#,0" and "#,#" become "#,##0" and "#,###"; semicolons and other ASCII characters pass
    // through unchanged.
    if (mask.compare(i, 3, "#,0") == 0) {
      out += "#,##0";
      i += 3;
    } else if (mask.compare(i, 3, "#,#") == 0) {
      out += "#,###";
      i += 3;
    } else if (static_cast<unsigned char>(mask[i]) >= 0x80) {
      // A sign like "△" is literal text to the spreadsheet.
      std::size_t end = i;
      while (end < mask.size() && static_cast<unsigned char>(mask[end]) >= 0x80) ++end;
      out += "\"" + mask.substr(i, end - i) + "\"";
      i = end;
    } else {
      out += mask[i++];
    }
  }
  return out;
}

report::Sheet StatementSheet(const StatementReport& r, const std::string& name) {
  report::Sheet sheet;
  sheet.name = name;
  std::vector<TableColumn> columns;
  for (const TableColumn& c : r.table.columns) {
    // Columns without a field are dropped, as are the remarks column and the label columns. The
    // same filtered list indexes the sheet columns below, so the two stay aligned.
    if (!c.field.empty()) columns.push_back(c);
  }
  sheet.columns = report::SheetColumnsOf(columns);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].format.kind == Format::Kind::Number)
      sheet.columns[i].numberFormat = SpreadsheetFormat(columns[i].format.pattern);
  }
  return sheet;
}

std::vector<Row> PrintedRows(const StatementReport& r) {
  const int prints = r.fields.find("prints");
  // The two-column fields have no "prints" field, so every row of that sheet is exported.
  if (prints < 0) return r.rows;
  std::vector<Row> out;
  for (const Row& row : r.rows) {
    if (std::get<std::int64_t>(row[static_cast<std::size_t>(prints)]) != 0) out.push_back(row);
  }
  return out;
}

StatementHeading StatementHeadingOf(session::Session& s, Statement statement, const Date& today, int hour,
                                    int minute) {
  StatementHeading h;
  h.corporation = s.corporationName;
  h.division = s.currentDivisionName;
  const totals::StoredPeriod period = totals::ReadStoredPeriod(s.db());
  const bool asOf = statement == Statement::BalanceSheet;
  // If either period end is missing, from, to and the fiscal year stay empty while the rest still
  // prints.
  if (period.from && period.to) {
    const session::PeriodDisplayFormats f =
        session::SetPeriodDisplayFormats(s, *period.from, *period.to, asOf);
    h.from = text::FormatDateTime(f.from, *period.from);
    h.to = text::FormatDateTime(f.to, *period.to);
    if (s.fiscalStart) h.fiscalYear = text::FormatDateTime(f.fiscalStart, *s.fiscalStart);
  }
  // Hour and minute are zero-padded: 9 and 5 print as "09:05" after the date.
  h.printedAt = fmt::format(
      "{} {:02}:{:02}", session::FormatPeriodDate(s, session::PeriodDateKind::Plain, today), hour, minute);
  return h;
}

StatementReport PrepareStatementPrint(session::Session& s, const PrintJob& job, const Date& today, int hour,
                                      int minute) {
  const LayoutPlan plan = PlanOf(job);
  // PlanOf is also called again inside MakeStatementReport. Both calls see the same job, so they
  // agree on twoColumn.
  std::vector<Row> rows = plan.twoColumn ? TwoColumnReportRows(s)
                                         : ChartReportRows(job, PrintRows(s.db(), job.statement, job.button,
                                                                          job.options[PrintOption::Range]));
  std::string footnote;
  if (plan.footnote) {
    // Read now, so what the editor saved a moment ago is what prints.
    const std::filesystem::path file = FootnoteFile(s, plan.footnoteKind, s.currentDivision);
    // A missing file leaves the footnote empty, which MakeStatementReport treats as no footnote at
    // all.
    if (std::filesystem::exists(file)) footnote = ReadFootnoteFile(file);
  }
  return MakeStatementReport(job, StatementHeadingOf(s, job.statement, today, hour, minute), std::move(rows),
                             footnote);
}

}  // namespace y5::statements
