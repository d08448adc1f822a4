#pragma once

#include "core/ask.h"
#include "session/session.h"

namespace y5::master {

// Brings every named division's masters in line with the chart of the data folder, as closing
// "勘定科目設定" does: accounts and fund accounts are updated (names and FlgA..FlgI; money columns
// kept) or added for each division with a name, rows of codes no longer in the chart removed from
// every division, sub-account names copied (with perDivisionNames, a division's own name of a
// sub-account below "900" is kept), sub-accounts of accounts without FlgD = 1 removed, and the
// work copy reloaded for division 1. One transaction; progress 0..20 by division.
void SyncDivisionMasters(session::Session& s, bool perDivisionNames, Ask& ask);

// "会計別名称変更": every named division's master gets each sub-account it lacks, and the name of
// each one whose name is empty. One transaction.
void FillDivisionSubAccountNames(session::Session& s);

}  // namespace y5::master
