/*
 * Exchanges the budget rows (FlgB 2) of Mkamoku2 with CSV files, using kBudgetCsvFields as the
 * column layout in both directions. Export hands a single SELECT to store::ExportQueryCsv. Import
 * runs in two passes. The first pass checks every line against its stored row and collects the
 * changes without writing anything. The second pass, inside one transaction, writes the changes,
 * rolls up each division touched and commits.
 */
#include "budget/budget_csv.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "budget/budget.h"
#include "budget/csv_rows.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "store/field_value.h"
#include "store/sqlite.h"

namespace y5::budget {

using store::CsvImportError;
using store::Value;

// The order of the export's SELECT and the field names the import looks each item up by.
const std::vector<std::string> kBudgetCsvFields = {
    "B_ID",       "SNo",        "code",       "科目名",       "FlgA",     "FlgC",     "FlgE",
    "当初予算",   "補正額１",   "補正額２",   "補正額３",     "補正額４", "補正額５", "予算",
    "前年度予算", "予算増減額", "次年度予算", "予算増減額２", "注記",     "注記２"};

namespace {

// What users type on the screen: amounts on posting rows, notes on every row.
const std::vector<std::string> kTypedAmounts = {"当初予算", "補正額１",   "補正額２",  "補正額３",
                                                "補正額４", "前年度予算", "次年度予算"};
// Taken from every row, posting or not.
const std::vector<std::string> kNotes = {"注記", "注記２"};

std::string fieldList() {
  std::string out;
  for (const std::string& f : kBudgetCsvFields) out += (out.empty() ? "" : ", ") + store::quoteId(f);
  return out;
}

}  // namespace

// With a division, only its rows are written, in SNo order; without one, every division's rows are
// written in (B_ID, SNo) order.
void ExportBudgetCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path) {
  const std::string select = fmt::format(R"(SELECT {} FROM "data"."Mkamoku2" WHERE "FlgB" = 2)", fieldList());
  if (division) {
    store::ExportQueryCsv(s.store(), select + R"( AND "B_ID" = ?1 ORDER BY "SNo")",
                          {Value{std::int64_t{*division}}}, path);
  } else {
    store::ExportQueryCsv(s.store(), select + R"( ORDER BY "B_ID", "SNo")", {}, path);
  }
}

std::vector<int> ImportBudgetCsv(session::Session& s, const std::filesystem::path& path) {
  // Refused before the file is even read.
  if (s.restricted) throw CsvImportError(session::kMsgRestrictedSession);
  const CsvRows rows = CsvRows::Read(path, kBudgetCsvFields, "予算");
  const store::TableDef def = s.store().describe(store::Folder::Data, "Mkamoku2");

  struct Change {
    std::int64_t rowid;
    std::vector<std::pair<std::string, Value>> values;
  };
  std::vector<Change> changes;
  std::set<int> divisions;
  // Result columns: 0 is rowid, 1 is code, 2 is FlgA, and the typed amounts start at 3 in
  // kTypedAmounts order.
  auto find = s.db().prepare(fmt::format(
      R"(SELECT rowid, "code", "FlgA", {} FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 AND "SNo" = ?2 AND "FlgB" = 2)",
      [] {
        std::string out;
        for (const std::string& f : kTypedAmounts) out += (out.empty() ? "" : ", ") + store::quoteId(f);
        return out;
      }()));
  for (std::size_t i = 0; i < rows.lines.size(); ++i) {
    const std::size_t lineNo = i + 2;
    auto item = [&](const std::string& field) -> const std::string& { return rows.item(i, field); };
    const std::int64_t division = CsvWhole(def.field("B_ID"), item("B_ID"), lineNo);
    // Division 0 is the consolidated total, which only ConsolidateBudgets fills.
    if (division < 1 || division > session::kMaxDivision) {
      throw CsvFault(lineNo, "B_ID", "合計または存在しない会計には取り込めません。");
    }
    // The range check above must come first, because rowKind is indexed by the division.
    if (s.rowKind[static_cast<std::size_t>(division)] >= 2)
      throw CsvFault(lineNo, "B_ID", "小計の会計には取り込めません。");
    const std::int64_t sno = CsvWhole(def.field("SNo"), item("SNo"), lineNo);
    find.reset();
    find.bind(1, division).bind(2, sno);
    // A row is found only if it is a fund row of that division; its code is then compared as exact
    // text.
    if (!find.step()) throw CsvFault(lineNo, "SNo", "この会計にこの行はありません。");
    if (find.getText(1) != item("code")) throw CsvFault(lineNo, "code", "科目コードが違います。");
    const Flag level = find.getFlag(2);
    // Levels "0" and "10" are the rows whose amounts are entered. Every other level carries
    // roll-up figures, which must match what is stored.
    const bool posting = flagIs(level, "0") || flagIs(level, "10");

    Change change{find.getInt(0), {}};
    for (std::size_t a = 0; a < kTypedAmounts.size(); ++a) {
      const std::string& field = kTypedAmounts[a];
      Value v = CsvAmount(def.field(field), item(field), lineNo);
      const Value stored = find.value(3 + static_cast<int>(a));
      if (!posting) {
        // Subtotal rows come back with the figures the roll-up gave them.
        if (!SameAmount(v, stored)) throw CsvFault(lineNo, field, "この行の金額は入力できません。");
        continue;
      }
      // A posting row collects all seven amounts and a subtotal row collects none, so a change has
      // either nine fields or two.
      change.values.emplace_back(field, std::move(v));
    }
    // Each note is parsed by its field's definition, and a parse failure is reported at this line
    // and field.
    for (const std::string& field : kNotes) {
      try {
        change.values.emplace_back(field, store::parseFieldText(def.field(field), item(field)));
      } catch (const std::exception& e) {
        throw CsvFault(lineNo, field, e.what());
      }
    }
    changes.push_back(std::move(change));
    // The set keeps each division once, in ascending order, for the roll-ups and the return value.
    divisions.insert(static_cast<int>(division));
  }

  // Nothing is written until every line has passed the checks above.
  store::Transaction tx(s.db());
  // Posting rows and the others write two sets of fields: one statement each, prepared once.
  std::map<std::string, store::Statement> writes;
  // Statements are keyed by their SET text, so the two shapes of change share two prepared
  // statements.
  for (const Change& c : changes) {
    std::string sets;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      sets += fmt::format("{}{} = ?{}", i ? ", " : "", store::quoteId(c.values[i].first), i + 1);
    auto it = writes.find(sets);
    if (it == writes.end()) {
      it = writes
               .emplace(sets,
                        s.db().prepare(fmt::format(R"(UPDATE "data"."Mkamoku2" SET {} WHERE rowid = ?{})",
                                                   sets, c.values.size() + 1)))
               .first;
    }
    store::Statement& write = it->second;
    write.reset();
    for (std::size_t i = 0; i < c.values.size(); ++i) write.bind(static_cast<int>(i) + 1, c.values[i].second);
    write.bind(static_cast<int>(c.values.size()) + 1, c.rowid);
    write.run();
  }
  // Loaded once for all divisions. A blank switch is defaulted and saved inside this transaction.
  const RevisionSwitches on = LoadRevisionSwitches(s);
  // Rolls up only the divisions touched; the consolidated total is not recomputed here.
  for (int d : divisions) RollUpBudget(s, d, on);
  tx.commit();
  return {divisions.begin(), divisions.end()};
}

}  // namespace y5::budget
