#pragma once

#include <vector>

#include "core/flags.h"
#include "core/money.h"

namespace y5::totals {

// The running totals of the detail schedules of the employment-support accounting (the
// manufacturing-cost schedule, FlgH 1, and the schedule of selling and administrative expenses,
// FlgH 2). The detail trial balance, the detail schedules and their breakdown by division fill
// their subtotal and total lines by this one walk, each over its own amount columns.

struct ScheduleLine {
  Flag flgA;                  // 0 or blank: counted line; 2, 3: heading; 100: subtotal; 200: total
  bool subAccount = false;    // a sub-account line under its account: shown, never summed
  std::vector<Money> values;  // the amount columns
};

// Walks the lines in (code, hcode) order with two running sums per column: a heading line
// becomes 0; a counted line adds to both; a subtotal line (FlgA 100) takes the sum since the last
// subtotal or total line; a total line (FlgA 200) takes the sum of every counted line above it,
// in either schedule, since that sum never restarts. A chart therefore closes the second schedule
// with a subtotal line.
void FillScheduleTotals(std::vector<ScheduleLine>& lines);

}  // namespace y5::totals
