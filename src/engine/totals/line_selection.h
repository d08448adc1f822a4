#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "core/flags.h"

namespace y5::totals {

// The dates of a totals run: lines from the fiscal start up to the period end are read, and those
// dated before the period start make the opening figures. An inverted period is not refused.
struct Period {
  Date fiscalStart;
  Date from;
  Date to;
};

// The period dialog's choices, as the session holds them.
struct VoucherOptions {
  int adjustment = 0;  // 整理伝票の扱い: 0 include, 1 exclude, 2 only adjustment vouchers
  int unsettled = 0;   // 未決済伝票の扱い: 0 include, 1 exclude
};

enum class LineTiming { Ignored, Before, InPeriod };

// Which voucher lines a totals run reads and where each one counts; the account totals, the fund
// totals and the description totals all select lines by this one rule.
class LineSelection {
 public:
  LineSelection(const Period& period, const VoucherOptions& options);

  // `hizuke` as stored (YYYY-MM-DD). With "整理伝票のみ" every other line up to the period end
  // counts as dated before the period.
  LineTiming timing(std::string_view hizuke, const Flag& flgU, const Flag& flgV) const;
  // The description totals split a selected line by its date alone.
  bool datedInPeriod(std::string_view hizuke) const { return hizuke >= from_; }

 private:
  std::string fiscalStart_, from_, to_;
  VoucherOptions options_;
};

}  // namespace y5::totals
