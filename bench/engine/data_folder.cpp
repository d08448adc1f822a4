// Whole data folders over the demo year of 1,000,000 lines: the checked backup copy next to its
// floor (one online-backup copy of data.sqlite3 and the integrity check of that copy), and the
// repair next to its floor (the integrity check and VACUUM of the same two files), and the new
// fiscal year with 10,000 lines of the next year entered early next to its floor (one online-backup
// copy of data.sqlite3 and one read of every voucher line); the export and import of the nursing
// home's division next to one INSERT ... SELECT of its lines into a fresh attached file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "datafolder/backup.h"
#include "datafolder/division_exchange.h"
#include "datafolder/new_year.h"
#include "datafolder/repair.h"
#include "session/init.h"
#include "store/catalogue.h"
#include "store/sqlite.h"

namespace {

namespace fs = std::filesystem;

constexpr long kLines = 1000000;

y5::SilentAsk ask;

// A year of our own: the repair compacts it.
y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(fs::temp_directory_path() / "y5bench-datafolder", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    return out;
  }();
  return *s;
}

fs::path scratch() {
  static const fs::path p = [] {
    fs::path dir = fs::temp_directory_path() / "y5bench-datafolder-copies";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }();
  return p;
}

void BM_Floor_OnlineBackupAndCheck(benchmark::State& state) {
  const fs::path source = session().dataFolder / y5::store::kDataFile;
  const fs::path copy = scratch() / "floor.sqlite3";
  for (auto _ : state) {
    fs::remove(copy);
    y5::store::Database src(source, y5::store::Database::Access::ReadOnly);
    {
      y5::store::Database dst(copy);
      src.backupInto(dst);
    }
    y5::store::Database check(copy, y5::store::Database::Access::ReadOnly);
    benchmark::DoNotOptimize(check.scalar("PRAGMA integrity_check"));
  }
}

void BM_BackupWithVerification(benchmark::State& state) {
  y5::datafolder::BackupController c(session(), ask, scratch());
  c.open();
  c.setDestination((scratch() / "bk").string());
  c.setMethod(1);
  for (auto _ : state) {
    if (!c.run(y5::datafolder::Moment::now())) state.SkipWithError("the backup failed");
  }
  y5::bench::Floor(state, "BM_Floor_OnlineBackupAndCheck", 2.0);
  y5::bench::PeakMemory(state);
}

void BM_Floor_CheckAndVacuum(benchmark::State& state) {
  y5::session::Session& s = session();
  for (auto _ : state) {
    for (const fs::path& file :
         {s.dataFolder / y5::store::kDataFile, s.workFolder() / y5::store::kWorkFile}) {
      y5::store::Database db(file);
      benchmark::DoNotOptimize(db.scalar("PRAGMA integrity_check"));
      db.exec("VACUUM");
    }
  }
}

void BM_Repair(benchmark::State& state) {
  y5::session::Session& s = session();
  for (auto _ : state) {
    auto report = y5::datafolder::RunRepair(s, ask, y5::datafolder::Moment::now());
    if (!report.allPassed()) state.SkipWithError("the repair failed");
    state.PauseTiming();
    fs::remove_all(report.savedCopy);  // each run keeps its own copy of the files
    state.ResumeTiming();
  }
  y5::bench::Floor(state, "BM_Floor_CheckAndVacuum", 3.0);
}

// A year of our own for the rollover: the demo year with 10,000 lines dated after its last day
// (copies of its first lines a year later, numbered past every existing voucher).
y5::session::Session& rolledSession() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(fs::temp_directory_path() / "y5bench-newyear", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    // A year copied from elsewhere still names the folder it was made in.
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    y5::bench::OpenDemoSession(*out);
    auto& db = out->db();
    if (std::get<std::int64_t>(
            db.scalar(R"(SELECT count(*) FROM "data"."denpyou1" WHERE "hizuke" > '2026-03-31')")) == 0) {
      const y5::store::TableDef& line = y5::store::catalogue::dataTable("denpyou1");
      std::string selected;
      for (const y5::store::FieldDef& f : line.fields) {
        const std::string field = f.name == "hizuke" ? R"(date("hizuke", '+1 year'))"
                                  : f.name == "SNo"  ? R"("SNo" + 5000000)"
                                                     : y5::store::quoteId(f.name);
        selected += (selected.empty() ? "" : ", ") + field;
      }
      db.exec("INSERT INTO \"data\".\"denpyou1\" (" + line.fieldList() + ") SELECT " + selected +
              R"( FROM (SELECT * FROM "data"."denpyou1" ORDER BY "hizuke", "SNo", "Sub_No" LIMIT 10000))");
    }
    return out;
  }();
  return *s;
}

void BM_Floor_OnlineBackupAndScan(benchmark::State& state) {
  const fs::path source = rolledSession().dataFolder / y5::store::kDataFile;
  const fs::path copy = scratch() / "floor-scan.sqlite3";
  for (auto _ : state) {
    fs::remove(copy);
    y5::store::Database src(source, y5::store::Database::Access::ReadOnly);
    {
      y5::store::Database dst(copy);
      src.backupInto(dst);
    }
    auto scan = src.prepare(R"(SELECT * FROM "denpyou1")");
    long rows = 0;
    while (scan.step()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
}

void BM_NewYear(benchmark::State& state) {
  y5::session::Session& s = rolledSession();
  const fs::path year = s.dataFolder;
  const std::string stored = y5::store::valueText(s.db().scalar(R"(SELECT "PathName1" FROM "main"."HeadM")"));
  const fs::path next = fs::temp_directory_path() / "y5bench-newyear" / "next";
  struct Yes : y5::SilentAsk {
    std::string last;
    bool yesNo(std::string_view, y5::Tone) override { return true; }
    void warn(std::string_view t) override { last = t; }
    void error(std::string_view t) override { last = t; }
  } yes;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(next);
    y5::datafolder::NewYearController c(s, yes);
    c.activate();
    c.path = next.string();
    state.ResumeTiming();
    if (!c.run(*y5::Date::fromYmd(2026, 4, 10))) state.SkipWithError(yes.last.c_str());
    state.PauseTiming();
    // Back to the old year for the next run.
    s.db()
        .prepare(R"(DELETE FROM "main"."PathRec" WHERE "データパス名" = ?1)")
        .bind(1, next.string() + "/")
        .run();
    y5::session::StoreDataFolderSetting(s, stored);
    s.dataFolder = year;
    y5::session::Init(s, ask, *y5::Date::fromYmd(2025, 6, 1));
    state.ResumeTiming();
  }
  y5::bench::Floor(state, "BM_Floor_OnlineBackupAndScan", 4.0);
  y5::bench::PeakMemory(state);
}

// ---- Division exchange -------------------------------------------------------------------------

// A year of our own again, its stored data folder pointed at its own copy (the folder may be a copy
// of another benchmark's year).
y5::session::Session& exchangeSession() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(fs::temp_directory_path() / "y5bench-divex", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    y5::bench::OpenDemoSession(*out);
    return out;
  }();
  return *s;
}

fs::path emptyFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "y5bench-divex-folders" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_Floor_InsertDivisionLines(benchmark::State& state) {
  y5::session::Session& s = exchangeSession();
  const std::string layout = y5::store::catalogue::dataTable("denpyou1").createSql("x");
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = emptyFolder("floor");
    s.db().prepare("ATTACH DATABASE ?1 AS x").bind(1, (dir / y5::store::kDataFile).string()).run();
    s.db().exec(layout);
    state.ResumeTiming();
    s.db().exec(R"(INSERT INTO x.denpyou1 SELECT * FROM data.denpyou1 WHERE FlgT = 2)");
    state.PauseTiming();
    s.db().exec("DETACH DATABASE x");
    state.ResumeTiming();
  }
}

void BM_ExportDivision(benchmark::State& state) {
  y5::session::Session& s = exchangeSession();
  std::int64_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = emptyFolder("export");
    state.ResumeTiming();
    for (const auto& t : y5::datafolder::ExportDivisions(s, dir.string(), {y5::bench::kDemoDivision})) {
      if (t.table == "denpyou1") lines = t.rows;
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
  y5::bench::Floor(state, "BM_Floor_InsertDivisionLines", 3.0);
  y5::bench::PeakMemory(state);
}

// From the folder the export filled, back into the year: the division's lines there are deleted
// and copied in again.
void BM_ImportDivision(benchmark::State& state) {
  y5::session::Session& s = exchangeSession();
  const fs::path dir = fs::temp_directory_path() / "y5bench-divex-folders" / "export";
  if (!fs::exists(dir / y5::store::kDataFile)) {
    state.SkipWithError("nothing exported");
    return;
  }
  for (auto _ : state) y5::datafolder::ImportDivisions(s, dir.string(), {y5::bench::kDemoDivision});
  y5::bench::Floor(state, "BM_Floor_InsertDivisionLines", 3.0);
  y5::bench::PeakMemory(state);
}

}  // namespace

BENCHMARK(BM_Floor_OnlineBackupAndScan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NewYear)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor_OnlineBackupAndCheck)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BackupWithVerification)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Floor_CheckAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Repair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor_InsertDivisionLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportDivision)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportDivision)->Unit(benchmark::kMillisecond)->Iterations(2);

Y5_BENCHMARK_MAIN()
