#include <filesystem>

#include "cli.h"
#include "history_args.h"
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

namespace y5::cli {

// The filter options shared by the history's commands: --division, --from, --to, --voucher, --act.
history::Filter HistoryFilterArgs(const Args& args) {
  history::Filter f;
  if (args.get("division")) f.division = args.integer("division", 0, session::kMaxDivision);
  f.from = args.optionalDate("from");
  f.to = args.optionalDate("to");
  if (args.get("voucher")) f.number = args.integer("voucher", 1, 999999999);
  if (const auto a = args.get("act")) {
    for (history::Act act : history::AllActs())
      if (*a == history::text(act)) f.act = act;
    if (!f.act) throw UsageError("--act must be one of the history's acts (登録, 訂正, 削除, ...)");
  }
  return f;
}

int RunHistoryPrint(const Args& args) {
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The page header names the corporation, as the main window's session does.
  s.corporationName = session::ReadInstallation(s).corporationName;
  if (!WriteHistoryFiles(s, HistoryFilterArgs(args), args))
    throw UsageError("history-print needs --pdf FILE or --xlsx FILE");
  return 0;
}

}  // namespace y5::cli
