#pragma once

#include <string>
#include <vector>

#include "session/session.h"
#include "store/store.h"

namespace y5::consolidation {

// Sums of the divisions' rows of a division master (a data table keyed by B_ID and `keys`) into
// the rows of a target table with the same key: the target's `values` are emptied, then every
// value a division row holds (blank values are skipped) is added to the target row with its key.
// Source rows whose key no target row holds are skipped. The consolidated total's charts, budgets,
// opening balances and previous-year results are all made this way.
struct DivisionSum {
  store::Folder targetFolder = store::Folder::Work;
  std::string target;
  // Which target rows take part (a condition over the target's own columns; empty: every row).
  std::string targetWhere;
  std::string source;  // in the data folder
  // Which source rows take part (a condition over the source's own columns; empty: every row).
  std::string sourceWhere;
  std::vector<std::string> keys;
  std::vector<std::string> values;  // money columns
};

// Runs the sum over `divisions` (in this order). One transaction.
void SumDivisions(session::Session& s, const DivisionSum& sum, const std::vector<int>& divisions);

}  // namespace y5::consolidation
