// Writing the 100,000-row ledger as a PDF file, streamed page by page, next to the floor: laying out
// the same pages without drawing them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "../engine/report_ledger.h"
#include "../fixtures/figures.h"
#include "print/pdf_file.h"

namespace {

// The floor: the same rows generated and laid out into a counting sink without drawing. Generating
// the rows inside the loop keeps that cost on both sides of the comparison, and DoNotOptimize on
// the item count keeps the layout from being dropped.
void BM_Floor_LayOutLedger(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const y5::report::Layout layout = y5::bench::LedgerReport();
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, 200);
    y5::bench::CountingSink sink;
    y5::report::RunReport(layout, source, sink);
    benchmark::DoNotOptimize(sink.items);
  }
}
BENCHMARK(BM_Floor_LayOutLedger)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LedgerPdf(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const y5::report::Layout layout = y5::bench::LedgerReport();
  const auto path = std::filesystem::temp_directory_path() / "y5_bench_ledger.pdf";
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, 200);
    y5::print::WriteReportPdf({{layout, source}}, path);
  }
  // Peak resident size of the whole process, read after the loop: ru_maxrss is taken as kilobytes,
  // so dividing by 1024 gives MB.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::filesystem::remove(path);
  // The floor is named with its argument, so changing the Arg of either registration means
  // changing this name too.
  y5::bench::Floor(state, "BM_Floor_LayOutLedger/100000");
}
BENCHMARK(BM_LedgerPdf)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
