/*
 * Moves the previous-year results of activity rows between the data folder's Mkamoku chart and CSV
 * files. Export runs one query through the store's CSV writer, for one division or for all. Import
 * checks every line before it writes anything. While checking, it collects the row ids with their
 * new 当初予算 values and the divisions touched. Only then does it open a transaction that writes
 * those values and rolls each touched division up.
 */
#include "budget/results_csv.h"

#include <fmt/format.h>

#include <set>

#include "budget/csv_rows.h"
#include "budget/results.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "store/sqlite.h"

namespace y5::budget {

using store::CsvImportError;
using store::Value;

// The import reads each line's items by these names, which are the columns the export's SELECT
// lists, in the same order.
const std::vector<std::string> kResultsCsvFields = {"B_ID", "code",     "科目名", "FlgA",
                                                    "FlgC", "当初予算", "予算"};

void ExportResultsCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path) {
  const std::string select =
      R"(SELECT "B_ID", "code", "科目名", "FlgA", "FlgC", "当初予算", "予算" FROM "data"."Mkamoku" WHERE "FlgB" = 2)";
  // With a division, its rows come in code order; without one, every division's rows come sorted
  // by B_ID, then by code.
  if (division) {
    store::ExportQueryCsv(s.store(), select + R"( AND "B_ID" = ?1 ORDER BY "code")",
                          {Value{std::int64_t{*division}}}, path);
  } else {
    store::ExportQueryCsv(s.store(), select + R"( ORDER BY "B_ID", "code")", {}, path);
  }
}

std::vector<int> ImportResultsCsv(session::Session& s, const std::filesystem::path& path) {
  // A restricted session is refused before the file is even read.
  if (s.restricted) throw CsvImportError(session::kMsgRestrictedSession);
  const CsvRows rows = CsvRows::Read(path, kResultsCsvFields, "前年度実績");
  const store::TableDef def = s.store().describe(store::Folder::Data, "Mkamoku");
  auto& db = s.db();
  std::vector<std::pair<std::int64_t, Value>> changes;
  std::set<int> divisions;
  auto find = db.prepare(R"(SELECT rowid, "FlgA", "FlgG", "FlgE", "当初予算" FROM "data"."Mkamoku"
                            WHERE "B_ID" = ?1 AND "code" = ?2 AND "FlgB" = 2)");
  for (std::size_t i = 0; i < rows.lines.size(); ++i) {
    const std::size_t lineNo = i + 2;
    const std::int64_t division = CsvWhole(def.field("B_ID"), rows.item(i, "B_ID"), lineNo);
    if (division < 1 || division > session::kMaxDivision)
      throw CsvFault(lineNo, "B_ID", "合計または存在しない会計には取り込めません。");
    // A rowKind of 2 or more is refused as a subtotal division.
    if (s.rowKind[static_cast<std::size_t>(division)] >= 2)
      throw CsvFault(lineNo, "B_ID", "小計の会計には取り込めません。");
    find.reset();
    find.bind(1, division).bind(2, rows.item(i, "code"));
    if (!find.step()) throw CsvFault(lineNo, "code", "この会計にこの科目はありません。");
    Value result = CsvAmount(def.field("当初予算"), rows.item(i, "当初予算"), lineNo);
    const int d = static_cast<int>(division);
    // Typable rows queue their new value. Any other row must carry the figure it already holds, so
    // an unchanged export imports back without a fault.
    if (ResultsTypable(d, find.getFlag(1), find.getFlag(2), find.getFlag(3))) {
      changes.emplace_back(find.getInt(0), std::move(result));
    } else if (!SameAmount(result, find.value(4))) {
      throw CsvFault(lineNo, "当初予算", "この行の金額は入力できません。");
    }
    // A division is recorded even when none of its lines changed a value, so it is still rolled up
    // and returned.
    divisions.insert(d);
  }

  // Writing starts only after every line has passed its checks.
  store::Transaction tx(db);
  auto write = db.prepare(R"(UPDATE "data"."Mkamoku" SET "当初予算" = ?1 WHERE rowid = ?2)");
  for (const auto& [rowid, result] : changes) {
    write.reset();
    write.bind(1, result).bind(2, rowid).run();
  }
  // The roll-ups run inside the same transaction, so 予算 and the subtotals follow the new results.
  // The set gives ascending division order, which is also the order returned.
  for (int d : divisions) RollUpResults(s, d);
  tx.commit();
  return {divisions.begin(), divisions.end()};
}

}  // namespace y5::budget
