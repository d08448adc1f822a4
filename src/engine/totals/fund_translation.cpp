#include "totals/fund_translation.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace y5::totals {

FundIndex::FundIndex(const std::vector<ChartRow>& funds) {
  std::vector<std::size_t> order(funds.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(funds[a].flgC, funds[a].code, funds[a].sno) <
           std::tie(funds[b].flgC, funds[b].code, funds[b].sno);
  });
  // emplace keeps the first row met in that order.
  for (std::size_t i : order) {
    const ChartRow& f = funds[i];
    if (f.flgC) byCode_.emplace(std::pair(*f.flgC, f.code), i);
    if (f.flgH) byLink_.emplace(*f.flgH, i);
  }
}

std::optional<std::size_t> FundIndex::byCode(std::int64_t flgC, std::string_view code) const {
  auto it = byCode_.find(std::pair(flgC, std::string(code)));
  if (it == byCode_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> FundIndex::byLink(std::int64_t number) const {
  auto it = byLink_.find(number);
  if (it == byLink_.end()) return std::nullopt;
  return it->second;
}

FundBooking TranslateLine(const FundIndex& funds, std::string_view lcode, const LineAccount& debit,
                          std::string_view rcode, const LineAccount& credit, bool compound,
                          const TranslationRules& rules) {
  // The line found and whether it is an income line (FlgC 1).
  struct Found {
    std::optional<std::size_t> line;
    bool income = false;
  };
  auto either = [&](std::string_view code, std::int64_t first, std::int64_t second) -> Found {
    if (code.empty()) return {};
    if (auto f = funds.byCode(first, code)) return {f, first == 1};
    if (auto f = funds.byCode(second, code)) return {f, second == 1};
    return {};
  };
  // The debit side looks for an expenditure line first, the credit side for an income line.
  const Found debitFound = either(lcode, 0, 1);
  const Found creditFound = either(rcode, 1, 0);
  std::optional<std::size_t> debitLine = debitFound.line;
  std::optional<std::size_t> creditLine = creditFound.line;
  if (rules.replacements) {
    auto replace = [&](std::optional<std::size_t>& line, std::int64_t flgC, const char* code) {
      if (auto r = funds.byCode(flgC, code)) line = r;
    };
    if (debitLine && debitFound.income) {
      if (Is(debit.flgH, "11")) {
        replace(debitLine, 1, "-1011");
      } else if (Is(debit.flgH, "14") && !Is(credit.flgG, "1")) {
        replace(debitLine, 1, "-1020");
      }
    }
    if (creditLine && !creditFound.income) {
      if (Is(credit.flgH, "13")) replace(creditLine, 0, "-0011");
      if (Is(credit.flgH, "18")) replace(creditLine, 0, "-0012");
      if (Is(credit.flgH, "12")) replace(creditLine, 0, "-0020");
    }
  }

  const bool debitActivity = Is(debit.flgB, "2"), creditActivity = Is(credit.flgB, "2");
  if (debitLine && creditLine && (debitActivity || creditActivity)) {
    // An activity account against a balance-sheet account for the same amount (an accrual, a
    // depreciation) moves no funds. A compound line does: the difference went through another
    // line of the voucher (cash, say), so each side books on its line like any other pair.
    const bool moves = compound || (rules.fundAccountPairs && (Is(debit.flgG, "1") || Is(credit.flgG, "1")));
    if (debitActivity && Is(credit.flgB, "1") && !moves) return {};
    return {debitLine, creditLine, true};
  }

  FundBooking out;
  if (Is(credit.flgG, "1") || compound) out.debit = debitLine;
  if (Is(debit.flgG, "1") || compound) {
    std::optional<std::size_t> linked;
    if (credit.flgH && *credit.flgH >= kFirstLink && *credit.flgH <= kLastLink)
      linked = funds.byLink(*credit.flgH);
    // A link number that no fund line carries books on the account's own line.
    out.credit = linked ? linked : creditLine;
  }
  return out;
}

}  // namespace y5::totals
