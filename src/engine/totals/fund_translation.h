#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/flags.h"
#include "totals/chart.h"

namespace y5::totals {

// How a voucher line becomes movements of the fund statement's lines (kamoku2). Fund lines are
// not posted to: each side of a line is booked on the fund line of its account, or not at all,
// by the accounts the line names. The fund totals, and later the monthly totals, the breakdown and
// the fund ledger, book lines by this one function.

// What the translation reads of an account; all blank for a code the chart does not hold.
struct LineAccount {
  Flag flgB, flgG, flgH;
};

// Finds fund lines by (FlgC, code) and by link number (FlgH); with several candidates the first
// in (FlgC, code, SNo) order wins.
class FundIndex {
 public:
  explicit FundIndex(const std::vector<ChartRow>& funds);
  std::optional<std::size_t> byCode(std::int64_t flgC, std::string_view code) const;
  std::optional<std::size_t> byLink(std::int64_t number) const;

 private:
  std::map<std::pair<std::int64_t, std::string>, std::size_t> byCode_;
  std::map<std::int64_t, std::size_t> byLink_;
};

// Link numbers that tie a credit account to the income line carrying the same FlgH.
inline constexpr std::int64_t kFirstLink = 21, kLastLink = 50;

// The fund rows (indexes into the fund chart) a line's sides are booked on. The debit side books
// its Lkingaku, the credit side its Rkingaku; an absent side books nothing.
struct FundBooking {
  std::optional<std::size_t> debit;
  std::optional<std::size_t> credit;
  // Both accounts had their own fund line and one of them is an activity account: each side went
  // to its own line by that rule alone (the fund ledger keeps such descriptions apart).
  bool ownLines = false;
  friend bool operator==(const FundBooking& a, const FundBooking& b) {
    return a.debit == b.debit && a.credit == b.credit;
  }
};

// Where the fund ledger books differently from the statement.
struct TranslationRules {
  // A debit side on an income line goes to (1,"-1011") for FlgH 11, to (1,"-1020") for FlgH 14
  // when the credit account is no payment-fund account; a credit side on an expenditure line to
  // (0,"-0011"), (0,"-0012"), (0,"-0020") for FlgH 13, 18, 12; each only when that line exists.
  bool replacements = false;
  // Activity against balance sheet for equal amounts still books when either account is a
  // payment-fund account (FlgG 1).
  bool fundAccountPairs = false;
};
inline constexpr TranslationRules kStatementRules{};
inline constexpr TranslationRules kFundLedgerRules{true, true};

// `compound`: the line's two amounts differ (a blank amount reads as 0). A compound line books
// each side that has a fund line; an activity account against a balance-sheet account books
// nothing only when the two amounts are equal.
FundBooking TranslateLine(const FundIndex& funds, std::string_view lcode, const LineAccount& debit,
                          std::string_view rcode, const LineAccount& credit, bool compound,
                          const TranslationRules& rules = kStatementRules);

}  // namespace y5::totals
