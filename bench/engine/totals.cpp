// "実    行" of the period dialog for one division of the demo corporation's 1,000,000-line year
// (preparation, the account totals, the fund totals and both finishing passes), next to the
// floor: one SELECT * FROM denpyou1 over the same lines on the same connection. A second "実    行"
// for the same division, with the voucher copy still current, is judged against the totals alone
// (at most 1.5 times them). The parts are timed too, and the opening of the trial balance after
// the dialog.
#include <benchmark/benchmark.h>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "../fixtures/preparation.h"
#include "core/ask.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "totals/account_totals.h"
#include "totals/fund_totals.h"
#include "totals/line_scan.h"
#include "totals/period_dialog.h"
#include "totals/totals_run.h"
#include "totals/trial_balance.h"

namespace {

constexpr long kLines = 1000000;
const y5::Date kFrom = *y5::Date::fromYmd(2025, 10, 1);
const y5::Date kTo = *y5::Date::fromYmd(2026, 3, 31);

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    // The work folder holds the division's lines for the benchmarks that start from them.
    y5::session::LoadDivisionMasters(*out);
    y5::session::EnsureDivisionVouchers(*out);
    return out;
  }();
  return *s;
}

y5::totals::Period period() {
  return {*y5::Date::fromYmd(2025, 4, 1), kFrom, kTo};
}

// The floor: every column of every line read once.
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

void execute(benchmark::State& state, y5::session::Session& s) {
  y5::SilentAsk ask;
  y5::totals::PeriodDialog dialog(s, ask, y5::totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  dialog.setFrom(kFrom);
  dialog.setTo(kTo);
  if (!dialog.execute()) state.SkipWithError("the dialog refused");
}

// The whole "実    行" of Tkikan1B, the first time for the division (the voucher copy is built).
void BM_Execute_First(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    state.PauseTiming();
    y5::session::ForgetWorkCopy(s, y5::session::kVoucherCopy);
    state.ResumeTiming();
    execute(state, s);
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// "実    行" again for the same division, nothing changed since: the voucher copy is kept.
void BM_Execute_Again(benchmark::State& state) {
  auto& s = session();
  execute(state, s);
  for (auto _ : state) execute(state, s);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Part_Totals", 1.5);
}

// Step 0 alone: the division masters and the division's voucher lines into the work folder.
void BM_Part_Preparation_First(benchmark::State& state) {
  y5::bench::MeasurePreparation(state, session(), true);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// Step 0 with the voucher copy current: the masters only.
void BM_Part_Preparation_Again(benchmark::State& state) {
  y5::bench::MeasurePreparation(state, session(), false);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// Everything after step 0: one scan, the account and fund totals, both finishing passes.
void BM_Part_Totals(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    y5::store::Transaction tx(s.db());
    const auto lines = y5::totals::ScanVoucherLines(s.db(), y5::totals::LineSelection(period(), {}));
    y5::totals::AccountTotals(s, lines);
    y5::totals::FundTotals(s, lines);
    y5::totals::FinishChart(s.db(), y5::totals::ChartTable::Accounts);
    y5::totals::FinishChart(s.db(), y5::totals::ChartTable::Funds);
    tx.commit();
  }
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

void BM_Part_Scan(benchmark::State& state) {
  auto& s = session();
  std::size_t groups = 0;
  for (auto _ : state) {
    const auto lines = y5::totals::ScanVoucherLines(s.db(), y5::totals::LineSelection(period(), {}));
    groups = lines.bySide.size() + lines.byDescription.size() + lines.pairs.size();
  }
  state.counters["groups"] = static_cast<double>(groups);
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

void BM_OpenTrialBalance(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    y5::totals::TrialBalance tb(s);
    tb.open();
    benchmark::DoNotOptimize(tb.figures());
  }
  y5::bench::Budget(state, 1000);
}

BENCHMARK(BM_Floor_SelectAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Execute_First)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Execute_Again)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Part_Preparation_First)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Part_Preparation_Again)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Part_Totals)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Part_Scan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenTrialBalance)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

Y5_BENCHMARK_MAIN()
