/*
 * Runs the consumption-tax calculation for one division and prints the result as CSV on stdout.
 * RunTax checks every option before opening the session and enters the division. It then picks the
 * simplified or the principle dialog, from --method or else from the session's stored taxMethod,
 * sets the period and executes it. Afterwards it prints a named work table through PrintWorkTable,
 * the simplified summary read back from the database, or the worksheet for the chosen allocation.
 */
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "tax/purchase_share.h"
#include "tax/simplified.h"
#include "tax/tax_run.h"
#include "tax/tax_tables.h"
#include "tax/worksheet.h"
#include "text/csv.h"
#include "text/number_format.h"

namespace y5::cli {

namespace {

struct Printable {
  const char* name;
  const char* order;
};
// The tables --table may name besides "worksheet". The tally table sorts by three keys and the two
// detail tables by SNo, though the simplified method overrides one of these when printing.
constexpr Printable kTaxTables[] = {{tax::kTallyTable, R"("code", "zeiritu", "koujo")"},
                                    {tax::kDetail1Table, R"("SNo")"},
                                    {tax::kDetail2Table, R"("SNo")"}};

// A blank amount gives an empty bare field, so a blank line can be told apart from a zero one.
text::CsvValue yen(Money m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

void printWorksheet(const tax::Worksheet& w, tax::Allocation allocation) {
  text::CsvWriter csv;
  // Line, rate and share are always quoted, and the value goes in as the caller built it. Share
  // stays empty except on the per-share rows.
  auto row = [&](const std::string& line, const std::string& rate, text::CsvValue value,
                 const std::string& share = "") {
    csv.addLine(
        {text::CsvValue::quote(line), text::CsvValue::quote(rate), text::CsvValue::quote(share), value});
  };
  csv.addLine({text::CsvValue::quote("line"), text::CsvValue::quote("rate"), text::CsvValue::quote("share"),
               text::CsvValue::quote("value")});
  // X, Y and Z are ratios, so they go through tax::RatioText rather than being printed as money.
  const auto ratio = [](std::int64_t r) { return text::CsvValue::bare(tax::RatioText(r, 4)); };
  row("(0)", "", yen(w.s0));
  row("(1)", "", yen(w.s1));
  row("(1b)", "", yen(w.s1b));
  row("(2)", "", yen(w.s2));
  row("(3)", "", yen(w.s3));
  row("(4)", "", yen(w.s4));
  row("(5)", "", yen(w.s5));
  row("(6)", "", yen(w.s6));
  row("X", "", ratio(w.x));
  row("Y", "", ratio(w.y));
  row("Z", "", ratio(w.z));
  row("T", "", yen(w.base));
  row("①", "", yen(w.c1));
  row("②", "", yen(w.c2));
  // The a/b split lines appear only under allocation B (Individual); with A they are left out.
  if (allocation == tax::Allocation::Individual) {
    row("②a", "", yen(w.c2a));
    row("②b", "", yen(w.c2b));
  }
  row("③", "", yen(w.c3));
  if (allocation == tax::Allocation::Individual) {
    row("③a", "", yen(w.c3a));
    row("③b", "", yen(w.c3b));
  }
  row("④", "", yen(w.c4));
  row("⑤", "", yen(w.c5));
  row("⑥", "", yen(w.c6));
  row("⑦", "", yen(w.c7));
  row("⑧", "", yen(w.c8));
  // Each group repeats the line labels with its name in the rate column, which is how its rows are
  // told apart from the totals above.
  for (const tax::GroupLines& g : w.groups) {
    row("(1)", g.group, yen(g.sales1));
    row("(1b)", g.group, yen(g.sales1b));
    row("(2)", g.group, yen(g.sales2));
    row("(3)", g.group, yen(g.sales3));
    row("(5)", g.group, yen(g.purchases5));
    row("(6)", g.group, yen(g.purchases6));
    row("T", g.group, yen(g.base));
    row("①", g.group, yen(g.tax1));
    // The purchases by deductible share, when some are not deducted in full.
    if (tax::SplitsByShare(g)) {
      for (const tax::ShareLines& s : g.shares) {
        row("(5)", g.group, yen(s.purchases5), std::to_string(s.share));
        row("(6)", g.group, yen(s.purchases6), std::to_string(s.share));
      }
    }
  }
  // All lines are built before any is written, so an exception during building prints nothing.
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

// The simplified summary: per rate group the tax-inclusive sums and the three rows per class, as
// the print rounds them, then the total tax.
void printSummary(const tax::SimplifiedSummary& summary) {
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote("row"), text::CsvValue::quote("class"), text::CsvValue::quote("rate"),
               text::CsvValue::quote("value")});
  // Summary amounts go through FormatFloat's "0" pattern, not through plainText as in the
  // worksheet.
  const auto whole = [](Money m) { return text::CsvValue::bare(text::FormatFloat("0", m)); };
  for (const tax::SimplifiedGroup& g : summary.groups) {
    const std::string rate(g.rates.group);
    csv.addLine({text::CsvValue::quote("非課税"), text::CsvValue::bare("0"), text::CsvValue::quote(rate),
                 whole(g.nonTaxable)});
    const struct {
      const char* row;
      const std::array<Money, tax::kClasses>& values;
    } rows[] = {{"合計（税込）", g.inclusive},
                {"合計（税抜）", g.exclusive},
                {"課税対象額（税抜）", g.taxableBase},
                {"消費税", g.tax}};
    for (const auto& r : rows) {
      // Classes print from 1: index 0 becomes class 1, and index kClasses-1 becomes class
      // kClasses.
      for (int i = 0; i < tax::kClasses; ++i) {
        csv.addLine({text::CsvValue::quote(r.row), text::CsvValue::bare(std::to_string(i + 1)),
                     text::CsvValue::quote(rate), whole(r.values[static_cast<std::size_t>(i)])});
      }
    }
  }
  csv.addLine({text::CsvValue::quote("消費税合計"), text::CsvValue::bare(""), text::CsvValue::quote(""),
               whole(summary.totalTax)});
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

}  // namespace

// What "実　行" of the consumption-tax dialog runs for one division (the consolidated total built
// from the stored choice for division 0), then the worksheet or one of its work tables as CSV.
int RunTax(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const Date from = args.date("from"), to = args.date("to");
  // An empty method is accepted here and resolved from the session once it is open.
  const std::string method = args.get("method").value_or("");
  if (!method.empty() && method != "principle" && method != "simplified")
    throw UsageError("--method must be principle or simplified");
  const std::string allocationName = args.get("allocation").value_or("A");
  if (allocationName != "A" && allocationName != "B") throw UsageError("--allocation must be A or B");
  // Every option check comes before OpenSession, so a usage error stops the command before any
  // session is opened.
  const tax::Allocation allocation =
      allocationName == "A" ? tax::Allocation::Proportional : tax::Allocation::Individual;
  const std::string tableName = args.get("table").value_or("worksheet");
  const Printable* table = nullptr;
  for (const Printable& t : kTaxTables) {
    if (tableName == t.name) table = &t;
  }
  if (!table && tableName != "worksheet")
    throw UsageError("--table must be worksheet, WTBL9a, WTBL9b or WTBL9");

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  EnterDivision(s, division);
  // Without --method, a nonzero stored taxMethod means simplified; for example, taxMethod 0 with
  // no option gives the principle dialog.
  const bool simplified = method.empty() ? s.taxMethod != 0 : method == "simplified";
  // Under the simplified method only the two detail tables are allowed. The tally table is
  // refused, while the worksheet choice (table null) prints the summary instead.
  if (simplified && table && table->name != std::string(tax::kDetail2Table) &&
      table->name != std::string(tax::kDetail1Table))
    throw UsageError("the simplified method has the tables WTBL9 and WTBL9b");
  RecordingAsk ask;
  std::unique_ptr<totals::PeriodDialog> holderDialog;
  if (simplified) {
    holderDialog = std::make_unique<tax::Tsyohizei2>(s, ask);
  } else {
    holderDialog = std::make_unique<tax::Tsyohizei>(s, ask);
  }
  totals::PeriodDialog& dialog = *holderDialog;
  // activate must come before the period setters, and a false return from either setter is
  // reported as a year-range error.
  dialog.activate();
  if (!dialog.setFrom(from) || !dialog.setTo(to)) {
    throw UsageError("--from and --to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  }
  // A refused run prints the dialog's last message on stderr and returns 1, with nothing on
  // stdout.
  if (!dialog.execute()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  if (table) {
    // Under the simplified method, the second detail table sorts by code and zeiritu instead of
    // SNo.
    PrintWorkTable(
        s, table->name,
        simplified && table->name == std::string(tax::kDetail2Table) ? R"("code", "zeiritu")" : table->order);
  } else if (simplified) {
    printSummary(tax::ReadSimplifiedSummary(s.db()));
  } else {
    // The allocation decides both which worksheet is built and which of its lines are printed.
    printWorksheet(tax::CurrentWorksheet(s, allocation), allocation);
  }
  return 0;
}

}  // namespace y5::cli
