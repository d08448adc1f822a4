#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ask.h"
#include "datafolder/backup.h"
#include "session/session.h"

namespace y5::datafolder {

inline constexpr const char* kMsgRepairDone = "データ修復及びインデックスの再構築が終わりました。";

// What became of one table.
struct RepairedTable {
  std::string folder;  // "data" or "work"
  std::string table;
  // ok: it passed its check (its indexes built again all the same); reindexed: its indexes were
  // broken or missing and are whole again; rebuilt: its rows were copied into a fresh table;
  // missing: no such table in the folder; failed: still damaged, left as it was.
  std::string result;
  std::int64_t rows = -1;  // rows afterwards; -1 when unknown
};

struct RepairReport {
  bool refused = false;               // nothing was done (the message is shown)
  std::filesystem::path savedCopy;    // the database files as they were before the repair
  std::vector<RepairedTable> tables;  // in the order they were taken
  bool allPassed() const;
};

// "破損ファイルの修復" `TReIndex`, after the menu's confirmation: with the data folder's lock held,
// the database files are first copied byte for byte into a stamped folder under the program folder;
// then each of the data folder's and the work folder's listed tables is checked and mended (its
// indexes built again, missing ones made; a table that stays damaged rebuilt from its rows, all or
// nothing), the learning list numbered 1..n again, and both files compacted. The final message is
// the system's own only when every existing table passed; otherwise it names the tables not
// repaired and the copy.
RepairReport RunRepair(session::Session& s, Ask& ask, const Moment& now);

}  // namespace y5::datafolder
