// Laying out the 100,000-row ledger (about 2,500 A4 pages, two passes for the total page count), next
// to the floor: making the same rows.
#include <benchmark/benchmark.h>

#include "../fixtures/figures.h"
#include "report_ledger.h"

namespace {

void BM_Floor_MakeRows(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    // Twice, as the layout reads them: once to count the pages, once to lay them out.
    auto source = y5::bench::LedgerRows(rows, 200);
    std::size_t i = 0;
    for (int pass = 0; pass < 2; ++pass, source.rewind()) {
      while (const y5::report::Row* row = source.next()) benchmark::DoNotOptimize(row), ++i;
    }
    benchmark::DoNotOptimize(i);
  }
}
BENCHMARK(BM_Floor_MakeRows)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LayOutLedger(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const y5::report::Layout layout = y5::bench::LedgerReport();
  y5::bench::CountingSink sink;
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, 200);
    sink = y5::bench::CountingSink();
    y5::report::RunReport(layout, source, sink);
  }
  state.counters["pages"] = static_cast<double>(sink.pages);
  state.counters["items"] = static_cast<double>(sink.items);
  y5::bench::Floor(state, "BM_Floor_MakeRows/100000");
}
BENCHMARK(BM_LayOutLedger)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
