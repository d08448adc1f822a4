// The consolidation's two building steps (summed charts and breakdown tables, merged voucher
// lines) for the demo's four divisions over a 1,000,000-line year, next to the floor: the same
// connection copying every voucher line into the work folder with one INSERT ... SELECT.
#include <benchmark/benchmark.h>

#include "store/catalogue.h"
#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "consolidation/consolidate.h"
#include "core/ask.h"
#include "session/init.h"

namespace {

constexpr long kLines = 1000000;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = 0;
    return out;
  }();
  return *s;
}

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

// THeigou2 + THeigou3 with every division of the demo chosen (the demo stores that choice).
void BM_BuildingSteps(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) y5::consolidation::RunBuildingSteps(s);
  state.counters["lines"] =
      static_cast<double>(std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "work"."denpyou1")")));
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_CopyAll", 2.0);
}

BENCHMARK(BM_Floor_CopyAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BuildingSteps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
