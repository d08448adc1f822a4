/*
 * Runs the statements route for one division and writes the balance sheet, activity and funds
 * statements. It can write a PDF of a chosen set of the eight layouts, a spreadsheet of the three
 * A layouts, and a CSV of one statement or of the two-column table. RunStatementsPeriod computes
 * the period first and is also called by the schedules command. Every print then goes through a
 * PrintOptionsDialog that is shown, given the --options overrides and asked to print. Flags,
 * layout names and overrides are all checked before the session is opened, so a malformed flag
 * stops the run early.
 */
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "core/ask.h"
#include "session/init.h"
#include "statements/print_options.h"
#include "statements/statement_layouts.h"
#include "statements/statements_screen.h"
#include "statements/two_column_sheet.h"
#include "store/store.h"
#include "text/csv.h"
#include "text/strings.h"
#include "totals/period_dialog.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

using statements::PrintButton;
using statements::Statement;
using totals::ChartRow;
using totals::Col;

// Blank amounts become an empty cell so they stay apart from a printed zero.
text::CsvValue money(Money m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

// The rows layout A of a statement prints, in its order: key, the name as printed, the flags and
// the statement's money columns in table order.
void printStatement(session::Session& s, Statement statement,
                    const statements::StatementPrintOptions& options) {
  // Funds rows are keyed by their SNo as a bare number, and the other statements by their quoted
  // code.
  const bool funds = statement == Statement::Funds;
  // The balance sheet shows opening, closing and difference; the other two statements show budget,
  // closing and difference.
  const std::vector<Col> amounts = statement == Statement::BalanceSheet
                                       ? std::vector<Col>{Col::Opening, Col::Closing, Col::Difference}
                                       : std::vector<Col>{Col::Budget, Col::Closing, Col::Difference};
  text::CsvWriter csv;
  std::vector<text::CsvValue> line{text::CsvValue::quote(funds ? "SNo" : "code"),
                                   text::CsvValue::quote("科目名")};
  for (const char* f : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH"})
    line.push_back(text::CsvValue::quote(f));
  for (Col c : amounts)
    line.push_back(text::CsvValue::quote(totals::kMoneyColumnNames[static_cast<std::size_t>(c)]));
  csv.addLine(line);
  // The range option decides which rows PrintRows reads. LayoutPrintsRow then drops the rows
  // layout A would not print under the same options, so the CSV matches that print.
  const int range = options[statements::PrintOption::Range];
  for (const ChartRow& r : statements::PrintRows(s.db(), statement, PrintButton::A, range)) {
    if (!statements::LayoutPrintsRow(statement, PrintButton::A, options, r)) continue;
    line.clear();
    line.push_back(funds ? text::CsvValue::bare(std::to_string(r.sno)) : text::CsvValue::quote(r.code));
    // The activity statement prints the wording after "／" of a double name.
    line.push_back(
        text::CsvValue::quote(statement == Statement::Activity ? text::NameAfterSlash(r.name) : r.name));
    // The seven flags follow the header order, FlgA to FlgH without FlgF.
    for (const Flag* f : {&r.flgA, &r.flgB, &r.flgC, &r.flgD, &r.flgE, &r.flgG, &r.flgH})
      line.push_back(text::CsvValue::bare(flagText(*f)));
    for (Col c : amounts) line.push_back(money(r[c]));
    csv.addLine(line);
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

// The eight layouts by their short names, in the order a job prints them by default.
struct LayoutName {
  const char* name;
  Statement statement;
  // The button of the statement's options dialog that prints this layout.
  PrintButton button;
};
// --layouts matches these names exactly, and the array order is the default print order. The xlsx
// path takes entries 0, 2 and 4 as the three A layouts, so reordering this table changes that path
// too.
constexpr LayoutName kLayouts[] = {
    {"1", Statement::BalanceSheet, PrintButton::A}, {"1C", Statement::BalanceSheet, PrintButton::B},
    {"2", Statement::Activity, PrintButton::A},     {"2A", Statement::Activity, PrintButton::B},
    {"3", Statement::Funds, PrintButton::A},        {"3A", Statement::Funds, PrintButton::B},
    {"3D", Statement::Funds, PrintButton::D},       {"3E", Statement::Funds, PrintButton::E}};

// Splits at every comma without trimming. Empty text gives one empty item, and "a,,b" gives "a",
// "" and "b", so empty names reach the later checks and are refused there.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t comma = text.find(',', pos);
    out.push_back(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    if (comma == std::string::npos) return out;
    pos = comma + 1;
  }
}

std::vector<LayoutName> chosenLayouts(const Args& args) {
  const auto given = args.get("layouts");
  // Without --layouts, all eight layouts are printed in table order.
  if (!given) return {std::begin(kLayouts), std::end(kLayouts)};
  std::vector<LayoutName> out;
  // Names keep the order given and may repeat; a repeated name prints that layout twice.
  for (const std::string& name : splitList(*given)) {
    const auto* found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                     [&](const LayoutName& l) { return name == l.name; });
    if (found == std::end(kLayouts)) throw UsageError("--layouts: unknown layout \"" + name + "\"");
    out.push_back(*found);
  }
  return out;
}

// Accepts 1 to 6 digits, with one leading minus only when minusAllowed. "", "-", "1234567" and
// "+5" fail, and "-12" passes only with minusAllowed.
bool digitsOnly(const std::string& text, bool minusAllowed) {
  const std::size_t first = minusAllowed && !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() <= first || text.size() - first > 6) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// --options P1=v,…,S5=v: the print options of this run over row 201, which stays as it is.
using Overrides = std::vector<std::pair<std::string, std::string>>;
// Each item must be NAME=VALUE, with a name equal to a print option or print box field. Option
// values must lie in 0 to items-1, e.g. three items allow 0, 1 and 2. Box values must be whole
// numbers of at least 1, except the first-page box, which may be zero or negative. Valid pairs are
// kept in the order given, duplicates included.
Overrides parseOverrides(const Args& args) {
  Overrides out;
  const auto given = args.get("options");
  if (!given) return out;
  for (const std::string& item : splitList(*given)) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) throw UsageError("--options: \"" + item + "\" is not NAME=VALUE");
    std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    bool known = false;
    for (int i = 0; i < statements::kPrintOptions; ++i) {
      const statements::PrintOptionDef& def = statements::DefOf(static_cast<statements::PrintOption>(i));
      if (name != def.field) continue;
      known = true;
      // digitsOnly runs first, so stoi only ever sees at most six digits and cannot throw or
      // overflow.
      if (!digitsOnly(value, false) || std::stoi(value) >= static_cast<int>(def.items.size()))
        throw UsageError("--options: " + name + " takes 0 to " + std::to_string(def.items.size() - 1));
    }
    for (int i = 0; i < statements::kPrintBoxes; ++i) {
      const auto box = static_cast<statements::PrintBox>(i);
      if (name != statements::DefOf(box).field) continue;
      known = true;
      const bool firstPage = box == statements::PrintBox::FirstPage;
      // The same order applies here: the digit check comes before stoi.
      if (!digitsOnly(value, firstPage) || (!firstPage && std::stoi(value) < 1))
        throw UsageError("--options: " + name +
                         (firstPage ? " takes a whole number" : " takes a whole number of at least 1"));
    }
    if (!known) throw UsageError("--options: unknown option \"" + name + "\"");
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// Pairs are applied in order, so a later duplicate name overwrites an earlier one. Option values
// go in as integers and box values as the text given.
void applyOverrides(statements::PrintOptionsDialog& dialog, const Overrides& overrides) {
  for (const auto& [name, value] : overrides) {
    for (int i = 0; i < statements::kPrintOptions; ++i) {
      const auto option = static_cast<statements::PrintOption>(i);
      if (name == statements::DefOf(option).field) dialog.setOption(option, std::stoi(value));
    }
    for (int i = 0; i < statements::kPrintBoxes; ++i) {
      const auto box = static_cast<statements::PrintBox>(i);
      if (name == statements::DefOf(box).field) dialog.setBox(box, value);
    }
  }
}

// One print per layout, through the options dialog as its buttons run it.
std::deque<statements::StatementReport> layOutStatements(session::Session& s, RecordingAsk& ask,
                                                         const std::vector<LayoutName>& layouts,
                                                         const Overrides& overrides) {
  // The clock is read once, so every layout in the job carries the same hour, minute and date.
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  const Date today = Date::today();
  std::deque<statements::StatementReport> out;
  for (const LayoutName& l : layouts) {
    // Each layout gets a fresh dialog, shown and then given the overrides before it prints, so the
    // overrides win over the stored options for every layout.
    statements::PrintOptionsDialog dialog(s, ask, l.statement);
    dialog.show();
    applyOverrides(dialog, overrides);
    // The callback appends the prepared report. A false return from print throws the ask message
    // and ends the whole job.
    if (!dialog.print(l.button, [&](const statements::PrintJob& job) {
          out.push_back(statements::PrepareStatementPrint(s, job, today, now.tm_hour, now.tm_min));
        }))
      throw std::runtime_error(ask.last);
  }
  return out;
}
}  // namespace

// Enters the division, raises the statements flag while the period dialog runs, sets the period,
// adjustment and unsettled values, and executes. By default from is the start EnterDivision
// returns, and to is one day before that start a year on; a start on day 1 of a month gives the
// last day of the month before, one year later.
void RunStatementsPeriod(session::Session& s, int division, const std::optional<Date>& from,
                         const std::optional<Date>& to, int adjustment, int unsettled) {
  const Date start = EnterDivision(s, division);
  s.statementsFlag = 1;
  RecordingAsk ask;
  totals::PeriodDialog period(s, ask, totals::PeriodDialogKind::Tkikan);
  period.activate();
  if (!period.setFrom(from.value_or(start)) || !period.setTo(to ? *to : start.addYears(1).addDays(-1))) {
    throw UsageError("--from and --to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  }
  // The adjustment is checked against the dialog's own item list, so the bound comes from the
  // dialog rather than a fixed number.
  if (adjustment >= static_cast<int>(period.adjustmentItems().size()))
    throw UsageError("--adjust takes 0 to " + std::to_string(period.adjustmentItems().size() - 1));
  period.setAdjustment(adjustment);
  period.setUnsettled(unsettled);
  const bool computed = period.execute();
  // The flag is cleared before the result is checked, so a refused execute also leaves it at 0.
  s.statementsFlag = 0;
  if (!computed) throw std::runtime_error(ask.last);
}

// The statements route of the main menu for one division: Tkikan with the statements flag over
// the period (the fiscal year by default), then one statement as CSV on stdout, read through the
// statements screen's own controllers with the stored print options.
int RunStatements(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const int adjustment = args.get("adjust") ? args.integer("adjust", 0, 1) : 0;
  const int unsettled = args.get("unsettled") ? args.integer("unsettled", 0, 1) : 0;
  const std::optional<Date> givenFrom = args.optionalDate("from");
  const std::optional<Date> givenTo = args.optionalDate("to");
  const std::string what = args.get("csv").value_or("");
  // An absent --csv leaves what empty, while a given but empty --csv is refused here.
  if (args.get("csv") && what != "bs" && what != "pl" && what != "cf" && what != "kessansyo1")
    throw UsageError("--csv must be bs, pl, cf or kessansyo1");
  const std::optional<std::string> pdf = args.get("pdf");
  const std::optional<std::string> xlsx = args.get("xlsx");
  // At least one output must be asked for.
  if (!args.get("csv") && !pdf && !xlsx) throw UsageError("give --csv, --pdf or --xlsx");
  if ((pdf && pdf->empty()) || (xlsx && xlsx->empty())) throw UsageError("--pdf and --xlsx need a file name");
#ifndef Y5_HAVE_PRINT
  if (pdf) throw UsageError("--pdf needs the print library, which this build does not have");
#endif
  // Layout names and overrides are both checked before the session opens.
  const std::vector<LayoutName> layouts = chosenLayouts(args);
  const Overrides overrides = parseOverrides(args);

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RunStatementsPeriod(s, division, givenFrom, givenTo, adjustment, unsettled);
  // One recording ask is shared by every dialog below; its last message is what a failing print
  // throws.
  RecordingAsk ask;

  if (pdf) {
    // One job, one file: each layout numbers its own pages.
    std::deque<statements::StatementReport> reports = layOutStatements(s, ask, layouts, overrides);
    // A deque keeps existing elements in place on emplace_back, so whatever each part takes from
    // sources.back() stays valid as more sources are added.
    std::deque<report::VectorRowSource> sources;
    std::vector<report::JobPart> parts;
    for (const statements::StatementReport& r : reports) {
      sources.emplace_back(r.fields, r.rows);
      parts.push_back({r.layout, sources.back()});
    }
#ifdef Y5_HAVE_PRINT
    // Without print support, --pdf was refused earlier, so this block only runs when the file is
    // written.
    print::WriteReportPdf(parts, *pdf);
#endif
  }
  if (xlsx) {
    // A sheet per statement: the rows its layout A prints.
    const std::vector<LayoutName> layoutsA{kLayouts[0], kLayouts[2], kLayouts[4]};
    std::deque<statements::StatementReport> reports = layOutStatements(s, ask, layoutsA, overrides);
    std::deque<report::Sheet> sheets;
    std::deque<report::VectorRowSource> sources;
    std::vector<report::SheetPart> parts;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      sheets.push_back(statements::StatementSheet(
          reports[i], statements::StatementCaptions()[static_cast<std::size_t>(layoutsA[i].statement)]));
      // The sheet reads only the rows the layout prints, not every row of the report.
      sources.emplace_back(reports[i].fields, statements::PrintedRows(reports[i]));
      parts.push_back({sheets.back(), sources.back()});
    }
    report::WriteXlsx(parts, *xlsx);
  }
  if (what.empty()) {
    // Without a CSV on stdout, the files written are named there (as the trial balance does).
    for (const auto& file : {pdf, xlsx}) {
      if (file) std::printf("%s\n", std::filesystem::absolute(*file).string().c_str());
    }
    return 0;
  }

  // kessansyo1 falls through to the balance sheet here, and that dialog then prints button B.
  const Statement statement = what == "pl"   ? Statement::Activity
                              : what == "cf" ? Statement::Funds
                                             : Statement::BalanceSheet;
  statements::PrintOptionsDialog options(s, ask, statement);
  options.show();
  applyOverrides(options, overrides);
  // bs, pl and cf print layout A's rows under the dialog's options, overrides included.
  if (what != "kessansyo1") {
    printStatement(s, statement, options.options());
    return 0;
  }
  // For kessansyo1 the callback prints the two-column work table ordered by SNo when the button B
  // print runs. A refused print throws the ask message.
  if (!options.print(PrintButton::B, [&](const statements::PrintJob&) {
        PrintWorkTable(s, statements::kTwoColumnTable, R"("SNo")");
      }))
    throw std::runtime_error(ask.last);
  return 0;
}

}  // namespace y5::cli
