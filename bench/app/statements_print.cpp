// The year-end statements of the demo corporation's 1,000,000-line year, nursing home, whole year,
// as `y5cli statements --pdf` makes them: the statements' "実    行" of the period dialog, then the
// eight layouts laid out into one PDF. Judged against one SELECT * over the division's lines (at
// most 5 times it) and against the statements' totals alone, what `y5cli totals --statements`
// computes (at most 1.3 times them). Opening the statements screen after the totals has a budget
// of 300 ms. bench/statements.sh compares the two commands' peak memory.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "print/pdf_file.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "statements/statement_layouts.h"
#include "statements/statements_screen.h"
#include "totals/period_dialog.h"

namespace {

using y5::statements::PrintButton;
using y5::statements::Statement;

constexpr long kLines = 1000000;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    y5::session::LoadDivisionMasters(*out);
    y5::session::EnsureDivisionVouchers(*out);
    return out;
  }();
  return *s;
}

// The floor: every column of every line of the division read once.
void BM_Floor_SelectAll(benchmark::State& state) {
  auto& db = session().db();
  std::int64_t rows = 0;
  for (auto _ : state) {
    auto st = db.prepare(R"(SELECT * FROM "work"."denpyou1")");
    const int n = st.columnCount();
    rows = 0;
    while (st.step()) {
      for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st.value(i));
      ++rows;
    }
  }
  state.counters["lines"] = static_cast<double>(rows);
}
BENCHMARK(BM_Floor_SelectAll)->Iterations(3)->Unit(benchmark::kMillisecond);

// Tkikan with the statements flag over the whole year.
void statementTotals(benchmark::State& state, y5::session::Session& s) {
  y5::SilentAsk ask;
  s.statementsFlag = 1;
  y5::totals::PeriodDialog dialog(s, ask, y5::totals::PeriodDialogKind::Tkikan);
  dialog.activate();
  dialog.setFrom(*y5::Date::fromYmd(2025, 4, 1));
  dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
  if (!dialog.execute()) state.SkipWithError("the dialog refused");
  s.statementsFlag = 0;
}

// The eight layouts, each through the print options as its button runs it, into one PDF.
void eightLayouts(benchmark::State& state, y5::session::Session& s, const std::filesystem::path& pdf) {
  y5::SilentAsk ask;
  const std::pair<Statement, PrintButton> pairs[] = {
      {Statement::BalanceSheet, PrintButton::A}, {Statement::BalanceSheet, PrintButton::B},
      {Statement::Activity, PrintButton::A},     {Statement::Activity, PrintButton::B},
      {Statement::Funds, PrintButton::A},        {Statement::Funds, PrintButton::B},
      {Statement::Funds, PrintButton::D},        {Statement::Funds, PrintButton::E}};
  std::deque<y5::statements::StatementReport> reports;
  for (const auto& [statement, button] : pairs) {
    y5::statements::PrintOptionsDialog dialog(s, ask, statement);
    dialog.show();
    if (!dialog.print(button, [&](const y5::statements::PrintJob& job) {
          reports.push_back(y5::statements::PrepareStatementPrint(s, job, y5::Date::today(), 12, 0));
        }))
      state.SkipWithError("a print was refused");
  }
  std::deque<y5::report::VectorRowSource> sources;
  std::vector<y5::report::JobPart> parts;
  for (const auto& r : reports) {
    sources.emplace_back(r.fields, r.rows);
    parts.push_back({r.layout, sources.back()});
  }
  y5::print::WriteReportPdf(parts, pdf);
}

void statementsPdf(benchmark::State& state) {
  auto& s = session();
  const auto pdf = std::filesystem::temp_directory_path() / "y5_bench_statements.pdf";
  for (auto _ : state) {
    statementTotals(state, s);
    eightLayouts(state, s, pdf);
  }
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0;
  std::filesystem::remove(pdf);
  y5::bench::PeakMemory(state);
}

// `y5cli totals --statements`'s work: the totals the statements read.
void BM_Totals_Statements(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) statementTotals(state, s);
  y5::bench::PeakMemory(state);
}
BENCHMARK(BM_Totals_Statements)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StatementsPdf_AgainstSelect(benchmark::State& state) {
  statementsPdf(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 5);
}
BENCHMARK(BM_StatementsPdf_AgainstSelect)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StatementsPdf_AgainstTotals(benchmark::State& state) {
  statementsPdf(state);
  y5::bench::Floor(state, "BM_Totals_Statements", 1.3);
}
BENCHMARK(BM_StatementsPdf_AgainstTotals)->Iterations(3)->Unit(benchmark::kMillisecond);

// The eight layouts alone, after the totals.
void BM_Part_EightLayouts(benchmark::State& state) {
  auto& s = session();
  statementTotals(state, s);
  const auto pdf = std::filesystem::temp_directory_path() / "y5_bench_statements.pdf";
  for (auto _ : state) eightLayouts(state, s, pdf);
  std::filesystem::remove(pdf);
  y5::bench::Budget(state, 300);
}
BENCHMARK(BM_Part_EightLayouts)->Iterations(3)->Unit(benchmark::kMillisecond);

// Tkessansyo1 opening on what the totals left: caption, period, the three grids.
void BM_Open_Statements(benchmark::State& state) {
  auto& s = session();
  statementTotals(state, s);
  for (auto _ : state) {
    y5::statements::StatementsScreen screen(s);
    screen.open();
    benchmark::DoNotOptimize(screen.grid(0).rowCount());
  }
  y5::bench::Budget(state, 300);
}
BENCHMARK(BM_Open_Statements)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
