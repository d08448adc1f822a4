/*
 * Builds the printed budget statements and runs their two print dialogs. Each dialog keeps its
 * options in a settings row through StoredOptions: show loads the options, and close saves them
 * unless the session is restricted. Printing goes through RunPrint, which reads the typed sizes
 * and turns the options into a BudgetPrintJob with JobOf. It then lends the statement's period to
 * the work header with BorrowedPeriod and hands PrepareBudgetPrint's report to the preview.
 * PrepareBudgetPrint builds WKTBL for a revision statement. It reads the rows through
 * BudgetRowPrinted and lays them out with MakeReport.
 */
#include "budget/budget_print.h"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <stdexcept>

#include "report/layout.h"
#include "report/table.h"
#include "session/period_format.h"
#include "store/settings_row.h"
#include "store/sqlite.h"
#include "text/era_date.h"
#include "text/strings.h"

namespace y5::budget {

using report::Align;
using report::Band;
using report::Cell;
using report::CellStyle;
using report::Font;
using report::Format;
using report::Row;
using report::TableColumn;
using report::Value;

namespace {

// The report fields of every budget layout; each layout prints some of them.
enum Field {
  // Each value is an index into a report Row and into kFieldNames, so the two must stay in the
  // same order.
  kSno,
  kFlgA,
  kName,
  kInitial,
  kRevision1,  // .. kRevision1 + 3
  // Leaves exactly four revision slots; 補正額５ has no printed field.
  kBudget = kRevision1 + 4,
  kPrior,
  kChange,
  kNext,
  kNextChange,
  kNote,
  kNote2,
  kKin1,
  kKin2,
  kKin3,
  kMemo,
  kFieldCount
};
// Nineteen names, one per Field value, in enum order.
const char* const kFieldNames[kFieldCount] = {
    "SNo",      "FlgA", "name",       "当初予算",   "補正額１",   "補正額２",     "補正額３",
    "補正額４", "予算", "前年度予算", "予算増減額", "次年度予算", "予算増減額２", "注記",
    "注記２",   "kin1", "kin2",       "kin3",       "Memo"};

constexpr const char* kAmountMask = "#,0";
constexpr double kAmountWidth = 28;   // mm, three or four amounts
constexpr double kNarrowAmount = 22;  // mm, the six amounts of TPyosan2
constexpr double kRemarksWidth = 40;  // mm

// A stored choice outside 0..items−1 gives the fallback: with two items, 5 or −1 both fall back.
int Index(int value, int fallback, std::size_t items) {
  return value >= 0 && value < static_cast<int>(items) ? value : fallback;
}

// Every column shrinks its text to fit. Only right-aligned columns get the amount format, so
// left-aligned name and remarks columns print as text.
TableColumn Column(std::string heading, const char* field, double width, Align align) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = field;
  c.width = width;
  c.align = align;
  c.fit = report::Fit::Shrink;
  if (align == Align::Right) c.format = Format::number(kAmountMask);
  return c;
}

// The printed columns of a layout; the name column's width is what the page leaves.
std::vector<TableColumn> ColumnsOf(const BudgetPrintJob& job) {
  std::vector<TableColumn> c;
  auto amount = [](const char* heading, Field f, double width = kAmountWidth) {
    return Column(heading, kFieldNames[f], width, Align::Right);
  };
  // Remarks are appended as the last column, and only when the job asks for them.
  auto remarks = [&](const char* heading, Field f) {
    if (job.remarks) c.push_back(Column(heading, kFieldNames[f], kRemarksWidth, Align::Left));
  };
  switch (job.layout) {
    // The name column's width of 0 is a placeholder; MakeReport gives it what the other columns
    // leave.
    case BudgetLayout::CurrentYearA:
      c = {Column("科                     目", kFieldNames[kName], 0, Align::Left),
           amount("本年度予算", kBudget), amount("前年度予算", kPrior), amount("増   減", kChange)};
      remarks("備　　　　考", kNote);
      break;
    // Six amounts at the narrow width and never a remarks column.
    case BudgetLayout::CurrentYearB:
      c = {Column("科                     目", kFieldNames[kName], 0, Align::Left),
           amount("当初予算", kInitial, kNarrowAmount)};
      for (int k = 0; k < 4; ++k) {
        c.push_back(
            Column(fmt::format("補正額{}", std::array{"１", "２", "３", "４"}[static_cast<std::size_t>(k)]),
                   kFieldNames[kRevision1 + k], kNarrowAmount, Align::Right));
      }
      c.push_back(amount("予算額", kBudget, kNarrowAmount));
      break;
    // The next year's statement prints 次年度予算 under "本年度予算" and this year's 予算 under "前年度予算".
    case BudgetLayout::NextYearA:
      c = {Column("科                     目", kFieldNames[kName], 0, Align::Left),
           amount("本年度予算", kNext), amount("前年度予算", kBudget), amount("増　　減", kNextChange)};
      remarks("備　　　　　考", kNote2);
      break;
    case BudgetLayout::Revision:
      c = {Column("科                     目", kFieldNames[kName], 0, Align::Left),
           amount("補正前予算", kKin1), amount("今次補正額", kKin2), amount("補正後予算", kKin3)};
      remarks("備　　　　　考", kMemo);
      break;
  }
  return c;
}

// Rows of the division master or of WKTBL as the layout reads them, in SNo order; the minor
// filter keeps rows whose flags are blank.
std::vector<Row> ReadRows(session::Session& s, const BudgetPrintJob& job) {
  // IS NOT keeps rows whose FlgE or FlgG is NULL, which a plain <> would drop.
  const char* minor = job.minorRowsHidden ? R"( AND "FlgE" IS NOT 1 AND "FlgG" IS NOT 510)" : "";
  std::vector<Row> out;
  // Reads WKTBL, which PrepareBudgetPrint builds just before for the current division.
  if (job.layout == BudgetLayout::Revision) {
    auto st = s.db().prepare(fmt::format(
        R"(SELECT "SNo", "FlgA", "FlgG", "kamokumei", "kin1", "kin2", "kin3", "Memo"
           FROM "work"."WKTBL" WHERE "FlgB" = 2{} ORDER BY "SNo")",
        minor));
    while (st.step()) {
      BudgetRowValues test{
          st.getFlag(1), st.getFlag(2), {st.getMoney(4), st.getMoney(5), st.getMoney(6)}, st.getText(7)};
      if (!BudgetRowPrinted(job, test)) continue;
      Row row(kFieldCount);
      row[kSno] = static_cast<std::int64_t>(st.getInt(0));
      row[kFlgA] = flagText(test.flgA);
      row[kName] = st.getText(3);  // the stored name, slash and all
      row[kKin1] = test.tested[0];
      row[kKin2] = test.tested[1];
      row[kKin3] = test.tested[2];
      row[kMemo] = test.remark;
      out.push_back(std::move(row));
    }
    return out;
  }
  // Each name is prefixed with ", " so the list follows 注記２, putting budget column k at result
  // column 6 + k.
  std::string columns;
  for (const char* n : kBudgetColumnNames) columns += fmt::format(R"(, "{}")", n);
  auto st = s.db().prepare(fmt::format(
      R"(SELECT "SNo", "FlgA", "FlgG", "科目名", "注記", "注記２"{}
         FROM "data"."Mkamoku2" WHERE "FlgB" = 2 AND "B_ID" = ?1{} ORDER BY "SNo")",
      columns, minor));
  st.bind(1, s.currentDivision);
  constexpr int kFirstAmount = 6;
  while (st.step()) {
    auto money = [&](BudgetCol c) { return st.getMoney(kFirstAmount + static_cast<int>(c)); };
    BudgetRowValues test{st.getFlag(1), st.getFlag(2), {}, {}};
    // The amounts that keep a row on the page differ by layout. The default case is only
    // NextYearA, because Revision returns above.
    switch (job.layout) {
      case BudgetLayout::CurrentYearA:
        test.tested = {money(BudgetCol::Budget), money(BudgetCol::Prior)};
        test.remark = st.getText(4);
        break;
      case BudgetLayout::CurrentYearB:
        test.tested = {money(BudgetCol::Budget), money(BudgetCol::Initial)};
        break;
      default:
        test.tested = {money(BudgetCol::Next), money(BudgetCol::Budget), money(BudgetCol::Initial)};
        test.remark = st.getText(5);
        break;
    }
    if (!BudgetRowPrinted(job, test)) continue;
    Row row(kFieldCount);
    row[kSno] = static_cast<std::int64_t>(st.getInt(0));
    row[kFlgA] = flagText(test.flgA);
    // Here the part of the name after the slash is printed, while the revision layout prints the
    // stored name whole.
    row[kName] = text::NameAfterSlash(st.getText(3));
    row[kInitial] = money(BudgetCol::Initial);
    // Revision k + 1 is BudgetCol 1 + k, because Revision1 follows Initial.
    for (int k = 0; k < 4; ++k) {
      // A revision that does not count in the budget prints blank.
      if (job.switches[static_cast<std::size_t>(k)])
        row[static_cast<std::size_t>(kRevision1 + k)] = money(static_cast<BudgetCol>(1 + k));
    }
    row[kBudget] = money(BudgetCol::Budget);
    row[kPrior] = money(BudgetCol::Prior);
    row[kChange] = money(BudgetCol::Change);
    row[kNext] = money(BudgetCol::Next);
    row[kNextChange] = money(BudgetCol::NextChange);
    row[kNote] = st.getText(4);
    row[kNote2] = st.getText(5);
    out.push_back(std::move(row));
  }
  return out;
}

struct Heading {
  std::string title, corporation, division, from, to, printDate;
};

// Horizontal positions and widths scale with the content width w, so the title is centred over
// 0.15w..0.85w. The print date appears only when it is not empty.
Band PageHeader(const Heading& h, double w) {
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
  b.height = 34;
  if (!h.printDate.empty()) b.cells.push_back(Cell::label({0, 0, w * 0.4, 5}, h.printDate, small));
  b.cells.push_back(Cell::label({w * 0.15, 5, w * 0.7, 10}, h.title, title));
  b.cells.push_back(Cell::label({w * 0.32, 17, w * 0.36, 5}, h.from, centre));
  b.cells.push_back(Cell::label({w * 0.32, 22, w * 0.36, 5}, h.to, centre));
  // A long corporation or division name gets smaller rather than cut.
  CellStyle name = small;
  name.fit = report::Fit::Shrink;
  b.cells.push_back(Cell::label({0, 17, 15, 5}, "法人名", small));
  b.cells.push_back(Cell::label({15, 17, w * 0.31 - 15, 5}, h.corporation, name));
  b.cells.push_back(Cell::label({0, 23, 15, 5}, "経理区分", small));
  b.cells.push_back(Cell::label({15, 23, w * 0.31 - 15, 5}, h.division, name));
  b.cells.push_back(Cell::label({w * 0.7, 28, w * 0.3, 5}, "（単位　円）", right));
  return b;
}

statements::StatementReport MakeReport(const BudgetPrintJob& job, const Heading& heading,
                                       std::vector<Row> rows) {
  statements::StatementReport r;
  // Fields are named in enum order, so a Row's index is its field.
  r.fields = report::Fields(std::vector<std::string>(std::begin(kFieldNames), std::end(kFieldNames)));
  r.rows = std::move(rows);
  report::Layout& l = r.layout;
  l.title = heading.title;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {10, 10, 10, 10};
  const double w = l.page.contentWidth();

  report::TableSpec& t = r.table;
  t.columns = ColumnsOf(job);
  double used = 0;
  for (const TableColumn& c : t.columns) used += c.width;
  // Until now the name column's width is 0, so used counts only the other columns. With
  // CurrentYearA and remarks, that is 3 × 28 + 40 = 124, and the name gets w − 124.
  t.columns.front().width = w - used;  // the name takes what the amounts leave
  t.headingRows = 1;
  t.headingRowHeight = 9;
  t.rowHeight = statements::UnitsToMm(job.sizes.rowHeight);
  t.headingFont = Font{report::kMincho, 9, false};
  t.font = Font{report::kMincho, static_cast<double>(job.sizes.amountFont), false};

  l.pageHeader = PageHeader(heading, w);
  l.columnHeader = report::TableHeader(t);
  if (job.pageNumbers) {
    l.pageFooter = statements::PageNumberFooter(w);
    l.firstPageNumber = job.sizes.firstPage;
  }
  l.detail =
      statements::RuledDetailBand(t, statements::DetailTextBoxOf(job.sizes.rowHeight), report::kAllSides);
  const std::size_t count = t.columns.size();
  for (std::size_t c = 0; c < count; ++c) {
    // Treats the band's second run of count cells as the columns' text cells, in column order.
    Cell& text = l.detail.cells[count + c];
    // Remarks columns are left-aligned too, so they take the name font rather than the amount
    // font.
    const bool name = t.columns[c].align == Align::Left;
    text.style.font =
        Font{report::kMincho, static_cast<double>(name ? job.sizes.nameFont : job.sizes.amountFont), false};
  }
  // Captured by value, so the hook does not refer to the job after MakeReport returns.
  const int shading = job.shading;
  l.detail.hook = [shading](const report::BandContext& ctx, report::BandFormat& f) {
    // Rows whose FlgA is not text, such as a blank level, are never shaded.
    const auto* level = std::get_if<std::string>(&(*ctx.row())[kFlgA]);
    // Every row starts white; the levels "網掛け" asks for get the grey.
    if (level && statements::RowShaded(shading, *level)) f.shade = report::kLightGrey;
  };
  return r;
}

}  // namespace

// Revision, and any value not listed, gives the revision layout name.
const char* LayoutName(BudgetLayout layout) {
  switch (layout) {
    case BudgetLayout::CurrentYearA:
      return "TPyosan1";
    case BudgetLayout::CurrentYearB:
      return "TPyosan2";
    case BudgetLayout::NextYearA:
      return "TPyosan1B";
    case BudgetLayout::Revision:
      break;
  }
  return "TPyosansyo2";
}

// JobOf treats index 0 as the first item of each list: zeroRows 1 means "印刷しない" and hides zero
// rows.
const std::vector<std::string>& PrintItems() {
  static const std::vector<std::string> items{"印刷する", "印刷しない"};
  return items;
}
const std::vector<std::string>& RemarksItems() {
  static const std::vector<std::string> items{"あり", "なし"};
  return items;
}
const std::vector<std::string>& PageNumberItems() {
  static const std::vector<std::string> items{"す　る", "しない"};
  return items;
}
const std::vector<std::string>& ShadingItems() {
  return statements::DefOf(statements::PrintOption::Shading).items;
}
const std::vector<std::string>& StatementItems() {
  static const std::vector<std::string> items{"当年度予算書", "次年度予算書"};
  return items;
}
const std::vector<std::string>& RevisionItems() {
  static const std::vector<std::string> items{"１次補正予算書", "２次補正予算書", "３次補正予算書",
                                              "４次補正予算書"};
  return items;
}

namespace {

// Where one print dialog keeps its options in its settings row: the choices (an index out of range
// keeps the default) and the typed sizes.
template <class Options>
struct StoredOptions {
  // A stored integer field, the option it fills and the number of items that bounds it.
  struct Choice {
    const char* field;
    int Options::*member;
    std::size_t items;
  };
  struct Text {
    const char* field;
    std::string Options::*member;
  };
  std::vector<Choice> choices;
  std::vector<Text> texts;

  // The defaults come from a value-initialised Options. Each choice is read with its default as
  // the fallback and then bounded by Index, so an out-of-range stored value also keeps the
  // default.
  Options load(store::Database& db, int settingsRow) const {
    const store::SettingsRow row = store::SettingsRow::Load(db, settingsRow);
    Options o;
    for (const Choice& c : choices)
      o.*c.member = Index(row.integer(c.field, o.*c.member), o.*c.member, c.items);
    for (const Text& t : texts) o.*t.member = row.text(t.field, o.*t.member);
    return o;
  }

  // The row is loaded first, so fields these options do not name are written back unchanged.
  void store(const Options& o, store::Database& db, int settingsRow) const {
    store::SettingsRow row = store::SettingsRow::Load(db, settingsRow);
    for (const Choice& c : choices) row.setInteger(c.field, o.*c.member);
    for (const Text& t : texts) row.setText(t.field, o.*t.member);
    row.store(db);
  }
};

// P3 and P7 are not used, and the statement choice is not stored; show sets it from the preset.
const StoredOptions<BudgetPrintOptions>& BudgetFields() {
  using O = BudgetPrintOptions;
  static const StoredOptions<O> fields{
      {{"P1", &O::zeroRows, PrintItems().size()},
       {"P2", &O::minorRows, PrintItems().size()},
       {"P4", &O::remarks, PrintItems().size()},
       {"P5", &O::majorZero, PrintItems().size()},
       {"P6", &O::pageNumbers, PrintItems().size()},
       {"P8", &O::shading, ShadingItems().size()}},
      {{"S1", &O::rowHeight}, {"S2", &O::nameFont}, {"S3", &O::firstPage}, {"S5", &O::amountFont}}};
  return fields;
}

const StoredOptions<RevisionPrintOptions>& RevisionFields() {
  using O = RevisionPrintOptions;
  // Unlike the budget dialog, S2 holds the amount font and S3 the name font.
  static const StoredOptions<O> fields{
      {{"P1", &O::zeroRows, PrintItems().size()},
       {"P2", &O::minorRows, PrintItems().size()},
       {"P4", &O::remarks, PrintItems().size()},
       {"P5", &O::majorZero, PrintItems().size()},
       {"P6", &O::datePrinted, PrintItems().size()},
       {"P7", &O::pageNumbers, PrintItems().size()},
       {"P8", &O::shading, ShadingItems().size()}},
      {{"S1", &O::rowHeight}, {"S2", &O::amountFont}, {"S3", &O::nameFont}, {"S4", &O::firstPage}}};
  return fields;
}

}  // namespace

BudgetPrintOptions BudgetPrintOptions::Load(store::Database& db) {
  return BudgetFields().load(db, kBudgetPrintSettingsRow);
}

void BudgetPrintOptions::store(store::Database& db) const {
  BudgetFields().store(*this, db, kBudgetPrintSettingsRow);
}

RevisionPrintOptions RevisionPrintOptions::Load(store::Database& db) {
  return RevisionFields().load(db, kRevisionPrintSettingsRow);
}

void RevisionPrintOptions::store(store::Database& db) const {
  RevisionFields().store(*this, db, kRevisionPrintSettingsRow);
}

// The next-year statement always uses NextYearA, whatever button was pressed; buttonB only chooses
// between the two current-year layouts.
BudgetPrintJob JobOf(const BudgetPrintOptions& o, bool buttonB, const statements::PrintSizes& sizes,
                     const RevisionSwitches& switches) {
  BudgetPrintJob job;
  if (o.statement == BudgetTab::NextYear)
    job.layout = BudgetLayout::NextYearA;
  else
    job.layout = buttonB ? BudgetLayout::CurrentYearB : BudgetLayout::CurrentYearA;
  job.zeroRowsHidden = o.zeroRows == 1;
  job.minorRowsHidden = o.minorRows == 1;
  job.remarks = o.remarks == 0;
  // The first "0円" choice makes levels 3 and up print even when empty; the other makes only levels
  // 4 and up do so.
  job.threshold = o.majorZero == 0 ? 3 : 4;
  job.pageNumbers = o.pageNumbers == 0;
  job.shading = o.shading;
  job.sizes = sizes;
  job.switches = switches;
  return job;
}

BudgetPrintJob JobOf(const RevisionPrintOptions& o, const statements::PrintSizes& sizes) {
  BudgetPrintJob job;
  job.layout = BudgetLayout::Revision;
  job.zeroRowsHidden = o.zeroRows == 1;
  job.minorRowsHidden = o.minorRows == 1;
  job.remarks = o.remarks == 0;
  job.threshold = o.majorZero == 0 ? 3 : 4;
  job.pageNumbers = o.pageNumbers == 0;
  job.shading = o.shading;
  job.sizes = sizes;
  job.revision = o.revision;
  // Without the date choice, printDate stays empty and PrepareBudgetPrint prints no date.
  if (o.datePrinted == 0) job.printDate = o.printDate;
  return job;
}

// In order: FlgG 999 is never printed; everything else prints when zero rows are shown. Otherwise
// a row prints if its level reaches the threshold, if any tested amount is non-zero, or if it has
// a remark. With threshold 3, an all-zero level "2" row with no remark is dropped.
bool BudgetRowPrinted(const BudgetPrintJob& job, const BudgetRowValues& row) {
  if (flagIs(row.flgG, "999")) return false;
  if (!job.zeroRowsHidden) return true;
  if (flagCompare(row.flgA, std::to_string(job.threshold)) >= 0) return true;
  for (const Money& m : row.tested) {
    if (!m.isZero()) return true;
  }
  return !row.remark.empty();
}

// The period runs to the day before the same calendar day one year later.
BudgetPeriod BudgetPeriodOf(const Date& fiscalStart, bool nextYear) {
  const Date from = fiscalStart.addYears(nextYear ? 1 : 0);
  return {from, from.addYears(1).addDays(-1)};
}

// Without a fiscal start the year part is empty, and the title begins with the space.
std::string RevisionTitle(session::Session& s, int revision) {
  if (revision < 1 || revision > 4) throw std::invalid_argument("revision out of range");
  std::string year;
  if (s.fiscalStart) {
    const BudgetPeriod p = BudgetPeriodOf(*s.fiscalStart, false);
    year = text::FormatDateTime(session::SetPeriodDisplayFormats(s, p.from, p.to, false).fiscalStart,
                                *s.fiscalStart);
  }
  return year + " " + RevisionItems()[static_cast<std::size_t>(revision - 1)];
}

// Only display mode 1 prints western years; every other mode prints the era.
std::string PrintDateText(session::Session& s, const Date& date) {
  const bool western = s.dateDisplayMode == 1;
  return text::FormatDateTime(western ? R"(yyyy"年"mm"月"dd"日")" : R"(ggee"年"mm"月"dd"日")", date);
}

// Remembers the period of the first work Head row and then sets the lent period on every row. With
// no row, the remembered period stays at its default value.
BorrowedPeriod::BorrowedPeriod(session::Session& s, const BudgetPeriod& lent) : s_(s) {
  auto& db = s_.db();
  auto st = db.prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) {
    from_ = st.getDate(0);
    to_ = st.getDate(1);
  }
  db.prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)")
      .bind(1, lent.from)
      .bind(2, lent.to)
      .run();
}

// Writes the remembered period back, after the print, on success or on an exception.
BorrowedPeriod::~BorrowedPeriod() {
  try {
    s_.db()
        .prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)")
        .bind(1, from_)
        .bind(2, to_)
        .run();
  } catch (const std::exception&) {
    // A destructor cannot report; the screen gives the period back once more when it closes.
  }
}

// Sets the work header's period itself and does not restore it; RunPrint wraps this call in a
// BorrowedPeriod for that.
statements::StatementReport PrepareBudgetPrint(session::Session& s, const BudgetPrintJob& job,
                                               const Date& today) {
  if (!s.fiscalStart) throw std::runtime_error("会計期首が設定されていません。");
  const bool next = job.layout == BudgetLayout::NextYearA;
  const BudgetPeriod period = BudgetPeriodOf(*s.fiscalStart, next);
  s.db()
      .prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)")
      .bind(1, period.from)
      .bind(2, period.to)
      .run();
  // Built before ReadRows, which reads WKTBL for this layout.
  if (job.layout == BudgetLayout::Revision) BuildRevisionTable(s, s.currentDivision, job.revision);
  const statements::StatementHeading h =
      statements::StatementHeadingOf(s, statements::Statement::Funds, today, 0, 0);
  Heading heading;
  heading.title = job.layout == BudgetLayout::Revision ? RevisionTitle(s, job.revision) : kBudgetTitle;
  heading.corporation = h.corporation;
  heading.division = h.division;
  heading.from = h.from;
  heading.to = h.to;
  if (job.printDate) heading.printDate = PrintDateText(s, *job.printDate);
  return MakeReport(job, heading, ReadRows(s, job));
}

namespace {

// Holds a print button down while it runs.
struct Busy {
  // The flag is set while the object lives and cleared when it is destroyed, including when an
  // exception leaves the scope.
  explicit Busy(bool& held) : flag(held) { flag = true; }
  ~Busy() { flag = false; }
  bool& flag;
};

// A size that cannot be read is shown and stops the print before any job is made. Any exception
// after that is shown, and the call returns false.
bool RunPrint(session::Session& s, Ask& ask, const statements::PrintSizeTexts& texts,
              const std::function<BudgetPrintJob(const statements::PrintSizes&)>& job,
              const BudgetPrintDialog::Preview& preview, const Date& today) {
  const auto sizes = statements::ReadPrintSizes(texts);
  if (const auto* message = std::get_if<std::string>(&sizes)) {
    ask.error(*message);
    return false;
  }
  try {
    const BudgetPrintJob j = job(std::get<statements::PrintSizes>(sizes));
    if (!s.fiscalStart) throw std::runtime_error("会計期首が設定されていません。");
    // The period printed is lent to the work header only while the print runs.
    BorrowedPeriod lent(s, BudgetPeriodOf(*s.fiscalStart, j.layout == BudgetLayout::NextYearA));
    preview(PrepareBudgetPrint(s, j, today));
    return true;
  } catch (const std::exception& e) {
    ask.error(e.what());
    return false;
  }
}

}  // namespace

BudgetPrintDialog::BudgetPrintDialog(session::Session& s, Ask& ask, BudgetTab preset,
                                     const RevisionSwitches& switches)
    : s_(s), ask_(ask), preset_(preset), switches_(switches) {}

void BudgetPrintDialog::show() {
  options_ = BudgetPrintOptions::Load(s_.db());
  options_.statement = preset_;
}

bool BudgetPrintDialog::print(bool buttonB, const Preview& preview, const Date& today) {
  // A hidden B button does nothing and shows no message.
  if (buttonB && !printBVisible()) return false;
  Busy busy(busy_);
  const BudgetPrintOptions& o = options_;
  // The sizes are passed as row height, name font, first page and amount font, the order
  // ReadPrintSizes takes.
  return RunPrint(
      s_, ask_, {o.rowHeight, o.nameFont, o.firstPage, o.amountFont},
      [&](const statements::PrintSizes& sizes) { return JobOf(o, buttonB, sizes, switches_); }, preview,
      today);
}

void BudgetPrintDialog::close() {
  if (!s_.restricted) options_.store(s_.db());
}

RevisionPrintDialog::RevisionPrintDialog(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

// The revision and the print date are not stored, so every show starts at revision 1 and today's
// date.
void RevisionPrintDialog::show(const Date& today) {
  options_ = RevisionPrintOptions::Load(s_.db());
  options_.revision = 1;
  options_.printDate = today;
}

bool RevisionPrintDialog::run(const Preview& preview, const Date& today) {
  Busy busy(busy_);
  const RevisionPrintOptions& o = options_;
  // Checked before the sizes, and only when the date is to be printed.
  if (o.datePrinted == 0 && !o.printDate) {
    ask_.error(kMsgPrintDate);
    return false;
  }
  return RunPrint(
      s_, ask_, {o.rowHeight, o.nameFont, o.firstPage, o.amountFont},
      [&](const statements::PrintSizes& sizes) { return JobOf(o, sizes); }, preview, today);
}

void RevisionPrintDialog::close() {
  if (!s_.restricted) options_.store(s_.db());
}

}  // namespace y5::budget
