#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "session/session.h"

namespace y5::consolidation {

// Division 0's figures were asked for but no division is chosen to be summed.
class NothingToConsolidate : public std::runtime_error {
 public:
  NothingToConsolidate();
};

// The divisions the stored choice (BUMON.F1 above 0, code order) takes into the total, with their
// kinds and hidden marks.
std::vector<session::IncludedDivision> ReadIncludedDivisions(session::Session& s);

// What the voucher merge made.
struct MergeCounts {
  std::int64_t pieces = 0;  // shares of common lines stored
  // Common lines (with an amount) on which no account carries ratios: they have no share in the
  // total.
  std::int64_t commonWithoutRatios = 0;
};

// The two building steps of the consolidation over the stored choice: the breakdown tables and
// division 0's work charts with the summed budgets and opening balances (THeigou2), then the
// merged voucher lines (THeigou3). The session's consolidation state follows the choice. Throws
// NothingToConsolidate when no division is chosen as a plain one (kind 1). One transaction.
void RunBuildingSteps(session::Session& s);
MergeCounts BuildConsolidation(session::Session& s);

// What division 0's reports run before their totals: the summed charts always (the totals write
// into them), the merged voucher lines only when the work folder does not hold them for this data
// folder as it stands. Throws NothingToConsolidate as RunBuildingSteps does. One transaction.
void EnsureConsolidation(session::Session& s);

}  // namespace y5::consolidation
