#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace y5::session {

// What a copy in the work folder was built from: the data folder (its identity and its path), the
// division, and the data folder's change counter at the time. The work folder keeps one such record
// per copy (table WorkCopy), so that a copy still holding what the data folder holds is not built
// again.
struct CopySource {
  std::string folderId;  // Head.FolderID of the data folder
  std::string path;      // the data folder, canonical
  int division = 0;
  std::int64_t changes = 0;  // Head.ChangeCount
};

// The work copy of the current division's voucher lines (work denpyou1).
inline constexpr std::string_view kVoucherCopy = "denpyou1";

// The consolidated total's voucher lines in the same work table (division 0 after 合計処理): a
// division's build forgets it, the consolidation forgets the division's record.
inline constexpr std::string_view kConsolidatedVoucherCopy = "denpyou1.total";

// A new folder identity: 32 random hexadecimal digits.
std::string NewFolderId();

// The session's data folder and current division as they stand.
CopySource CurrentCopySource(Session& s);
// True when the work folder records that `copy` was built from exactly `source`.
bool WorkCopyHolds(Session& s, std::string_view copy, const CopySource& source);
void RecordWorkCopy(Session& s, std::string_view copy, const CopySource& source);
// Whatever writes a work copy calls this first (in the same transaction).
void ForgetWorkCopy(Session& s, std::string_view copy);

// The current division's voucher lines in the work folder: BuildDivisionVouchers, skipped when the
// work copy already holds the lines of this division of this data folder as it stands. One
// transaction.
void EnsureDivisionVouchers(Session& s);

}  // namespace y5::session
