// The schedules of the statements on the demo corporation's 1,000,000-line year. The donation and
// subsidy lists ("実　　行" of 付属明細表) over the consolidated total, all four divisions merged as
// the consolidation's building steps do, next to their floor: one SELECT * of the merged lines of
// the period on the same connection (within 2 times it). The property inventory's opening and the
// detail schedule's build with sub-accounts, each against a budget of 0.2 s.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "consolidation/consolidate.h"
#include "core/ask.h"
#include "session/init.h"
#include "statements/detail_schedules.h"
#include "statements/grant_lists.h"
#include "statements/inventory.h"
#include "totals/period_dialog.h"

namespace {

constexpr long kLines = 1000000;
// The inventory's lines: the chart's balance-sheet accounts and notes of the user's own up to this.
constexpr int kInventoryLines = 1000;
// The detail schedules' accounts (half on each) and the sub-accounts spread over them.
constexpr int kScheduleAccounts = 40;
constexpr int kSubAccounts = 600;

const y5::Date kFrom = *y5::Date::fromYmd(2025, 4, 1);
const y5::Date kTo = *y5::Date::fromYmd(2026, 3, 31);

// Marks kScheduleAccounts revenue and expense accounts of the work chart as schedule accounts and
// gives them kSubAccounts sub-accounts with closing totals. Only the work folder is changed: the
// detail schedule reads nothing else.
void FillScheduleAccounts(y5::session::Session& s) {
  auto& db = s.db();
  std::vector<std::string> codes;
  {
    auto st = db.prepare(R"(SELECT "code" FROM "work"."kamoku" WHERE "FlgB" = 2 AND "FlgH" = 0
                            ORDER BY "code" LIMIT ?1)");
    st.bind(1, std::int64_t{kScheduleAccounts});
    while (st.step()) codes.push_back(st.getText(0));
  }
  y5::store::Transaction tx(db);
  auto flag = db.prepare(R"(UPDATE "work"."kamoku" SET "FlgH" = ?2 WHERE "code" = ?1)");
  auto sub = db.prepare(
      R"(INSERT OR REPLACE INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名", "残高合計")
         VALUES (?1, ?2, ?3, ?4))");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    flag.reset();
    flag.bind(1, codes[i]).bind(2, std::int64_t{i < codes.size() / 2 ? 1 : 2}).run();
  }
  for (int k = 0; k < kSubAccounts && !codes.empty(); ++k) {
    const std::string& code = codes[static_cast<std::size_t>(k) % codes.size()];
    sub.reset();
    sub.bind(1, code).bind(2, fmt::format("{:03}", 100 + k / static_cast<int>(codes.size())));
    sub.bind(3, fmt::format("補助　{}", k)).bind(4, y5::Money::yen(1000 * (k + 1)));
    sub.run();
  }
  tx.commit();
}

// Notes of the user's own on lines that are no account, so that they stay at every opening.
void FillInventoryNotes(y5::session::Session& s) {
  auto& db = s.db();
  y5::statements::SyncInventory(s);
  const auto have = std::get<std::int64_t>(db.scalar(R"(SELECT count(*) FROM "data"."zaisan")"));
  y5::store::Transaction tx(db);
  auto insert = db.prepare(R"(INSERT INTO "data"."zaisan" ("code", "科目名", "注記") VALUES (?1, ?2, ?3))");
  for (std::int64_t i = have; i < kInventoryLines; ++i) {
    insert.reset();
    insert.bind(1, fmt::format("U{:04}", i)).bind(2, fmt::format("明細　{}", i));
    insert.bind(3, fmt::format("所在地　第{}倉庫", i)).run();
  }
  tx.commit();
}

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A folder of its own: the building steps rewrite the work folder, the inventory the data folder.
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-schedbench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = 0;
    out->db().exec(
        R"(UPDATE "data"."BUMON" SET "F1" = CASE WHEN "code" BETWEEN 1 AND 4 THEN 1 END WHERE "code" > 0)");
    y5::consolidation::RunBuildingSteps(*out);
    // The totals of the consolidated total fill the work chart the inventory and schedules read.
    y5::SilentAsk ask;
    y5::totals::PeriodDialog period(*out, ask, y5::totals::PeriodDialogKind::Tkikan1B);
    period.activate();
    period.setFrom(kFrom);
    period.setTo(kTo);
    if (!period.execute()) throw std::runtime_error("the period dialog refused");
    FillScheduleAccounts(*out);
    FillInventoryNotes(*out);
    return out;
  }();
  return *s;
}

// The floor: every column of every merged line of the period read once.
void BM_Floor_SelectPeriod(benchmark::State& state) {
  auto& db = session().db();
  std::int64_t rows = 0;
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "work"."denpyou1" WHERE "hizuke" BETWEEN ?1 AND ?2)");
    st.bind(1, kFrom).bind(2, kTo);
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

// One list as "実　　行" makes it: the listed lines read and the report's rows built.
void BM_GrantList(benchmark::State& state, y5::statements::GrantList list) {
  auto& s = session();
  const y5::statements::GrantHeading heading = y5::statements::GrantHeadingOf(s);
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<y5::statements::GrantLine> found = y5::statements::GrantLines(s, list, kFrom, kTo);
    const y5::statements::GrantReport report = y5::statements::MakeGrantReport(list, heading, found, s);
    benchmark::DoNotOptimize(report.rows.size());
    lines = found.size();
  }
  state.counters["listed"] = static_cast<double>(lines);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectPeriod", 2.0);
}

void BM_DonationList(benchmark::State& state) {
  BM_GrantList(state, y5::statements::GrantList::Donations);
}
void BM_SubsidyList(benchmark::State& state) {
  BM_GrantList(state, y5::statements::GrantList::Subsidies);
}

// The inventory's opening: zaisan and the work chart read, synchronised and written back.
void BM_InventoryOpening(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) y5::statements::SyncInventory(s);
  state.counters["lines"] =
      static_cast<double>(std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "data"."zaisan")")));
  y5::bench::Budget(state, 200);
}

// The detail schedules' table with every sub-account listed.
void BM_MeisaiWithSubAccounts(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) y5::statements::BuildMeisai(s, true);
  state.counters["lines"] =
      static_cast<double>(std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "work"."meisai")")));
  y5::bench::Budget(state, 200);
}

}  // namespace

BENCHMARK(BM_Floor_SelectPeriod)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DonationList)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SubsidyList)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_InventoryOpening)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MeisaiWithSubAccounts)->Unit(benchmark::kMillisecond)->MinTime(1.0);

Y5_BENCHMARK_MAIN()
