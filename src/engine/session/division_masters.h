#pragma once

#include "session/session.h"

namespace y5::session {

// The current division's master rows -> the work folder's kamoku, kamoku2, hojokamoku (every
// field but the leading B_ID, by position). The work tables are emptied first.
void LoadDivisionMasters(Session& s);
// The reverse: each work row's values go back into the master row with the same key (current
// division, code / SNo / kamoku_CD+hojo_CD). Master rows are never added.
void SaveDivisionMasters(Session& s);
// The amounts users enter in the division's masters (budgets, opening balances) lie within what
// can be entered; a store::StoreError naming the table and row otherwise (a damaged file), before
// any sum reads them.
void CheckEnteredMasterAmounts(Session& s, int division);
// Sub-account names of the division's master -> the work copy.
void RefreshSubAccountNames(Session& s);
// The division's masters -> the monthly work tables tukibetu, tukibetu2 (code, name, FlgA..FlgL).
void LoadMonthlyWorkTables(Session& s);
// The chart -> the breakdown work tables Bumonbetu, Bumonbetu2 (code, name, FlgA..FlgI).
void LoadBreakdownWorkTables(Session& s);

}  // namespace y5::session
