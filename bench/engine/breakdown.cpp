// "実    行" of the breakdown period dialog (Tkikan3C) for the consolidated total of the demo
// corporation's 1,000,000-line year, all four divisions included, next to its floor: one SELECT *
// over the merged lines on the same connection (within 2 times it). The five breakdown prints are
// laid out too, against a budget of one second; the totals of division 0 (Tkikan1B) against the
// same scan (4 times); and "内　訳　表" end to end (both building steps and "実    行") against
// copying the year's lines into the work folder (4 times).
#include <benchmark/benchmark.h>

#include "store/catalogue.h"
#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "breakdown/breakdown_print.h"
#include "breakdown/breakdown_screen.h"
#include "breakdown/breakdown_totals.h"
#include "consolidation/consolidate.h"
#include "core/ask.h"
#include "session/init.h"
#include "totals/period_dialog.h"

namespace {

constexpr long kLines = 1000000;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A folder of its own: the building steps rewrite the work folder.
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-breakdown", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = 0;
    out->db().exec(
        R"(UPDATE "data"."BUMON" SET "F1" = CASE WHEN "code" BETWEEN 1 AND 4 THEN 1 END WHERE "code" > 0)");
    y5::consolidation::RunBuildingSteps(*out);
    return out;
  }();
  return *s;
}

// The floor: every column of every merged line read once.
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

// The whole "実    行": the period stored, CalcA, CalcB, CalcG, CalcE, CalcH, the tables written.
void BM_Execute(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    y5::breakdown::Tkikan3C dialog(s, ask);
    dialog.activate();
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    if (!dialog.execute()) state.SkipWithError("the dialog refused");
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 2.0);
}

// The five statements printed with the default options, laid out in memory.
void BM_LayOutFivePrints(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    for (int i = 0; i < y5::breakdown::kStatements; ++i) {
      y5::breakdown::BreakdownPrintDialog print(s, ask, static_cast<y5::breakdown::Statement>(i), 5);
      print.show();
      print.print(
          [](const y5::report::DisplayList& pages) { benchmark::DoNotOptimize(pages.pages().size()); });
    }
  }
  y5::bench::Budget(state, 1000);
}

// The totals of the consolidated total as "試  算  表" runs them: the stale-total check, the summed
// charts, the totals over the merged lines.
void BM_TotalsOfDivisionZero(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    y5::totals::PeriodDialog dialog(s, ask, y5::totals::PeriodDialogKind::Tkikan1B);
    dialog.activate();
    dialog.setFrom(*y5::Date::fromYmd(2025, 4, 1));
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    if (!dialog.execute()) state.SkipWithError("the dialog refused");
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4.0);
}

// The copy floor of the building steps: every voucher line into the work folder at once.
void BM_Floor_CopyAll(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    y5::store::Transaction tx(db);
    db.exec(R"(DELETE FROM "work"."denpyou1")");
    const std::string fields = y5::store::catalogue::voucherLines().fieldList();
    db.exec(R"(INSERT INTO "work"."denpyou1" ()" + fields + ") SELECT " + fields + R"( FROM "data"."denpyou1")");
    tx.commit();
  }
  y5::bench::PeakMemory(state);
}

// "内　訳　表" up to its screen: both building steps from the stored choice, then "実    行".
void BM_BreakdownEndToEnd(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    y5::consolidation::RunBuildingSteps(s);
    y5::breakdown::Tkikan3C dialog(s, ask);
    dialog.activate();
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    if (!dialog.execute()) state.SkipWithError("the dialog refused");
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_CopyAll", 4.0);
}

}  // namespace

BENCHMARK(BM_Floor_SelectAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Execute)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LayOutFivePrints)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TotalsOfDivisionZero)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// The copy floor leaves every line of the year in the work folder: the end-to-end run after it
// builds the merged lines again, as "内　訳　表" does.
BENCHMARK(BM_Floor_CopyAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BreakdownEndToEnd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

Y5_BENCHMARK_MAIN()
