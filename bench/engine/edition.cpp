// Carrying a year between editions. The conversion of 300,000 legacy lines (three divisions of
// 100,000, read from desktop tables written once) next to its floor, one INSERT … SELECT of as many
// lines into a scratch table of a data folder; the export of the demo year of 1,000,000 lines for
// the next edition next to its floor, one scan of its voucher lines.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "store/catalogue.h"
#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "edition/conversion.h"
#include "edition/legacy_writer.h"
#include "edition/next_edition.h"
#include "session/init.h"
#include "store/sqlite.h"

namespace {

namespace fs = std::filesystem;
using y5::store::Value;

constexpr long kDemoLines = 1000000;
constexpr int kLegacyDivisions = 3;
constexpr int kLinesPerDivision = 100000;

y5::SilentAsk silent;

// Answers Yes to the conversion's question.
class YesAsk : public y5::SilentAsk {
 public:
  y5::Answer yesNoCancel(std::string_view, y5::Tone) override { return y5::Answer::Yes; }
};

fs::path root() {
  return fs::temp_directory_path() / "y5bench-edition";
}

y5::session::Session& demo() {
  static std::unique_ptr<y5::session::Session> s = [] {
    const fs::path home = y5::bench::DemoYear(root(), kDemoLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, silent);
    // The folder may be a copy of another's: it works on its own data folder.
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    y5::bench::OpenDemoSession(*out);
    return out;
  }();
  return *s;
}

// The previous edition's folders: a chart of two accounts and 100,000 lines per division, numbered
// 1..9,999 with ten or eleven lines each.
struct Legacy {
  fs::path data, program;
};
const Legacy& legacy() {
  static const Legacy l = [] {
    Legacy out{root() / "legacy" / "data", root() / "legacy" / "program"};
    const fs::path done = root() / "legacy" / "legacy.done";
    if (fs::exists(done)) return out;
    using namespace y5::edition;
    auto write = [&](const LegacyTable& t, const std::vector<std::vector<Value>>& rows, int b = 0) {
      WriteLegacyTable(LegacyFile(t, out.data, out.program, b), t, rows);
    };
    std::vector<std::vector<Value>> bumon{{std::int64_t{0}, "合計"}};
    for (int b = 1; b <= kLegacyDivisions; ++b)
      bumon.push_back({std::int64_t{b}, "部門" + std::to_string(b)});
    write(LegacyBumon(), bumon);
    auto account = [](const char* code, const char* name) {
      std::vector<Value> r{code, name};
      r.resize(LegacyChart().fields.size());
      return r;
    };
    write(LegacyChart(), {account("11100", "現金"), account("41100", "介護報酬収益")});
    write(LegacyFundChart(), {});
    write(LegacySubChart(), {});
    for (int b = 1; b <= kLegacyDivisions; ++b) {
      write(LegacyDivisionChart(), {}, b);
      write(LegacyDivisionFundChart(), {}, b);
      write(LegacyDivisionSubChart(), {}, b);
      write(LegacyMemoryHeads(), {}, b);
      write(LegacyMemory(), {}, b);
      const fs::path file = LegacyFile(LegacyVouchers(), out.data, out.program, b);
      ParadoxWriter w(file, LegacyFieldsOf(LegacyVouchers()));
      for (int i = 0; i < kLinesPerDivision; ++i) {
        const std::int64_t sno = 1 + i / 11, sub = 1 + i % 11;
        w.add({sno, sub, "2025-05-01", "11100", "41100", Value{}, Value{}, 1000.0 + i, 1000.0 + i,
               std::int64_t{1}, Value{}, std::int64_t{0}, Value{},
               "利用料　" + std::to_string(i) + "件目の売上を計上しました"});
      }
      w.close();
    }
    std::ofstream(done) << "ok\n";
    return out;
  }();
  return l;
}

// An empty year to convert into, made once; each run empties its vouchers first.
y5::session::Session& target() {
  static std::unique_ptr<y5::session::Session> s = [] {
    const fs::path home = root() / "target";
    fs::remove_all(home);
    fs::create_directories(home);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, silent);
    y5::session::StoreDataFolderSetting(*out, (home / "data").string());
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, silent, *y5::Date::fromYmd(2025, 6, 1), y5::session::DataFolderUse::Create);
    return out;
  }();
  return *s;
}

constexpr long kConvertedLines = static_cast<long>(kLegacyDivisions) * kLinesPerDivision;

void BM_Floor_InsertSelect300k(benchmark::State& state) {
  y5::session::Session& d = demo();
  y5::session::Session& t = target();
  // The lines to copy, in the target's folder so that both figures write the same file.
  t.db().exec(R"(DROP TABLE IF EXISTS "data"."scratch_src"; DROP TABLE IF EXISTS "data"."scratch")");
  t.db().exec(R"(CREATE TABLE "data"."scratch_src" AS SELECT * FROM "data"."denpyou1" WHERE 0)");
  {
    y5::store::Transaction tx(t.db());
    const std::string fields = y5::store::catalogue::voucherLines().fieldList();
    auto ins = t.db().prepare(
        R"(INSERT INTO "data"."scratch_src" ()" + fields + R"() VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17))");
    auto rows = d.db().prepare(fmt::format(R"(SELECT {} FROM "data"."denpyou1" LIMIT {})", fields, kConvertedLines));
    while (rows.step()) {
      for (int i = 0; i < 17; ++i) ins.bind(i + 1, rows.value(i));
      ins.run();
    }
    tx.commit();
  }
  for (auto _ : state) {
    state.PauseTiming();
    t.db().exec(
        R"(DROP TABLE IF EXISTS "data"."scratch"; CREATE TABLE "data"."scratch" AS SELECT * FROM "data"."denpyou1" WHERE 0)");
    state.ResumeTiming();
    t.db().exec(R"(INSERT INTO "data"."scratch" SELECT * FROM "data"."scratch_src")");
  }
  t.db().exec(R"(DROP TABLE IF EXISTS "data"."scratch"; DROP TABLE IF EXISTS "data"."scratch_src")");
}

void BM_ConvertLegacy300k(benchmark::State& state) {
  const Legacy& l = legacy();
  y5::session::Session& t = target();
  YesAsk yes;
  for (auto _ : state) {
    state.PauseTiming();
    t.db().exec(R"(DELETE FROM "data"."denpyou1")");
    state.ResumeTiming();
    y5::edition::EditionConversion c(t, yes);
    if (!c.run(l.data.string(), l.program.string())) state.SkipWithError("the conversion was refused");
  }
  y5::bench::Floor(state, "BM_Floor_InsertSelect300k", 5.0);
  y5::bench::PeakMemory(state);
}

void BM_Floor_ScanVouchers(benchmark::State& state) {
  y5::session::Session& s = demo();
  for (auto _ : state) {
    auto rows = s.db().prepare(R"(SELECT * FROM "data"."denpyou1")");
    const int columns = rows.columnCount();
    std::int64_t n = 0;
    while (rows.step()) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(rows.value(i));
      ++n;
    }
    state.counters["lines"] = static_cast<double>(n);
  }
}

void BM_ExportNextEdition(benchmark::State& state) {
  y5::session::Session& s = demo();
  for (auto _ : state) {
    y5::edition::NextEditionExport e(s, silent);
    if (!e.run()) state.SkipWithError("the export failed");
  }
  y5::bench::Floor(state, "BM_Floor_ScanVouchers", 3.0);
  y5::bench::PeakMemory(state);
}

}  // namespace

BENCHMARK(BM_Floor_InsertSelect300k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertLegacy300k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Floor_ScanVouchers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportNextEdition)->Unit(benchmark::kMillisecond)->Iterations(2);

Y5_BENCHMARK_MAIN()
