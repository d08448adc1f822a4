// The trial-balance prints of the demo corporation's 1,000,000-line year, nursing home, whole
// year, after "実    行" of Tkikan1B: "３表の連続印刷" laid out in the one-column layouts and in the
// two-column and labelled ones, the sub-account layouts of the balance sheet and of the activity
// statement (each within 500 ms), and the PDF of each "３表の連続印刷" (within 3 s).
#include "totals/trial_print.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "print/pdf_file.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "totals/period_dialog.h"

namespace {

using y5::totals::TrialPrintStatement;

constexpr long kLines = 1000000;

// Built once, on the first call, with Tkikan1B's "実    行" over the whole year already run, so
// every press below prints the year's totals. A refusal throws out of the static's initializer,
// and the next call then builds it again.
y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::bench::OpenDemoSession(*out);
    out->currentDivision = y5::bench::kDemoDivision;
    y5::session::LoadDivisionMasters(*out);
    y5::session::EnsureDivisionVouchers(*out);
    y5::SilentAsk ask;
    y5::totals::PeriodDialog dialog(*out, ask, y5::totals::PeriodDialogKind::Tkikan1B);
    dialog.activate();
    dialog.setFrom(*y5::Date::fromYmd(2025, 4, 1));
    dialog.setTo(*y5::Date::fromYmd(2026, 3, 31));
    if (!dialog.execute()) throw std::runtime_error("Tkikan1B refused the year");
    return out;
  }();
  return *s;
}

// One press of a print button with the dialog's defaults; the pages go to `sink`.
void press(benchmark::State& state, char button, TrialPrintStatement statement,
           const y5::totals::TrialPrintDialog::Preview& sink) {
  y5::SilentAsk ask;
  // The dialog opens on the balance-sheet tab with its defaults. Only the statement is changed
  // before the press.
  y5::totals::TrialPrintDialog dialog(session(), ask, y5::totals::TrialTab::BalanceSheet);
  dialog.show();
  dialog.options().statement = statement;
  // Any button other than 'A' or 'B' presses C.
  const bool printed = button == 'A'   ? dialog.printA(sink)
                       : button == 'B' ? dialog.printB(sink)
                                       : dialog.printC(sink);
  if (!printed) state.SkipWithError("the print was refused");
}

void layout(benchmark::State& state, char button, TrialPrintStatement statement) {
  // Building the session here keeps the demo year and its totals out of the first timed press.
  session();
  std::size_t pages = 0;
  for (auto _ : state) {
    // Each press overwrites the count, so the counter shows the last press's pages. The string
    // passed with the list is not read.
    press(state, button, statement,
          [&](const y5::report::DisplayList& list, const std::string&) { pages = list.pages().size(); });
  }
  state.counters["pages"] = static_cast<double>(pages);
  // Each press, from the button to the laid-out pages, is held to 500 ms.
  y5::bench::Budget(state, 500);
}

// A and B print all three statements. C is measured once for the balance sheet and once for the
// activity statement.
void BM_Layout_A_AllThree(benchmark::State& state) {
  layout(state, 'A', TrialPrintStatement::AllThree);
}
BENCHMARK(BM_Layout_A_AllThree)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Layout_B_AllThree(benchmark::State& state) {
  layout(state, 'B', TrialPrintStatement::AllThree);
}
BENCHMARK(BM_Layout_B_AllThree)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Layout_C_BalanceSheet(benchmark::State& state) {
  layout(state, 'C', TrialPrintStatement::BalanceSheet);
}
BENCHMARK(BM_Layout_C_BalanceSheet)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Layout_C_Activity(benchmark::State& state) {
  layout(state, 'C', TrialPrintStatement::Activity);
}
BENCHMARK(BM_Layout_C_Activity)->Iterations(5)->Unit(benchmark::kMillisecond);

void pdf(benchmark::State& state, char button) {
  session();
  const auto file = std::filesystem::temp_directory_path() / "y5_bench_trial_print.pdf";
  for (auto _ : state) {
    // Every press writes the same file, so its size afterwards is that of the last press's PDF.
    press(state, button, TrialPrintStatement::AllThree,
          [&](const y5::report::DisplayList& list, const std::string&) { y5::print::WritePdf(list, file); });
  }
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  std::filesystem::remove(file);
  // Held to 3000 ms a press, with the file writing included in the time.
  y5::bench::Budget(state, 3000);
}

// Only A and B are written to PDF, each with all three statements.
void BM_Pdf_A_AllThree(benchmark::State& state) {
  pdf(state, 'A');
}
BENCHMARK(BM_Pdf_A_AllThree)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Pdf_B_AllThree(benchmark::State& state) {
  pdf(state, 'B');
}
BENCHMARK(BM_Pdf_B_AllThree)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

Y5_BENCHMARK_MAIN()
