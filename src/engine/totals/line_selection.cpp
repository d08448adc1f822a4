#include "totals/line_selection.h"

namespace y5::totals {

LineSelection::LineSelection(const Period& period, const VoucherOptions& options)
    : fiscalStart_(period.fiscalStart.iso()),
      from_(period.from.iso()),
      to_(period.to.iso()),
      options_(options) {}

LineTiming LineSelection::timing(std::string_view hizuke, const Flag& flgU, const Flag& flgV) const {
  // Stored dates are ISO text, so text order is date order; a line without a date is never read.
  if (hizuke.empty() || hizuke < fiscalStart_ || hizuke > to_) return LineTiming::Ignored;
  const bool adjustment = flgU == 1;
  if (options_.unsettled == 1 && flgV == 1) return LineTiming::Ignored;
  if (options_.adjustment == 1 && adjustment) return LineTiming::Ignored;
  const bool treatedAsBefore = options_.adjustment == 2 && !adjustment;
  return !treatedAsBefore && hizuke >= from_ ? LineTiming::InPeriod : LineTiming::Before;
}

}  // namespace y5::totals
