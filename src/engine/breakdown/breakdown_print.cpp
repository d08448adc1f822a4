/*
 * Turns the breakdown statements into printed reports and keeps the print dialog's choices. The
 * dialog loads its options from settings row 205 and then applies the screen's presets. On print
 * it checks the size boxes and plans how the total and division columns spread over several
 * reports. It then rewrites the wkBmn work table from the chosen statement and lays out one report
 * per planned column set, all run as a single job. Every report reads the same filtered wkBmn rows
 * and differs only in which amount fields its columns show. On close the options go back to row
 * 205 unless the session is restricted.
 */
#include "breakdown/breakdown_print.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "report/report_runner.h"
#include "report/table.h"
#include "session/period_format.h"
#include "store/settings_row.h"
#include "text/cp932.h"
#include "text/strings.h"
#include "totals/chart.h"

namespace y5::breakdown {

using store::quoteId;
using totals::Is;

namespace {

// Item lists shared by several options. An option's stored value is an index into its list, so 0
// means the first text.
const std::vector<std::string> kPrintOrNot{"印刷する", "印刷しない"};
const std::vector<std::string> kDoOrNot{"す　る", "しない"};

// Indexed by PrintOption, so the entries must follow that enum's order. The last entry has no
// settings field, so it is never read from or written to row 205.
const std::array<statements::PrintOptionDef, kPrintOptions>& optionDefs() {
  static const std::array<statements::PrintOptionDef, kPrintOptions> defs{{
      {"P1", "０円の科目", kPrintOrNot, 1, true},
      {"P2", "印刷範囲", {"小区分以上", "中区分以上", "大区分以上"}, 0, true},
      {"P4", "改ページ", kDoOrNot, 1, true},
      {"P5", "ページ数の印刷", kDoOrNot, 0, true},
      {"P6", "網掛け", {"しない", "大科目のみ", "準大科目以上", "小科目の合計科目以上"}, 0, true},
      {"P10", "用紙の向き", {"縦置", "横置"}, 0, true},
      {"P11", "用紙の選択", {"A4用紙", "A3用紙"}, 0, true},
      {nullptr, "大科目の0円", kPrintOrNot, 1, true},
  }};
  return defs;
}

// Indexed by PrintBox, so entries follow that enum's order. Load and store find each box in row
// 205 by the entry's field name.
const std::array<statements::PrintBoxDef, kPrintBoxes>& boxDefs() {
  static const std::array<statements::PrintBoxDef, kPrintBoxes> defs{{
      {"S1", "行間隔\r\n(標準　16)", "16"},
      {"S2", "科目名のフォントサイズ\r\n(標準　8)", "8"},
      {"S3", "開始ページ番号", "1"},
      {"S4", "列数", "6"},
      {"S5", "金額のフォントサイズ\r\n(標準　9)", "9"},
  }};
  return defs;
}

// Report units are 1/96 inch.
constexpr double kUnit = 25.4 / 96.0;
constexpr double kNameWidth = 50;  // mm
constexpr const char* kNameCaption = "科          目      　             部　　門";
constexpr const char* kUnitCaption = "（単位　　円）";

// Indexed by Statement. The budget and next-year statements share one title, and TitlesOf tells
// them apart only by their dates.
const std::array<const char*, kStatements> kTitles{"貸 借 対 照 表 内 訳 表", "事 業 活 動 収 支 内 訳 表",
                                                   "資 金 収 支 決 算 内 訳 表", "資 金 収 支 予 算 内 訳 表",
                                                   "資 金 収 支 予 算 内 訳 表"};

// The width of the division columns' area.
double columnArea(const BreakdownPrintOptions& o) {
  const bool a3 = o[PrintOption::Paper] == 1, landscape = o[PrintOption::Orientation] == 1;
  // There are three widths: A3 landscape, A3 or landscape alone, and anything else. For A4
  // portrait, 471 units × 25.4/96 ≈ 124.6 mm, which reportLayout splits evenly, about 20.8 mm per
  // column at six columns a report.
  const int units = a3 && landscape ? 1264 : (a3 || landscape) ? 800 : 471;
  return units * kUnit;
}

// k = 0 names the total column, and k ≥ 1 names division k from the group-0 division columns. This
// holds whatever statement filled wkBmn, because FillPrintTable stores every statement's amounts
// under these same names.
std::string amountField(int k) {
  return k == 0 ? "部門合計" : ColumnNames()[static_cast<std::size_t>(DivisionColumn(0, k))];
}

// One wkBmn row as the report reads it, plus the flags and amount test that decide whether it
// prints at all.
struct PrintRow {
  report::Row row;
  Flag flgA, flgE, flgG, flgH;
  bool anyAmount = false;
};

// An absent flag becomes a default Value rather than a number.
report::Value flagValue(const Flag& f) {
  return f ? report::Value(*f) : report::Value();
}

report::Fields printFields() {
  // The field order must match the value order readPrintTable builds each row in: code, name,
  // nameBytes, FlgA, FlgC, then the total and every division amount.
  std::vector<std::string> names{"code", "name", "nameBytes", "FlgA", "FlgC"};
  for (int k = 0; k <= kMaxEntries; ++k) names.push_back(amountField(k));
  return report::Fields(names);
}

// wkBmn in SNo order, as the reports print it.
std::vector<PrintRow> readPrintTable(store::Database& db) {
  std::string amounts;
  // The amount columns follow code, name and the five flags, so result column 7 + k holds
  // amountField(k).
  for (int k = 0; k <= kMaxEntries; ++k) amounts += ", " + quoteId(amountField(k));
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", "科目名", "FlgA", "FlgC", "FlgE", "FlgG", "FlgH"{} FROM "work"."wkBmn" ORDER BY "SNo")",
      amounts));
  std::vector<PrintRow> rows;
  while (st.step()) {
    PrintRow& r = rows.emplace_back();
    const std::string name = st.getText(1);
    r.flgA = st.getFlag(2);
    r.flgE = st.getFlag(4);
    r.flgG = st.getFlag(5);
    r.flgH = st.getFlag(6);
    // The report shows only the part of the name after the slash, but nameBytes counts the CP932
    // bytes of the full stored name. The detail hook picks the name font from that count.
    r.row = {st.getText(0), text::NameAfterSlash(name), static_cast<std::int64_t>(text::cp932Length(name)),
             flagValue(r.flgA), flagValue(st.getFlag(3))};
    for (int k = 0; k <= kMaxEntries; ++k) {
      const Money m = st.getMoney(7 + k);
      // The total column (k = 0) counts too, so a row whose divisions are zero but whose total is
      // not still has an amount.
      if (!m.isZero()) r.anyAmount = true;
      r.row.emplace_back(m);
    }
  }
  return rows;
}

// Rows flagged 999 in FlgG or FlgH never print. Range 1 drops rows whose FlgE is 1, and range 2
// drops rows whose FlgA ranks below 2. A remaining row prints if it has any amount, if zero rows
// are printed, or if its FlgA ranks at or above the threshold. Example: with zero rows off and
// 大科目の0円 set to 印刷する, an all-zero row with FlgA 3 still prints but one with FlgA 2 does not.
bool printed(const PrintRow& r, const BreakdownPrintOptions& o) {
  if (Is(r.flgG, "999") || Is(r.flgH, "999")) return false;
  const int range = o[PrintOption::Range];
  if (range == 1 && Is(r.flgE, "1")) return false;
  if (range == 2 && flagCompare(r.flgA, "2") < 0) return false;
  return r.anyAmount || o[PrintOption::ZeroRows] == 0 ||
         flagCompare(r.flgA, std::to_string(o.majorZeroThreshold())) >= 0;
}

// Each option value shades one more level. Option 1 shades FlgA 3, option 2 adds FlgA 2, and
// option 3 adds FlgA 1. Option 0 and any other value shade nothing.
bool shaded(int option, const Flag& flgA) {
  switch (option) {
    case 1:
      return Is(flgA, "3");
    case 2:
      return Is(flgA, "3") || Is(flgA, "2");
    case 3:
      return Is(flgA, "3") || Is(flgA, "2") || Is(flgA, "1");
    default:
      return false;
  }
}

// Builds one report's layout: a fixed-width name column, then this report's planned amount
// columns. The column area is split by perReport, not by how many columns this report actually
// has, so a last report with fewer columns is narrower.
report::Layout reportLayout(const PrintInput& in, const std::vector<PlannedColumn>& columns, int perReport) {
  const BreakdownPrintOptions& o = in.options;
  report::TableSpec t;
  // Every report gets as many heading rows as the whole plan, so headings line up across reports
  // even where a report has no subtotal column.
  t.headingRows = static_cast<std::size_t>(in.plan.headingRows);
  t.headingRowHeight = 6;
  // The row height comes from the 行間隔 box in report units and is converted with kUnit.
  t.rowHeight = in.sizes.rowHeight * kUnit;
  t.headingFont = report::Font{report::kMincho, 8, false};
  t.font = report::Font{report::kMincho, static_cast<double>(in.sizes.amountFont), false};
  report::TableColumn name;
  name.headings = {kNameCaption};
  name.field = "name";
  name.width = kNameWidth;
  t.columns.push_back(name);
  const double width = columnArea(o) / perReport;
  for (const PlannedColumn& c : columns) {
    report::TableColumn col;
    // The heading sits on row headingRow, with blank headings above it. For example, headingRow 2
    // gives one blank and then the caption.
    col.headings.assign(static_cast<std::size_t>(c.headingRow - 1), std::string());
    col.headings.push_back(c.heading);
    col.field = amountField(c.k);
    col.width = width;
    col.format = report::Format::number("#,0");
    col.align = report::Align::Right;
    col.fit = report::Fit::Shrink;
    t.columns.push_back(std::move(col));
  }
  // The header cells span the table width, not the page width, so the title and captions stay
  // centred over the printed columns.
  double tableWidth = 0;
  for (const auto& c : t.columns) tableWidth += c.width;

  report::Layout l;
  l.title = in.titles.title;
  l.page.paper = o[PrintOption::Paper] == 1 ? report::Paper::A3 : report::Paper::A4;
  l.page.orientation =
      o[PrintOption::Orientation] == 1 ? report::Orientation::Landscape : report::Orientation::Portrait;
  l.page.margins = {10, 10, 10, 10};
  l.firstPageNumber = in.sizes.firstPage;

  report::CellStyle title;
  title.font = report::Font{report::kMincho, 14, true};
  title.align = report::Align::Center;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 9, false};
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  report::CellStyle right = small;
  right.align = report::Align::Right;
  std::string dates = in.titles.first;
  // The balance sheet has no second date, so its caption is one date with no separator.
  if (!in.titles.second.empty()) dates += "　" + in.titles.second;
  l.pageHeader.height = 30;
  l.pageHeader.cells = {
      report::Cell::label({0, 0, tableWidth, 9}, in.titles.title, title),
      report::Cell::label({0, 11, tableWidth, 5}, dates, centre),
      report::Cell::label({0, 18, tableWidth * 0.7, 5}, in.corporation, small),
      report::Cell::label({0, 23, tableWidth * 0.7, 5}, in.facility, small),
      report::Cell::label({tableWidth * 0.7, 23, tableWidth * 0.3, 5}, kUnitCaption, right)};
  // An option value of 0 means する.
  if (o[PrintOption::PageNumbers] == 0) {
    l.pageFooter.height = 8;
    l.pageFooter.cells = {report::Cell::label({0, 2, tableWidth, 5}, "- [PAGE] -", centre)};
  }
  l.columnHeader = report::TableHeader(t);
  // A long division name gets a smaller font rather than losing its end.
  for (report::Cell& c : l.columnHeader.cells) c.style.fit = report::Fit::Shrink;
  l.detail = report::TableDetail(t);
  const int shading = o[PrintOption::Shading];
  // The hook runs per detail row after this function has returned, so it captures only the shading
  // value and reads each row's own values through ctx.
  l.detail.hook = [shading](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* bytes = std::get_if<std::int64_t>(&ctx.value("nameBytes"));
    report::CellFormat& nameCell = f.cells.at(0);
    // Names under 31 CP932 bytes get 7 pt. Longer names, or a row whose nameBytes is not an
    // integer, get 6 pt.
    nameCell.font = report::Font{report::kMincho, bytes && *bytes < 31 ? 7.0 : 6.0, false};
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    // Shaded cell by cell, so the shading ends at the table's frame.
    if (shaded(shading, level ? Flag(*level) : Flag())) {
      for (report::CellFormat& c : f.cells) c.fill = report::kLightGrey;
    }
  };
  // Rows are grouped on FlgC. Only the balance sheet with 改ページ set to する starts each group on a
  // new page.
  report::Group sides;
  sides.field = "FlgC";
  sides.newPage = in.statement == Statement::BalanceSheet && o[PrintOption::PageBreak] == 0;
  l.groups.push_back(std::move(sides));
  return l;
}

}  // namespace

// The `at` call throws for a value outside the table.
const statements::PrintOptionDef& DefOf(PrintOption option) {
  return optionDefs().at(static_cast<std::size_t>(option));
}
const statements::PrintBoxDef& DefOf(PrintBox box) {
  return boxDefs().at(static_cast<std::size_t>(box));
}

const std::array<std::string, kStatements>& PrintStatementCaptions() {
  static const std::array<std::string, kStatements> captions{
      "貸借対照表", "事業活動収支内訳表", "資金収支内訳表", "資金収支予算内訳表", "次年度予算内訳表"};
  return captions;
}

// A missing field, or a stored index outside its item list, falls back to the definition's
// default. The box texts are taken as stored and only checked when printing.
BreakdownPrintOptions BreakdownPrintOptions::Load(store::Database& db) {
  const store::SettingsRow row = store::SettingsRow::Load(db, kBreakdownSettingsRow);
  BreakdownPrintOptions o;
  for (int i = 0; i < kPrintOptions; ++i) {
    const statements::PrintOptionDef& def = optionDefs()[static_cast<std::size_t>(i)];
    const int v = def.field ? row.integer(def.field, def.fallback) : def.fallback;
    // A value no item stands for (written by hand) reads as the default.
    o.options[static_cast<std::size_t>(i)] =
        v >= 0 && v < static_cast<int>(def.items.size()) ? v : def.fallback;
  }
  for (int i = 0; i < kPrintBoxes; ++i) {
    const statements::PrintBoxDef& def = boxDefs()[static_cast<std::size_t>(i)];
    o.boxes[static_cast<std::size_t>(i)] = row.text(def.field, def.fallback);
  }
  return o;
}

void BreakdownPrintOptions::store(store::Database& db) const {
  // The row is loaded first, and only this dialog's fields are set on it before it is stored.
  store::SettingsRow row = store::SettingsRow::Load(db, kBreakdownSettingsRow);
  for (int i = 0; i < kPrintOptions; ++i) {
    const statements::PrintOptionDef& def = optionDefs()[static_cast<std::size_t>(i)];
    // MajorZero has no field, so it returns to its default on every Load.
    if (def.field) row.setInteger(def.field, options[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kPrintBoxes; ++i)
    row.setText(boxDefs()[static_cast<std::size_t>(i)].field, boxes[static_cast<std::size_t>(i)]);
  row.store(db);
}

int ColumnsPerReport(const std::string& text) {
  // For example, "4" gives 4, while "0", a negative number, or text WholeNumberText yields nothing
  // for all give 6.
  const auto n = y5::text::WholeNumberText(text, true);
  return n && *n >= 1 ? *n : 6;
}

ColumnPlan PlanColumns(const std::vector<Entry>& entries, const Headings& headings, int perReport) {
  ColumnPlan plan;
  // A perReport below 1 is treated as 1, so the count of reports never divides by zero.
  const int c = std::max(1, perReport);
  const int count = static_cast<int>(std::min<std::size_t>(entries.size(), kMaxEntries));
  int shown = 0;
  bool has2 = false, has3 = false;
  for (int i = 0; i < count; ++i) {
    const Entry& e = entries[static_cast<std::size_t>(i)];
    if (!e.hidden) ++shown;
    has2 = has2 || e.kind == "2";
    has3 = has3 || e.kind == "3";
  }
  // One heading row, plus one if any counted entry has kind 2 and one if any has kind 3.
  plan.headingRows = 1 + (has2 ? 1 : 0) + (has3 ? 1 : 0);
  // Worked example with 7 shown entries and perReport 6: reports = 7/6 + 1 = 2. Report 0 starts at
  // 0 and takes the total column plus entries 0–4. It walked 5 and holds 6, so offset becomes −1.
  // Report 1 starts at 6 − 1 = 5 and takes entries 5 and 6. A hidden entry is walked but not
  // taken, which raises offset by 1 so later reports start past it.
  const int reports = shown / c + 1;  // trunc((n − 1) / c) + 1 with n = shown + 1
  int offset = 0, level = 0;
  // level survives across reports and columns. After a kind-2 heading, every later plain heading
  // sits on row 2 until a kind-3 heading moves them to row 3. The result is clamped to
  // headingRows.
  auto rowOf = [&](const std::string& kind) {
    int row = level + 1;
    if (kind == "2") {
      level = 1;
      row = 1;
    } else if (kind == "3") {
      level = 2;
      row = 2;
    }
    return std::min(row, plan.headingRows);
  };
  for (int p = 0; p < reports; ++p) {
    std::vector<PlannedColumn> columns;
    const int start = p * c + offset;
    // A report whose start falls at 0 opens with the total column, which takes one of its c
    // places.
    if (start == 0) columns.push_back({text::StripSpaces(headings.total), 0, "", rowOf("")});
    int walked = 0;
    // The walk stops when the report is full or the counted entries run out.
    for (int i = start; static_cast<int>(columns.size()) < c && i < count; ++i) {
      ++walked;
      const Entry& e = entries[static_cast<std::size_t>(i)];
      if (e.hidden) continue;
      const int row = rowOf(e.kind);
      columns.push_back(
          {text::StripSpaces(headings.divisions[static_cast<std::size_t>(i)]), i + 1, e.kind, row});
    }
    // walked minus taken is the number of hidden entries skipped, less one on a report that added
    // the total column.
    offset += walked - static_cast<int>(columns.size());
    plan.reports.push_back(std::move(columns));
  }
  return plan;
}

// The balance sheet shows only the closing date. The next-year budget runs from one year after
// `from` to the day before two years after it. The other statements show `from` to `to`.
PrintTitles TitlesOf(const session::Session& s, Statement statement, const Date& from, const Date& to) {
  using session::FormatPeriodDate;
  using session::PeriodDateKind;
  PrintTitles t;
  t.title = kTitles[static_cast<std::size_t>(statement)];
  switch (statement) {
    case Statement::BalanceSheet:
      t.first = FormatPeriodDate(s, PeriodDateKind::Plain, to);
      break;
    case Statement::NextYear:
      t.first = FormatPeriodDate(s, PeriodDateKind::Start, from.addYears(1));
      t.second = FormatPeriodDate(s, PeriodDateKind::End, from.addYears(2).addDays(-1));
      break;
    default:
      t.first = FormatPeriodDate(s, PeriodDateKind::Start, from);
      t.second = FormatPeriodDate(s, PeriodDateKind::End, to);
      break;
  }
  return t;
}

void FillPrintTable(store::Database& db, const std::vector<StatementRow>& rows) {
  // Column and placeholder lists are built in step, so ?10 binds the total (amountField(0)) and
  // ?10 + k binds division k.
  std::string cols = R"("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH")";
  std::string marks = "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9";
  for (int k = 0; k <= kMaxEntries; ++k) {
    cols += ", " + quoteId(amountField(k));
    marks += fmt::format(", ?{}", 10 + k);
  }
  // The delete and all the inserts are committed together after the last row.
  store::Transaction tx(db);
  db.exec(R"(DELETE FROM "work"."wkBmn")");
  auto st = db.prepare(fmt::format(R"(INSERT INTO "work"."wkBmn" ({}) VALUES ({}))", cols, marks));
  // SNo restarts from 0 on each fill and follows the order of rows, which is the order
  // readPrintTable sorts by.
  std::int64_t sno = 0;
  for (const StatementRow& r : rows) {
    st.reset();
    st.bind(1, sno++).bind(2, store::textValue(r.code)).bind(3, store::textValue(r.name));
    st.bind(4, store::flagValue(r.flgA)).bind(5, store::flagValue(r.flgB)).bind(6, store::flagValue(r.flgC));
    st.bind(7, store::flagValue(r.flgE)).bind(8, store::flagValue(r.flgG)).bind(9, store::flagValue(r.flgH));
    // r.total is bound rather than a stored column, so the next-year sum computed in ReadStatement
    // reaches the print.
    st.bind(10, r.total);
    for (int k = 1; k <= kMaxEntries; ++k) st.bind(10 + k, r.amounts[static_cast<std::size_t>(k - 1)]);
    st.run();
  }
  tx.commit();
}

report::DisplayList LayOutPrint(store::Database& db, const PrintInput& input) {
  // The rows are read and filtered once and then shared by every report. Each report differs only
  // in its layout.
  const report::Fields fields = printFields();
  std::vector<report::Row> rows;
  for (PrintRow& r : readPrintTable(db)) {
    if (printed(r, input.options)) rows.push_back(std::move(r.row));
  }
  const int perReport = ColumnsPerReport(input.options[PrintBox::Columns]);
  std::vector<report::Layout> layouts;
  // Each source sits behind its own pointer, so its address stays fixed while the vector grows,
  // and the parts can refer to it.
  std::vector<std::unique_ptr<report::VectorRowSource>> sources;
  for (const auto& columns : input.plan.reports) {
    layouts.push_back(reportLayout(input, columns, perReport));
    sources.push_back(std::make_unique<report::VectorRowSource>(fields, rows));
  }
  std::vector<report::JobPart> parts;
  for (std::size_t i = 0; i < layouts.size(); ++i) parts.push_back({layouts[i], *sources[i]});
  report::DisplayList list;
  report::RunJob(parts, list);
  return list;
}

BreakdownPrintDialog::BreakdownPrintDialog(session::Session& s, Ask& ask, Statement statement, int columns)
    : s_(s), ask_(ask), preset_(statement), columns_(columns) {}

void BreakdownPrintDialog::show() {
  // Stored options come first, then the presets. The statement and 列数 always come from the screen,
  // overriding what row 205 held.
  options_ = BreakdownPrintOptions::Load(s_.db());
  options_.statement = preset_;
  options_.boxes[static_cast<std::size_t>(PrintBox::Columns)] = std::to_string(columns_);
}

bool BreakdownPrintDialog::setOption(PrintOption option, int index) {
  // An index outside the option's item list is refused and leaves the options unchanged.
  if (index < 0 || index >= static_cast<int>(DefOf(option).items.size())) return false;
  options_.options[static_cast<std::size_t>(option)] = index;
  return true;
}

void BreakdownPrintDialog::setBox(PrintBox box, std::string text) {
  options_.boxes[static_cast<std::size_t>(box)] = std::move(text);
}

bool BreakdownPrintDialog::optionVisible(PrintOption option) const {
  if (option == PrintOption::PageBreak) return options_.statement == Statement::BalanceSheet;
  if (option == PrintOption::MajorZero) return options_[PrintOption::ZeroRows] == 1;
  return true;
}

bool BreakdownPrintDialog::boxVisible(PrintBox box) const {
  return box != PrintBox::FirstPage || options_[PrintOption::PageNumbers] == 0;
}

bool BreakdownPrintDialog::print(const Preview& preview) {
  // Release clears busy_ on every exit from this function, including the early returns.
  busy_ = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  // The sizes are checked before any database work, so a bad box leaves wkBmn untouched.
  const auto sizes = statements::ReadPrintSizes(
      statements::PrintSizeTexts{options_[PrintBox::RowHeight], options_[PrintBox::NameFont],
                                 options_[PrintBox::FirstPage], options_[PrintBox::AmountFont]});
  if (const auto* message = std::get_if<std::string>(&sizes)) {
    ask_.warn(*message);
    return false;
  }
  try {
    auto& db = s_.db();
    const std::vector<Entry> entries = IncludedEntries(s_);
    const WorkHeader header = ReadWorkHeader(db);
    // Without both period dates no titles can be formed, so this stops before wkBmn is rewritten.
    if (!header.from || !header.to) {
      ask_.warn(totals::kMsgNoFiscalStart);
      return false;
    }
    PrintInput in;
    in.statement = options_.statement;
    in.options = options_;
    in.sizes = std::get<statements::PrintSizes>(sizes);
    // The plan uses the same ColumnsPerReport value that LayOutPrint later divides the column area
    // by.
    in.plan = PlanColumns(entries, HeadingsOf(db, entries), ColumnsPerReport(options_[PrintBox::Columns]));
    in.titles = TitlesOf(s_, options_.statement, *header.from, *header.to);
    in.corporation = header.corporation;
    in.facility = header.facility;
    // wkBmn must be filled before LayOutPrint, which reads it back.
    FillPrintTable(db, ReadStatement(db, options_.statement, entries));
    preview(LayOutPrint(db, in));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

void BreakdownPrintDialog::close() {
  // In a restricted session the changed options are not written back.
  if (!s_.restricted) options_.store(s_.db());
}

}  // namespace y5::breakdown
