/*
 * Runs the general ledger over a range chosen on the command line. Flags are checked first, then
 * the period arguments open the session, and the ledger screen builds for print. The WTBL2 work
 * table is printed as CSV in rowid order, with an optional CSV export and PDF. The optional
 * inactive-block filter runs after the build and before any of these outputs.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "ledgers/general_ledger.h"
#include "ledgers/ledger_screen.h"
#include "store/store.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// An absent flag or "print" keeps accounts without activity, "skip" drops them, and anything else
// throws.
bool printInactiveArg(const Args& args) {
  const auto v = args.get("no-activity");
  if (!v || *v == "print") return true;
  if (*v == "skip") return false;
  throw UsageError("--no-activity must be print or skip");
}

}  // namespace

// Writes the report as a PDF when print support is built in. Otherwise it throws with the target
// path in the message.
void WriteReportFile(const ledgers::LedgerReport& report, const std::string& path) {
#ifdef Y5_HAVE_PRINT
  print::WriteReportPdf({{report.layout, *report.rows}}, path);
#else
  (void)report;
  throw std::runtime_error("この y5cli は PDF を書けません: " + path);
#endif
}

// The general ledger after "実    行" of Tkikan1B, built by the ledger screen's own builder:
// WTBL2 as CSV in written order, the "CSV出力" file with --export, the print with --pdf.
int RunLedger(const Args& args) {
  const int item = args.integer("item", 0, 4);
  // The integer 0..4 is cast straight to PrintRange, so the numbers follow the enum's order: 0 is
  // Shown, while 1 and 2 are the account and sub-account ranges that need --first and --last.
  const auto range = static_cast<ledgers::PrintRange>(item);
  const auto account = args.get("account");
  const auto sub = args.get("sub");
  const auto first = args.get("first");
  const auto last = args.get("last");
  if (range == ledgers::PrintRange::Shown && !account) throw UsageError("--item 0 needs --account");
  if (sub && !account) throw UsageError("--sub needs --account");
  const bool ranged =
      range == ledgers::PrintRange::AccountRange || range == ledgers::PrintRange::SubAccountRange;
  if (ranged && (!first || !last)) throw UsageError("--item 1 and 2 need --first and --last");
  // Whether the flag is present at all decides if blocks are dropped; its value only decides
  // which. So --no-activity print still runs DropBlocks.
  const bool filtered = args.get("no-activity").has_value();
  const bool printInactive = printInactiveArg(args);

  std::optional<session::Session> holder;
  // A false return ends with status 1 and nothing printed. The dereference below relies on holder
  // being filled on success.
  if (!RunPeriodArgs(args, holder)) return 1;
  session::Session& s = *holder;

  ledgers::LedgerPrintOptions print;
  print.range = range;
  print.printInactive = printInactive;
  print.pageNumbers = args.get("page-numbers").has_value();
  print.duplex = args.get("duplex").has_value();
  print.continuous = args.get("continuous").has_value();
  ledgers::LedgerOptions options;
  options.everyBalance = args.get("every-balance").has_value();

  ledgers::Tmotocyou screen(s);
  // Only the Shown range picks an account on the screen first, and a missing account or
  // sub-account is an error.
  if (range == ledgers::PrintRange::Shown) {
    const bool ok = sub ? screen.chooseSubAccount(*account, *sub) : screen.chooseAccount(*account);
    if (!ok) throw std::runtime_error("科目【" + *account + (sub ? "-" + *sub : "") + "】がありません。");
  }
  if (ranged) {
    print.first = *first;
    print.last = *last;
  }
  const ledgers::RangeBuild built = screen.buildForPrint(print, options);
  if (filtered) ledgers::DropBlocks(s, built, print);
  PrintWorkTable(s, "WTBL2", "rowid");
  if (auto file = args.get("export")) ledgers::WriteLedgerCsv(s.db(), *file);
  // The PDF is built from the same build result and options, after the CSV export.
  if (auto pdf = args.get("pdf")) WriteReportFile(screen.printReport(built, print), *pdf);
  return 0;
}

}  // namespace y5::cli
