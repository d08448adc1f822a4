// The budget screen's work on a corporation of 21 named divisions (the demo's chart in each:
// 332 fund lines, 359 accounts), once on the demo year as it comes (some 800 voucher lines) and
// once on a 1,000,000-line year: nothing here reads the vouchers, so the two should match.
//  - switching division (roll-up of the old one, the session's division, the grid, roll-up of
//    the new one, every cell of the grid read): within 200 ms;
//  - the budget consolidation with its roll-up, and an import of a 20-division file: within 10×
//    the floor, one SELECT * over the same fund rows of every division;
//  - each budget print laid out: within 300 ms.
// The same for the opening balances and the previous year's results: their consolidations with
// the roll-up, the import of a 20-division file of each, and the opening balance sheet and the
// results report laid out.
#include "budget/budget.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <variant>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "budget/budget_csv.h"
#include "budget/budget_print.h"
#include "budget/kurikoshi.h"
#include "budget/opening.h"
#include "budget/opening_csv.h"
#include "budget/results.h"
#include "budget/results_csv.h"
#include "budget/tyosan.h"
#include "core/ask.h"
#include "report/display_list.h"
#include "session/init.h"
#include "store/sqlite.h"

namespace {

constexpr int kDivisions = 20;

// A copy of the demo year widened to divisions 1..20 (5..20 copies of division 1's masters and
// budget, named and summed into the total). Built once per line count and reused.
std::filesystem::path WideYear(long lines) {
  const auto root = std::filesystem::temp_directory_path() / "y5bench-budget";
  const auto home = root / fmt::format("wide-{}", lines);
  const auto done = home / "wide.done";
  if (std::filesystem::exists(done)) return home;
  const auto demo = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", lines);
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(root);
  std::filesystem::copy(demo, home, std::filesystem::copy_options::recursive);
  {
    // The copy's program folder names the original's data folder: point it at its own.
    y5::session::Session s(home);
    y5::SilentAsk ask;
    y5::session::OpenProgramFolder(s, ask);
    y5::session::StoreDataFolderSetting(s, (home / "data").string());
  }
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    y5::store::Transaction tx(db);
    for (const char* table : {"Mkamoku", "Mkamoku2", "Mhojokamoku"}) {
      std::string columns, select;
      auto info = db.prepare(fmt::format(R"(PRAGMA table_info("{}"))", table));
      while (info.step()) {
        const std::string name = info.getText(1);
        columns += fmt::format(R"({}"{}")", columns.empty() ? "" : ", ", name);
        select +=
            fmt::format(R"({}{})", select.empty() ? "" : ", ", name == "B_ID" ? "?1" : "\"" + name + "\"");
      }
      auto copy = db.prepare(fmt::format(R"(INSERT INTO "{0}" ({1}) SELECT {2} FROM "{0}" WHERE "B_ID" = 1)",
                                         table, columns, select));
      for (int d = 5; d <= kDivisions; ++d) {
        copy.reset();
        copy.bind(1, d);
        copy.run();
      }
    }
    auto name = db.prepare(R"(UPDATE "BUMON" SET "Bumonmei" = ?2, "F1" = 1 WHERE "code" = ?1)");
    for (int d = 5; d <= kDivisions; ++d) {
      name.reset();
      name.bind(1, d).bind(2, fmt::format("施設{}", d));
      name.run();
    }
    tx.commit();
  }
  std::ofstream(done) << lines << "\n";
  return home;
}

y5::session::Session& session(long lines) {
  static std::map<long, std::unique_ptr<y5::session::Session>> sessions;
  auto& s = sessions[lines];
  if (!s) {
    s = std::make_unique<y5::session::Session>(WideYear(lines));
    y5::bench::OpenDemoSession(*s);
    s->currentDivision = 1;
    // As the main menu takes the year: the prints date their period from it.
    auto head = s->db().prepare(R"(SELECT "会計期首" FROM "data"."Head")");
    if (head.step()) s->fiscalStart = head.getDate(0);
  }
  return *s;
}

const y5::Date kToday = *y5::Date::fromYmd(2025, 6, 1);

// The floor: every fund row of every division, each field read.
void BM_Floor_SelectMasters(benchmark::State& state) {
  auto& db = session(state.range(0)).db();
  std::size_t cells = 0;
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "data"."Mkamoku2" WHERE "FlgB" = 2)");
    while (st.step()) {
      for (int c = 0; c < st.columnCount(); ++c) cells += st.getText(c).size();
    }
  }
  benchmark::DoNotOptimize(cells);
  y5::bench::PeakMemory(state);
}

void BM_SwitchDivision(benchmark::State& state) {
  auto& s = session(state.range(0));
  y5::SilentAsk ask;
  y5::budget::Tyosan screen(s, ask);
  int next = 1;
  std::size_t cells = 0;
  for (auto _ : state) {
    next = next % kDivisions + 1;
    if (!screen.chooseDivision(next)) {
      state.SkipWithError("a division was refused");
      break;
    }
    auto& grid = screen.grid();
    const int columns = static_cast<int>(grid.columns().size());
    for (int r = 0; r < grid.rowCount(); ++r) {
      for (int c = 0; c < columns; ++c) cells += grid.text(r, c).size();
    }
  }
  screen.close();
  benchmark::DoNotOptimize(cells);
  y5::bench::PeakMemory(state);
  y5::bench::Budget(state, 200);
}

void BM_ConsolidateBudgets(benchmark::State& state) {
  auto& s = session(state.range(0));
  const auto switches = y5::budget::LoadRevisionSwitches(s);
  for (auto _ : state) y5::budget::ConsolidateBudgets(s, switches);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

void BM_ConsolidateOpenings(benchmark::State& state) {
  auto& s = session(state.range(0));
  for (auto _ : state) y5::budget::ConsolidateOpenings(s);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

void BM_ConsolidateResults(benchmark::State& state) {
  auto& s = session(state.range(0));
  for (auto _ : state) y5::budget::ConsolidateResults(s);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

// The exchange file of divisions 1..20, as twenty exports put together under one header.
template <typename Export>
std::filesystem::path TwentyDivisionFile(y5::session::Session& s, const char* name, Export exportOne) {
  const auto dir = std::filesystem::temp_directory_path() / "y5bench-budget";
  const auto file = dir / name;
  std::ofstream out(file, std::ios::binary);
  for (int d = 1; d <= kDivisions; ++d) {
    const auto part = dir / "part.csv";
    exportOne(s, d, part);
    std::ifstream in(part, std::ios::binary);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      if (!header || d == 1) out << line << "\n";
      header = false;
    }
  }
  return file;
}

void BM_ImportTwentyDivisions(benchmark::State& state) {
  auto& s = session(state.range(0));
  const auto file = TwentyDivisionFile(s, "twenty.csv", [](auto& year, int d, const auto& path) {
    y5::budget::ExportBudgetCsv(year, d, path);
  });
  for (auto _ : state) {
    const auto touched = y5::budget::ImportBudgetCsv(s, file);
    if (touched.size() != kDivisions) {
      state.SkipWithError("the import did not reach every division");
      break;
    }
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

void BM_ImportTwentyOpenings(benchmark::State& state) {
  auto& s = session(state.range(0));
  const auto file = TwentyDivisionFile(s, "twenty-opening.csv", [](auto& year, int d, const auto& path) {
    y5::budget::ExportOpeningCsv(year, d, path);
  });
  for (auto _ : state) {
    const auto touched = y5::budget::ImportOpeningCsv(s, file);
    if (touched.size() != kDivisions) {
      state.SkipWithError("the import did not reach every division");
      break;
    }
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

void BM_ImportTwentyResults(benchmark::State& state) {
  auto& s = session(state.range(0));
  const auto file = TwentyDivisionFile(s, "twenty-results.csv", [](auto& year, int d, const auto& path) {
    y5::budget::ExportResultsCsv(year, d, path);
  });
  for (auto _ : state) {
    const auto touched = y5::budget::ImportResultsCsv(s, file);
    if (touched.size() != kDivisions) {
      state.SkipWithError("the import did not reach every division");
      break;
    }
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, fmt::format("BM_Floor_SelectMasters/{}", state.range(0)), 10);
}

// One print of division 1, from the rows to the laid-out pages: /0 TPyosan1, /1 TPyosan2,
// /2 TPyosan1B, /3 TPyosansyo2 (with its WKTBL).
void BM_Print(benchmark::State& state) {
  auto& s = session(0);
  s.currentDivision = 1;
  s.currentDivisionName = "法人本部";
  y5::budget::BudgetPrintJob job;
  job.layout = static_cast<y5::budget::BudgetLayout>(state.range(0));
  job.zeroRowsHidden = false;  // every row: the largest print
  job.minorRowsHidden = false;
  job.remarks = true;
  job.revision = 2;
  job.printDate = kToday;
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto report = y5::budget::PrepareBudgetPrint(s, job, kToday);
    pages += report.layOut().pages().size();
  }
  benchmark::DoNotOptimize(pages);
  y5::bench::PeakMemory(state);
  y5::bench::Budget(state, 300);
}

// "開始貸借対照表" of division 1 with every row (WTBL9 built anew, then laid out).
void BM_PrintOpeningSheet(benchmark::State& state) {
  auto& s = session(0);
  s.currentDivision = 1;
  s.currentDivisionName = "法人本部";
  const y5::budget::OpeningSheetOptions options;  // zero and minor rows printed: the largest sheet
  const auto sizes = std::get<y5::budget::OpeningSheetSizes>(y5::budget::ReadOpeningSheetSizes(options));
  std::size_t pages = 0;
  for (auto _ : state) {
    y5::budget::BuildOpeningSheet(s, 1, options);
    pages += y5::budget::OpeningSheet(s, sizes).layOut().pages().size();
  }
  benchmark::DoNotOptimize(pages);
  y5::bench::PeakMemory(state);
  y5::bench::Budget(state, 300);
}

// "前年度事業実績" of division 1, from the rows to the laid-out pages.
void BM_PrintResults(benchmark::State& state) {
  auto& s = session(0);
  s.currentDivision = 1;
  s.currentDivisionName = "法人本部";
  std::size_t pages = 0;
  for (auto _ : state) pages += y5::budget::PreviousYearResults(s, 1).layOut().pages().size();
  benchmark::DoNotOptimize(pages);
  y5::bench::PeakMemory(state);
  y5::bench::Budget(state, 300);
}

BENCHMARK(BM_Floor_SelectMasters)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SwitchDivision)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConsolidateBudgets)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportTwentyDivisions)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConsolidateOpenings)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConsolidateResults)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportTwentyOpenings)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportTwentyResults)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Print)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PrintOpeningSheet)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PrintResults)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

Y5_BENCHMARK_MAIN()
