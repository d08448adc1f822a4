#pragma once

#include <string>

#include "core/ask.h"
#include "session/session.h"

namespace y5::session {

// The installation's own rows kept in the work file besides the scratch tables the program rebuilds:
// the description learning box, the journal memory and the learning lists.
inline constexpr const char* kWorkKeptTables[] = {"TEKIYOU", "DMemH", "DMem", "WKTBL0", "WKTBL1"};

// A work file that is damaged (or not a database at all) is moved aside as
// "work.sqlite3.damaged-<stamp>" and made afresh; the readable rows of kWorkKeptTables are copied
// over from the moved file. Returns the notice for the user: where the old file went and what
// could not be read. Throws InitError only when the file cannot be moved aside.
std::string RenewWorkFile(Session& s, Ask& ask, const std::string& detail);

}  // namespace y5::session
