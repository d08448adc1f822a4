/*
 * Runs the `breakdown` command for the consolidated total. It checks the options first, opens the
 * data folder on division 0 and runs the building steps and the Tkikan3C dialog. If the dialog
 * executes, it opens the breakdown screen on the chosen statement and writes that statement's grid
 * rows to stdout as CSV. With --pdf it then prints the same statement through the print dialog. A
 * refusal from either dialog puts ask's last message on stderr and returns 1.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "breakdown/breakdown_print.h"
#include "breakdown/breakdown_screen.h"
#include "breakdown/breakdown_totals.h"
#include "cli.h"
#include "consolidation/consolidate.h"
#include "text/csv.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

using breakdown::Statement;

// Maps the --statement word to a statement. Any other word throws UsageError, so the program
// prints its usage line and exits 2.
Statement statementOf(const std::string& name) {
  if (name == "bs") return Statement::BalanceSheet;
  if (name == "pl") return Statement::Activity;
  if (name == "cf") return Statement::FundResult;
  if (name == "budget") return Statement::FundBudget;
  if (name == "next") return Statement::NextYear;
  throw UsageError("--statement must be bs, pl, cf, budget or next");
}

// A blank amount gives an empty cell and zero gives "0", so the CSV keeps the two apart.
text::CsvValue money(Money m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

}  // namespace

// What "内　訳　表" runs for the consolidated total: the building steps from the stored choice and
// "実    行" of Tkikan3C, then one statement of the breakdown screen as CSV (its grid rows, with
// "０円科目の表示" as given), and with --pdf its print with the stored options of row 205.
int RunBreakdown(const Args& args) {
  // --adjust and --unsettled default to 0 when absent; when given, each must be 0 or 1.
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 1) : 0;
  const int unsettled = args.get("unsettled") ? args.integer("unsettled", 0, 1) : 0;
  const std::optional<Date> from = args.optionalDate("from");
  const Date to = args.date("to");
  const Statement statement = statementOf(args.require("statement"));
  const bool hideZero = args.get("hide-zero").has_value();
  const std::optional<std::string> pdf = args.get("pdf");
#ifndef Y5_HAVE_PRINT
  // Without print support, --pdf is refused before any folder is opened.
  if (pdf) throw std::runtime_error("この y5cli は PDF を出力できません。");
#endif

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // Division 0 is the consolidated total that the breakdown is built for.
  EnterDivision(s, 0);

  consolidation::RunBuildingSteps(s);
  RecordingAsk ask;
  breakdown::Tkikan3C dialog(s, ask);
  dialog.activate();
  // The start date is set only when --from is given. If either setter returns false, the run stops
  // as a usage error.
  if ((from && !dialog.setFrom(*from)) || !dialog.setTo(to)) throw UsageError("dates must lie in 1990..2999");
  dialog.setAdjustment(adjustment);
  dialog.setUnsettled(unsettled);
  if (!dialog.execute()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }

  breakdown::BreakdownScreen screen(s, ask);
  screen.activate();
  screen.setActive(statement);
  screen.setShowZeroRows(!hideZero);
  const breakdown::StatementGrid& grid = screen.grid(statement);
  // The fund statements (cf, budget and next) begin each line with an SNo column; bs and pl do
  // not.
  const bool fund = statement != Statement::BalanceSheet && statement != Statement::Activity;
  // There is one amount column per screen entry. The header numbers them from 1 and the rows index
  // from 0, so DivisionField(statement, 1) heads amounts[0].
  const std::size_t n = screen.entries().size();

  text::CsvWriter csv;
  std::vector<text::CsvValue> line;
  if (fund) line.push_back(text::CsvValue::quote("SNo"));
  for (const char* f : {"code", "科目名", "FlgA", "FlgB", "FlgC"}) line.push_back(text::CsvValue::quote(f));
  line.push_back(text::CsvValue::quote(breakdown::TotalField(statement)));
  for (std::size_t k = 1; k <= n; ++k)
    line.push_back(text::CsvValue::quote(breakdown::DivisionField(statement, static_cast<int>(k))));
  csv.addLine(line);
  for (int i = 0; i < grid.rowCount(); ++i) {
    const breakdown::StatementRow& r = grid.row(i);
    line.clear();
    if (fund) line.push_back(text::CsvValue::bare(std::to_string(r.sno)));
    line.push_back(text::CsvValue::quote(r.code));
    line.push_back(text::CsvValue::quote(r.name));
    for (const Flag* f : {&r.flgA, &r.flgB, &r.flgC}) line.push_back(text::CsvValue::bare(flagText(*f)));
    line.push_back(money(r.total));
    for (std::size_t k = 0; k < n; ++k) line.push_back(money(r.amounts[k]));
    csv.addLine(line);
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());

#ifdef Y5_HAVE_PRINT
  if (pdf) {
    breakdown::BreakdownPrintDialog print(s, ask, statement, screen.headings().positions);
    print.show();
    // The CSV is already on stdout here, so a refused print still returns 1 after the rows were
    // written.
    if (!print.print([&](const report::DisplayList& pages) { print::WritePdf(pages, *pdf); })) {
      std::fprintf(stderr, "%s\n", ask.last.c_str());
      return 1;
    }
  }
#endif
  return 0;
}

}  // namespace y5::cli
