#include <cstdio>
#include <optional>
#include <string>

#include "cli.h"
#include "report/report_runner.h"
#include "statements/registers.h"
#include "store/store.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

// One of the supplementary registers: its rows in ID order as CSV on stdout, with --pdf its
// schedule and with --xlsx the grid. The data folder is only read.
int RunRegister(const Args& args) {
  const std::string table = args.require("table");
  const statements::RegisterDef* def = statements::FindRegisterByTable(table);
  if (!def) throw UsageError("--table must be kariireB, kuriire, kihonkin, kokuho or taisyoku");
  const std::optional<std::string> pdf = args.get("pdf");
  const std::optional<std::string> xlsx = args.get("xlsx");
  if ((pdf && pdf->empty()) || (xlsx && xlsx->empty())) throw UsageError("--pdf and --xlsx need a file name");
#ifndef Y5_HAVE_PRINT
  if (pdf) throw UsageError("--pdf needs the print library, which this build does not have");
#endif
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The display header (corporation and period) as the main menu leaves it for the total.
  EnterDivision(s, 0);
  if (pdf) {
    statements::RegisterReport r = statements::MakeRegisterReport(s, def->kind);
    report::VectorRowSource source(r.fields, r.rows);
#ifdef Y5_HAVE_PRINT
    print::WriteReportPdf({{r.layout, source}}, *pdf);
#endif
  }
  if (xlsx)
    statements::WriteRegisterSheet(s, def->kind, statements::RegisterSheetHeading(s, def->kind), *xlsx);
  PrintRows(s, store::Folder::Data, def->table, {}, "", {}, R"("ID")");
  return 0;
}

}  // namespace y5::cli
