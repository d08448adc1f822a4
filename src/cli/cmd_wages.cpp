/*
 * Runs the wage sheets for one division from the command line. Every option is checked before the
 * session opens, so a bad argument exits with nothing changed. The trial balance's period dialog
 * then fixes the period, and the wage screen's steps run in order, each only if the one before it
 * succeeded. The dialog and the screen share one RecordingAsk, so on failure `ask.last` holds the
 * message of whichever step refused. In builds with the print library, the chosen PDFs are written
 * before the table's rows are printed as CSV.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "cli.h"
#include "report/report_runner.h"
#include "totals/period_dialog.h"
#include "wages/wage_prints.h"
#include "wages/wages_screen.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

#ifdef Y5_HAVE_PRINT
// Wraps the report's fields and rows in a row source and writes them as a single-layout PDF at
// `path`.
void writePdf(const wages::WageReport& r, const std::string& path) {
  report::VectorRowSource source(r.fields, r.rows);
  print::WriteReportPdf({{r.layout, source}}, path);
}
#endif

}  // namespace

// The wage sheets through the screen's controller: the trial balance's period dialog (Tkikan1B)
// for division N, then "収支取込", with --hours "時間数取込", with --calculate "時給＆賃金計算", the
// prints, and the chosen table's rows of the wage period as CSV.
int RunWages(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  // The adjustment defaults to 0 when `--adjust` is absent, because `integer` would otherwise
  // throw "missing --adjust".
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 2) : 0;
  const std::optional<Date> givenFrom = args.optionalDate("from");
  const std::optional<Date> givenTo = args.optionalDate("to");
  const std::string table = args.get("table").value_or("CKojin");
  if (table != "CCalc" && table != "CKojin" && table != "Ckamoku")
    throw UsageError("--table must be CCalc, CKojin or Ckamoku");
  const std::optional<std::string> wageDivision = args.get("wage-division");
  // The wage division text is only offered to the screen for division 0, so giving it with any
  // other division is rejected rather than silently ignored.
  if (division != 0 && wageDivision) throw UsageError("--wage-division is typed only for division 0");
  const std::optional<std::string> listPdf = args.get("list-pdf"), statementsPdf = args.get("statements-pdf"),
                                   bonusPdf = args.get("bonus-pdf");
  // An empty file name is refused for every PDF option. In a build without the print library,
  // giving any PDF option is itself a usage error.
  for (const auto* pdf : {&listPdf, &statementsPdf, &bonusPdf}) {
    if (*pdf && (*pdf)->empty()) throw UsageError("a PDF option needs a file name");
#ifndef Y5_HAVE_PRINT
    if (*pdf) throw UsageError("the PDF options need the print library, which this build does not have");
#endif
  }

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  const Date start = EnterDivision(s, division);
  RecordingAsk ask;
  totals::PeriodDialog dialog(s, ask, totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  // Without `--from`/`--to`, the period is one year from the division's start date: for example, a
  // start of 2024-04-01 gives 2024-04-01 to 2025-03-31. The dialog refuses dates outside its year
  // range.
  if (!dialog.setFrom(givenFrom.value_or(start)) ||
      !dialog.setTo(givenTo ? *givenTo : start.addYears(1).addDays(-1)))
    throw UsageError("--from and --to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  dialog.setAdjustment(adjustment);
  if (!dialog.execute()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }

  wages::WagesScreen screen(s, ask);
  screen.open();
  // The division text is set only when the screen has a typed division field; it is empty when
  // `--wage-division` is not given.
  if (screen.divisionTyped()) screen.setDivisionText(wageDivision.value_or(""));
  // `done` threads through the steps: hours import and calculation are attempted only after the
  // income take-in succeeded, and calculation only with `--calculate`.
  bool done = screen.takeIncome();
  if (done) {
    if (auto hours = args.get("hours")) done = screen.importHours(std::filesystem::path(*hours));
  }
  if (done && args.get("calculate")) {
    screen.setAdjustmentText(args.get("rate-adjustment").value_or(""));
    done = screen.calculate();
  }
  if (!done) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  // The period is read only after every requested step succeeded, since the rows printed below are
  // filtered by it.
  const wages::WagePeriod& p = *screen.period();
#ifdef Y5_HAVE_PRINT
  if (listPdf) writePdf(wages::MakeWageList(s, p), *listPdf);
  if (statementsPdf) writePdf(wages::MakeWageStatements(s, p), *statementsPdf);
  if (bonusPdf) writePdf(wages::MakeBonusStatements(s, p), *bonusPdf);
#endif
  // These three values bind to `?1`, `?2` and `?3` in `where`, in that order: from, to, division.
  const std::vector<store::Value> period{store::dateValue(p.from), store::dateValue(p.to),
                                         static_cast<std::int64_t>(p.division)};
  const std::string where = R"("kikan1" = ?1 AND "kikan2" = ?2 AND "bumon" = ?3)";
  // `Ckamoku` is printed whole, ordered by `SNo`, with no period filter. The other two tables are
  // limited to the wage period and division, each in its own key order.
  if (table == "Ckamoku")
    PrintRows(s, store::Folder::Data, table, {}, "", {}, R"("SNo")");
  else
    PrintRows(s, store::Folder::Data, table, {}, where, period,
              table == "CKojin" ? R"("ID", "bumon2")" : R"("kikan1", "kikan2", "bumon")");
  return 0;
}

}  // namespace y5::cli
