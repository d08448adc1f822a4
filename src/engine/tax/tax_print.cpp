/*
 * Builds the printable tax reports, each a TaxReport that pairs a Layout with a RowSource; layOut
 * renders the two together. The list reports stream rows from the work tables through one shared
 * prepared statement, which rewinds whenever the report asks for row 0. The worksheet and the
 * simplified summary build their rows in memory. HeadingOf fills every page header with the
 * corporation, the division and the formatted period dates. SimplifiedReport replaces the
 * corporation and division with the first row of the work header.
 */
#include "tax/tax_print.h"

#include <fmt/format.h>

#include <variant>

#include "report/report_runner.h"
#include "report/table.h"
#include "session/period_format.h"
#include "tax/simplified.h"
#include "tax/tax_tables.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"

namespace y5::tax {

using namespace report;
using report::Align;
using report::CellStyle;

TaxPrintHeading HeadingOf(session::Session& s) {
  TaxPrintHeading h{s.corporationName, s.currentDivisionName, {}, {}};
  const totals::StoredPeriod p = totals::ReadStoredPeriod(s.db());
  // Either stored date may be absent; that side of the heading then stays an empty string.
  if (p.from) h.from = session::FormatPeriodDate(s, session::PeriodDateKind::Start, *p.from);
  if (p.to) h.to = session::FormatPeriodDate(s, session::PeriodDateKind::End, *p.to);
  return h;
}

DisplayList TaxReport::layOut() const {
  return LayOut(layout, *rows);
}

namespace {

// Converts one stored cell. Integers and doubles become Money for amount columns and plain numbers
// otherwise. Text passes through, and any other value, such as NULL, becomes an empty report
// value.
report::Value reportValue(const store::Value& v, bool amount) {
  if (const auto* i = std::get_if<std::int64_t>(&v))
    return amount ? report::Value(Money::yen(*i)) : report::Value(*i);
  if (const auto* d = std::get_if<double>(&v))
    return amount ? report::Value(Money::fromDouble(*d)) : report::Value(*d);
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  return {};
}

// Only amount columns get the "#,#" format, right alignment and a total. listReport also reads the
// sum flag to decide which cells to convert to Money.
TableColumn column(std::string heading, std::string field, double width, bool amount = false) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  if (amount) {
    c.format = Format::number("#,#");
    c.align = Align::Right;
    c.sum = true;
  }
  return c;
}

// Title box, corporation and division on the left, the period on the right; "page / pages" below.
Layout pageLayout(const std::string& title, const TaxPrintHeading& h, Orientation orientation) {
  Layout l;
  l.title = title;
  l.page.paper = Paper::A4;
  l.page.orientation = orientation;
  l.page.margins = {12, 12, 12, 12};
  // Header cells are placed as fractions of the content width, so the same header fits either
  // orientation. The title takes the middle 40 %, the names the left 60 % and the dates the right
  // 40 %.
  const double w = l.page.contentWidth();
  CellStyle titleStyle;
  titleStyle.font = Font{kGothic, 14, true};
  titleStyle.align = Align::Center;
  titleStyle.frame = kAllSides;
  CellStyle small;
  small.font = Font{kMincho, 9, false};
  CellStyle right = small;
  right.align = Align::Right;
  l.pageHeader.height = 24;
  l.pageHeader.cells = {Cell::label({w * 0.3, 0, w * 0.4, 10}, title, titleStyle),
                        Cell::label({0, 13, w * 0.6, 5}, h.corporation, small),
                        Cell::label({0, 18, w * 0.6, 5}, h.division, small),
                        Cell::label({w * 0.6, 13, w * 0.4, 5}, h.from, right),
                        Cell::label({w * 0.6, 18, w * 0.4, 5}, h.to, right)};
  CellStyle page = small;
  page.align = Align::Center;
  l.pageFooter.height = 7;
  l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "[PAGE] / [TOTALPAGES]", page)};
  return l;
}

TableSpec tableOf(std::vector<TableColumn> columns) {
  TableSpec t;
  t.columns = std::move(columns);
  t.rowHeight = 5.5;
  t.font = t.headingFont = Font{kMincho, 8, false};
  return t;
}

// A list report over a work table, its rows read a page at a time as the report asks for them.
TaxReport listReport(session::Session& s, const std::string& title, const std::string& table,
                     const std::string& order, const TableSpec& shape) {
  // names and amounts stay index-aligned with the SELECT list, so statement column i is converted
  // with amounts[i].
  std::vector<std::string> names;
  std::vector<bool> amounts;
  std::string select;
  for (const TableColumn& c : shape.columns) {
    names.push_back(c.field);
    amounts.push_back(c.sum);
    // The empty column of the tally prints nothing.
    select +=
        (select.empty() ? "" : ", ") + (c.field == "yobi" ? std::string("NULL") : store::quoteId(c.field));
  }
  // The statement is held by a shared_ptr captured in the row generator, so it lives as long as
  // the report's row source. The order text is inserted verbatim into the SQL and must be a valid
  // ORDER BY list.
  auto st = std::make_shared<store::Statement>(s.db().prepare(
      fmt::format(R"(SELECT {} FROM "work".{} ORDER BY {})", select, store::quoteId(table), order)));
  TaxReport r;
  r.layout = pageLayout(title, HeadingOf(s), Orientation::Landscape);
  r.layout.columnHeader = TableHeader(shape);
  r.layout.detail = TableDetail(shape);
  r.layout.summary = TableTotals(shape, "合　　計");
  r.rows = std::make_unique<GeneratedRowSource>(Fields(names), [st, amounts](std::size_t index, Row& row) {
    // Index 0 rewinds the statement. A second layout of the same report therefore starts again
    // from the first row instead of finding the statement exhausted.
    if (index == 0) st->reset();
    // The first failed step ends the rows; each row is rebuilt from scratch so no values carry
    // over from the previous one.
    if (!st->step()) return false;
    row.clear();
    for (int i = 0; i < st->columnCount(); ++i)
      row.push_back(reportValue(st->value(i), amounts[static_cast<std::size_t>(i)]));
    return true;
  });
  return r;
}

std::string yen(Money m, int width) {
  return text::FormatN(m.orZero(), width) + "円";
}

// For example, a ratio of 9523 becomes 952300 units, which is 95.23 yen at 10000 units per yen, so
// it prints as 95.23.
std::string ratioLine(std::int64_t ratio, Money numerator, Money denominator) {
  // ratio × 100 with two decimals: the ratio is exact in 1/10000, so as yen it is ratio / 100.
  return fmt::format("{} = {} / {} * 100", text::FormatN(Money::fromUnits(ratio * 100), 10, 2),
                     text::FormatN(numerator.orZero(), 15), text::FormatN(denominator.orZero(), 15));
}

}  // namespace

// Flattens the worksheet into captions and preformatted values for the calculation print. The a/b
// split lines are always emitted; lump-sum allocation leaves their values empty, so the print has
// the same lines under either allocation.
std::vector<WorksheetLine> WorksheetLines(const Worksheet& w, Allocation allocation) {
  const bool b = allocation == Allocation::Individual;
  const char* way = b ? "（個別対応）" : "（一括比例）";
  std::vector<WorksheetLine> l;
  auto section = [&](const char* caption) { l.push_back({caption, "", true}); };
  auto line = [&](std::string caption, std::string value) {
    l.push_back({std::move(caption), std::move(value), false});
  };
  section("売上及び特定収入等");
  line("(0) 非課税売上", yen(w.s0, 15));
  line("(1) 課税売上", yen(w.s1, 15));
  line("", "(1b)" + text::FormatN(w.s1b.orZero(), 15) + "円(税抜)");
  line("(2) 課税個別対応", yen(w.s2, 15));
  line("(3) 使途特定収入", yen(w.s3, 15));
  line("(4) 使途不特定収入", yen(w.s4, 15));
  section("仕　　入");
  line("(5) 課税仕入", yen(w.s5, 15));
  line("(6) 課税個別対応", yen(w.s6, 15));
  section("課税売上割合・特定収入割合・調整割合");
  line("課税売上割合(X) ", ratioLine(w.x, w.xNumerator, w.xDenominator));
  // Each uncaptioned line under a ratio names the numbered boxes that make up its numerator and
  // denominator. The fixed widths right-align those names beneath the figures from ratioLine.
  line("", fmt::format("{:>25}   {:>15}", "(1b)", "(0+1b)"));
  line("特定収入割合(Y) ", ratioLine(w.y, w.yNumerator, w.yDenominator));
  line("", fmt::format("{:>25}   {:>15}", "(2+3+4)", "(0+1b+2+3+4)"));
  line("調整割合(Z) ", ratioLine(w.z, w.zNumerator, w.zDenominator));
  line("", fmt::format("{:>25}   {:>15}", "(4)", "(0+1b+4)"));
  section("課税売上割合が95％未満の場合の選択");
  line(b ? kMethodB : kMethodA, "");
  section("納税額の計算");
  line("課税標準額(1000未満切捨て)", yen(w.base, 20));
  line("①課税売上に係る税額", yen(w.c1, 20));
  line(fmt::format("②通常の控除仕入税額{}", way), yen(w.c2, 20));
  line("　②a 課税割合での配分の部分", b ? yen(w.c2a, 20) : "");
  line("　②b 個別対応の部分", b ? yen(w.c2b, 20) : "");
  line(fmt::format("③使途特定の特定収入に係る仕入税額{}", way), yen(w.c3, 20));
  line("　③a 課税割合での配分の部分", b ? yen(w.c3a, 20) : "");
  line("　③b 個別対応の部分", b ? yen(w.c3b, 20) : "");
  line("④使途不特定の特定収入に係る仕入税額（調整割合）", yen(w.c4, 20));
  line("⑤控除仕入税額　②-③-④", yen(w.c5, 20));
  section("納税額");
  line("⑥　消費税額①-⑤　100未満切捨て", yen(w.c6, 20));
  line("⑦　地方消費税　⑥", yen(w.c7, 20));
  line("⑧　消費税合計額　　⑥+⑦", yen(w.c8, 20));
  // The rate breakdown section is added only when the worksheet has rate groups; BreakdownCaption
  // indents each caption with a full-width space.
  if (!w.groups.empty()) {
    section("税率別内訳");
    for (const BreakdownLine& g : RateBreakdown(w)) line(BreakdownCaption(g, "　"), yen(g.value, 20));
  }
  return l;
}

// Both tally tabs print the same report over the whole tally table, income and expense accounts
// together. The calculation tab breaks out of the switch and gets the in-memory worksheet report
// below.
TaxReport TabReport(session::Session& s, Tab tab, const Worksheet& w, Allocation allocation) {
  switch (tab) {
    case Tab::Income:
    case Tab::Expense:
      // Credit-natured accounts first, then by code.
      return listReport(s, kTallyTitle, kTallyTable, R"("flgC" DESC, "code", "zeiritu", "koujo" DESC)",
                        tableOf({column("科目名", "kamoku", 48), column("コード", "code", 14),
                                 column("税率", "zeiritu", 12), column("控除割合", "koujo", 10),
                                 column("決済金額", "kin", 24, true), column("非課税", "kin0", 22, true),
                                 column("課税", "kin1", 22, true), column("課税個別対応", "kin2", 22, true),
                                 column("使途特定", "kin3", 22, true), column("使途不特定", "kin4", 22, true),
                                 column("旧課税", "kin11", 22, true), column("予　備", "yobi", 17)}));
    // Detail 1 is ordered by code, voucher number and SNo. Its amount columns are summed in the
    // report totals; the summary text is not.
    case Tab::Detail1:
      return listReport(s, kDetail1Title, kDetail1Table, R"("code", "denpyoNo", "SNo")",
                        tableOf({column("科目名", "kamoku", 40), column("伝票番号", "denpyoNo", 18),
                                 column("税率", "zeiritu", 10), column("控除割合", "koujo", 10),
                                 column("決済金額", "kin", 22, true), column("非課税", "kin0", 20, true),
                                 column("課税", "kin1", 20, true), column("課税個別対応", "kin2", 20, true),
                                 column("使途特定", "kin3", 20, true), column("使途不特定", "kin4", 20, true),
                                 column("摘要名", "tekiyo", 53), column("旧課税", "kin11", 20, true)}));
    // Detail 2 reuses kin1..kin5 under different headings than the tally; its rows are ordered by
    // code, date and SNo.
    case Tab::Detail2:
      return listReport(s, kDetail2Title, kDetail2Table, R"("code", "hizuke", "SNo")",
                        tableOf({column("科目名", "kamoku", 40), column("日付", "hizuke", 20),
                                 column("科目コード", "code", 16), column("税率", "zeiritu", 10),
                                 column("控除割合", "koujo", 10), column("課税対象外", "kin1", 22, true),
                                 column("課 税", "kin2", 22, true), column("旧課税", "kin5", 22, true),
                                 column("仮払消費税", "kin3", 22, true),
                                 column("仮受消費税", "kin4", 22, true), column("摘要名", "tekiyo", 55)}));
    case Tab::Calculation:
      break;
  }
  // The calculation report is portrait, with one two-cell detail band per worksheet line: the
  // caption in the first 96 units after a 4-unit indent, the value across the rest.
  TaxReport r;
  r.layout = pageLayout(kWorksheetTitle, HeadingOf(s), Orientation::Portrait);
  const double width = r.layout.page.contentWidth();
  CellStyle text;
  text.font = Font{kGothic, 9.5, false};
  CellStyle value = text;
  value.align = Align::Left;
  r.layout.detail.height = 6.5;
  r.layout.detail.cells = {Cell::value({4, 0, 96, 6.5}, "caption", {}, text),
                           Cell::value({100, 0, width - 100, 6.5}, "value", {}, value)};
  // Section rows carry 1 in their third field and are shaded, with the caption in bold. A missing
  // or non-integer flag leaves the row plain.
  r.layout.detail.hook = [](const BandContext& ctx, BandFormat& f) {
    const auto* section = std::get_if<std::int64_t>(&ctx.value("section"));
    if (section && *section) {
      f.shade = kLightGrey;
      f.cells.at(0).font = Font{kGothic, 10, true};
    }
  };
  std::vector<Row> rows;
  for (const WorksheetLine& l : WorksheetLines(w, allocation)) {
    rows.push_back({l.caption, l.value, static_cast<std::int64_t>(l.section ? 1 : 0)});
  }
  r.rows = std::make_unique<VectorRowSource>(Fields({"caption", "value", "section"}), std::move(rows));
  return r;
}

// Maps a stored category code to its printed label. For example, "3" gives the 70 % label and "27"
// gives kReduced[2], the reduced-rate 70 % label. Codes such as "7" or "31" are returned as
// stored.
std::string ClassLabel(const std::string& category) {
  static const char* const kLabels[] = {"非課税",     "仕入率90％", "仕入率80％", "仕入率70％",
                                        "仕入率60％", "仕入率50％", "仕入率40％"};
  if (category.size() == 1 && category[0] >= '0' && category[0] <= '6') return kLabels[category[0] - '0'];
  // The classes at the reduced rate, 25..30 for classes 1..6.
  static const char* const kReduced[] = {"軽減90％", "軽減80％", "軽減70％",
                                         "軽減60％", "軽減50％", "軽減40％"};
  if (category.size() == 2 && category >= "25" && category <= "30") return kReduced[std::stoi(category) - 25];
  return category;
}

// Builds the WTBL9b line list when summary is false. Otherwise it builds the per-group summary of
// WTBL9 with the totals computed by ReadSimplifiedSummary.
TaxReport SimplifiedReport(session::Session& s, bool summary) {
  TaxPrintHeading h = HeadingOf(s);
  {
    auto st = s.db().prepare(R"(SELECT "法人名", "施設名" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
    if (st.step()) {
      h.corporation = st.getText(0);
      h.division = st.getText(1);
    }
  }
  TaxReport r;
  r.layout = pageLayout(summary ? kSimplifiedSummaryTitle : kSimplifiedListTitle, h, Orientation::Landscape);
  if (!summary) {
    TableSpec t =
        tableOf({column("コード", "code", 16), column("科目名", "kamoku", 50), column("税率", "zeiritu", 12),
                 column("日付", "hizuke", 22), column("摘要名", "tekiyo", 85), column("課税区分", "FlgS", 26),
                 column("税込金額", "kin", 30, true)});
    r.layout.columnHeader = TableHeader(t);
    r.layout.detail = TableDetail(t);
    r.layout.summary = TableTotals(t, "合　　計");
    auto st = std::make_shared<store::Statement>(s.db().prepare(
        R"(SELECT "code", "kamoku", "zeiritu", "hizuke", "tekiyo", "FlgS", "kin" FROM "work"."WTBL9b"
           ORDER BY "code", "hizuke", "SNo")"));
    // As in listReport, index 0 rewinds the shared statement. The category column goes through
    // ClassLabel and the amount through getMoney.
    r.rows = std::make_unique<GeneratedRowSource>(
        Fields({"code", "kamoku", "zeiritu", "hizuke", "tekiyo", "FlgS", "kin"}),
        [st](std::size_t index, Row& row) {
          if (index == 0) st->reset();
          if (!st->step()) return false;
          row = {st->getText(0), st->getText(1), st->getText(2),
                 st->getText(3), st->getText(4), ClassLabel(st->getText(5)),
                 st->getMoney(6)};
          return true;
        });
    return r;
  }
  std::vector<TableColumn> columns{column("コード", "code", 16), column("科目名", "kamoku", 52),
                                   column("税率", "zeiritu", 12), column("課税対象外", "kin", 24, true),
                                   column("非課税", "kin0", 24, true)};
  const char* const rates[] = {"仕入率90%", "仕入率80%", "仕入率70%", "仕入率60%", "仕入率50%", "仕入率40%"};
  for (int i = 1; i <= kClasses; ++i)
    columns.push_back(column(rates[i - 1], fmt::format("kin{}", i), 24, true));
  // Amount columns switch to two decimals and lose automatic totals. The summary's Money values
  // are exact to 1/10000 yen, and each group's total rows are built below instead.
  for (TableColumn& c : columns) {
    if (c.sum) c.format = Format::n(2);
    c.sum = false;  // the rows below the accounts carry the totals, per rate group
  }
  TableSpec t = tableOf(columns);
  r.layout.columnHeader = TableHeader(t);
  r.layout.detail = TableDetail(t);
  // Only the computed total rows put text in the trailing caption field, so only they are shaded;
  // account rows leave that field empty.
  r.layout.detail.hook = [](const BandContext& ctx, BandFormat& f) {
    if (std::holds_alternative<std::string>(ctx.value("caption"))) f.shade = kLightGrey;
  };
  // Accounts are re-read from WTBL9 once per group, so each group's accounts are printed directly
  // above that group's four total rows.
  const SimplifiedSummary sum = ReadSimplifiedSummary(s.db());
  std::vector<Row> rows;
  for (const SimplifiedGroup& g : sum.groups) {
    auto st = s.db().prepare(
        R"(SELECT "code", "kamoku", "kin", "kin0", "kin1", "kin2", "kin3", "kin4", "kin5", "kin6"
                                FROM "work"."WTBL9" WHERE "zeiritu" = ?1 ORDER BY "code")");
    // An account appears under a group only when its zeiritu equals that group's key.
    st.bind(1, g.rates.group);
    while (st.step()) {
      Row row{st.getText(0), st.getText(1), std::string(g.rates.group)};
      // Columns 2..9 are kin and kin0..kin6, filling the eight amount fields. The empty value
      // appended next is the caption field, which brings the row to the twelve declared fields.
      for (int i = 2; i < 10; ++i) row.push_back(st.getMoney(i));
      row.push_back(report::Value{});
      rows.push_back(std::move(row));
    }
    const struct {
      const char* caption;
      const std::array<Money, kClasses>& values;
    } totals[] = {{"合計（税込）", g.inclusive},
                  {"合計（税抜）", g.exclusive},
                  {"課税対象額（税抜）", g.taxableBase},
                  {"消費税", g.tax}};
    for (const auto& tr : totals) {
      // Total rows leave code and kin empty and show their caption in the account-name column. The
      // non-taxable sum goes under kin0 on the tax-inclusive row only. The six class amounts then
      // fill kin1..kin6, and the caption is repeated last for the shading hook.
      Row row{std::string(), std::string(tr.caption), std::string(g.rates.group), report::Value{},
              std::string(tr.caption) == "合計（税込）" ? report::Value(g.nonTaxable) : report::Value{}};
      for (const Money& m : tr.values) row.push_back(m);
      row.push_back(std::string(tr.caption));
      rows.push_back(std::move(row));
    }
  }
  // The closing row is added only for two or more groups. Its one amount, totalTax, lands in kin6,
  // because row.back() is that column until the caption is appended.
  if (sum.groups.size() > 1) {
    Row row{std::string(), std::string("消費税合計"), std::string(), report::Value{}, report::Value{}};
    for (int i = 0; i < kClasses; ++i) row.push_back(report::Value{});
    row.back() = sum.totalTax;
    row.push_back(std::string("消費税合計"));
    rows.push_back(std::move(row));
  }
  r.rows = std::make_unique<VectorRowSource>(Fields({"code", "kamoku", "zeiritu", "kin", "kin0", "kin1",
                                                     "kin2", "kin3", "kin4", "kin5", "kin6", "caption"}),
                                             std::move(rows));
  return r;
}

}  // namespace y5::tax
