// Whole data folders over the demo year of 1,000,000 lines: the checked backup copy next to its
// floor (one online-backup copy of data.sqlite3 and the integrity check of that copy), and the
// repair next to its floor (the integrity check and VACUUM of the same two files); the export and
// import of the nursing home's division next to one INSERT ... SELECT of its lines into a fresh
// attached file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "datafolder/backup.h"
#include "datafolder/division_exchange.h"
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

BENCHMARK(BM_Floor_OnlineBackupAndCheck)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BackupWithVerification)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Floor_CheckAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Repair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor_InsertDivisionLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportDivision)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportDivision)->Unit(benchmark::kMillisecond)->Iterations(2);

Y5_BENCHMARK_MAIN()
