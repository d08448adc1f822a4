#pragma once

#include "session/session.h"
#include "store/catalogue.h"

namespace y5::statements {

// The two-column balance sheet's work table: assets on the left, liabilities and net assets on
// the right of each line, the blank line 999 and the grand totals in line 1000.
inline constexpr const char* kTwoColumnTable = "kessansyo1";
inline constexpr int kBlankLine = 999;
inline constexpr int kTotalLine = 1000;
const store::TableDef& TwoColumnTableDef();

// Rebuilds the work table from the work chart (code order) within the print range (0 every row,
// 1 without minor accounts, 2 level 2 and above). Names lose their blanks and are indented by
// level. The debit side fills the lines 1, 2, … with its rows below the block totals (FlgA 10
// included); the credit side fills the right halves of the same lines in turn, adding lines as
// needed, with its block totals. Rows marked FlgH 999 are never printed on either side; with
// `dropZeroRows` rows whose 残高合計 and 期首繰越 are both zero are left out, whatever their level.
// Line 999 stays blank and line 1000 carries the last debit block total (FlgA 4) and the credit
// grand total (FlgA 5); without a debit block total its left half stays empty. One transaction:
// a failure leaves the previous table as it was.
void BuildTwoColumnBalanceSheet(session::Session& s, int range, bool dropZeroRows);

}  // namespace y5::statements
