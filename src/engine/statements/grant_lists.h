#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "core/money.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"

namespace y5::statements {

// The donation and subsidy lists of the consolidated total (TKmeisai, "付属明細表(一部)"): the
// period's voucher lines on donation accounts (FlgH 3, 4) or subsidy accounts (FlgH 5..9), one
// line per account of the list the voucher line books, grouped by division.

enum class GrantList { Donations = 0, Subsidies = 1 };
inline constexpr int kGrantLists = 2;
const std::vector<std::string>& GrantListNames();  // "寄附金収入明細表", "補助金収入明細表"

struct GrantLine {
  int entry = 0;         // FlgT of the consolidated line: the entry of the consolidation
  std::string division;  // the entry's division name; empty for an unknown entry
  std::optional<Date> date;
  std::string tekiyou1, tekiyou2;
  std::string letter;  // the subsidy's category: 経, 利, 施, 設, 借
  Money amount;        // a debit counts negative; a credit on the same line wins
  Money part;          // the endowment (FlgH 4) or the reserve (FlgH 7, 8) part
};

// The account flag FlgH of a list's accounts, and the list's category letter of a flag.
bool OnList(GrantList list, std::int64_t flgH);
std::string SubsidyLetter(std::int64_t flgH);

// The listed lines of the work folder's consolidated vouchers in the period, in print order
// (entry, date, voucher, the debit side's account before the credit side's). The accounts and
// their flags are the chart's.
std::vector<GrantLine> GrantLines(session::Session& s, GrantList list, const Date& from, const Date& to);

struct GrantHeading {
  std::string corporation;  // 法人名
  std::string from, to;     // the period as the display header formats it
  std::optional<Date> fromDate, toDate;
};
GrantHeading GrantHeadingOf(session::Session& s);

struct GrantReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};
// 別紙２ "寄　附　金　収　入　明　細　表" or 別紙４ "補　助　金　収　入　明　細　表": A4 portrait, a
// group per division with "小　　計", "合　　計" at the end.
GrantReport MakeGrantReport(GrantList list, const GrantHeading& heading, const std::vector<GrantLine>& lines,
                            const session::Session& s);

class GrantListsScreen {
 public:
  GrantListsScreen(session::Session& s, Ask& ask);
  static const char* Warning();
  static const char* DonationInstruction();
  static const char* SubsidyInstruction();
  // "明細表の種類": none chosen at first.
  std::optional<GrantList> chosen() const { return chosen_; }
  void choose(std::optional<GrantList> list) { chosen_ = list; }
  // "実　　行": the chosen list for the display header's period, handed to `preview`; nothing
  // without a choice (false). A failure is shown as a message.
  bool execute(const std::function<void(const GrantReport&)>& preview);

 private:
  session::Session& s_;
  Ask& ask_;
  std::optional<GrantList> chosen_;
};

}  // namespace y5::statements
