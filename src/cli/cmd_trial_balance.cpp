#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli.h"
#include "core/ask.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"
#include "totals/trial_balance.h"
#include "totals/trial_print.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// FILE.xlsx → FILE-1.xlsx for tab 1, and so on.
std::filesystem::path tabFile(const std::filesystem::path& file, int tab) {
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + "-" + std::to_string(tab + 1) + ".xlsx");
  return out;
}

totals::TrialPrintStatement printStatementOf(const std::string& name) {
  if (name == "bs") return totals::TrialPrintStatement::BalanceSheet;
  if (name == "pl") return totals::TrialPrintStatement::Activity;
  if (name == "cf") return totals::TrialPrintStatement::Funds;
  if (name == "all") return totals::TrialPrintStatement::AllThree;
  throw UsageError("--statement must be bs, pl, cf or all");
}

// The print dialog's choices: row 202 as the dialog loads it, then what the options give (the
// radio groups by item index, the sizes as typed). Nothing is stored back.
void applyPrintOptions(const Args& args, totals::TrialPrintOptions& o) {
  if (auto v = args.get("statement")) o.statement = printStatementOf(*v);
  if (args.get("zero")) o.zeroRows = args.integer("zero", 0, 1);
  if (args.get("major-zero")) o.majorZero = args.integer("major-zero", 0, 1);
  if (args.get("zero-display")) o.zeroDisplay = args.integer("zero-display", 0, 1);
  if (args.get("range")) o.range = args.integer("range", 0, 2);
  if (args.get("shade")) o.shading = args.integer("shade", 0, 3);
  if (auto v = args.get("row-height")) o.rowHeight = *v;
  if (auto v = args.get("name-font")) o.nameFont = *v;
  if (auto v = args.get("amount-font")) o.amountFont = *v;
}

}  // namespace

// The trial balance of one division over a period (the fiscal year by default): its three check
// figures on stdout, with --xlsx each tab as a spreadsheet and with --pdf what "印　刷　Ａ" (or
// with --layout B or C "印　刷　Ｂ" or "印　刷　Ｃ") of the print dialog prints (the balance sheet's tab
// preset, as the screen opens the dialog).
int RunTrialBalance(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 2) : 0;
  const std::optional<Date> givenFrom = args.optionalDate("from");
  const std::optional<Date> givenTo = args.optionalDate("to");
  if (auto xlsx = args.get("xlsx")) {
    // The spreadsheets are written beside FILE under names made from it, so a folder (or a name
    // ending in a separator) would scatter files next to it instead of failing.
    const std::filesystem::path file(*xlsx);
    std::error_code ec;
    if (xlsx->empty() || !file.has_filename() || std::filesystem::is_directory(file, ec)) {
      throw UsageError("--xlsx must name a file, not a folder");
    }
  }
  const std::optional<std::string> pdf = args.get("pdf");
  const std::string layout = args.get("layout").value_or("A");
  if (layout != "A" && layout != "B" && layout != "C") throw UsageError("--layout takes A, B or C");
  if (auto statement = args.get("statement");
      layout == "C" && statement && *statement != "bs" && *statement != "pl")
    throw UsageError("--layout C prints bs or pl only");
#ifndef Y5_HAVE_PRINT
  if (pdf) throw std::runtime_error("この y5cli は PDF を出力できません。");
#endif
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  const Date start = EnterDivision(s, division);
  const Date from = givenFrom.value_or(start);
  const Date to = givenTo ? *givenTo : start.addYears(1).addDays(-1);
  SilentAsk ask;
  totals::PeriodDialog dialog(s, ask, totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  if (!dialog.setFrom(from) || !dialog.setTo(to))
    throw UsageError("--from and --to must be dates of the years 1990 to 2999");
  dialog.setAdjustment(adjustment);
  if (!dialog.execute()) throw std::runtime_error("the period was refused");
  totals::TrialBalance tb(s);
  tb.open();
  std::printf("%s\n", tb.caption().c_str());
  for (int tab = 0; tab < totals::kTrialTabs; ++tab) {
    const totals::BottomLine b = totals::BottomLineOf(static_cast<totals::TrialTab>(tab), tb.figures());
    std::printf("%s: %s %s / %s %s\n", totals::TrialTabCaptions()[static_cast<std::size_t>(tab)].c_str(),
                b.leftLabel.c_str(), text::FormatN(b.left).c_str(), b.rightLabel.c_str(),
                text::FormatN(b.right).c_str());
  }
  if (auto xlsx = args.get("xlsx")) {
    for (int tab = 0; tab < totals::kTrialTabs; ++tab) {
      const std::filesystem::path file = tabFile(*xlsx, tab);
      try {
        tb.grid(tab).writeXlsx(file);
      } catch (const std::exception& e) {
        // The spreadsheet library's own text stays on the detail line.
        throw std::runtime_error("表計算ファイル【" + file.string() +
                                 "】を書き込めません。\n詳細: " + e.what());
      }
      std::printf("%s\n", std::filesystem::absolute(file).string().c_str());
    }
  }
#ifdef Y5_HAVE_PRINT
  if (pdf) {
    RecordingAsk printAsk;
    totals::TrialPrintDialog print(s, printAsk, totals::TrialTab::BalanceSheet);
    print.show();
    applyPrintOptions(args, print.options());
    const auto write = [&](const report::DisplayList& pages, const std::string&) {
      print::WritePdf(pages, *pdf);
    };
    const bool printed = layout == "C"   ? print.printC(write)
                         : layout == "B" ? print.printB(write)
                                         : print.printA(write);
    if (!printed) {
      std::fprintf(stderr, "%s\n", printAsk.last.c_str());
      return 1;
    }
  }
#endif
  return 0;
}

}  // namespace y5::cli
