/*
 * Supplies the shared fixtures for the layout benchmarks. LedgerRows produces rows on demand from
 * a callback, with no stored table. LedgerReport describes an A4 ledger grouped by account code,
 * with group and grand totals. CountingSink takes each finished page and keeps only counts instead
 * of drawing it. A benchmark passes a layout, a row source and a sink to RunReport, then reports
 * the sink's pages and items.
 */
#pragma once

#include <fmt/format.h>

#include "report/layout.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "report/table.h"

namespace y5::bench {

// A general-ledger-like report for the benchmarks: `rows` voucher lines over `accounts`
// accounts, grouped by account with a repeated header and a total, on A4 portrait.
inline report::GeneratedRowSource LedgerRows(std::size_t rows, std::size_t accounts) {
  using report::Row;
  // Rounds up so that every row falls in some account: 100,000 rows over 200 accounts gives 500
  // per account, and 1 row over 50 accounts gives 1.
  const std::size_t perAccount = (rows + accounts - 1) / accounts;
  return report::GeneratedRowSource(
      report::Fields({"code", "name", "date", "voucher", "memo", "debit", "credit"}),
      [rows, perAccount](std::size_t i, Row& row) {
        // Returning false at index `rows` is what ends the source; the index is otherwise
        // unbounded.
        if (i >= rows) return false;
        // Accounts come in consecutive blocks, so rows already arrive sorted by "code" as the
        // group needs. For example, i = 1234 with 500 per account gives account 2, whose code is
        // "11002".
        const std::size_t account = i / perAccount;
        row[0] = fmt::format("{:05}", 11000 + account);
        row[1] = fmt::format("勘定科目{}", account);
        row[2] = Date::fromSerial(19814 + static_cast<int>(i % 365));
        row[3] = static_cast<std::int64_t>(i + 1);
        row[4] = fmt::format("摘要　利用料　第{}号", i % 997);
        // One row in three carries a debit and the rest a credit, so both total columns have work
        // to do.
        if (i % 3 == 0) {
          row[5] = Money::yen(static_cast<std::int64_t>((i * 7919) % 1000000));
        } else {
          // The amounts are negative, which the amount format's second section prints with △.
          row[6] = Money::yen(-static_cast<std::int64_t>((i * 104729) % 500000));
        }
        return true;
      });
}

// Takes the pages and drops them, counting what a renderer would draw.
class CountingSink : public report::PageSink {
 public:
  // Only the page's item count is kept; the page itself is dropped when the call returns.
  void addPage(report::Page&& page) override {
    ++pages;
    items += page.items.size();
  }
  std::size_t pages = 0;
  std::size_t items = 0;
};

inline report::Layout LedgerReport() {
  using namespace report;
  TableSpec t;
  t.rowHeight = 5.8;  // about 40 rows a page: 100,000 rows make some 2,500 pages
  t.font = {kMincho, 8, false};
  const Format amount = Format::number("#,0;△#,0;#,0");
  t.columns = {{{"日付"}, "date", 26, Format::date("gge年m月d日"), Align::Center},
               {{"伝票"}, "voucher", 14, {}, Align::Right},
               {{"摘　　要"}, "memo", 70, {}, Align::Left},
               {{"借　方"}, "debit", 40, amount, Align::Right, Fit::Clip, true},
               {{"貸　方"}, "credit", 40, amount, Align::Right, Fit::Clip, true}};
  Layout l;
  l.title = "総勘定元帳";
  CellStyle title;
  title.font = {kGothic, 14, true};
  title.align = Align::Center;
  l.pageHeader.height = 16;
  l.pageHeader.cells = {Cell::label({0, 0, 190, 8}, "総　勘　定　元　帳", title),
                        Cell::label({0, 9, 100, 5}, "社会福祉法人　みどり会　本部拠点区分"),
                        Cell::label({120, 9, 70, 5}, "[PAGE] / [TOTALPAGES]")};
  l.columnHeader = TableHeader(t);
  Group g;
  g.field = "code";
  g.repeatHeader = true;
  CellStyle head;
  head.font = {kGothic, 9, true};
  g.header.height = 6;
  g.header.cells = {Cell::value({0, 0, 30, 6}, "code", {}, head),
                    Cell::value({30, 0, 100, 6}, "name", {}, head)};
  // Each account ends with its own totals row, while the summary below totals the whole report.
  g.footer = TableTotals(t, "合　計");
  l.groups.push_back(std::move(g));
  l.detail = TableDetail(t);
  l.summary = TableTotals(t, "総 合 計");
  l.pageFooter.height = 8;
  CellStyle centre;
  centre.align = Align::Center;
  l.pageFooter.cells = {Cell::label({0, 2, 190, 5}, "- [PAGE] -", centre)};
  return l;
}

}  // namespace y5::bench
