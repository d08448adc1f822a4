/*
 * Runs the monthly totals for one division. It stores the period through the TkikanD period
 * dialog, runs the monthly calculation in the chosen mode and prints the chosen work table as CSV.
 * With --pdf it also prints one statement through the monthly print dialog. The dialog is
 * activated and given its values before execute, and the calculation runs only once execute
 * succeeds. Each dialog refusal goes to stderr from the recording ask and ends with status 1.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli.h"
#include "totals/monthly_print.h"
#include "totals/monthly_totals.h"
#include "totals/period_dialog.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// An absent option gives 0, and a given one must lie in 0..hi, so with hi 1 only 0 and 1 pass.
int optionArg(const Args& args, const std::string& name, int hi) {
  return args.get(name) ? args.integer(name, 0, hi) : 0;
}

}  // namespace

// What "実    行" of TkikanD stores for one division, then what the monthly-totals screen runs for
// the mode; one of its work tables as CSV on stdout. With --pdf, "印　刷　Ａ" of the chosen statement
// with the options of row 210.
int RunMonthly(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const Date to = args.date("to");
  const int mode = optionArg(args, "mode", 1);
  const int adjustment = optionArg(args, "adjust", 1);
  const int unsettled = optionArg(args, "unsettled", 1);
  const std::string table = args.require("table");
  // Only these two tables are accepted, and each is ordered by its own key column when printed
  // below.
  if (table != "tukibetu" && table != "tukibetu2") throw UsageError("--table must be tukibetu or tukibetu2");
  const std::optional<std::string> pdf = args.get("pdf");
  // Without --statement the balance sheet is printed; bs, pl and cf map to the three tabs.
  totals::MonthlyTab statement = totals::MonthlyTab::BalanceSheet;
  if (const auto st = args.get("statement")) {
    if (*st == "pl") {
      statement = totals::MonthlyTab::Activity;
    } else if (*st == "cf") {
      statement = totals::MonthlyTab::Funds;
    } else if (*st != "bs") {
      throw UsageError("--statement must be bs, pl or cf");
    }
  }
#ifndef Y5_HAVE_PRINT
  // Builds without print support reject --pdf before the session is opened.
  if (pdf) throw std::runtime_error("この y5cli は PDF を出力できません。");
#endif

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The division goes on the session first, ahead of the dialog that is given the session.
  s.currentDivision = division;
  RecordingAsk ask;
  totals::PeriodDialog dialog(s, ask, totals::PeriodDialogKind::TkikanD);
  dialog.activate();
  // A --to outside the years the dialog accepts is reported with the kMinYear and kMaxYear bounds.
  if (!dialog.setTo(to)) {
    throw UsageError("--to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  }
  dialog.setAdjustment(adjustment);
  dialog.setUnsettled(unsettled);
  if (!dialog.execute()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  totals::Ttukibetu calc(s);
  calc.Run(static_cast<totals::MonthlyMode>(mode));
  // tukibetu rows are ordered by code and tukibetu2 rows by SNo.
  PrintWorkTable(s, table, table == "tukibetu" ? R"("code")" : R"("SNo")");
#ifdef Y5_HAVE_PRINT
  if (pdf) {
    // The print dialog is made after calc.Run and takes the calculation's captions.
    totals::MonthlyPrintDialog print(s, ask, statement, static_cast<totals::MonthlyMode>(mode),
                                     calc.captions());
    print.show();
    // The callback gets the page list and a name it ignores, and writes the pages to the --pdf
    // file. A false return reports the ask message.
    if (!print.print(
            [&](const report::DisplayList& pages, const std::string&) { print::WritePdf(pages, *pdf); })) {
      std::fprintf(stderr, "%s\n", ask.last.c_str());
      return 1;
    }
  }
#endif
  return 0;
}

}  // namespace y5::cli
