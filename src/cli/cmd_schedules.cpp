#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "report/report_runner.h"
#include "statements/inventory.h"
#include "store/store.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

void inventory(session::Session& s, const Args& args, const std::optional<std::string>& pdf,
               const std::optional<std::string>& xlsx) {
  RecordingAsk ask;
  statements::InventoryScreen screen(s, ask);
  screen.open();
  if (args.get("no-notes")) screen.setNotes(false);
  if (pdf) {
    statements::InventoryReport r = statements::MakeInventoryReport(
        screen.options(), statements::InventoryHeadingOf(s), statements::ReadInventory(s));
    report::VectorRowSource source(r.fields, r.rows);
#ifdef Y5_HAVE_PRINT
    print::WriteReportPdf({{r.layout, source}}, *pdf);
#endif
  }
  if (xlsx) screen.writeSheet(*xlsx);
  PrintRows(s, statements::InventoryFolder(s), statements::kInventoryTable, {}, "", {}, R"("code")");
}

}  // namespace

// The statements route for one division, then the opening of one of the schedules' screens: its
// table as CSV on stdout, with --pdf its print and with --xlsx its spreadsheet copy.
int RunSchedules(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 1) : 0;
  const std::string kind = args.require("kind");
  if (kind != "zaisan") throw UsageError("--kind must be zaisan");
  const std::optional<std::string> pdf = args.get("pdf");
  const std::optional<std::string> xlsx = args.get("xlsx");
  if ((pdf && pdf->empty()) || (xlsx && xlsx->empty())) throw UsageError("--pdf and --xlsx need a file name");
#ifndef Y5_HAVE_PRINT
  if (pdf) throw UsageError("--pdf needs the print library, which this build does not have");
#endif
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RunStatementsPeriod(s, division, args.optionalDate("from"), args.optionalDate("to"), adjustment, 0);
  inventory(s, args, pdf, xlsx);
  return 0;
}

}  // namespace y5::cli
