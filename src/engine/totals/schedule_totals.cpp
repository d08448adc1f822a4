/*
 * Fills the schedule lines in one walk with two running sums per column, sized by the widest line.
 * A blank FlgA counts as 0, and lines with other levels are left untouched.
 */
#include "totals/schedule_totals.h"

#include <algorithm>

namespace y5::totals {

void FillScheduleTotals(std::vector<ScheduleLine>& lines) {
  std::size_t columns = 0;
  for (const ScheduleLine& l : lines) columns = std::max(columns, l.values.size());
  std::vector<Money> sinceSubtotal(columns, Money::zero()), all(columns, Money::zero());
  for (ScheduleLine& l : lines) {
    const std::int64_t a = l.flgA.value_or(0);
    if (a == 2 || a == 3) {
      std::fill(l.values.begin(), l.values.end(), Money::zero());
    } else if (a == 0) {
      if (l.subAccount) continue;
      for (std::size_t c = 0; c < l.values.size(); ++c) {
        sinceSubtotal[c] += l.values[c];
        all[c] += l.values[c];
      }
    } else if (a == 100 || a == 200) {
      // The whole vector is replaced, so a subtotal or total line takes the full width even when
      // its own values were shorter.
      l.values = a == 100 ? sinceSubtotal : all;
      std::fill(sinceSubtotal.begin(), sinceSubtotal.end(), Money::zero());
    }
  }
}

}  // namespace y5::totals
