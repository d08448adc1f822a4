// Laying out the 100,000-row ledger (about 2,500 A4 pages, two passes for the total page count).
#include <benchmark/benchmark.h>

#include "report/report_runner.h"
#include "report_ledger.h"

namespace {

// Takes the pages and drops them, counting what a renderer would draw.
class CountingSink : public y5::report::PageSink {
 public:
  void addPage(y5::report::Page&& page) override {
    ++pages;
    items += page.items.size();
  }
  std::size_t pages = 0;
  std::size_t items = 0;
};

void BM_LayOutLedger(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const y5::report::Layout layout = y5::bench::LedgerReport();
  CountingSink sink;
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, 200);
    sink = CountingSink();
    y5::report::RunReport(layout, source, sink);
  }
  state.counters["pages"] = static_cast<double>(sink.pages);
  state.counters["items"] = static_cast<double>(sink.items);
}
BENCHMARK(BM_LayOutLedger)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
