/*
 * Produces one of the statement schedules for a division. After the statements period runs, it
 * writes the inventory, one of two detail schedules, or a donation or subsidy list as CSV on
 * stdout, optionally with a PDF and a spreadsheet. RunSchedules checks every flag before opening
 * the session, then dispatches on --kind to one helper. Each helper writes its files before the
 * CSV. The grant lists are allowed only for division 0 and take no spreadsheet.
 */
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "report/report_runner.h"
#include "statements/detail_schedules.h"
#include "statements/grant_lists.h"
#include "statements/inventory.h"
#include "store/store.h"
#include "text/csv.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// Opens the inventory screen and applies --no-notes. The optional PDF comes from the screen's
// options, the heading and the stored inventory; the optional sheet comes from the screen. Then
// the inventory table is printed from the folder the session names, ordered by code.
void inventory(session::Session& s, const Args& args, const std::optional<std::string>& pdf,
               const std::optional<std::string>& xlsx) {
  RecordingAsk ask;
  statements::InventoryScreen screen(s, ask);
  screen.open();
  // Notes stay as the screen opened them unless --no-notes turns them off; the flag never turns
  // them on.
  if (args.get("no-notes")) screen.setNotes(false);
  // Without print support RunSchedules has already refused --pdf, so this block runs only when the
  // file can be written.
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

// meisai1 and meisai2: the detail schedule of FlgH 1 or 2 as the screen builds it.
void detailSchedule(session::Session& s, const Args& args, int schedule,
                    const std::optional<std::string>& pdf, const std::optional<std::string>& xlsx) {
  RecordingAsk ask;
  statements::DetailSchedulesScreen screen(s, ask);
  screen.open();
  // Both flags are plain switches, present meaning on, and both are set before the tab is chosen.
  screen.setSubAccounts(args.get("sub-accounts").has_value());
  screen.setPrintZero(args.get("zero").has_value());
  // schedule 0 or 1 picks the tab, and the rows printed below are those with FlgH equal to
  // schedule + 1. For example, meisai2 gives schedule 1 and FlgH 2.
  screen.setActiveTab(schedule);
  if (pdf) {
    statements::DetailScheduleReport r = screen.report();
    report::VectorRowSource source(r.fields, r.rows);
#ifdef Y5_HAVE_PRINT
    print::WriteReportPdf({{r.layout, source}}, *pdf);
#endif
  }
  if (xlsx) screen.writeSheet(*xlsx);
  PrintRows(s, store::Folder::Work, statements::kMeisaiTable, {}, R"("FlgH" = ?1)",
            {std::int64_t{schedule + 1}}, R"("code", "hcode")");
}

// kifu and hojo: the donation or subsidy list of the consolidated total as "実　　行" prints it.
void grantList(session::Session& s, statements::GrantList list, const std::optional<std::string>& pdf) {
  // The list needs both period dates from the heading. If either is unset, the run fails before
  // anything is written.
  const statements::GrantHeading heading = statements::GrantHeadingOf(s);
  if (!heading.fromDate || !heading.toDate) throw std::runtime_error("期間が設定されていません。");
  const std::vector<statements::GrantLine> lines =
      statements::GrantLines(s, list, *heading.fromDate, *heading.toDate);
  if (pdf) {
    statements::GrantReport r = statements::MakeGrantReport(list, heading, lines, s);
    report::VectorRowSource source(r.fields, r.rows);
#ifdef Y5_HAVE_PRINT
    print::WriteReportPdf({{r.layout, source}}, *pdf);
#endif
  }
  text::CsvWriter csv;
  std::vector<text::CsvValue> line;
  // Eight header names, in the order of the cells added for each line below.
  for (const char* f : {"FlgT", "division", "hizuke", "tekiyou1", "tekiyou2", "letter", "amount", "part"})
    line.push_back(text::CsvValue::quote(f));
  csv.addLine(line);
  // Blank amounts give an empty cell rather than a zero.
  auto money = [](const Money& m) {
    return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
  };
  for (const statements::GrantLine& l : lines) {
    // A missing date gives an empty quoted cell.
    csv.addLine({text::CsvValue::bare(std::to_string(l.entry)), text::CsvValue::quote(l.division),
                 text::CsvValue::quote(l.date ? l.date->iso() : std::string()),
                 text::CsvValue::quote(l.tekiyou1), text::CsvValue::quote(l.tekiyou2),
                 text::CsvValue::quote(l.letter), money(l.amount), money(l.part)});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

}  // namespace

// The statements route for one division, then the opening of one of the schedules' screens: its
// table as CSV on stdout, with --pdf its print and with --xlsx its spreadsheet copy.
int RunSchedules(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  // --adjust defaults to 0 and otherwise must be 0 or 1.
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 1) : 0;
  const std::string kind = args.require("kind");
  // kifu and hojo share the grant-list path, while the other three kinds each have their own
  // screen.
  const bool list = kind == "kifu" || kind == "hojo";
  if (kind != "zaisan" && kind != "meisai1" && kind != "meisai2" && !list)
    throw UsageError("--kind must be zaisan, meisai1, meisai2, kifu or hojo");
  const std::optional<std::string> pdf = args.get("pdf");
  const std::optional<std::string> xlsx = args.get("xlsx");
  // A file flag given with an empty value is refused before any work is done.
  if ((pdf && pdf->empty()) || (xlsx && xlsx->empty())) throw UsageError("--pdf and --xlsx need a file name");
#ifndef Y5_HAVE_PRINT
  if (pdf) throw UsageError("--pdf needs the print library, which this build does not have");
#endif
  // This runs before the session is opened, so a grant list for a non-zero division ends with
  // status 1 and no output.
  if (list && division != 0) {
    std::fprintf(stderr, "%s\n", "付属明細表は合計（部門0）でのみ出力できます。");
    return 1;
  }
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The unsettled setting is always 0 here. An absent --from or --to falls back to the defaults
  // RunStatementsPeriod picks.
  RunStatementsPeriod(s, division, args.optionalDate("from"), args.optionalDate("to"), adjustment, 0);
  if (kind == "zaisan")
    inventory(s, args, pdf, xlsx);
  else if (list)
    grantList(s, kind == "kifu" ? statements::GrantList::Donations : statements::GrantList::Subsidies, pdf);
  else
    detailSchedule(s, args, kind == "meisai1" ? 0 : 1, pdf, xlsx);
  return 0;
}

}  // namespace y5::cli
