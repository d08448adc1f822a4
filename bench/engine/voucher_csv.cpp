// The voucher CSV exchange over the demo year of 1,000,000 lines (corporation numbering): the
// export of the whole year against one plain scan of the lines (S), and the append import of that
// file against one plain copy of the lines into a scratch table (C). Both stream the file, so the
// peak memory stays flat whatever the year's size.
#include "journal/voucher_csv.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/init.h"
#include "store/catalogue.h"

namespace {

constexpr long kLines = 1000000;
const std::filesystem::path kRoot = std::filesystem::temp_directory_path() / "y5bench-csvex";

// Keeps the last message, so that a refused import names its reason.
class LastMessage : public y5::SilentAsk {
 public:
  std::string last;
  void warn(std::string_view t) override { last = t; }
  void error(std::string_view t) override { last = t; }
};
LastMessage ask;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A year of our own: the import adds lines (and takes them away again between runs).
    const auto home = y5::bench::DemoYear(kRoot, kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    // A copied folder still names the data folder it was copied from.
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, ask, *y5::Date::fromYmd(2025, 6, 1));
    out->numberingMode =
        static_cast<int>(std::get<std::int64_t>(out->db().scalar(R"(SELECT "PM1" FROM "data"."Head")")));
    return out;
  }();
  return *s;
}

std::filesystem::path yearFile() {
  return kRoot / "year.csv";
}

std::int64_t highestNumber() {
  return std::get<std::int64_t>(session().db().scalar(R"(SELECT MAX("SNo") FROM "data"."denpyou1")"));
}

void BM_Floor_ScanS(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "data"."denpyou1")");
    const int n = st.columnCount();
    while (st.step()) {
      for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(st.value(c));
    }
  }
}

void BM_Floor_CopyC(benchmark::State& state) {
  auto& db = session().db();
  const y5::store::TableDef scratch = y5::store::catalogue::dataTable("denpyou1").renamed("scratch");
  for (auto _ : state) {
    state.PauseTiming();
    db.exec(R"(DROP TABLE IF EXISTS "data"."scratch")");
    db.exec(scratch.createSql("data"));
    state.ResumeTiming();
    db.exec(R"(INSERT INTO "data"."scratch" SELECT * FROM "data"."denpyou1")");
    state.PauseTiming();
    db.exec(R"(DROP TABLE "data"."scratch")");
    state.ResumeTiming();
  }
}

void BM_ExportYear(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) y5::journal::ExportVouchers(s, 1, 999999, yearFile());
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(yearFile())) / 1e6;
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_ScanS", 3.0);
}

void BM_AppendImportYear(benchmark::State& state) {
  auto& s = session();
  if (!std::filesystem::exists(yearFile())) y5::journal::ExportVouchers(s, 1, 999999, yearFile());
  const std::int64_t before = highestNumber();
  int stored = 0;
  for (auto _ : state) {
    stored = y5::journal::ImportVouchers(s, yearFile(), y5::journal::ImportMode::Append, 1, ask).value_or(-1);
    state.PauseTiming();
    auto del = s.db().prepare(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" > ?1)");
    del.bind(1, before);
    del.run();
    state.ResumeTiming();
  }
  if (stored != kLines) state.SkipWithError(("the import did not store the year: " + ask.last).c_str());
  state.counters["lines"] = stored;
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_CopyC", 4.0);
}

// The year's file with a bad value in its last line: the check pass alone, refused at the end.
void BM_RefusedAtTheLastLine(benchmark::State& state) {
  auto& s = session();
  if (!std::filesystem::exists(yearFile())) y5::journal::ExportVouchers(s, 1, 999999, yearFile());
  const auto bad = kRoot / "year-bad.csv";
  std::filesystem::copy_file(yearFile(), bad, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(bad, std::ios::app) << "1,1,\"2025/02/30\",,,,,,,,,,,1,,,\r\n";
  for (auto _ : state) {
    if (y5::journal::ImportVouchers(s, bad, y5::journal::ImportMode::Append, 1, ask))
      state.SkipWithError("stored");
  }
  state.SetLabel(ask.last.substr(0, ask.last.find(':')));
  y5::bench::Floor(state, "BM_Floor_ScanS");
}

BENCHMARK(BM_Floor_ScanS)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_CopyC)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportYear)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RefusedAtTheLastLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppendImportYear)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

Y5_BENCHMARK_MAIN()
