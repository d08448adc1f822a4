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

// The lines of some divisions replaced whole by the lines of another folder (the division data
// import), with the line table's triggers dropped and their work done set-based. Made inside the
// caller's transaction (a failure puts the triggers back): drops the program's triggers of
// `denpyou1` and creates the empty table `staged()` in the data file, with the line table's
// layout, for the caller to fill with the new lines. `finish()` then writes what deleting the old
// lines and inserting the new ones under the triggers would have written: one history row per old
// line in the order the deletion visits them (division, number, stored order; before the old
// line; after the new line of the same division, number and line number, which keeps the old
// line's "入力日", or empty when there is none; none for a line that comes back as it was, whose
// row the seal would drop), then one per other new line in the order they were staged (before
// empty; "入力日" today). The line
// table ends with the same lines: an old line without a new one goes, one whose new line differs
// takes its fields, one equal to its new line is left as it is, the other new lines are appended.
// The staging table goes and the triggers are made again. Returns the history rows written.
class LineReplacement {
 public:
  LineReplacement(session::Session& s, const std::vector<int>& divisions);
  LineReplacement(const LineReplacement&) = delete;
  LineReplacement& operator=(const LineReplacement&) = delete;
  static const std::string& staged();
  std::int64_t finish();

 private:
  session::Session& s_;
  std::vector<int> divisions_;
  std::vector<std::string> triggers_;
};

// Lines a change only adds to `denpyou1` under numbers of its own (lines it deleted earlier in
// the same change would have paired with them as corrections), written with the table's triggers
// quiet: they are dropped in the caller's transaction, so a rollback brings them back as they were.
// `finish()` then writes the rows the INSERT trigger would have written, set-based: before empty,
// after the line with its "入力日" (today's where the line came without one), in the order the
// lines were added under the open change's act; and makes the triggers again. One statement for
// all the lines instead of a trigger program per line.
class AppendedLines {
 public:
  // Throws std::logic_error when the open change has a deletion still waiting for its after.
  explicit AppendedLines(session::Session& s);
  AppendedLines(const AppendedLines&) = delete;
  AppendedLines& operator=(const AppendedLines&) = delete;
  // Returns the rows written.
  std::int64_t finish();

 private:
  session::Session& s_;
  std::int64_t top_ = 0;                // the highest rowid before the first added line
  std::vector<std::string> triggers_;  // those dropped, to be found again afterwards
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
