/*
 * Keeps per-scope running sums, a Money and a double per field, in one flat array of scopes times
 * fields, plus a row count per scope.
 */
#include "report/totals.h"

#include <algorithm>

namespace y5::report {

Totals::Totals(std::size_t scopes, std::size_t fields)
    : fields_(fields), acc_(scopes * fields), counts_(scopes, 0) {}

void Totals::reset(std::size_t scope) {
  std::fill(acc_.begin() + static_cast<std::ptrdiff_t>(scope * fields_),
            acc_.begin() + static_cast<std::ptrdiff_t>((scope + 1) * fields_), Acc{});
  counts_[scope] = 0;
}

void Totals::add(std::size_t scope, const Row& row) {
  Acc* acc = &acc_[scope * fields_];
  // Fields past the shorter of the row and the field count are ignored; texts, dates and blanks
  // add nothing, yet the row is still counted.
  std::size_t n = std::min(fields_, row.size());
  for (std::size_t f = 0; f < n; ++f) {
    const Value& v = row[f];
    if (auto* m = std::get_if<Money>(&v)) {
      acc[f].money += *m;
      acc[f].isMoney = true;
    } else if (auto* d = std::get_if<double>(&v)) {
      acc[f].number += *d;
      acc[f].isNumber = true;
    } else if (auto* i = std::get_if<std::int64_t>(&v)) {
      acc[f].number += static_cast<double>(*i);
      acc[f].isNumber = true;
    }
  }
  ++counts_[scope];
}

Value Totals::sum(std::size_t scope, std::size_t field) const {
  // Scope-major: with 4 fields, scope 2 field 1 is element 9.
  const Acc& a = acc_[scope * fields_ + field];
  if (a.isNumber && !a.isMoney) return a.number;
  // An untouched field, or one that received any Money, sums as Money, with its plain numbers
  // converted and added.
  return a.money + Money::fromDouble(a.number);
}

}  // namespace y5::report
