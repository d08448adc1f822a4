/*
 * Builds three printable reports from the stored wage figures: the wage list grouped by workplace,
 * one wage statement per paid person and workplace, and one bonus slip per person. Each builder
 * fills a WageReport with field names, rows taken from ReadPersons in the same order as those
 * names, and a layout of bands and cells measured in millimetres. The corporation's name, address
 * and telephone for the headers come from the work folder's Head. layOut then hands the rows and
 * the layout to the report runner.
 */
#include "wages/wage_prints.h"

#include <fmt/format.h>

#include <algorithm>

#include "report/report_runner.h"
#include "text/era_date.h"
#include "text/number_format.h"

namespace y5::wages {

using report::Align;
using report::Cell;
using report::CellStyle;
using report::RectMm;

namespace {

constexpr const char* kAmountMask = "#,###";
constexpr const char* kHoursMask = "#,0.####";

// Every cell style in these reports uses the Mincho font; only the size, alignment and weight
// vary.
CellStyle styleOf(double size, Align align = Align::Left, bool bold = false) {
  CellStyle c;
  c.font = report::Font{report::kMincho, size, bold};
  c.align = align;
  return c;
}

// The cell is taken by value and returned with a frame on all sides, so it can wrap a Cell::label
// or Cell::value call inline.
Cell framed(Cell c) {
  c.style.frame = report::kAllSides;
  return c;
}

// The corporation as the display header carries it.
struct Corporation {
  std::string name, address, telephone;
};

// The first Head row by rowid is used. With no row, all three strings stay empty and the header
// labels print blank.
Corporation corporationOf(session::Session& s) {
  Corporation c;
  auto st = s.db().prepare(R"(SELECT "法人名", "住所", "電話" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) c = {st.getText(0), st.getText(1), st.getText(2)};
  return c;
}

// The calculation box shows a 0 as "0".
std::string amountText(Money m) {
  // The list's amount columns use kAmountMask instead.
  return text::FormatFloat("#,0", m);
}

// The person's key: a statement per person and workplace.
std::string personKey(const Person& p) {
  // For example, ID 12 at workplace 3 gives "12|3". A person who works at two workplaces therefore
  // gets two statements. Their rows are already adjacent because ReadPersons orders by ID and then
  // bumon2.
  return fmt::format("{}|{}", p.id, p.workplace);
}

}  // namespace

report::DisplayList WageReport::layOut() const {
  // The row source pairs each row's values with fields by position.
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

std::string MonthText(const WagePeriod& p) {
  return fmt::format("{}年{}月", p.from.year(), p.from.month());
}

WageReport MakeWageList(session::Session& s, const WagePeriod& p) {
  WageReport r;
  r.fields = report::Fields({"group", "groupText", "id", "name", "rate", "hours", "wage", "allowance",
                             "payTotal", "savings", "other", "deductions", "net"});
  // Grouped by workplace: each workplace's people together, in ID order within it.
  std::vector<Person> persons = ReadPersons(s, p);
  // ReadPersons returns rows in ID order. The stable sort by workplace keeps that order within
  // each workplace, so the "group" field changes only at workplace boundaries, which the group
  // band needs.
  std::stable_sort(persons.begin(), persons.end(),
                   [](const Person& a, const Person& b) { return a.workplace < b.workplace; });
  for (const Person& x : persons) {
    r.rows.push_back({x.workplace, x.workplaceName, x.id, x.name, x.rate, x.hours, x.wage, x.allowance,
                      x.payTotal, x.savings, x.otherDeduction, x.deductions, x.net});
  }
  const Corporation corp = corporationOf(s);
  // Without a CCalc row, the calculation box shows a default Calculation.
  const Calculation calc = ReadCalculation(s, p).value_or(Calculation{});

  report::Layout& l = r.layout;
  l.title = "賃金一覧表";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {10, 12, 10, 12};
  const double w = l.page.contentWidth();
  const CellStyle centre = styleOf(9, Align::Center), right = styleOf(9, Align::Right), plain = styleOf(9);
  l.pageHeader.height = 22;
  // The corporation name and the unit label share the same line, one aligned left and the other
  // aligned right.
  l.pageHeader.cells = {Cell::label({0, 0, w, 9}, "賃　金　一　覧　表", styleOf(15, Align::Center, true)),
                        Cell::label({0, 11, w, 5}, MonthText(p), styleOf(10, Align::Center)),
                        Cell::label({0, 16, w, 5}, corp.name, styleOf(9)),
                        Cell::label({0, 16, w, 5}, "（単位：円）", styleOf(9, Align::Right))};

  struct Column {
    const char* head1;
    const char* head2;
    double width;
    const char* top;     // field on the first line
    const char* bottom;  // field on the second line (or none)
  };
  // The name column is 44 mm wide and the rate/hours column 20 mm; the other seven columns share
  // what is left equally. For example, with a content width of 186 mm, each gets (186 − 64) / 7 ≈
  // 17.4 mm.
  const double first = 44, other = (w - first - 20) / 7;
  const Column cols[] = {
      {"氏名　部門", "", first, "id", "name"},      {"時給単価", "時間", 20, "rate", "hours"},
      {"賃金", "", other, "wage", nullptr},         {"その他手当", "", other, "allowance", nullptr},
      {"支給額計", "", other, "payTotal", nullptr}, {"積立金", "", other, "savings", nullptr},
      {"その他控除", "", other, "other", nullptr},  {"控除額計", "", other, "deductions", nullptr},
      {"差引支給額", "", other, "net", nullptr}};
  const double lineH = 5;
  l.columnHeader.height = 2 * lineH;
  const report::Format amount = report::Format::number(kAmountMask),
                       hours = report::Format::number(kHoursMask);
  double x = 0;
  for (const Column& c : cols) {
    // A second heading splits the header into two framed cells, one per line. Otherwise a single
    // cell spans both lines.
    if (*c.head2) {
      l.columnHeader.cells.push_back(framed(Cell::label({x, 0, c.width, lineH}, c.head1, centre)));
      l.columnHeader.cells.push_back(framed(Cell::label({x, lineH, c.width, lineH}, c.head2, centre)));
    } else {
      l.columnHeader.cells.push_back(framed(Cell::label({x, 0, c.width, 2 * lineH}, c.head1, centre)));
    }
    // Only the ID/name column is printed left-aligned and without a number format.
    const bool text = std::string_view(c.top) == "id";
    // Two-line columns get two unframed values inset by 1 mm, plus one empty framed label that
    // draws a single border around both.
    if (c.bottom) {
      l.detail.cells.push_back(Cell::value({x + 1, 0, c.width - 2, lineH}, c.top,
                                           text ? report::Format{} : amount, text ? plain : right));
      l.detail.cells.push_back(Cell::value({x + 1, lineH, c.width - 2, lineH}, c.bottom,
                                           text ? report::Format{} : hours, text ? plain : right));
      l.detail.cells.push_back(framed(Cell::label({x, 0, c.width, 2 * lineH}, "", plain)));
    } else {
      l.detail.cells.push_back(framed(Cell::value({x, 0, c.width, 2 * lineH}, c.top, amount, right)));
    }
    x += c.width;
  }
  l.detail.height = 2 * lineH;

  // Sums of the amount columns, per workplace and for the whole list.
  auto sums = [&](report::Band& band, const std::string& label) {
    band.height = 2 * lineH;
    double sx = 0;
    for (const Column& c : cols) {
      const RectMm box{sx, 0, c.width, 2 * lineH};
      if (std::string_view(c.top) == "id") {
        band.cells.push_back(framed(Cell::label(box, label, centre)));
      } else if (c.bottom) {
        band.cells.push_back(framed(Cell::label(box, "", plain)));
        band.cells.push_back(Cell::sum({sx + 1, lineH, c.width - 2, lineH}, c.bottom, hours, right));
      } else {
        band.cells.push_back(framed(Cell::sum(box, c.top, amount, right)));
      }
      sx += c.width;
    }
  };
  // The group breaks on the workplace code, prints the workplace name as its header, repeats that
  // header on each new page and closes with a subtotal footer.
  report::Group g;
  g.field = "group";
  g.header.height = 7;
  g.header.cells = {Cell::value({0, 1, w, 5}, "groupText", {}, styleOf(10, Align::Left, true))};
  g.repeatHeader = true;
  sums(g.footer, "小　　計");
  l.groups.push_back(std::move(g));
  sums(l.summary, "合　　計");

  // The calculation box below the total.
  const double top = 2 * lineH + 6, boxH = 6, labelW = 24, valueW = 34;
  // The row with the empty label shows the cut rate directly under the computed rate.
  const struct {
    const char* label;
    std::string value;
  } box[] = {
      {"収入", amountText(calc.income)},
      {"支出", amountText(calc.expense)},
      {"差額", amountText(calc.surplus)},
      {"開所日数", text::FormatFloat(kHoursMask, calc.daysOpen)},
      {"総時間", text::FormatFloat(kHoursMask, calc.hours)},
      {"時給", text::FormatFloat("#,0.0000", calc.computedRate)},
      {"", amountText(calc.cutRate)},
      {"調整額", text::FormatFloat("#,0", calc.adjustment)},
      {"調整後時給", amountText(calc.paidRate)},
  };
  double by = top;
  for (const auto& b : box) {
    l.summary.cells.push_back(framed(Cell::label({0, by, labelW, boxH}, b.label, centre)));
    l.summary.cells.push_back(framed(Cell::label({labelW, by, valueW, boxH}, b.value, right)));
    by += boxH;
  }
  // The summary's height grows to hold the box plus 2 mm.
  l.summary.height = by + 2;
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "- [PAGE] -", styleOf(9, Align::Center))};
  return r;
}

// With paidOnly set, persons whose net pay is 0 or blank get no statement.
WageReport MakeWageStatements(session::Session& s, const WagePeriod& p) {
  WageReport r;
  r.fields = report::Fields({"key", "id", "name", "workplace", "rate", "hours", "wage", "allowance",
                             "payTotal", "savings", "other", "deductions", "net"});
  for (const Person& x : ReadPersons(s, p, true)) {
    r.rows.push_back({personKey(x), x.id, x.name, x.workplaceName, x.rate, x.hours, x.wage, x.allowance,
                      x.payTotal, x.savings, x.otherDeduction, x.deductions, x.net});
  }
  const Corporation corp = corporationOf(s);
  report::Layout& l = r.layout;
  l.title = "賃金明細書";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {20, 20, 20, 20};
  const double w = l.page.contentWidth();
  const CellStyle centre = styleOf(11, Align::Center), right = styleOf(11, Align::Right), plain = styleOf(11);
  // Each person/workplace key starts a new page, and the detail band draws the whole statement for
  // that key.
  report::Group g;
  g.field = "key";
  g.newPage = true;
  l.groups.push_back(std::move(g));

  report::Band& d = l.detail;
  d.cells = {
      Cell::label({0, 0, w, 10}, "賃　金　明　細　書", styleOf(18, Align::Center, true)),
      Cell::label({0, 14, w, 6}, MonthText(p) + "分", styleOf(12, Align::Center)),
      Cell::label({w - 80, 24, 80, 6}, corp.name, styleOf(11)),
      Cell::label({w - 80, 30, 80, 5}, corp.address, styleOf(9)),
      Cell::label({w - 80, 35, 80, 5}, corp.telephone.empty() ? "" : "TEL " + corp.telephone, styleOf(9)),
      Cell::label({0, 26, 14, 7}, "ID", plain),
      Cell::value({14, 26, 20, 7}, "id", {}, plain),
      Cell::value({0, 34, 70, 8}, "name", {}, styleOf(14)),
      Cell::label({70, 34, 10, 8}, "様", styleOf(12)),
      Cell::value({0, 43, 80, 6}, "workplace", {}, plain)};
  // left centres the 100 mm two-column table within the content width.
  const double rowH = 9, labelW = 50, valueW = 50, left = (w - labelW - valueW) / 2;
  const report::Format amount = report::Format::number(kAmountMask),
                       hours = report::Format::number(kHoursMask);
  const struct {
    const char* label;
    const char* field;
    bool isHours;
  } lines[] = {
      {"時給単価", "rate", false},        {"時間", "hours", true},           {"賃金", "wage", false},
      {"その他手当", "allowance", false}, {"支給額計", "payTotal", false},   {"積立金", "savings", false},
      {"その他控除", "other", false},     {"控除額計", "deductions", false}, {"差引支給額", "net", false}};
  // The table starts below the workplace line, which ends at 49 mm. Nine 9 mm rows make the band
  // 139 mm high.
  double y = 58;
  for (const auto& ln : lines) {
    d.cells.push_back(framed(Cell::label({left, y, labelW, rowH}, ln.label, centre)));
    d.cells.push_back(
        framed(Cell::value({left + labelW, y, valueW, rowH}, ln.field, ln.isHours ? hours : amount, right)));
    y += rowH;
  }
  d.height = y;
  return r;
}

// Every person row of the period is included, even where the bonus is 0.
WageReport MakeBonusStatements(session::Session& s, const WagePeriod& p) {
  WageReport r;
  r.fields = report::Fields({"person", "workplace", "amount"});
  for (const Person& x : ReadPersons(s, p)) {
    // The bonus ledger keeps the bonus in the hours field.
    r.rows.push_back({fmt::format("{}  {}", x.id, x.name), x.workplaceName, x.hours});
  }
  const Corporation corp = corporationOf(s);
  report::Layout& l = r.layout;
  l.title = "賞与明細票";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {15, 15, 15, 15};
  const double w = l.page.contentWidth();
  const CellStyle plain = styleOf(11), right = styleOf(12, Align::Right), centre = styleOf(11, Align::Center);
  // The slip's date is the period's start date.
  const std::string date = text::FormatDateTime("yyyy年m月d日", p.from);
  report::Band& d = l.detail;
  const double boxW = w, boxH = 58;
  d.cells = {
      framed(Cell::label({0, 0, boxW, boxH}, "", plain)),
      Cell::label({0, 3, boxW, 8}, "賞与明細票", styleOf(15, Align::Center, true)),
      Cell::label({5, 13, 60, 6}, "日付　" + date, plain),
      Cell::label({boxW - 85, 13, 80, 6}, corp.name, plain),
      Cell::label({boxW - 85, 19, 80, 5}, corp.address, styleOf(9)),
      Cell::label({boxW - 85, 24, 80, 5}, corp.telephone.empty() ? "" : "TEL " + corp.telephone, styleOf(9)),
      Cell::value({5, 22, 90, 7}, "person", {}, styleOf(13)),
      Cell::value({5, 30, 90, 6}, "workplace", {}, plain),
      framed(Cell::label({boxW / 2 - 40, 40, 35, 10}, "賞与額", centre)),
      framed(Cell::value({boxW / 2 - 5, 40, 50, 10}, "amount", report::Format::number(kAmountMask), right))};
  // The band is 8 mm taller than the framed box, leaving a gap between consecutive slips.
  d.height = boxH + 8;
  return r;
}

}  // namespace y5::wages
