/*
 * Runs the fund ledger screen headlessly. The options are validated first: --item 0 needs --line,
 * --item 1 needs --first and --last, plus the table choice and --no-activity. RunPeriodArgs then
 * opens the session and Tmotocyou2::print builds the ledger, after which the chosen work table is
 * dumped as CSV and the report is optionally written as a file.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli.h"
#include "ledgers/fund_ledger.h"

namespace y5::cli {

// The fund ledger after "実    行" of Tkikan1B, built by the screen's own builders: the ledger
// (WTBL2B in written order, the default) or the raw bookings (WTBL2 in key order) as CSV, the print
// with --pdf.
int RunFundLedger(const Args& args) {
  const int item = args.integer("item", 0, 2);
  const std::string table = args.get("table").value_or("WTBL2B");
  if (table != "WTBL2" && table != "WTBL2B") throw UsageError("--table must be WTBL2 or WTBL2B");
  if (item == 0 && !args.get("line")) throw UsageError("--item 0 needs --line");
  if (item == 1 && (!args.get("first") || !args.get("last")))
    throw UsageError("--item 1 needs --first and --last");
  // Absent bounds default to 0, and all three are passed whatever the item.
  const int line = args.get("line") ? args.integer("line", 0, 999999999) : 0;
  const int first = args.get("first") ? args.integer("first", 0, 999999999) : 0;
  const int last = args.get("last") ? args.integer("last", 0, 999999999) : 0;
  const auto inactive = args.get("no-activity");
  if (inactive && *inactive != "print" && *inactive != "skip")
    throw UsageError("--no-activity must be print or skip");

  std::optional<session::Session> holder;
  // On false the command ends with exit 1 and prints nothing here.
  if (!RunPeriodArgs(args, holder)) return 1;
  session::Session& s = *holder;
  ledgers::Tmotocyou2 screen(s);
  if (item == 0 && !screen.chooseFundLine(line))
    throw std::runtime_error("資金収支科目【" + std::to_string(line) + "】がありません。");
  ledgers::Tmotocyou2::PrintOptions print;
  print.item = item;
  print.first = first;
  print.last = last;
  // Without --no-activity nothing is filtered; "skip" sets the filter and clears printInactive.
  print.filter = inactive.has_value();
  print.printInactive = !inactive || *inactive == "print";
  print.pageNumbers = args.get("page-numbers").has_value();
  print.duplex = args.get("duplex").has_value();
  print.continuous = args.get("continuous").has_value();
  // The dump below reads the work tables this call leaves: WTBL2 by Code then SNo, WTBL2B in rowid
  // order.
  const ledgers::LedgerReport report = screen.print(print);
  if (table == "WTBL2") {
    PrintWorkTable(s, "WTBL2", R"("Code", "SNo")");
  } else {
    PrintWorkTable(s, "WTBL2B", "rowid");
  }
  if (auto pdf = args.get("pdf")) WriteReportFile(report, *pdf);
  return 0;
}

}  // namespace y5::cli
