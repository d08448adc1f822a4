/*
 * Writes the history list to --pdf and/or --xlsx from one set of lines, returning false when
 * neither is given so the caller prints the CSV instead.
 */
#include <filesystem>

#include "cli.h"
#include "history/history_view.h"
#include "session/init.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

bool WriteHistoryFiles(session::Session& s, const history::Filter& f, const Args& args) {
  const auto pdf = args.get("pdf");
  const auto xlsx = args.get("xlsx");
  if (!pdf && !xlsx) return false;
  // The page header names the corporation, as the main window's session does.
  s.corporationName = session::ReadInstallation(s).corporationName;
  // Built once and shared by both outputs, after the corporation name is set for the page header.
  const std::vector<report::Row> lines = history::ListLines(s, f);
  if (xlsx) history::WriteListXlsx(s, f, lines, *xlsx);
  if (pdf) {
#ifdef Y5_HAVE_PRINT
    const report::Layout layout = history::ListLayout(s, f);
    report::VectorRowSource rows(history::ListFields(), lines);
    print::WriteReportPdf({{layout, rows}}, *pdf);
#else
    throw std::runtime_error("PDF output is not built into this program");
#endif
  }
  return true;
}

}  // namespace y5::cli

