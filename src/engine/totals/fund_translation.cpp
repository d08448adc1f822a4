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
                          std::string_view rcode, const LineAccount& credit, bool compound) {
  auto either = [&](std::string_view code, std::int64_t first,
                    std::int64_t second) -> std::optional<std::size_t> {
    if (code.empty()) return std::nullopt;
    if (auto f = funds.byCode(first, code)) return f;
    return funds.byCode(second, code);
  };
  // The debit side looks for an expenditure line first, the credit side for an income line.
  const std::optional<std::size_t> debitLine = either(lcode, 0, 1);
  const std::optional<std::size_t> creditLine = either(rcode, 1, 0);

  const bool debitActivity = Is(debit.flgB, "2"), creditActivity = Is(credit.flgB, "2");
  if (debitLine && creditLine && (debitActivity || creditActivity)) {
    // An activity account against a balance-sheet account for the same amount (an accrual, a
    // depreciation) moves no funds. A compound line does: the difference went through another
    // line of the voucher (cash, say), so each side books on its line like any other pair.
    if (debitActivity && Is(credit.flgB, "1") && !compound) return {};
    return {debitLine, creditLine};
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
