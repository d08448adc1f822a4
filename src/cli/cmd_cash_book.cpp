/*
 * Runs the cash book screen's load without a window. It parses the division, account, optional
 * sub-account and from–to period, opens the session, and checks each choice against the lists the
 * book itself offers. It then calls chooseAccount, chooseSubAccount and choosePeriod on
 * journal::Tinput4, in that order. NoDialogs answers every picker with nothing, and RecordingAsk
 * keeps the last message so a failed print can report it. With --pdf the report is written first
 * and the CSV still follows: either one balances line or one line per non-empty book row.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "journal/cash_book.h"
#include "shell/division_choice.h"
#include "text/csv.h"

#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {

namespace {

// The batch tool opens no picker or box: every field is given on the command line.
class NoDialogs : public journal::EntryDialogs {
 public:
  // Each picker returns nullopt, the description picker returns an empty string and journalMemory
  // reports false, so no value reaches the book from a dialog.
  std::optional<std::string> pickAccount(std::string_view) override { return std::nullopt; }
  std::optional<std::string> pickSubAccount(std::string_view) override { return std::nullopt; }
  std::optional<std::int64_t> pickTaxCategory(const Flag&) override { return std::nullopt; }
  std::optional<std::string> pickLearntDebit() override { return std::nullopt; }
  std::optional<std::string> pickLearntCredit(std::string_view) override { return std::nullopt; }
  std::string pickDescription(std::string_view, std::string_view, int) override { return {}; }
  bool journalMemory(journal::VoucherBuffer&, bool, int) override { return false; }
  void budgetInfo(int, std::string_view) override {}
};

// A blank amount becomes an empty unquoted field instead of going through plainText.
text::CsvValue money(const Money& m) {
  return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText());
}

text::CsvValue quoted(const std::string& t) {
  return text::CsvValue::quote(t);
}

text::CsvValue bare(const std::string& t) {
  return text::CsvValue::bare(t);
}

// Every line the writer holds goes to stdout, each ended by its own newline.
void print(const text::CsvWriter& csv) {
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

}  // namespace

// The cash and deposit book of one division, account (and sub-account) and period, as the screen
// loads it: its rows as CSV, or with --balances the figures of "再  計  算"; --pdf writes the
// report "現預金入力". Nothing is written to the data folder.
int RunCashBook(const Args& args) {
  // Accepts 0 up to session::kMaxDivision.
  const int division = args.integer("division", 0, session::kMaxDivision);
  const std::string account = args.require("account");
  const std::optional<std::string> sub = args.get("sub");
  const Date from = args.date("from"), to = args.date("to");
  // Equal dates pass, giving a one-day period.
  if (to < from) throw UsageError("--to must not be before --from");
  const bool balances = args.get("balances").has_value();

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // An empty string means the division may be opened; any other text is the refusal and ends the
  // command.
  if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty())
    throw std::runtime_error(refused);
  // Set on the session before Tinput4 is constructed from it.
  s.currentDivision = division;
  RecordingAsk ask;
  NoDialogs dialogs;
  journal::Tinput4 book(s, ask, dialogs, to);
  bool known = false;
  // Only a code in the book's own account list reaches chooseAccount; an unknown code throws
  // instead.
  for (const auto& a : book.accounts()) known = known || a.code == account;
  if (!known) throw std::runtime_error("現預金科目【" + account + "】がありません。");
  book.chooseAccount(account);
  if (sub) {
    bool found = false;
    // Read after chooseAccount, so this is the chosen account's sub-account list.
    for (const auto& a : book.subAccounts()) found = found || a.code == *sub;
    if (!found) throw std::runtime_error("補助科目【" + account + "-" + *sub + "】がありません。");
    book.chooseSubAccount(*sub);
  }
  book.choosePeriod(from, to);

  if (const auto pdf = args.get("pdf")) {
#ifdef Y5_HAVE_PRINT
    auto pages = book.print();
    // A null result means the book declined to print; the message it gave through ask becomes the
    // error.
    if (!pages) throw std::runtime_error(ask.last);
    print::WritePdf(*pages, *pdf);
#else
    throw std::runtime_error("PDF output is not built into this program");
#endif
  }

  text::CsvWriter csv;
  if (balances) {
    const journal::BookBalances& b = book.balances();
    // One header line and one figures line; the count is written as the book formats it.
    csv.addLine({quoted("繰越金"), quoted("収入"), quoted("支出"), quoted("残高"), quoted("件数")});
    csv.addLine({money(b.broughtForward), money(b.receipts), money(b.payments), money(b.balance),
                 bare(book.countText())});
    print(csv);
    return 0;
  }
  std::vector<text::CsvValue> line;
  // Column names of the book table, followed by the names of the counter account and sub-account.
  for (const char* f :
       {"SNo", "Sub_No", "hizuke", "ACode", "AHCode", "BCode", "BHcode", "Okingaku", "Ikingaku", "tekiyou1",
        "tekiyou2", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV", "FlgW", "科目名", "補助科目名"})
    line.push_back(quoted(f));
  csv.addLine(line);
  book.forEachRow([&](const journal::BookRow& b) {
    // Empty rows of the book produce no CSV line.
    if (b.empty()) return;
    const journal::CashBookRow& r = b.row;
    // The tax categories and marks are not part of a book row: blank, as the book table holds them.
    csv.addLine({bare(std::to_string(r.number)), bare(std::to_string(r.line)),
                 bare(r.date ? r.date->iso() : ""), quoted(r.aCode), quoted(r.aSubCode), quoted(r.bCode),
                 quoted(r.bSubCode), money(r.payment), money(r.receipt), quoted(r.desc1), quoted(r.desc2),
                 bare(""), bare(""), bare(std::to_string(r.division)), bare(""), bare(""), bare(""),
                 quoted(b.counterName), quoted(b.counterSubName)});
  });
  print(csv);
  return 0;
}

}  // namespace y5::cli
