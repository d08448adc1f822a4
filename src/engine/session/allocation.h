#pragma once

#include <array>
#include <map>
#include <string>

#include "core/money.h"
#include "session/session.h"

namespace y5::session {

// Ratios A01..A20 (whole percent) of an activity account; index 0 is unused.
using Ratios = std::array<int, kDivisionCount>;
using Shares = std::array<Money, kDivisionCount>;

// Shares of x by ratios: each division gets x × ratio / 100 truncated to whole yen; the whole
// difference between x and the truncated shares (including any part the ratios leave uncovered
// because they add up to less than 100) goes to the division with the largest ratio, the first of
// equal ratios. With no ratio above 0 every share is 0.
Shares AllocationShares(Money x, const Ratios& ratios);

// The allocation ratios of every activity account (FlgB = 2), by code.
std::map<std::string, Ratios> LoadAllocationRatios(Session& s);

// Builds the current division's voucher lines in the work folder: its own lines as they are and
// its share of every common line (FlgT = 0). A common line is shared by its debit account's
// ratios when that account has ratios, else by its credit account's; both amounts become the
// share, and a common line whose amounts are both zero is dropped. Division 0 takes every line of
// every division unallocated, tagged 0. One transaction.
void BuildDivisionVouchers(Session& s);

}  // namespace y5::session
