// The voucher maintenance commands over the demo year of 1,000,000 lines (numbering mode 0), each
// run in a transaction that is rolled back, so every iteration starts from the same year: the
// renumbering, the division change and the bulk tax setting against C (the lines copied into a
// scratch table with one INSERT … SELECT), the learning rebuild against S (one SELECT * scan of the
// lines).
#include "journal/voucher_tools.h"

#include <benchmark/benchmark.h>

#include <optional>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "history/history.h"
#include "journal/renumber.h"
#include "journal/voucher_moves.h"
#include "store/sqlite.h"
#include "store/store.h"

namespace {

constexpr long kLines = 1000000;

// Answers every question with Yes.
class YesAsk : public y5::SilentAsk {
 public:
  bool yesNo(std::string_view, y5::Tone) override { return true; }
};

YesAsk ask;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A year of our own: the commands rewrite the lines (and roll back).
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-vtools", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    return out;
  }();
  return *s;
}

void BM_Floor_Scan(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "data"."denpyou1")");
    long n = 0;
    while (st.step()) ++n;
    benchmark::DoNotOptimize(n);
  }
}

void BM_Floor_Copy(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    y5::store::Transaction tx(db);
    db.exec(R"(CREATE TABLE "data"."scratch" AS SELECT * FROM "data"."denpyou1" WHERE 0)");
    db.exec(R"(INSERT INTO "data"."scratch" SELECT * FROM "data"."denpyou1")");
  }
}

void BM_Renumber(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    y5::store::Transaction tx(s.db());
    auto refused = y5::journal::RenumberVouchers(s, 0);
    if (refused) state.SkipWithError("refused");
  }
  y5::bench::Floor(state, "BM_Floor_Copy", 3.0);
}

// The renumbering when every line takes a new number (the demo year's numbers already follow its
// dates, so BM_Renumber moves none): the numbers are first turned negative, untimed.
void BM_RenumberEveryLine(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<y5::store::Transaction> tx(std::in_place, s.db());
    s.db().exec(R"(UPDATE "data"."denpyou1" SET "SNo" = -"SNo")");
    state.ResumeTiming();
    auto refused = y5::journal::RenumberVouchers(s, 0);
    if (refused) state.SkipWithError("refused");
    state.PauseTiming();
    tx.reset();
    state.ResumeTiming();
  }
  // The renumbering's own limit against the copy, twice over for the history it writes.
  y5::bench::Floor(state, "BM_Floor_Copy", 6.0);
}

// The division change as `voucher-tool move-division` runs it: every voucher of the nursing home
// (division 2: 337,383 lines) moved to the nursery school (3), then the renumbering, in one change.
void BM_MoveDivision(benchmark::State& state) {
  auto& s = session();
  const y5::journal::DivisionMove move{"1", "999999", 2, 3, 0};
  for (auto _ : state) {
    y5::store::Transaction tx(s.db());
    y5::history::Change change(s, y5::history::Act::DivisionMove);
    if (!y5::journal::MoveDivision(s, ask, move).done()) state.SkipWithError("not moved");
    change.setAct(y5::history::Act::Renumbering);
    if (y5::journal::RenumberVouchers(s, move.renumberMode)) state.SkipWithError("refused");
    change.commit();
  }
  y5::bench::Floor(state, "BM_Floor_Copy");
}

void BM_RebuildLearning(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    y5::store::Transaction tx(s.db());
    if (!y5::journal::RebuildLearning(s, ask)) state.SkipWithError("refused");
  }
  y5::bench::Floor(state, "BM_Floor_Scan", 2.0);
}

// The history's last row: each line a command writes leaves one row behind it.
std::int64_t lastHistoryRow(y5::store::Database& db) {
  const y5::store::Value v = db.scalar(R"(SELECT max("RID") FROM "data"."rireki")");
  const auto* row = std::get_if<std::int64_t>(&v);
  return row ? *row : 0;
}

// The setting over the year as the demo stands (its lines mostly carry their accounts' categories
// already), and over a year whose lines all carry a category no account has (state.range(0) 1):
// then every line with an account of a category in range, or on a simple pair, is rewritten.
// "lines_written": the lines the command wrote (one history row each).
void BM_BulkSetTax(benchmark::State& state) {
  auto& s = session();
  auto& db = s.db();
  const y5::journal::BulkTax in{y5::journal::TaxAction::Set, "2025-04-01", "2026-03-31", "1", "99"};
  std::int64_t written = 0;
  for (auto _ : state) {
    y5::store::Transaction tx(db);
    if (state.range(0) == 1) {
      state.PauseTiming();
      db.exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 98, "RflgS" = 98)");
      state.ResumeTiming();
    }
    const std::int64_t before = lastHistoryRow(db);
    if (!y5::journal::BulkSetTax(s, ask, in)) state.SkipWithError("refused");
    written = lastHistoryRow(db) - before;
  }
  state.counters["lines_written"] = static_cast<double>(written);
  y5::bench::Floor(state, "BM_Floor_Copy", 2.0);
}

}  // namespace

BENCHMARK(BM_Floor_Scan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_Copy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenumberEveryLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MoveDivision)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RebuildLearning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BulkSetTax)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

Y5_BENCHMARK_MAIN()
