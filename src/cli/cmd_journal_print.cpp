/*
 * Turns command-line flags into voucher print options, then writes either the voucher print rows
 * as CSV on stdout or, with --pdf, a PDF of the voucher forms or of the journal book. All flags
 * are checked first. A session is then opened, and the library's refusal test runs before any rows
 * are built. The journal book path needs --pdf and returns as soon as the file is written. The
 * voucher path prints the CSV every time, including after it writes a PDF. The helpers in the
 * unnamed namespace read on/off and enumerated flags and wrap text and money as bare or quoted CSV
 * cells.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "journal/voucher_print.h"
#include "text/csv.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// Reads an optional --name flag spelled exactly on or off. An absent flag gives the fallback; any
// other spelling, including an empty value, throws UsageError.
bool onOff(const Args& args, const std::string& name, bool fallback) {
  const auto v = args.get(name);
  if (!v) return fallback;
  if (*v == "on") return true;
  if (*v == "off") return false;
  throw UsageError("--" + name + " must be on or off");
}

// Returns the allowed entry equal to the flag, or the fallback when the flag is absent. On a
// mismatch it throws with the choices joined by |, e.g. {"date","number"} gives "--order must be
// date|number".
std::string choice(const Args& args, const std::string& name, const std::vector<std::string>& allowed,
                   const std::string& fallback) {
  const auto v = args.get(name);
  if (!v) return fallback;
  for (const auto& a : allowed) {
    if (*v == a) return a;
  }
  std::string list;
  // The separator is added only once list is non-empty, so the message has no leading |.
  for (const auto& a : allowed) list += (list.empty() ? "" : "|") + a;
  throw UsageError("--" + name + " must be " + list);
}

// Bare cells carry numbers and flags unquoted; quoted cells carry codes and free text.
text::CsvValue bare(const std::string& t) {
  return text::CsvValue::bare(t);
}
text::CsvValue quoted(const std::string& t) {
  return text::CsvValue::quote(t);
}
// A blank amount becomes an empty cell rather than a zero, so the CSV keeps blank apart from 0.
text::CsvValue money(const Money& m) {
  return bare(m.isBlank() ? std::string() : m.plainText());
}

}  // namespace

// The voucher print (layouts 0..6) or the journal of one division, or of the total by the stored
// marks: the print table as CSV, the print with --pdf. The stored print settings are neither read
// nor changed: every choice comes from the command line.
int RunJournalPrint(const Args& args) {
  using journal::VoucherLayout;
  journal::VoucherPrintOptions o;
  o.division = args.integer("division", 0, session::kMaxDivision);
  const std::string layout = args.require("layout");
  const bool journalBook = layout == "journal";
  if (!journalBook) {
    // Only a single character 0 to 6 names a voucher layout, so "7" or "06" is refused. The digit
    // minus '0' is the enum value, e.g. "3" becomes VoucherLayout 3.
    if (layout.size() != 1 || layout[0] < '0' || layout[0] > '6')
      throw UsageError("--layout must be 0..6 or journal");
    o.layout = static_cast<VoucherLayout>(layout[0] - '0');
  }
  // When --single is given, it replaces the date range, and --from and --to are not read at all.
  if (args.get("single")) {
    o.single = args.integer("single", 1, 999999999);
  } else {
    o.from = args.date("from");
    o.to = args.date("to");
  }
  // Number order needs both --first and --last. They are checked as integers in range but stored
  // as their decimal text.
  o.byNumber = choice(args, "order", {"date", "number"}, "date") == "number";
  if (o.byNumber) {
    o.first = std::to_string(args.integer("first", 0, 999999999));
    o.last = std::to_string(args.integer("last", 0, 999999999));
  }
  o.kinds = onOff(args, "kinds", true);
  o.receipt = onOff(args, "receipt", false);
  o.counterpartUpper = choice(args, "counterpart", {"upper", "lower"}, "upper") == "upper";
  o.totalName = choice(args, "total-name", {"total", "division"}, "total") == "total";
  o.includeCommon = onOff(args, "include-common", false);
  // An absent --font-size is passed on as an empty string.
  o.fontSize = args.get("font-size").value_or("");
  o.dayBreak = choice(args, "page-break", {"day", "continuous"}, "day") == "day";

  // holder is handed to OpenSession and lives to the end of the function, since s may refer into
  // it.
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The refusal test runs before anything is built, so a rejected setting ends the run with the
  // library's message and no output.
  if (std::string refused = journal::VoucherPrintRefusal(s, o); !refused.empty())
    throw std::runtime_error(refused);

  if (journalBook) {
    // This check comes after the session is opened and the refusal test passes, so --single with
    // the journal layout still opens the session first.
    if (o.single) throw UsageError("--single prints a voucher layout, not the journal");
    const auto pdf = args.get("pdf");
    if (!pdf) throw UsageError("--layout journal needs --pdf FILE");
#ifdef Y5_HAVE_PRINT
    // job stays alive until the return, so the row source that job.rows points to is read only
    // while job exists.
    journal::JournalBookJob job = journal::MakeJournalBook(s, o);
    print::WriteReportPdf({{job.layout, *job.rows}}, *pdf);
    return 0;
#else
    // Builds without print support refuse the journal book only after the options are checked and
    // the session is opened.
    throw std::runtime_error("PDF output is not built into this program");
#endif
  }

  // The rows are built once and feed both the PDF forms and the CSV below.
  const std::vector<journal::PrintRow> rows = journal::BuildVoucherPrintRows(s, o);
  // Unlike the journal book, writing this PDF does not end the run; the CSV still goes to stdout.
  if (const auto pdf = args.get("pdf")) {
#ifdef Y5_HAVE_PRINT
    print::WritePdf(journal::VoucherFormsReport(s, o, rows), *pdf);
#else
    throw std::runtime_error("PDF output is not built into this program");
#endif
  }
  text::CsvWriter csv;
  std::vector<text::CsvValue> line;
  // The 25 quoted header names must stay in the same order as the 25 cells of each row below.
  for (const char* f : {"SNo1",     "SNo2",     "SNo",      "Sub_No",   "hizuke",   "Lcode",    "Rcode",
                        "LHcode",   "RHcode",   "Lkamoku",  "Rkamoku",  "LHkamoku", "RHkamoku", "Lkingaku",
                        "Rkingaku", "tekiyou1", "tekiyou2", "Bumonmei", "LflgS",    "RflgS",    "FlgT",
                        "FlgU",     "FlgV",     "FlgW",     "FlgC"})
    line.push_back(quoted(f));
  csv.addLine(line);
  for (const journal::PrintRow& r : rows) {
    // Padding rows leave the line-number cell empty, and rows without a date leave the date cell
    // empty.
    csv.addLine({bare(std::to_string(r.form)),
                 bare(std::to_string(r.row)),
                 bare(std::to_string(r.number)),
                 bare(r.padding ? "" : std::to_string(r.line)),
                 bare(r.date ? r.date->iso() : ""),
                 quoted(r.lcode),
                 quoted(r.rcode),
                 quoted(r.lsub),
                 quoted(r.rsub),
                 quoted(r.lname),
                 quoted(r.rname),
                 quoted(r.lsubName),
                 quoted(r.rsubName),
                 money(r.debit),
                 money(r.credit),
                 quoted(r.desc1),
                 quoted(r.desc2),
                 quoted(r.division),
                 bare(flagText(r.ltax)),
                 bare(flagText(r.rtax)),
                 bare(flagText(r.flgT)),
                 bare(flagText(r.flgU)),
                 bare(flagText(r.flgV)),
                 bare(flagText(r.flgW)),
                 bare(flagText(r.kind))});
  }
  // The collected lines reach stdout only here, one per line.
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  return 0;
}

}  // namespace y5::cli
