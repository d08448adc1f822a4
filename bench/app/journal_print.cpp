// The journal and voucher prints over the demo corporation's 1,000,000-line year, nursing-home
// division, written to PDF as `y5cli journal-print --pdf` writes them: the whole-year journal
// against the synthetic ledger at the same page count (time; peak memory as a counter), a month of
// the two-forms-a-page vouchers per page against the ledger's time per page, and the single-voucher
// print ("単票印刷") against its budget of one second. Peak memory is the process's: run one
// benchmark a process (--benchmark_filter) to compare it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

// First: its layout code names the report's Align.
#include "../engine/report_ledger.h"
// Then the rest.
#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "journal/voucher_print.h"
#include "print/pdf_file.h"
#include "report/report_runner.h"

namespace {

using y5::journal::VoucherLayout;
using y5::journal::VoucherPrintOptions;

constexpr long kLines = 1000000;
const y5::Date kFrom = *y5::Date::fromYmd(2025, 4, 1);
const y5::Date kTo = *y5::Date::fromYmd(2026, 3, 31);
const y5::Date kMonth = *y5::Date::fromYmd(2026, 3, 1);

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // The cash book's copy of the year: these prints rebuild the division's work copy.
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-cashbook", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    return out;
  }();
  return *s;
}

VoucherPrintOptions Options(VoucherLayout layout, const y5::Date& from, const y5::Date& to) {
  VoucherPrintOptions o;
  o.division = y5::bench::kDemoDivision;
  o.layout = layout;
  o.from = from;
  o.to = to;
  return o;
}

std::filesystem::path PdfPath() {
  return std::filesystem::temp_directory_path() / "y5_bench_journal_print.pdf";
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::size_t gJournalPages = 0;

// "仕訳日記帳" of the whole year, a page a day (the dialog's default), streamed into the file.
void BM_JournalPdf(benchmark::State& state) {
  auto& s = session();
  const VoucherPrintOptions o = Options(VoucherLayout::OnePerPage7, kFrom, kTo);
  for (auto _ : state) {
    y5::journal::JournalBookJob job = y5::journal::MakeJournalBook(s, o);
    y5::print::WriteReportPdf({{job.layout, *job.rows}}, PdfPath());
  }
  // The page count, for the floor: the same report laid out without drawing.
  {
    y5::journal::JournalBookJob job = y5::journal::MakeJournalBook(s, o);
    y5::bench::CountingSink sink;
    y5::report::RunReport(job.layout, *job.rows, sink);
    gJournalPages = sink.pages;
  }
  state.counters["pages"] = static_cast<double>(gJournalPages);
  y5::bench::PeakMemory(state);
  y5::bench::Floor(state, "BM_Floor_LedgerPdf", 1.5);
}
BENCHMARK(BM_JournalPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

// The synthetic ledger's pages per row (a few thousand rows laid out).
double LedgerPagesPerRow(const y5::report::Layout& layout) {
  constexpr std::size_t kRows = 20000;
  auto source = y5::bench::LedgerRows(kRows, 40);
  y5::bench::CountingSink sink;
  y5::report::RunReport(layout, source, sink);
  return static_cast<double>(sink.pages) / kRows;
}

// The floor of the journal: the synthetic ledger streamed to PDF with as many pages as the journal
// printed (run after it).
void BM_Floor_LedgerPdf(benchmark::State& state) {
  const y5::report::Layout layout = y5::bench::LedgerReport();
  const double perRow = LedgerPagesPerRow(layout);
  const auto rows =
      static_cast<std::size_t>(static_cast<double>(std::max<std::size_t>(gJournalPages, 1)) / perRow);
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, rows / 500 + 1);
    y5::print::WriteReportPdf({{layout, source}}, PdfPath());
  }
  state.counters["pages"] = static_cast<double>(rows) * perRow;
  y5::bench::PeakMemory(state);
}
BENCHMARK(BM_Floor_LedgerPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor's peak memory at a given page count, for the prints' peaks measured in processes of
// their own (`y5cli journal-print --pdf`, `y5cli ledger --pdf`): run one size a process.
void BM_Floor_LedgerPdfPeak(benchmark::State& state) {
  const y5::report::Layout layout = y5::bench::LedgerReport();
  const auto rows =
      static_cast<std::size_t>(static_cast<double>(state.range(0)) / LedgerPagesPerRow(layout));
  for (auto _ : state) {
    auto source = y5::bench::LedgerRows(rows, rows / 500 + 1);
    y5::print::WriteReportPdf({{layout, source}}, PdfPath());
  }
  state.counters["pages"] = static_cast<double>(state.range(0));
  y5::bench::PeakMemory(state);
}
BENCHMARK(BM_Floor_LedgerPdfPeak)->Arg(2000)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A month of "２伝票印刷／ページ（　７行フォーム）" by date: the print table, the forms and the PDF,
// per page.
void BM_VoucherFormsMonthPerPage(benchmark::State& state) {
  auto& s = session();
  const VoucherPrintOptions o = Options(VoucherLayout::TwoPerPage7, kMonth, kTo);
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto rows = y5::journal::BuildVoucherPrintRows(s, o);
    const y5::report::DisplayList list = y5::journal::VoucherFormsReport(s, o, rows);
    y5::print::WritePdf(list, PdfPath());
    pages = list.pages().size();
    state.SetIterationTime(Seconds(start) / static_cast<double>(std::max<std::size_t>(pages, 1)));
  }
  state.counters["pages"] = static_cast<double>(pages);
  y5::bench::Floor(state, "BM_Floor_LedgerPdfPerPage/manual_time", 2.0);
}
BENCHMARK(BM_VoucherFormsMonthPerPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor per page: the synthetic ledger of 40,000 rows streamed to PDF, per page.
void BM_Floor_LedgerPdfPerPage(benchmark::State& state) {
  const y5::report::Layout layout = y5::bench::LedgerReport();
  constexpr std::size_t kRows = 40000;
  const double pages = LedgerPagesPerRow(layout) * kRows;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto source = y5::bench::LedgerRows(kRows, 80);
    y5::print::WriteReportPdf({{layout, source}}, PdfPath());
    state.SetIterationTime(Seconds(start) / pages);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_Floor_LedgerPdfPerPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "単票印刷" from the transfer-voucher screen: one voucher of the division, in number order with
// the range on it, whatever the period.
// With `changed`, each print follows a change to the voucher (its line written again), as a print
// right after a correction does. With `asRange`, the same voucher is printed as a number range,
// which reads the division's work copy of the year (built again after a change).
void SingleVoucherPrint(benchmark::State& state, bool changed, bool asRange = false) {
  auto& s = session();
  int number = 0;
  {
    auto st = s.db().prepare(R"(SELECT "SNo" FROM "data"."denpyou1" WHERE "FlgT" = ?1 AND "hizuke" >= ?2
                                ORDER BY "hizuke", "SNo" LIMIT 1)");
    st.bind(1, y5::bench::kDemoDivision).bind(2, *y5::Date::fromYmd(2025, 10, 1));
    if (st.step()) number = static_cast<int>(st.getInt(0));
  }
  VoucherPrintOptions o = Options(VoucherLayout::TwoPerPage7, kTo, kTo);
  o.byNumber = true;
  o.first = o.last = std::to_string(number);
  if (!asRange) o.single = number;
  std::size_t pages = 0;
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      auto st = s.db().prepare(
          R"(UPDATE "data"."denpyou1" SET "tekiyou2" = "tekiyou2" WHERE "SNo" = ?1 AND "Sub_No" = 1)");
      st.bind(1, number).run();
      state.ResumeTiming();
    }
    const auto rows = y5::journal::BuildVoucherPrintRows(s, o);
    const y5::report::DisplayList list = y5::journal::VoucherFormsReport(s, o, rows);
    y5::print::WritePdf(list, PdfPath());
    pages = list.pages().size();
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["voucher"] = number;
  y5::bench::Budget(state, 1000);
}
void BM_SingleVoucherPrint(benchmark::State& state) {
  SingleVoucherPrint(state, false);
}
BENCHMARK(BM_SingleVoucherPrint)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_SingleVoucherPrintAfterChange(benchmark::State& state) {
  SingleVoucherPrint(state, true);
}
BENCHMARK(BM_SingleVoucherPrintAfterChange)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_VoucherRangePrintAfterChange(benchmark::State& state) {
  SingleVoucherPrint(state, true, true);
}
BENCHMARK(BM_VoucherRangePrintAfterChange)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
