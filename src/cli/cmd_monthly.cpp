#include <cstdio>
#include <optional>
#include <string>

#include "cli.h"
#include "totals/monthly_totals.h"
#include "totals/period_dialog.h"

namespace y5::cli {

namespace {

int optionArg(const Args& args, const std::string& name, int hi) {
  return args.get(name) ? args.integer(name, 0, hi) : 0;
}

}  // namespace

// What "実    行" of TkikanD stores for one division, then what the monthly-totals screen runs for
// the mode; one of its work tables as CSV on stdout.
int RunMonthly(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const Date to = args.date("to");
  const int mode = optionArg(args, "mode", 1);
  const int adjustment = optionArg(args, "adjust", 1);
  const int unsettled = optionArg(args, "unsettled", 1);
  const std::string table = args.require("table");
  if (table != "tukibetu" && table != "tukibetu2") throw UsageError("--table must be tukibetu or tukibetu2");

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  s.currentDivision = division;
  RecordingAsk ask;
  totals::PeriodDialog dialog(s, ask, totals::PeriodDialogKind::TkikanD);
  dialog.activate();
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
  totals::Ttukibetu(s).Run(static_cast<totals::MonthlyMode>(mode));
  PrintWorkTable(s, table, table == "tukibetu" ? R"("code")" : R"("SNo")");
  return 0;
}

}  // namespace y5::cli
