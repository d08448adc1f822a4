#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "core/ask.h"
#include "statements/print_options.h"
#include "statements/statements_screen.h"
#include "statements/two_column_sheet.h"
#include "store/store.h"
#include "text/csv.h"
#include "text/strings.h"
#include "totals/period_dialog.h"

namespace y5::cli {

namespace {

using statements::PrintButton;
using statements::Statement;
using totals::ChartRow;
using totals::Col;

text::CsvValue money(Money m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

// The rows layout A of a statement prints, in its order: key, the name as printed, the flags and
// the statement's money columns in table order.
void printStatement(session::Session& s, Statement statement,
                    const statements::StatementPrintOptions& options) {
  const bool funds = statement == Statement::Funds;
  const std::vector<Col> amounts = statement == Statement::BalanceSheet
                                       ? std::vector<Col>{Col::Opening, Col::Closing, Col::Difference}
                                       : std::vector<Col>{Col::Budget, Col::Closing, Col::Difference};
  text::CsvWriter csv;
  std::vector<text::CsvValue> line{text::CsvValue::quote(funds ? "SNo" : "code"),
                                   text::CsvValue::quote("科目名")};
  for (const char* f : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH"})
    line.push_back(text::CsvValue::quote(f));
  for (Col c : amounts)
    line.push_back(text::CsvValue::quote(totals::kMoneyColumnNames[static_cast<std::size_t>(c)]));
  csv.addLine(line);
  const int range = options[statements::PrintOption::Range];
  for (const ChartRow& r : statements::PrintRows(s.db(), statement, PrintButton::A, range)) {
    if (!statements::LayoutPrintsRow(statement, PrintButton::A, options, r)) continue;
    line.clear();
    line.push_back(funds ? text::CsvValue::bare(std::to_string(r.sno)) : text::CsvValue::quote(r.code));
    // The activity statement prints the wording after "／" of a double name.
    line.push_back(
        text::CsvValue::quote(statement == Statement::Activity ? text::NameAfterSlash(r.name) : r.name));
    for (const Flag* f : {&r.flgA, &r.flgB, &r.flgC, &r.flgD, &r.flgE, &r.flgG, &r.flgH})
      line.push_back(text::CsvValue::bare(flagText(*f)));
    for (Col c : amounts) line.push_back(money(r[c]));
    csv.addLine(line);
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

}  // namespace

// The statements route of the main menu for one division: Tkikan with the statements flag over
// the period (the fiscal year by default), then one statement as CSV on stdout, read through the
// statements screen's own controllers with the stored print options.
int RunStatements(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 1) : 0;
  const int unsettled = args.get("unsettled") ? args.integer("unsettled", 0, 1) : 0;
  const std::optional<Date> givenFrom = args.optionalDate("from");
  const std::optional<Date> givenTo = args.optionalDate("to");
  const std::string what = args.require("csv");
  if (what != "bs" && what != "pl" && what != "cf" && what != "kessansyo1")
    throw UsageError("--csv must be bs, pl, cf or kessansyo1");

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  std::optional<Date> start = s.fiscalStart;
  if (!start) {
    auto st = s.db().prepare(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)");
    if (st.step()) start = st.getDate(0);
  }
  if (!start) throw std::runtime_error(totals::kMsgNoFiscalStart);
  s.currentDivision = division;
  s.statementsFlag = 1;
  RecordingAsk ask;
  totals::PeriodDialog period(s, ask, totals::PeriodDialogKind::Tkikan);
  period.activate();
  if (!period.setFrom(givenFrom.value_or(*start)) ||
      !period.setTo(givenTo ? *givenTo : start->addYears(1).addDays(-1))) {
    throw UsageError("--from and --to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  }
  period.setAdjustment(adjustment);
  period.setUnsettled(unsettled);
  const bool computed = period.execute();
  s.statementsFlag = 0;
  if (!computed) throw std::runtime_error(ask.last);

  const Statement statement = what == "pl"   ? Statement::Activity
                              : what == "cf" ? Statement::Funds
                                             : Statement::BalanceSheet;
  statements::PrintOptionsDialog options(s, ask, statement);
  options.show();
  if (what != "kessansyo1") {
    printStatement(s, statement, options.options());
    return 0;
  }
  if (!options.print(PrintButton::B, [&](const statements::PrintJob&) {
        PrintWorkTable(s, statements::kTwoColumnTable, R"("SNo")");
      }))
    throw std::runtime_error(ask.last);
  return 0;
}

}  // namespace y5::cli
