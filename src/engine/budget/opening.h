#pragma once

#include "core/money.h"
#include "session/session.h"

namespace y5::budget {

// The opening roll-up of one division's balance-sheet rows (Mkamoku, FlgB 1, in (FlgC, FlgB,
// code) order), on 期首繰越 only and without sign changes: subtotals of levels 1–3 (a level-9
// row emptied), block totals of level 4 and the credit side's grand total on level 5. One
// transaction; a view-only session writes nothing.
void RollUpOpening(session::Session& s, int division);

// "借方合計" / "貸方合計": 期首繰越 summed over the level-0 rows of each side.
struct OpeningSides {
  Money debit, credit;
};
OpeningSides OpeningSideTotals(session::Session& s, int division);

// The consolidated total's openings (division 0): accounts by code and sub-accounts by
// (kamoku_CD, hojo_CD), each the sum of the plain divisions' non-blank values; then the roll-up.
void ConsolidateOpenings(session::Session& s);

}  // namespace y5::budget
