/*
 * Prints one statement's monthly table. Options come from settings row 210, rows from the work
 * tukibetu (FlgB 1 or 2) or tukibetu2, and the layout is a landscape table of a name column,
 * twelve month columns and a total. The dialog runs the steps in order: show loads the options and
 * presets the statement. print checks the sizes, reads the Head row, builds a MonthlyPrintInput,
 * lays it out and hands it to the preview. close writes the options back.
 */
#include "totals/monthly_print.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "report/layout.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "report/table.h"
#include "session/period_format.h"
#include "store/settings_row.h"
#include "text/strings.h"
#include "totals/chart.h"

namespace y5::totals {

using store::quoteId;

namespace {

// MonthlyPrintTitle indexes this array by the MonthlyTab's underlying value, so its order follows
// the enum's.
const std::array<const char*, kMonthlyTabs> kTitles{"月 別 集 計(貸借対照表)", "月別集計(事業活動計算書)",
                                                    "月別集計(資金収支計算書)"};
constexpr const char* kAdjustmentSuffix = " 【整理伝票を除く】";
// 96 units per inch and 25.4 mm per inch make one unit about 0.2646 mm.
constexpr double kPixel = 25.4 / 96.0;  // mm per report unit
constexpr double kNameWidth = 36;       // mm

// Funds breaks out to the tukibetu2 query after the switch; so would any other value.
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

// The field order must match the values printedRows pushes: name, FlgA, M1..M12, then 月合計.
report::Fields printFields() {
  std::vector<std::string> names{"name", "FlgA"};
  for (int m = 1; m <= kMonths; ++m) names.push_back(fmt::format("M{}", m));
  names.push_back("月合計");
  return report::Fields(names);
}

// Columns are 0 name, 1 FlgA, 2 FlgE, 3 FlgG, 4 月合計, then M1..M12, so month m is column 4+m. The
// total is read from 4 but pushed last to match printFields, and it does not set anyMonth.
std::vector<report::Row> printedRows(store::Database& db, const MonthlyPrintOptions& o) {
  std::string months;
  for (int m = 1; m <= kMonths; ++m) months += fmt::format(R"(, "M{}")", m);
  auto st = db.prepare(fmt::format(R"(SELECT "科目名", "FlgA", "FlgE", "FlgG", "月合計"{} {})", months,
                                   sourceSql(o.statement)));
  std::vector<report::Row> rows;
  while (st.step()) {
    MonthlyPrintRow r{st.getText(0), st.getFlag(1), st.getFlag(2), st.getFlag(3)};
    // A blank FlgA becomes an empty value, which the shading hook passes over.
    report::Row row{text::NameAfterSlash(r.name), r.flgA ? report::Value(*r.flgA) : report::Value()};
    for (int m = 1; m <= kMonths; ++m) {
      const Money v = st.getMoney(4 + m);
      r.anyMonth = r.anyMonth || !v.isBlank();
      row.emplace_back(v);
    }
    row.emplace_back(st.getMoney(4));
    if (MonthlyRowPrinted(r, o)) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

const std::vector<std::string>& ZeroRowsItems() {
  static const std::vector<std::string> items{"印刷する", "印刷しない"};
  return items;
}
const std::vector<std::string>& RangeItems() {
  static const std::vector<std::string> items{"すべて印刷", "小科目を除く", "準大科目以上", "大科目のみ"};
  return items;
}
const std::vector<std::string>& ShadingItems() {
  static const std::vector<std::string> items{"する", "しない"};
  return items;
}

MonthlyPrintOptions MonthlyPrintOptions::Load(store::Database& db) {
  const store::SettingsRow row = store::SettingsRow::Load(db, kMonthlySettingsRow);
  MonthlyPrintOptions o;
  // A stored value outside the item list keeps the default: P2 stored as 7 against four range
  // items gives 1.
  auto index = [&](const char* field, int fallback, std::size_t items) {
    const int v = row.integer(field, fallback);
    return v >= 0 && v < static_cast<int>(items) ? v : fallback;
  };
  o.zeroRows = index("P1", o.zeroRows, ZeroRowsItems().size());
  o.range = index("P2", o.range, RangeItems().size());
  o.shading = index("P8", o.shading, ShadingItems().size());
  // An empty text keeps the default, as a blank field does.
  if (std::string t = row.text("S1", o.spacing); !t.empty()) o.spacing = std::move(t);
  if (std::string t = row.text("S2", o.fontSize); !t.empty()) o.fontSize = std::move(t);
  // A spacing that is not a whole number is kept and rejected by print instead.
  if (const auto n = text::WholeNumberText(o.spacing); n && *n > 10) o.spacing = "5";
  return o;
}

void MonthlyPrintOptions::store(store::Database& db) const {
  store::SettingsRow row = store::SettingsRow::Load(db, kMonthlySettingsRow);
  row.setInteger("P1", zeroRows);
  row.setInteger("P2", range);
  row.setInteger("P8", shading);
  row.setText("S1", spacing);
  row.setText("S2", fontSize);
  row.store(db);
}

bool MonthlyRowPrinted(const MonthlyPrintRow& r, const MonthlyPrintOptions& o) {
  // Caption rows print whatever the range, the zero-row option or the name.
  if (Is(r.flgA, "9")) return true;
  // Flags compare as text; a blank flag passes the "<>" tests.
  bool inRange = true;
  // These FlgG rows survive ranges 2 and 3 at any level.
  const bool named = Is(r.flgG, "999") || Is(r.flgG, "119") || Is(r.flgG, "120");
  switch (o.range) {
    case 1:
      inRange = !Is(r.flgE, "1") && !Is(r.flgG, "510");
      break;
    case 2:
      // Text comparison: level "3" passes against "2", level "1" does not.
      inRange = flagCompare(r.flgA, "2") >= 0 || named;
      break;
    case 3:
      inRange = flagCompare(r.flgA, "3") >= 0 || named;
      break;
    default:
      break;
  }
  // With zeroRows 1 and every month blank, a level-"3" row still prints when majorZero is 0. Load
  // leaves majorZero at 1, so only a caller can change it.
  const bool amounts = o.zeroRows == 0 || r.anyMonth || (o.majorZero == 0 && flagCompare(r.flgA, "3") >= 0);
  return amounts && inRange && !r.name.empty();
}

std::string MonthlyPrintTitle(MonthlyTab statement) {
  return kTitles[static_cast<std::size_t>(statement)];
}

report::DisplayList LayOutMonthlyPrint(store::Database& db, const MonthlyPrintInput& in) {
  const MonthlyPrintOptions& o = in.options;
  report::TableSpec t;
  t.headingRowHeight = 6;
  t.rowHeight = in.rowHeight;
  t.headingFont = report::Font{report::kMincho, 8, false};
  t.font = report::Font{report::kMincho, static_cast<double>(in.fontSize), false};
  report::TableColumn name;
  name.headings = {"科　　目"};
  name.field = "name";
  name.width = kNameWidth;
  name.fit = report::Fit::Shrink;
  t.columns.push_back(name);
  report::PageSetup page;
  page.orientation = report::Orientation::Landscape;
  page.margins = {10, in.topMargin, 10, 10};
  // The page width left after the name column is shared evenly by the 13 amount columns.
  const double width = (page.contentWidth() - kNameWidth) / (kMonths + 1);
  for (int m = 1; m <= kMonths + 1; ++m) {
    report::TableColumn col;
    const std::size_t i = static_cast<std::size_t>(m - 1);
    // Months without a caption get a blank heading.
    col.headings = {m <= kMonths ? (i < in.captions.size() ? in.captions[i] : std::string()) : "合　計"};
    col.field = m <= kMonths ? fmt::format("M{}", m) : "月合計";
    col.width = width;
    col.format = report::Format::number("#,0");
    col.align = report::Align::Right;
    col.fit = report::Fit::Shrink;
    t.columns.push_back(std::move(col));
  }
  // Thirteen amount columns share a landscape A4 page: above 8 points a nine-digit amount no
  // longer fits its column, so only the names take a larger size.
  constexpr double kAmountPoints = 8;
  const double tableWidth = page.contentWidth();

  report::Layout l;
  // The page header carries the adjustment suffix. The layout title, like the preview's file name,
  // has a space and no suffix.
  const std::string title =
      MonthlyPrintTitle(o.statement) + ModeCaption(in.mode) + (in.adjustment == 1 ? kAdjustmentSuffix : "");
  l.title = MonthlyPrintTitle(o.statement) + " " + ModeCaption(in.mode);
  l.page = page;
  report::CellStyle big;
  big.font = report::Font{report::kMincho, 14, true};
  big.align = report::Align::Center;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 9, false};
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  report::CellStyle right = small;
  right.align = report::Align::Right;
  l.pageHeader.height = 26;
  l.pageHeader.cells = {
      report::Cell::label({0, 0, tableWidth, 9}, title, big),
      report::Cell::label({0, 10, tableWidth, 5}, in.facility, centre),
      report::Cell::label({0, 17, tableWidth, 5}, in.dates, centre),
      report::Cell::label({tableWidth * 0.7, 20, tableWidth * 0.3, 5}, "- [PAGE] -", right)};
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  // Cell 0 is the name column and keeps the chosen size.
  for (std::size_t c = 1; c < l.detail.cells.size(); ++c) {
    report::Font& f = l.detail.cells[c].style.font;
    f.size = std::min(f.size, kAmountPoints);
  }
  const bool shade = o.shading == 0;
  // Level-3 rows are filled grey only while shading is 0 ("する").
  l.detail.hook = [shade](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    if (shade && level && *level == 3) {
      for (report::CellFormat& c : f.cells) c.fill = report::Color{0xE0E0E0};
    }
  };

  report::VectorRowSource rows(printFields(), printedRows(db, o));
  report::DisplayList list;
  report::RunJob({{l, rows}}, list);
  return list;
}

MonthlyPrintDialog::MonthlyPrintDialog(session::Session& s, Ask& ask, MonthlyTab statement, MonthlyMode mode,
                                       std::vector<std::string> captions)
    : s_(s), ask_(ask), preset_(statement), mode_(mode), captions_(std::move(captions)) {}

void MonthlyPrintDialog::show() {
  options_ = MonthlyPrintOptions::Load(s_.db());
  options_.statement = preset_;
}

// Release's destructor clears busy_ on every return and on a thrown exception, so printEnabled
// turns true again.
bool MonthlyPrintDialog::print(const Preview& preview) {
  busy_ = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  const auto spacing = text::WholeNumberText(options_.spacing),
             font = text::WholeNumberText(options_.fontSize);
  // A spacing of "0" or "abc", or a font size of "0", warns and prints nothing.
  if (!spacing || !font || *spacing < 1 || *font < 1) {
    ask_.warn(kMsgPrintSizes);
    return false;
  }
  try {
    auto& db = s_.db();
    // Without a Head row the facility and date caption stay empty.
    auto st = db.prepare(R"(SELECT "施設名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
    MonthlyPrintInput in;
    std::optional<Date> from, to;
    if (st.step()) {
      in.facility = st.getText(0);
      from = st.getDate(1);
      to = st.getDate(2);
    }
    using session::FormatPeriodDate;
    using session::PeriodDateKind;
    if (to) {
      // The balance sheet shows the end date only. The others show start, a full-width space and
      // end, dropping the start when it is missing.
      in.dates = options_.statement == MonthlyTab::BalanceSheet
                     ? FormatPeriodDate(s_, PeriodDateKind::Plain, *to)
                     : (from ? FormatPeriodDate(s_, PeriodDateKind::Start, *from) + "　" : std::string()) +
                           FormatPeriodDate(s_, PeriodDateKind::End, *to);
    }
    in.options = options_;
    in.mode = mode_;
    in.adjustment = s_.adjustmentOption;
    in.captions = captions_;
    const auto margin = text::WholeNumberText(options_.topMargin);
    // A top margin that is not a whole number falls back to 10 mm.
    in.topMargin = margin ? *margin : 10;
    // The band height in whole report units, as the row spacing in millimetres gives it.
    in.rowHeight = std::trunc(*spacing * 3.7795) * kPixel;
    in.fontSize = *font;
    preview(LayOutMonthlyPrint(db, in), MonthlyPrintTitle(options_.statement) + " " + ModeCaption(mode_));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

void MonthlyPrintDialog::close() {
  if (!s_.restricted) options_.store(s_.db());
}

}  // namespace y5::totals
