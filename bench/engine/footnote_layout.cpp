// Laying out a statement whose footnote runs to 2,000 printed lines (about 40 A4 pages): the
// summary band is wrapped once and handed out page by page. Judged against a fixed budget.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "../fixtures/figures.h"
#include "report/report_runner.h"
#include "report/table.h"
#include "report_ledger.h"

namespace {

using namespace y5::report;
using y5::Money;

// 500 notes of four printed lines: a heading, a paragraph indented with full-width spaces that
// wraps once, and a closing line.
std::string LongFootnote() {
  std::string out;
  for (int i = 1; i <= 500; ++i) {
    out += fmt::format("{}．重要な会計方針に関する注記（その{}）\n", i, i);
    out +=
        "　　有価証券の評価基準及び評価方法は移動平均法による原価法によっている。固定資産の減価償却の方法は"
        "定額法によっている。引当金の計上基準は次のとおり。\n";
    out += fmt::format("　　徴収不能引当金　{}円\n", i * 1000);
  }
  return out;
}

Layout StatementWithFootnote(const std::string& footnote) {
  Layout l;
  l.title = "貸借対照表";
  CellStyle title;
  title.font = {kGothic, 14, true};
  title.align = Align::Center;
  l.pageHeader.height = 20;
  l.pageHeader.cells = {Cell::label({0, 2, 190, 8}, "貸　借　対　照　表", title),
                        Cell::label({0, 12, 100, 5}, "社会福祉法人　みどり会")};
  TableSpec t;
  t.rowHeight = 4.23;
  t.columns = {{{"勘　定　科　目"}, "name", 110},
               {{"当年度末"}, "amount", 80, Format::number("#,0;△#,0;#,0"), Align::Right}};
  l.columnHeader = TableHeader(t);
  l.detail = TableDetail(t);
  CellStyle caption;
  caption.frame = kAllSides;
  caption.align = Align::Center;
  caption.valign = VAlign::Top;
  CellStyle text;
  text.frame = kAllSides;
  text.fit = Fit::Wrap;
  text.font = {kMincho, 10.5, false};
  l.summary.height = 4.23;
  l.summary.cells = {Cell::label({0, 0, 30, 4.23}, "脚注", caption),
                     Cell::label({30, 0, 160, 4.23}, footnote, text)};
  CellStyle centre;
  centre.align = Align::Center;
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, 190, 5}, "- [PAGE] -", centre)};
  return l;
}

void BM_LayOutFootnote(benchmark::State& state) {
  const Layout layout = StatementWithFootnote(LongFootnote());
  std::vector<Row> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({fmt::format("勘定科目{}", i), Money::yen(i * 123456)});
  y5::bench::CountingSink sink;
  for (auto _ : state) {
    VectorRowSource source(Fields({"name", "amount"}), rows);
    sink = y5::bench::CountingSink();
    RunReport(layout, source, sink);
  }
  state.counters["pages"] = static_cast<double>(sink.pages);
  state.counters["items"] = static_cast<double>(sink.items);
  y5::bench::Budget(state, 500);
}
BENCHMARK(BM_LayOutFootnote)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
