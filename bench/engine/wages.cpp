// The wage sheets of a 5,000-person hours file: "時間数取込" followed by "時給＆賃金計算", next to a
// fixed budget of one second for the two together, and the floor of the same rows copied into
// CWork by one INSERT ... SELECT.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>

#include "../fixtures/big_year.h"
#include "../fixtures/figures.h"
#include "session/session.h"
#include "store/sqlite.h"
#include "text/cp932.h"
#include "wages/wage_calculation.h"

namespace {

constexpr int kPersons = 5000;
constexpr int kDivision = 4;
const y5::wages::WagePeriod kPeriod{kDivision, *y5::Date::fromYmd(2025, 4, 1),
                                    *y5::Date::fromYmd(2025, 4, 30)};

struct Fixture {
  std::unique_ptr<y5::session::Session> s;
  std::filesystem::path hours;
};

Fixture& fixture() {
  static Fixture f = [] {
    const auto home = std::filesystem::temp_directory_path() / "y5bench-wages";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    Fixture out;
    out.s = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenBenchFolder(*out.s);
    out.s->db().exec(
        R"(INSERT INTO "work"."kamoku2" ("SNo", "科目名", "FlgA", "FlgH", "借方", "貸方", "残高合計")
                        VALUES (3400, '就労支援事業収入', 0, 1, 0, 80000000, 80000000))");
    y5::wages::TakeIncome(*out.s, kPeriod);
    // Every fifth person works at a second workplace of the division, every tenth line belongs
    // to another division and is dropped.
    out.hours = home / "hours.csv";
    std::ofstream file(out.hours, std::ios::binary);
    file << "ID,name,bumon,bumon2,kainiti,kinniti,jikan\r\n";
    for (int i = 1; i <= kPersons + kPersons / 9; ++i) {
      const int division = i % 10 == 0 ? kDivision + 1 : kDivision;
      file << y5::text::toCp932(fmt::format("{},利用者　{},{},{},22,{},{}.5", i, i, division,
                                            i % 5 == 0 ? kDivision + 2 : division, 10 + i % 12, 40 + i % 80))
           << "\r\n";
    }
    return out;
  }();
  return f;
}

void BM_Floor_CopyRows(benchmark::State& state) {
  auto& s = *fixture().s;
  y5::wages::ImportHours(s, kPeriod, fixture().hours);
  s.db().exec(R"(CREATE TEMP TABLE IF NOT EXISTS hours_copy AS SELECT * FROM "data"."CWork" WHERE 0)");
  for (auto _ : state) {
    y5::store::Transaction tx(s.db());
    s.db().exec(R"(DELETE FROM temp.hours_copy; INSERT INTO temp.hours_copy SELECT * FROM "data"."CWork")");
    tx.commit();
  }
  y5::bench::PeakMemory(state);
}

void BM_ImportHoursAndCalculate(benchmark::State& state) {
  auto& s = *fixture().s;
  for (auto _ : state) {
    y5::wages::ImportHours(s, kPeriod, fixture().hours);
    const std::string refused = y5::wages::CalculateWages(s, kPeriod, y5::Money::yen(5));
    if (!refused.empty()) state.SkipWithError(refused.c_str());
  }
  state.counters["persons"] = static_cast<double>(std::get<std::int64_t>(
      s.db().scalar(R"(SELECT count(*) FROM "data"."CKojin" WHERE "bumon" = 4 AND "chingin" > 0)")));
  y5::bench::PeakMemory(state);
  y5::bench::Budget(state, 1000);
}

BENCHMARK(BM_Floor_CopyRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportHoursAndCalculate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
