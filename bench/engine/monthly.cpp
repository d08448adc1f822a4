// The monthly-totals screen on the demo corporation's 1,000,000-line year, nursing home: opening it
// after "実    行" of TkikanD for the year end (preparation, both monthly computations, the three
// lists) and each change of mode, each judged against one SELECT * over the division's lines on the
// same connection (at most 4 times it). The peak memory of the floor run and of the screen's runs
// are reported side by side.
#include <benchmark/benchmark.h>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "totals/monthly_screen.h"
#include "totals/period_dialog.h"

namespace {

constexpr long kLines = 1000000;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    y5::session::LoadDivisionMasters(*out);
    y5::session::EnsureDivisionVouchers(*out);
    // What "実    行" of TkikanD stores: the period up to the year end.
    y5::SilentAsk ask;
    y5::totals::PeriodDialog dialog(*out, ask, y5::totals::PeriodDialogKind::TkikanD);
    dialog.activate();
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    if (!dialog.execute()) throw std::runtime_error("TkikanD refused the year end");
    return out;
  }();
  return *s;
}

// The floor: every column of every line of the division read once.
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
BENCHMARK(BM_Floor_SelectAll)->Iterations(3)->Unit(benchmark::kMillisecond);

// Opening Ttukibetu: both computations in "当月増減" and the three lists.
void BM_Monthly_Open(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    y5::totals::MonthlyScreen screen(s, ask);
    if (!screen.activate()) state.SkipWithError("the screen refused to open");
    benchmark::DoNotOptimize(screen.grid(y5::totals::MonthlyTab::BalanceSheet).rowCount());
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4);
}
BENCHMARK(BM_Monthly_Open)->Iterations(3)->Unit(benchmark::kMillisecond);

// "累　計" and "当月増減" in turn on the open screen.
void BM_Monthly_ModeChange(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  y5::totals::MonthlyScreen screen(s, ask);
  if (!screen.activate()) state.SkipWithError("the screen refused to open");
  bool cumulative = true;
  for (auto _ : state) {
    if (!screen.setMode(cumulative ? y5::totals::MonthlyMode::Cumulative : y5::totals::MonthlyMode::Change))
      state.SkipWithError("the mode change was refused");
    cumulative = !cumulative;
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4);
}
BENCHMARK(BM_Monthly_ModeChange)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
