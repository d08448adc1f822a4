#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "session/session.h"
#include "store/sqlite.h"

// The sealing of the voucher lines' history (data table rireki; see history/history.h), kept
// beside the session because the opening of a data folder seals what was written since.
namespace y5::session {

// The fields of a history row a seal covers, in their order: RID, HenkouID, Nitiji, Sousa, Login,
// FlgT, SNo, Sub_No, Mae, Ato.
inline constexpr std::array<const char*, 10> kSealedFields = {"RID",  "HenkouID", "Nitiji", "Sousa", "Login",
                                                              "FlgT", "SNo",      "Sub_No", "Mae",   "Ato"};
// The sealed fields as a quoted SQL list, in kSealedFields order.
std::string SealedFieldList();

// The hex SHA-256 of a row's fields (read by SealedFieldList from column `first` on) chained to
// the previous row's hash ("" for the first row).
std::string HistoryRowHash(const std::string& previous, const store::Statement& row, int first);

// Seals every history row after the last sealed one, in order, in one transaction; returns how
// many. A row whose before and after are the same (a correction that changed nothing of its line)
// is removed instead of sealed. Nothing when the session is view-only or the folder keeps no history.
std::int64_t SealHistory(Session& s);

}  // namespace y5::session
