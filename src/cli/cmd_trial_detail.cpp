/*
 * Prints a breakdown of the trial balance as CSV after running the period totals through
 * RunPeriodArgs. RunTrialDetail checks --table and --account first, then builds one ledger screen.
 * That is Tshisanhyou2 for sub-accounts, TmeisaiS for meisaiS, or Tshisanhyou3 for one account's
 * description totals or journal detail. With --pdf, that screen's print goes through writePdf,
 * always after the CSV is on stdout.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "ledgers/detail_totals.h"
#include "text/csv.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// A blank amount gives an empty bare field rather than a zero.
text::CsvValue money(Money m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

void printCsv(const std::vector<std::vector<text::CsvValue>>& lines) {
  text::CsvWriter csv;
  for (const auto& l : lines) csv.addLine(l);
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

std::vector<text::CsvValue> headings(std::initializer_list<const char*> names) {
  std::vector<text::CsvValue> out;
  for (const char* n : names) out.push_back(text::CsvValue::quote(n));
  return out;
}

// Each report adds its layout and rows as one part of a single PDF, in the order given. Without
// print support it throws, naming the path.
void writePdf(const std::vector<const ledgers::DetailReport*>& reports, const std::string& path) {
#ifdef Y5_HAVE_PRINT
  std::vector<report::JobPart> parts;
  for (const ledgers::DetailReport* r : reports) parts.push_back({r->layout, *r->rows});
  print::WriteReportPdf(parts, path);
#else
  (void)reports;
  throw std::runtime_error("この y5cli は PDF を書けません: " + path);
#endif
}

}  // namespace

// The breakdowns of the trial balance after "実    行" of Tkikan1B, built by their screens'
// controllers: the sub-account list, an account's description totals (WTBL7) or journal detail
// (WTBL, one key or all), or the detail trial balance (meisaiS), as CSV; --pdf writes that print.
int RunTrialDetail(const Args& args) {
  const std::string table = args.require("table");
  if (table != "sub-accounts" && table != "WTBL7" && table != "WTBL" && table != "meisaiS")
    throw UsageError("--table must be sub-accounts, WTBL7, WTBL or meisaiS");
  const auto account = args.get("account");
  // This is checked before the period run, so a missing account stops the command before any
  // totals are built.
  if ((table == "WTBL7" || table == "WTBL") && !account)
    throw UsageError("--table " + table + " needs --account");
  std::optional<session::Session> holder;
  if (!RunPeriodArgs(args, holder)) return 1;
  session::Session& s = *holder;
  const auto pdf = args.get("pdf");

  if (table == "sub-accounts") {
    // Without --account, the screen covers every account.
    ledgers::Tshisanhyou2 screen(s, account.value_or(ledgers::kAllAccounts));
    std::vector<std::vector<text::CsvValue>> lines = {
        headings({"kamoku_CD", "P科目名", "hojo_CD", "補助科目名", "前残高", "借方", "貸方", "残高合計"})};
    for (const auto& l : screen.lines()) {
      lines.push_back({text::CsvValue::quote(l.account), text::CsvValue::quote(l.pname),
                       text::CsvValue::quote(l.code), text::CsvValue::quote(l.subName), money(l.before),
                       money(l.debit), money(l.credit), money(l.closing)});
    }
    // The label and three empty cells fill the four text columns, so the totals fall under the
    // amount columns.
    std::vector<text::CsvValue> sums = {text::CsvValue::quote("合　　計"), text::CsvValue::quote(""),
                                        text::CsvValue::quote(""), text::CsvValue::quote("")};
    for (const Money& m : screen.totals()) sums.push_back(money(m));
    lines.push_back(sums);
    printCsv(lines);
    if (pdf) {
      const ledgers::DetailReport r = screen.print();
      writePdf({&r}, *pdf);
    }
    return 0;
  }
  if (table == "meisaiS") {
    ledgers::TmeisaiS screen(s);
    // The meisaiS table prints sorted by code and hcode, and its PDF holds print(0) then print(1)
    // in one file.
    PrintWorkTable(s, "meisaiS", R"("code", "hcode")");
    if (pdf) {
      const ledgers::DetailReport a = screen.print(0), b = screen.print(1);
      writePdf({&a, &b}, *pdf);
    }
    return 0;
  }
  std::string name;
  {
    // The account name comes from the work account table by code. With no row the command fails;
    // otherwise the first row is used.
    auto st = s.db().prepare(R"(SELECT "科目名" FROM "work"."kamoku" WHERE "code" = ?1)");
    st.bind(1, *account);
    if (!st.step()) throw std::runtime_error("科目【" + *account + "】がありません。");
    name = st.getText(0);
  }
  ledgers::Tshisanhyou3 screen(s, *account, name);
  if (table == "WTBL7") {
    std::vector<std::vector<text::CsvValue>> lines = {
        headings({"tekiyoumei", "Cnt", "kin0", "kinL", "kinR", "kin1"})};
    for (const auto& l : screen.lines()) {
      lines.push_back({text::CsvValue::quote(l.key), text::CsvValue::bare(std::to_string(l.count)),
                       money(l.kin0), money(l.kinL), money(l.kinR), money(l.kin1)});
    }
    printCsv(lines);
    if (pdf) {
      const ledgers::DetailReport r = screen.print();
      writePdf({&r}, *pdf);
    }
    return 0;
  }
  // The journal detail is built before either the key's rows or the WTBL table is read.
  screen.buildJournalDetail();
  const auto key = args.get("key");
  // With --key, only that key's journal lines are listed; without it, the whole WTBL table is
  // printed by SNo.
  if (key) {
    std::vector<std::vector<text::CsvValue>> lines = {headings(
        {"SNo", "ID", "SubID", "tekimeiID", "hizuke", "tekimei", "aitekamoku", "kurikoshi", "Lkin", "Rkin"})};
    for (const auto& l : ledgers::JournalDetail(s.db(), *key)) {
      lines.push_back(
          {text::CsvValue::bare(std::to_string(l.sno)), text::CsvValue::bare(std::to_string(l.id)),
           text::CsvValue::bare(std::to_string(l.subId)), text::CsvValue::quote(l.key),
           text::CsvValue::bare(l.hizuke), text::CsvValue::quote(l.tekimei),
           text::CsvValue::quote(l.aitekamoku), money(l.kurikoshi), money(l.lkin), money(l.rkin)});
    }
    printCsv(lines);
  } else {
    PrintWorkTable(s, "WTBL", R"("SNo")");
  }
  if (pdf) {
    int row = -1;
    // The printed row is the index of the line whose key equals --key, taking the last such line
    // if there are several. It stays -1 without --key or when nothing matches.
    for (std::size_t i = 0; key && i < screen.lines().size(); ++i) {
      if (screen.lines()[i].key == *key) row = static_cast<int>(i);
    }
    const ledgers::DetailReport r = screen.printDetail(row);
    writePdf({&r}, *pdf);
  }
  return 0;
}

}  // namespace y5::cli
