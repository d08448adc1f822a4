// BuildDivisionVouchers for one division of a 1,000,000-line year, next to the floor: the same
// connection copying the division's and the common lines with one INSERT ... SELECT.
#include <benchmark/benchmark.h>

#include "store/catalogue.h"
#include "../fixtures/big_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/allocation.h"
#include "session/init.h"

namespace {

// Line count passed to BigYear; the year is built once, in session(), before any timing.
constexpr long kLines = 1000000;
constexpr int kDivision = 3;

// Builds and opens the year on the first call only, through a function-local static, so both
// benchmarks share one session and none of the setup is timed.
y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::BigYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::SilentAsk ask;
    y5::session::OpenProgramFolder(*out, ask);
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, ask, *y5::Date::fromYmd(2025, 6, 1));
    out->currentDivision = kDivision;
    return out;
  }();
  return *s;
}

void BM_Floor_InsertSelect(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    // Each iteration empties the work table before copying, all in one transaction, so every run
    // copies the same lines instead of adding to the last run's.
    y5::store::Transaction tx(db);
    db.exec(R"(DELETE FROM "work"."denpyou1")");
    const std::string fields = y5::store::catalogue::voucherLines().fieldList();
    auto st = db.prepare(R"(INSERT INTO "work"."denpyou1" ()" + fields + ") SELECT " + fields +
                         R"( FROM "data"."denpyou1" WHERE "FlgT" IN (0, ?1))");
    st.bind(1, kDivision).run();
    tx.commit();
  }
  y5::bench::PeakMemory(state);
}

void BM_BuildDivisionVouchers(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) y5::session::BuildDivisionVouchers(s);
  // Counts the work table after the last run, which is what BuildDivisionVouchers left there.
  state.counters["lines"] =
      static_cast<double>(std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "work"."denpyou1")")));
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_InsertSelect");
}

BENCHMARK(BM_Floor_InsertSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BuildDivisionVouchers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
