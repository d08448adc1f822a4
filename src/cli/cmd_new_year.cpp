#include <cstdio>
#include <optional>
#include <string>

#include "cli.h"
#include "datafolder/new_year.h"
#include "text/csv.h"

namespace y5::cli {

// "実    行" of the new fiscal year with the question answered Yes; the boundary defaults to the
// day before the fiscal start one year on. Prints each division of the new year that has master
// rows: its opening balances on each side and the vouchers that remain.
int RunNewYear(const Args& args) {
  const std::string to = args.require("to");
  const std::optional<Date> boundary = args.optionalDate("boundary");
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  struct YesAsk : RecordingAsk {
    bool yesNo(std::string_view, Tone) override { return true; }
  } ask;
  datafolder::NewYearController c(s, ask);
  c.activate();
  c.path = to;
  if (boundary) {
    c.year = boundary->year();
    c.month = boundary->month();
    c.day = boundary->day();
  }
  if (!c.run(Date::today())) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote("division"), text::CsvValue::quote("name"),
               text::CsvValue::quote("opening_debit"), text::CsvValue::quote("opening_credit"),
               text::CsvValue::quote("vouchers"), text::CsvValue::quote("lines")});
  for (const datafolder::DivisionOpening& d : datafolder::DivisionOpenings(s)) {
    csv.addLine(
        {text::CsvValue::bare(std::to_string(d.division)), text::CsvValue::quote(d.name),
         text::CsvValue::bare(d.openingDebit.plainText()), text::CsvValue::bare(d.openingCredit.plainText()),
         text::CsvValue::bare(std::to_string(d.vouchers)), text::CsvValue::bare(std::to_string(d.lines))});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  return 0;
}

}  // namespace y5::cli
