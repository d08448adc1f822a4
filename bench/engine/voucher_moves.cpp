// The voucher moving commands over the 1,000,000-line demo year: a code change with a 50-row map
// over the whole year, and the load of a period of about 100,000 lines from another data folder,
// next to their floors: the year's lines (or the period's) copied with one plain statement.
#include "journal/voucher_moves.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/init.h"
#include "store/sqlite.h"

namespace {

constexpr long kLines = 1000000;
// The load's period: the first weeks of the year, about a tenth of its lines.
constexpr const char* kFrom = "2025-04-01";
constexpr const char* kTo = "2025-05-06";

// Answers every question Yes.
class YesAsk : public y5::SilentAsk {
 public:
  bool yesNo(std::string_view, y5::Tone) override { return true; }
  y5::Answer yesNoCancel(std::string_view, y5::Tone) override { return y5::Answer::Yes; }
};

YesAsk ask;

std::filesystem::path root() {
  return std::filesystem::temp_directory_path() / "y5bench-vmoves";
}

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A year of our own: the commands change it.
    const auto home = y5::bench::DemoYear(root(), kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, ask, *y5::Date::fromYmd(2025, 6, 1));
    // The corporation-wide numbering: the loaded vouchers follow the year's highest number.
    out->db().exec(R"(UPDATE "data"."Head" SET "PM1" = 0)");
    out->numberingMode = 0;
    return out;
  }();
  return *s;
}

// The load's source: a copy of the demo's data folder, made once.
std::filesystem::path source() {
  const auto folder = root() / "source";
  if (!std::filesystem::exists(folder / "copied")) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(session().programFolder() / "data" / "data.sqlite3", folder / "data.sqlite3");
    std::filesystem::create_directories(folder / "copied");
  }
  return folder;
}

std::int64_t scalar(const std::string& sql) {
  return std::get<std::int64_t>(session().db().scalar(sql));
}

void copyLines(benchmark::State& state, const std::string& where) {
  auto& db = session().db();
  for (auto _ : state) {
    state.PauseTiming();
    db.exec(R"(DROP TABLE IF EXISTS "data"."scratch";
               CREATE TABLE "data"."scratch" AS SELECT * FROM "data"."denpyou1" WHERE 0)");
    state.ResumeTiming();
    db.exec(R"(INSERT INTO "data"."scratch" SELECT * FROM "data"."denpyou1" WHERE )" + where);
  }
  db.exec(R"(DROP TABLE IF EXISTS "data"."scratch")");
}

void BM_Floor_CopyYear(benchmark::State& state) {
  copyLines(state, "1");
}

void BM_Floor_CopyPeriod(benchmark::State& state) {
  copyLines(state, fmt::format(R"("hizuke" BETWEEN '{}' AND '{}')", kFrom, kTo));
  state.counters["lines"] = static_cast<double>(scalar(fmt::format(
      R"(SELECT COUNT(*) FROM "data"."denpyou1" WHERE "hizuke" BETWEEN '{}' AND '{}')", kFrom, kTo)));
}

// A code change with a map of 50 rows: 25 pairs of codes, each swapped with the other, so that
// every run leaves the year as the run before the last found it.
void codeChange(benchmark::State& state, const std::string& codesSql) {
  auto& s = session();
  auto& db = s.db();
  std::vector<std::string> codes;
  auto st = db.prepare(codesSql);
  while (st.step()) codes.push_back(st.getText(0));
  if (codes.size() < 50) {
    state.SkipWithError("fewer than 50 codes");
    return;
  }
  y5::journal::ResetCodeMap(s);
  auto add = db.prepare(R"(INSERT INTO "work"."Conv$$" VALUES (?1, ?2))");
  for (std::size_t i = 0; i < 50; i += 2) {
    for (auto [a, b] : {std::pair{codes[i], codes[i + 1]}, std::pair{codes[i + 1], codes[i]}}) {
      add.reset();
      add.bind(1, a).bind(2, b).run();
    }
  }
  std::int64_t lines = 0;
  for (auto _ : state) {
    const auto out = y5::journal::ChangeCodes(s, ask, {});
    if (!out.done()) state.SkipWithError("refused");
    lines = out.lines;
  }
  state.counters["lines"] = static_cast<double>(lines);
  y5::bench::Floor(state, "BM_Floor_CopyYear", 2.0);
}

// The first 50 codes of the chart: the cash and deposit accounts among them put almost every line
// of the year under the map.
void BM_CodeChange50Rows(benchmark::State& state) {
  codeChange(state, R"(SELECT "code" FROM "data"."kamoku" ORDER BY "code" LIMIT 50)");
}

// The 25 codes the year uses least, each paired with a code of the chart no line uses: a
// correction of a few accounts.
void BM_CodeChange50RowsFewLines(benchmark::State& state) {
  codeChange(state, R"(WITH used AS (SELECT "code", COUNT(*) AS n FROM
                                      (SELECT "Lcode" AS "code" FROM "data"."denpyou1"
                                       UNION ALL SELECT "Rcode" FROM "data"."denpyou1")
                                    WHERE "code" <> '' GROUP BY "code"),
                            few AS (SELECT "code", ROW_NUMBER() OVER (ORDER BY n, "code") AS i FROM used),
                            unused AS (SELECT "code", ROW_NUMBER() OVER (ORDER BY "code") AS i FROM "data"."kamoku"
                                       WHERE "code" NOT IN (SELECT "code" FROM used))
                       SELECT c FROM (SELECT few."code" AS c, few.i AS i, 0 AS side FROM few WHERE few.i <= 25
                                      UNION ALL SELECT unused."code", unused.i, 1 FROM unused WHERE unused.i <= 25)
                       ORDER BY i, side)");
}

void BM_LoadPeriod(benchmark::State& state) {
  auto& s = session();
  const std::string folder = source().string();
  const auto top = scalar(R"(SELECT MAX(rowid) FROM "data"."denpyou1")");
  std::int64_t lines = 0;
  for (auto _ : state) {
    const auto out =
        y5::journal::LoadVouchers(s, ask, {folder, y5::Date::parse(kFrom), y5::Date::parse(kTo)});
    if (!out.done()) {
      state.SkipWithError("refused");
      break;
    }
    lines = out.lines;
    state.PauseTiming();
    s.db().prepare(R"(DELETE FROM "data"."denpyou1" WHERE rowid > ?1)").bind(1, top).run();
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(lines);
  y5::bench::Floor(state, "BM_Floor_CopyPeriod", 3.0);
}

}  // namespace

BENCHMARK(BM_Floor_CopyYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_CopyPeriod)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CodeChange50Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CodeChange50RowsFewLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);

Y5_BENCHMARK_MAIN();
