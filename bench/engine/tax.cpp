// "実　行" of both consumption-tax dialogs for division 2 of the demo corporation's 1,000,000-line
// year, the whole fiscal year, next to the floor: one SELECT * over the division's work lines on the
// same connection. The runs start with the division's voucher copy current (the preparation then
// reloads the masters only); the preparation is timed beside them, first and again. Each run
// should stay within 4× the floor. Opening the principle worksheet from the built tables should
// take at most 300 ms.
#include <benchmark/benchmark.h>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "../fixtures/preparation.h"
#include "core/ask.h"
#include "session/division_masters.h"
#include "session/work_copy.h"
#include "store/sqlite.h"
#include "tax/simplified.h"
#include "tax/tax_run.h"
#include "tax/tax_tables.h"
#include "tax/worksheet.h"
#include "totals/totals_run.h"

namespace {

constexpr long kLines = 1000000;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    auto head = out->db().prepare(R"(SELECT "会計期首" FROM "data"."Head")");
    if (head.step()) out->fiscalStart = head.getDate(0);
    y5::session::LoadDivisionMasters(*out);
    y5::session::EnsureDivisionVouchers(*out);
    return out;
  }();
  return *s;
}

y5::totals::Period wholeYear() {
  const y5::Date start = *session().fiscalStart;
  return {start, start, start.addYears(1).addDays(-1)};
}

// The floor: every column of every work line of the division read once.
void BM_Floor_SelectAll(benchmark::State& state) {
  auto& db = session().db();
  std::int64_t rows = 0;
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "work"."denpyou1")");
    const int n = st.columnCount();
    rows = 0;
    while (st.step()) {
      for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st.value(i));
      ++rows;
    }
  }
  state.counters["lines"] = static_cast<double>(rows);
  y5::bench::PeakMemory(state);
}

// "実　行" of a dialog over the whole year: the period stored, then its run.
template <class Dialog>
void execute(benchmark::State& state) {
  y5::SilentAsk ask;
  Dialog dialog(session(), ask);
  dialog.activate();
  const auto period = wholeYear();
  dialog.setFrom(period.from);
  dialog.setTo(period.to);
  if (!dialog.execute()) state.SkipWithError("the dialog refused");
}

// "実　行" of Tsyohizei: preparation (copy current), the three tables, the rate set.
void BM_Execute_Principle(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) execute<y5::tax::Tsyohizei>(state);
  std::int64_t rows = 0;
  auto count = s.db().prepare(R"(SELECT count(*) FROM "work"."WTBL9b")");
  if (count.step()) rows = count.getInt(0);
  state.counters["detail_rows"] = static_cast<double>(rows);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4);
}

// "実　行" of Tsyohizei2 without its print: preparation (copy current), the tally and line list.
void BM_Execute_Simplified(benchmark::State& state) {
  for (auto _ : state) execute<y5::tax::Tsyohizei2>(state);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4);
}

// The preparation alone, the voucher copy rebuilt (the first run for the division).
void BM_Part_Preparation_First(benchmark::State& state) {
  y5::bench::MeasurePreparation(state, session(), true);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// The preparation alone with the voucher copy current: the masters only.
void BM_Part_Preparation_Again(benchmark::State& state) {
  y5::bench::MeasurePreparation(state, session(), false);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// The worksheet opened from the tables of the last principle run.
void BM_OpenWorksheet(benchmark::State& state) {
  auto& s = session();
  execute<y5::tax::Tsyohizei>(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(y5::tax::CurrentWorksheet(s, y5::tax::Allocation::Proportional));
  }
  y5::bench::Budget(state, 300);
}

BENCHMARK(BM_Floor_SelectAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Execute_Principle)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Execute_Simplified)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Part_Preparation_First)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Part_Preparation_Again)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenWorksheet)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

Y5_BENCHMARK_MAIN()
