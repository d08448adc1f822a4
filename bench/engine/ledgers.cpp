// The ledgers over the demo corporation's 1,000,000-line year (the nursing home, whole year), each
// next to its floor: the ledger of the account with most lines against one ordered query of its
// lines; every account's ledger, the fund-ledger entries and the description detail against one
// SELECT * of the division's lines; a later fund-line choice against a fixed budget; the layout of
// the biggest ledger's print against the synthetic ledger report at the same page count.
#include <benchmark/benchmark.h>

// First: its layout code names the report's Align, which the grid's Align would shadow.
#include "report_ledger.h"
// Then the rest.
#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "ledgers/detail_totals.h"
#include "ledgers/fund_ledger.h"
#include "ledgers/general_ledger.h"
#include "ledgers/ledger_screen.h"
#include "report/report_runner.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "totals/period_dialog.h"

namespace {

constexpr long kLines = 1000000;

struct Bench {
  std::unique_ptr<y5::session::Session> s;
  std::string code, name;  // the account with most lines
  std::int64_t lines = 0;
  std::int64_t fundLine = 0;
};

Bench& bench() {
  static Bench b = [] {
    Bench out;
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-ledgers", kLines);
    out.s = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out.s);
    y5::SilentAsk ask;
    out.s->currentDivision = y5::bench::kDemoDivision;
    y5::totals::PeriodDialog dialog(*out.s, ask, y5::totals::PeriodDialogKind::Tkikan1B);
    dialog.activate();
    dialog.setFrom(*y5::Date::fromYmd(2025, 4, 1));
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    dialog.execute();
    auto st = out.s->db().prepare(
        R"(SELECT c, count(*) FROM (SELECT "Lcode" AS c FROM "work"."denpyou1" UNION ALL
                                   SELECT "Rcode" FROM "work"."denpyou1" WHERE "Rcode" IS NOT "Lcode")
           WHERE c IS NOT NULL GROUP BY c ORDER BY 2 DESC LIMIT 1)");
    if (st.step()) {
      out.code = st.getText(0);
      out.lines = st.getInt(1);
    }
    auto name = out.s->db().prepare(R"(SELECT "科目名" FROM "work"."kamoku" WHERE "code" = ?1)");
    name.bind(1, out.code);
    if (name.step()) out.name = name.getText(0);
    auto fund = out.s->db().prepare(
        R"(SELECT "SNo" FROM "work"."kamoku2" WHERE "code" = ?1 OR "FlgA" = 0 ORDER BY "code" = ?1 DESC LIMIT 1)");
    fund.bind(1, out.code);
    if (fund.step()) out.fundLine = fund.getInt(0);
    return out;
  }();
  return b;
}

void BM_Floor_AccountQuery(benchmark::State& state) {
  auto& b = bench();
  std::int64_t rows = 0;
  for (auto _ : state) {
    auto st = b.s->db().prepare(
        R"(SELECT * FROM "work"."denpyou1" WHERE "Lcode" = ?1 OR "Rcode" = ?1 ORDER BY "hizuke", "SNo", "Sub_No")");
    st.bind(1, b.code);
    const int n = st.columnCount();
    rows = 0;
    while (st.step()) {
      for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st.value(i));
      ++rows;
    }
  }
  state.SetLabel(b.code + " " + b.name);
  state.counters["lines"] = static_cast<double>(rows);
}

void BM_Floor_SelectAll(benchmark::State& state) {
  auto& db = bench().s->db();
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
  y5::bench::PeakMemory(state);
}

// The account choice: query with the name joins, layout, WTBL2 in one transaction, the first
// grid page.
void BM_Ledger_Account(benchmark::State& state) {
  auto& b = bench();
  y5::ledgers::Tmotocyou screen(*b.s);
  for (auto _ : state) {
    screen.chooseAccount(b.code);
    for (int r = 0; r < 40 && r < screen.grid().rowCount(); ++r)
      benchmark::DoNotOptimize(screen.grid().text(r, 4));
  }
  state.counters["rows"] = static_cast<double>(screen.grid().rowCount());
  y5::bench::Floor(state, "BM_Floor_AccountQuery", 3);
}

// "すべて印刷（勘定科目）": every posting account's block.
void BM_Ledger_AllAccounts(benchmark::State& state) {
  auto& b = bench();
  y5::ledgers::LedgerOptions o;
  o.namedCarryForward = true;
  for (auto _ : state) {
    const auto blocks = y5::ledgers::BuildLedgers(*b.s, y5::ledgers::PostingAccounts(b.s->db()), o);
    benchmark::DoNotOptimize(blocks.size());
  }
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_SelectAll", 4);
}

void BM_FundLedger_Entries(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) benchmark::DoNotOptimize(y5::ledgers::BuildFundEntries(*b.s));
  y5::bench::Floor(state, "BM_Floor_SelectAll", 5);
}

// A fund-line choice once the entries of the period are there.
void BM_FundLedger_LaterChoice(benchmark::State& state) {
  auto& b = bench();
  y5::ledgers::Tmotocyou2 screen(*b.s);
  screen.chooseFundLine(b.fundLine);
  for (auto _ : state) screen.chooseFundLine(b.fundLine);
  y5::bench::Budget(state, 300);
}

void BM_DescriptionTotals_Open(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) {
    y5::ledgers::Tshisanhyou3 screen(*b.s, b.code, b.name);
    benchmark::DoNotOptimize(screen.lines().size());
  }
  y5::bench::Floor(state, "BM_Floor_SelectAll", 2);
}

// The screen opened and its first "仕訳明細印刷", which fills the journal detail of the account.
void BM_DescriptionTotals_FirstDetail(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) {
    y5::ledgers::Tshisanhyou3 screen(*b.s, b.code, b.name);
    benchmark::DoNotOptimize(screen.printDetail(0).rows.get());
  }
  y5::bench::Floor(state, "BM_Floor_SelectAll");
}

// The print of the biggest ledger laid out page by page (the PDF painter draws both the same way).
std::size_t g_pages = 0;
void BM_LedgerPrint_Layout(benchmark::State& state) {
  auto& b = bench();
  y5::ledgers::Tmotocyou screen(*b.s);
  screen.chooseAccount(b.code);
  y5::ledgers::LedgerPrintOptions o;
  o.pageNumbers = true;
  const auto built = screen.buildForPrint(o);
  for (auto _ : state) {
    auto report = screen.printReport(built, o);
    y5::bench::CountingSink sink;
    y5::report::RunReport(report.layout, *report.rows, sink);
    g_pages = sink.pages;
  }
  state.counters["pages"] = static_cast<double>(g_pages);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Synthetic_Layout", 1.5);
}

void BM_Synthetic_Layout(benchmark::State& state) {
  bench();
  const std::size_t rows = std::max<std::size_t>(g_pages, 100) * 40;
  auto source = y5::bench::LedgerRows(rows, 50);
  const auto layout = y5::bench::LedgerReport();
  std::size_t pages = 0;
  for (auto _ : state) {
    y5::bench::CountingSink sink;
    y5::report::RunReport(layout, source, sink);
    pages = sink.pages;
  }
  state.counters["pages"] = static_cast<double>(pages);
  y5::bench::PeakMemory(state);
}

BENCHMARK(BM_Floor_AccountQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Ledger_Account)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_SelectAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Ledger_AllAccounts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FundLedger_Entries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FundLedger_LaterChoice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DescriptionTotals_Open)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DescriptionTotals_FirstDetail)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LedgerPrint_Layout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Synthetic_Layout)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
