#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/date.h"
#include "session/session.h"

// History rows for the writes that no trigger sees: a table swap (the lines copied into a fresh
// table that takes the place of `denpyou1`), a bulk load made with the triggers dropped, and the
// year-end purge. Each is one set-based INSERT under the act the running `Change` has set, in the
// caller's transaction, written unsealed like the triggers' rows.
namespace y5::history {

// One row per line whose division, number or line number differs between the data folder's
// `denpyou1` and `fresh` (a filled copy in the data file that keeps each line's rowid and is about
// to take its place): before the old line, after the new one. Returns the rows written.
std::int64_t LogLineSwap(session::Session& s, const std::string& fresh);

// One row per line of `denpyou1`, all of which the current change has loaded with the table's
// triggers dropped: before empty, after the line. The lines' "入力日" is set first where it is
// empty. Returns the rows written.
std::int64_t LogLoadedLines(session::Session& s);

// The lines of some divisions replaced whole by a bulk write made with the line table's triggers
// dropped (the division data import: the old lines deleted, the new ones appended). Made before
// the old lines go: keeps them as the history shows them and drops the program's triggers of
// `denpyou1` (inside the caller's transaction, so a failure puts them back). `finish()`, once the new lines
// are in, gives them and writes what the triggers would have: the "入力日" of a new line whose
// division, number and line number an old line had is the old line's, any other new line's is
// today; one row per old line in the order of the key (before the old line; after the new line of
// its key, empty when there is none), then one row per other new line in the order they were
// added (before empty). Then the triggers are made again. Returns the rows written.
class LineReplacement {
 public:
  LineReplacement(session::Session& s, const std::vector<int>& divisions);
  ~LineReplacement();
  LineReplacement(const LineReplacement&) = delete;
  LineReplacement& operator=(const LineReplacement&) = delete;
  std::int64_t finish();

 private:
  session::Session& s_;
  std::vector<int> divisions_;
  std::vector<std::string> triggers_;
};

// The first row of a new year's history: its act, and the description before the old hash.
inline constexpr const char* kNewYearAct = "繰越";
inline constexpr const char* kNewYearText = "前年度の履歴の最後のハッシュ";

// The year-end purge of the lines dated on or before `cutoff`, told as one row per division rather
// than one per line: the division, no voucher, the count of lines purged in the description field
// of `before`. Written before the lines go (counted from them); returns the rows written.
std::int64_t LogPurge(session::Session& s, const Date& cutoff);

// The history the new fiscal year's folder starts from (its data folder open in `s`, not yet
// registered, before the purge): the rows of the lines it will not hold go (a row is kept when the
// line it shows, before or after, is dated after `cutoff`); a first row then holds `oldLastHash`,
// the last hash of the old folder's chain, in its before's "tekiyou2", and the kept rows follow it
// in their order, sealed anew. One transaction. The only place the program removes history rows.
void StartNewYear(session::Session& s, const Date& cutoff, const std::string& oldLastHash);

// The hash of the last sealed row of the data folder's history, or empty.
std::string LastHash(session::Session& s);

}  // namespace y5::history
