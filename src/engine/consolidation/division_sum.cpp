/*
 * Implements the division sum in three passes inside one transaction. It first blanks the target's
 * value columns and maps each target key to a rowid. It then reads each listed division's source
 * rows and adds their non-blank values into totals kept in memory per target rowid. Finally it
 * writes those totals back row by row. Target rows that no source row matches keep the blanks set
 * in the first pass.
 */
#include "consolidation/division_sum.h"

#include <fmt/format.h>

#include <map>

#include "store/sqlite.h"

namespace y5::consolidation {

using store::quoteId;

namespace {

std::string columnList(const std::vector<std::string>& names) {
  std::string out;
  // Joins the quoted names with ", "; an empty list gives an empty string.
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + quoteId(n);
  return out;
}

// Reads `count` text columns starting at `from` as one key. The target read starts at 1 (after
// rowid) and the source read at 0, so both sides' keys compare as the same text.
std::vector<std::string> keyOf(store::Statement& st, int from, std::size_t count) {
  std::vector<std::string> key;
  key.reserve(count);
  for (std::size_t i = 0; i < count; ++i) key.push_back(st.getText(from + static_cast<int>(i)));
  return key;
}

}  // namespace

void SumDivisions(session::Session& s, const DivisionSum& sum, const std::vector<int>& divisions) {
  auto& db = s.db();
  const std::string target = s.store().table(sum.targetFolder, sum.target);
  const std::string where = sum.targetWhere.empty() ? "" : " WHERE " + sum.targetWhere;
  store::Transaction tx(db);

  std::string blanks;
  for (const std::string& v : sum.values)
    blanks += fmt::format("{}{} = NULL", blanks.empty() ? "" : ", ", quoteId(v));
  // Blanking first means a target row with no matching source value ends up NULL instead of
  // keeping an earlier sum.
  db.exec(fmt::format("UPDATE {} SET {}{}", target, blanks, where));

  // The target rows by key; of rows sharing a key the first takes the sums.
  std::map<std::vector<std::string>, std::int64_t> rows;
  auto read = db.prepare(
      fmt::format("SELECT rowid, {} FROM {}{} ORDER BY rowid", columnList(sum.keys), target, where));
  while (read.step()) rows.emplace(keyOf(read, 1, sum.keys.size()), read.getInt(0));

  std::map<std::int64_t, std::vector<Money>> totals;
  auto source = db.prepare(fmt::format(R"(SELECT {}, {} FROM "data".{} WHERE "B_ID" = ?1{})",
                                       columnList(sum.keys), columnList(sum.values), quoteId(sum.source),
                                       sum.sourceWhere.empty() ? "" : " AND (" + sum.sourceWhere + ")"));
  // Values follow the keys in the source select: with 2 keys, the first value is column 2.
  const int firstValue = static_cast<int>(sum.keys.size());
  for (int division : divisions) {
    // reset lets the one prepared statement run again with each division bound in turn.
    source.reset();
    source.bind(1, division);
    while (source.step()) {
      auto row = rows.find(keyOf(source, 0, sum.keys.size()));
      if (row == rows.end()) continue;
      std::vector<Money>& total = totals[row->second];
      // On a vector that already has this size, resize changes nothing, so sums from earlier
      // divisions are kept.
      total.resize(sum.values.size());  // blank until a value is added
      for (std::size_t i = 0; i < sum.values.size(); ++i) {
        const int col = firstValue + static_cast<int>(i);
        // A NULL source value adds nothing, so a total stays blank only while no division gave a
        // value.
        if (!source.isNull(col)) total[i] += source.getMoney(col);
      }
    }
  }

  std::string sets;
  for (std::size_t i = 0; i < sum.values.size(); ++i)
    sets += fmt::format("{}{} = ?{}", i ? ", " : "", quoteId(sum.values[i]), i + 1);
  auto write =
      db.prepare(fmt::format("UPDATE {} SET {} WHERE rowid = ?{}", target, sets, sum.values.size() + 1));
  // Only target rows that matched at least one source row get a totals entry; all others keep
  // their NULLs.
  for (const auto& [rowid, total] : totals) {
    write.reset();
    for (std::size_t i = 0; i < total.size(); ++i) write.bind(static_cast<int>(i) + 1, total[i]);
    write.bind(static_cast<int>(total.size()) + 1, rowid);
    write.run();
  }
  tx.commit();
}

}  // namespace y5::consolidation
