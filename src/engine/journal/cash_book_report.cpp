/*
 * Builds the printable cash book for the book's account, period and division. Each non-empty book
 * row becomes one six-field row. Those rows feed a six-column table on A4 portrait, under a page
 * header that holds the title, account, period, division and page counter. A summary band of four
 * label and amount pairs follows the last row. The names given to `Fields` must match each
 * column's `field`, and the values pushed for a row must follow the same order; `LayOut` then
 * pages the `VectorRowSource` through the layout.
 */
#include <fmt/format.h>

#include "journal/cash_book.h"
#include "journal/messages.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "report/table.h"
#include "text/era_date.h"
#include "text/number_format.h"

namespace y5::journal {

using namespace report;

namespace {

// Every column gets a single heading line and shrinks its text to fit the width; alignment
// defaults to left and the format to none.
TableColumn column(std::string heading, std::string field, double width,
                   report::Align align = report::Align::Left, Format format = {}) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  c.align = align;
  c.fit = Fit::Shrink;
  c.format = std::move(format);
  return c;
}

// Date display mode 0 picks the first pattern; any other mode picks the four-digit `yyyy` pattern.
std::string dateText(session::Session& s, const Date& d) {
  return text::FormatDateTime(
      s.dateDisplayMode == 0 ? "ggee\"年\"mm\"月\"dd\"日\"" : "yyyy\"年\"mm\"月\"dd\"日\"", d);
}

// A blank amount gives an empty value, so the cell stays empty instead of showing 0; any other
// amount is reduced to whole yen.
report::Value amount(const Money& m) {
  if (m.isBlank()) return {};
  return m.wholeYen();
}

}  // namespace

// "現預金入力": the book's rows under the account, period and division, the balances at the foot.
report::DisplayList CashBookReport(Tinput4& book) {
  session::Session& s = book.session();
  Fields fields({"伝票番号", "日付", "相手科目", "摘要名", "入金", "出金"});
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(book.rowCount()));
  book.forEachRow([&](const BookRow& b) {
    // Empty book rows are skipped and never reach the table.
    if (b.empty()) return;
    const CashBookRow& r = b.row;
    std::string counter = b.counterName;
    if (!b.counterSubName.empty()) counter += " " + b.counterSubName;
    std::string desc = r.desc1;
    // The second description is joined with a space only when the first is non-empty, so an empty
    // first and "X" give "X", not " X".
    if (!r.desc2.empty()) desc += (desc.empty() ? "" : " ") + r.desc2;
    rows.push_back({fmt::format("{}-{}", r.number, r.line), r.date ? r.date->iso() : std::string(), counter,
                    desc, amount(r.receipt), amount(r.payment)});
  });

  TableSpec t;
  const Format money = Format::number("#,#");
  t.columns = {column("伝票番号", "伝票番号", 22, report::Align::Center),
               column("日付", "日付", 22, report::Align::Center),
               column("相手科目", "相手科目", 40),
               column("摘要名", "摘要名", 56),
               column("入金", "入金", 25, report::Align::Right, money),
               column("出金", "出金", 25, report::Align::Right, money)};
  t.rowHeight = 6;
  t.headingRowHeight = 6;
  t.font = Font{kMincho, 9, false};
  t.headingFont = Font{kGothic, 9, false};

  Layout l;
  l.title = msg::kBookReportTitle;
  l.page.paper = Paper::A4;
  l.page.orientation = Orientation::Portrait;
  l.page.margins = {12, 12, 12, 12};
  // Header cells are placed as fractions of the content width and overlap. The account spans 0 to
  // 0.45w, the centred period 0.3w to 0.75w, and the right-aligned division and page counter 0.7w
  // to w.
  const double w = l.page.contentWidth();
  report::CellStyle title;
  title.font = Font{kGothic, 16, true};
  title.align = report::Align::Center;
  title.underline = true;
  report::CellStyle small;
  small.font = Font{kMincho, 10, false};
  report::CellStyle right = small;
  right.align = report::Align::Right;
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  std::string accountLine = book.accountName();
  if (!book.subAccountName().empty()) accountLine += "    " + book.subAccountName();
  l.pageHeader.height = 26;
  l.pageHeader.cells = {
      Cell::label({0, 0, w, 10}, msg::kBookReportTitle, title),
      Cell::label({0, 13, w * 0.45, 6}, accountLine, small),
      Cell::label({w * 0.3, 13, w * 0.45, 6}, dateText(s, book.from()) + "～" + dateText(s, book.to()),
                  centre),
      Cell::label({w * 0.7, 13, w * 0.3, 6}, book.divisionName(), right),
      Cell::label({w * 0.7, 19, w * 0.3, 6}, "[PAGE] / [TOTALPAGES] 頁", right),
  };
  l.columnHeader = TableHeader(t);
  l.detail = TableDetail(t);

  // The balances under the last row: label and amount side by side, four pairs.
  const BookBalances& b = book.balances();
  report::CellStyle label = small;
  label.frame = kAllSides;
  label.align = report::Align::Center;
  report::CellStyle figure = small;
  figure.frame = kAllSides;
  figure.align = report::Align::Right;
  // Each quarter of the width holds one pair: the label takes 40% and the figure the other 60%.
  // With w = 180, pair = 45, so the label is 18 wide and the figure 27 wide starting at x + 18.
  const double pair = w / 4;
  const std::pair<const char*, Money> totals[] = {
      {"繰越金", b.broughtForward}, {"収入合計", b.receipts}, {"支出合計", b.payments}, {"残高", b.balance}};
  l.summary.height = 12;
  for (std::size_t i = 0; i < 4; ++i) {
    const double x = pair * static_cast<double>(i);
    l.summary.cells.push_back(Cell::label({x, 4, pair * 0.4, 7}, totals[i].first, label));
    l.summary.cells.push_back(Cell::label({x + pair * 0.4, 4, pair * 0.6, 7},
                                          text::FormatN(Money::yen(totals[i].second.wholeYen())), figure));
  }
  // The collected rows are moved into the source, so `rows` is not used after this line.
  VectorRowSource source(fields, std::move(rows));
  return LayOut(l, source);
}

}  // namespace y5::journal
