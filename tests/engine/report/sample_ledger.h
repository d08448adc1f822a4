/*
 * Builds one grouped ledger layout shared by several tests. LedgerTable defines the date, memo and
 * amount columns once. LedgerLayout takes the column header, each account's total band, the detail
 * band and the summary from that single TableSpec through TableHeader, TableTotals and
 * TableDetail, so a column change there moves every band together. The page header adds the title,
 * organisation, period and unit labels, then two framed captions with empty boxes under them.
 */
#pragma once

#include <string>
#include <vector>

#include "report/layout.h"
#include "report/table.h"

namespace y5::report::testing {

// A grouped ledger-like layout over the fields code, name, date, memo, amount: one group per
// account with a repeated header and a total, a summary, a title block with seal boxes and page
// numbers. Shared by the layout tests, the PDF test and the benchmarks.
inline TableSpec LedgerTable(double rowHeight) {
  TableSpec t;
  t.rowHeight = rowHeight;
  t.headingRowHeight = 6;
  // The widths 28 + 70 + 30 add up to 128, the width used for the header below. The amount format
  // has three sections: positives, negatives shown with a leading △, and zero.
  t.columns = {
      {{"日　付"}, "date", 28, Format::date("gge年m月d日"), Align::Center},
      {{"摘　　　要"}, "memo", 70, {}, Align::Left},
      {{"金　　額"}, "amount", 30, Format::number("#,0;△#,0;#,0"), Align::Right, Fit::Clip, true},
  };
  return t;
}

inline Layout LedgerLayout(PageSetup page, double rowHeight = 5) {
  Layout l;
  l.title = "総勘定元帳";
  l.page = page;
  TableSpec table = LedgerTable(rowHeight);
  // Header cells are placed from the right edge (width - 24, width - 12), so this must stay equal
  // to the sum of the column widths.
  const double width = 128;

  CellStyle title;
  title.font = {kGothic, 14, true};
  title.align = Align::Center;
  title.underline = true;
  CellStyle small;
  small.font = {kMincho, 8, false};
  CellStyle right = small;
  right.align = Align::Right;
  l.pageHeader.height = 24;
  l.pageHeader.cells = {
      Cell::label({0, 0, width, 8}, "総　勘　定　元　帳", title),
      Cell::label({0, 9, 60, 5}, "社会福祉法人　みどり会", small),
      Cell::label({0, 14, 60, 5}, "本部拠点区分", small),
      Cell::label({40, 9, 48, 5}, "令和6年4月1日～令和7年3月31日", small),
      Cell::label({width - 56, 19, 30, 5}, "（単位　　円）", right),
      Cell::label({width - 24, 9, 12, 4}, "理事長", small),
      Cell::label({width - 12, 9, 12, 4}, "会計責任者", small),
  };
  // The two seal captions are found by their text after the list is built, so renaming either
  // label drops its centring, shrink-to-fit and frame.
  for (auto& c : l.pageHeader.cells) {
    if (c.text == "理事長" || c.text == "会計責任者") {
      c.style.align = Align::Center;
      c.style.fit = Fit::Shrink;
      c.style.frame = kAllSides;
    }
  }
  // Each box sits directly under its caption: the same x (104 or 116) and width 12, starting at y
  // 13 where the caption (y 9, height 4) ends.
  l.pageHeader.boxes = {BoxItem{{width - 24, 13, 12, 10}, std::nullopt, 0.2},
                        BoxItem{{width - 12, 13, 12, 10}, std::nullopt, 0.2}};
  l.columnHeader = TableHeader(table);

  Group account;
  account.field = "code";
  account.repeatHeader = true;
  CellStyle head;
  head.font = {kGothic, 9, true};
  // The account header is one unit taller than a detail row: 6 with the default rowHeight of 5.
  // Both of its cells use the same height.
  account.header.height = rowHeight + 1;
  account.header.cells = {Cell::value({0, 0, 20, rowHeight + 1}, "code", {}, head),
                          Cell::value({20, 0, 80, rowHeight + 1}, "name", {}, head)};
  account.footer = TableTotals(table, "合　計");
  // Only the per-account footer is shaded, because the fill is applied after TableTotals builds
  // it. The summary is built separately below and stays unfilled.
  for (auto& c : account.footer.cells) c.style.fill = Color{0xF0F0F0};
  l.groups.push_back(std::move(account));

  l.detail = TableDetail(table);
  l.summary = TableTotals(table, "総 合 計");
  CellStyle centre = small;
  centre.align = Align::Center;
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, width, 5}, "- [PAGE] -", centre)};
  return l;
}

}  // namespace y5::report::testing
