#pragma once

#include <string>

#include "core/ask.h"
#include "core/date.h"
#include "journal/renumber.h"
#include "session/session.h"

namespace y5::totals {

// The two year-end operations of the new fiscal year (TCalc1.CalcB1 and CalcB2).

// The work chart after the account totals becomes next year's opening chart: balance-sheet
// closings become openings, activity closings become next year's budget, fund budgets move on.
// One transaction.
void CarryForward(session::Session& s);

inline constexpr int kVouchersPerDivision = journal::kVouchersPerDivision;
// Refusals of the purge; nothing has changed when one is shown.
std::string MsgPurgeBandFull(int division, std::int64_t vouchers);
std::string MsgPurgeBadDivision(std::int64_t lines);

// Deletes the data folder's voucher lines dated on or before `cutoff` and numbers the rest anew in
// date order: vouchers 1, 2, … (per division in the numbering mode 1: n×10000 + k, 990000 + k
// for the common vouchers) and lines 1, 2, … within a voucher. Checks first and refuses with a
// message when a division's remaining vouchers would leave its number band or, in mode 1, when
// lines carry no division 0..20 (they would be lost). One transaction: returns true when done,
// false when refused, and throws (with nothing changed) when the store fails.
bool PurgeVouchers(session::Session& s, Ask& ask, const Date& cutoff);

}  // namespace y5::totals
