// Closing "勘定科目設定": 400 accounts, 150 fund lines and 500 sub-accounts brought into the masters
// of 20 named divisions, on the first close (every master row added) and on a later one (every
// row updated, the money columns kept). Target: under 1 s, the budget both are judged against.
#include "master/chart_sync.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/init.h"
#include "store/sqlite.h"

namespace {

namespace fs = std::filesystem;

// Made once: it deletes any earlier folder, creates a fresh data folder, then fills divisions,
// accounts, fund lines and sub-accounts in one transaction committed at the end.
y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    const fs::path root = fs::temp_directory_path() / "y5bench-chart";
    fs::remove_all(root);
    fs::create_directories(root / "home");
    auto out = std::make_unique<y5::session::Session>(root / "home");
    y5::SilentAsk ask;
    y5::session::OpenProgramFolder(*out, ask);
    out->dataFolder = root / "data";
    y5::session::Init(*out, ask, *y5::Date::fromYmd(2025, 6, 1), y5::session::DataFolderUse::Create);
    auto& db = out->db();
    y5::store::Transaction tx(db);
    auto name = db.prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F1" = 1 WHERE "code" = ?1)");
    for (int d = 1; d <= 20; ++d) {
      // Each prepared statement is reset before it is bound again so it can run once more;
      // divisions 1 to 20 each get a name and F1 = 1.
      name.reset();
      name.bind(1, d).bind(2, fmt::format("拠点区分{}", d)).run();
    }
    auto account =
        db.prepare(R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE")
                                 VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0))");
    for (int i = 0; i < 400; ++i) {
      account.reset();
      // Codes step by 200 from 10000, so account 0 is 10000 and account 399 is 89800; every
      // seventh account (0, 7, … 399, 58 in all) gets FlgA 3.
      account.bind(1, fmt::format("{}", 10000 + i * 200))
          .bind(2, fmt::format("　　勘定科目{}", i))
          .bind(3, i % 7 ? 0 : 3);
      // The first 150 accounts get FlgB 1 and the rest get 2; FlgC alternates between 0 and 1.
      account.bind(4, i < 150 ? 1 : 2).bind(5, i % 2);
      // Accounts 1, 5, … 397 get FlgD 1, which makes 100 of them.
      if (i % 4 == 1)
        account.bind(6, 1);  // sub-accounts; FlgD stays blank otherwise
      else
        account.bindNull(6);
      account.run();
    }
    auto fund = db.prepare(R"(INSERT INTO "data"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC")
                              VALUES (?1, ?2, ?3, 0, 2, ?4))");
    for (int i = 0; i < 150; ++i) {
      fund.reset();
      // SNo runs 100, 200, … 15000, and the code 10000 + (150 + i) * 200 gives 40000 to 69800, the
      // same codes as accounts 150 to 299.
      fund.bind(1, 100 * (i + 1))
          .bind(2, fmt::format("{}", 10000 + (150 + i) * 200))
          .bind(3, fmt::format("　　資金科目{}", i));
      fund.bind(4, i % 2).run();
    }
    // 500 sub-accounts over the 100 accounts with FlgD = 1, five each.
    auto sub = db.prepare(R"(INSERT INTO "data"."hojokamoku" VALUES (?1, ?2, ?3))");
    for (int a = 0; a < 100; ++a) {
      for (int k = 1; k <= 5; ++k) {
        sub.reset();
        // This is the code of account 4a + 1, one of those with FlgD 1; sub-account codes are
        // zero-padded to three digits, from 010 to 050.
        sub.bind(1, fmt::format("{}", 10000 + (4 * a + 1) * 200)).bind(2, fmt::format("{:03}", k * 10));
        sub.bind(3, fmt::format("補助{}-{}", a, k)).run();
      }
    }
    tx.commit();
    return out;
  }();
  return *s;
}

// Deletes all three master tables in one transaction, so the next sync starts from empty.
void emptyMasters(y5::session::Session& s) {
  y5::store::Transaction tx(s.db());
  for (const char* t : {"Mkamoku", "Mkamoku2", "Mhojokamoku"})
    s.db().exec(fmt::format(R"(DELETE FROM "data"."{}")", t));
  tx.commit();
}

// Records the row counts of the three masters after the last run, shown beside the timing.
void counters(benchmark::State& state, y5::session::Session& s) {
  for (const char* t : {"Mkamoku", "Mkamoku2", "Mhojokamoku"}) {
    state.counters[t] = static_cast<double>(
        std::get<std::int64_t>(s.db().scalar(fmt::format(R"(SELECT count(*) FROM "data"."{}")", t))));
  }
}

void BM_FirstClose(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  for (auto _ : state) {
    // The emptying is not timed, so each timed sync adds every master row.
    state.PauseTiming();
    emptyMasters(s);
    state.ResumeTiming();
    y5::master::SyncDivisionMasters(s, true, ask);
  }
  counters(state, s);
  y5::bench::Budget(state, 1000);
}

void BM_LaterClose(benchmark::State& state) {
  auto& s = session();
  y5::SilentAsk ask;
  // One untimed sync runs first, so every timed run finds the masters already filled.
  y5::master::SyncDivisionMasters(s, true, ask);
  for (auto _ : state) y5::master::SyncDivisionMasters(s, true, ask);
  counters(state, s);
  y5::bench::Budget(state, 1000);
}

BENCHMARK(BM_FirstClose)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LaterClose)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
