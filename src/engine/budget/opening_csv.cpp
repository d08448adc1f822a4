/*
 * Exchanges opening balances as CSV. OpeningRowsSql lists each balance-sheet account followed by
 * its sub-accounts, and the export writes that query as it is. The import runs in two passes. The
 * first checks every line against the stored rows and only collects row changes, accounts whose
 * sub-account sum must be redone, and summed-account lines to check afterwards. The second writes
 * inside one transaction, resets those accounts to their sub-accounts' sum, checks the collected
 * lines against the result and rolls up each division touched.
 */
#include "budget/opening_csv.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <utility>

#include "budget/csv_rows.h"
#include "budget/kurikoshi.h"
#include "budget/opening.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "store/sqlite.h"

namespace y5::budget {

using store::CsvImportError;
using store::Value;

const std::vector<std::string> kOpeningCsvFields = {"B_ID", "code", "hojo_CD", "科目名",
                                                    "FlgA", "FlgC", "FlgD",    "期首繰越"};

std::string OpeningRowsSql() {
  // NULL sorts first in SQLite, so within a code the account line (hojo_CD NULL) comes before its
  // sub-accounts. Sub-accounts of accounts off the balance sheet (FlgB not 1) are left out.
  return R"(SELECT "B_ID", "code", "hojo_CD", "科目名", "FlgA", "FlgC", "FlgD", "期首繰越" FROM (
              SELECT "B_ID", "code", NULL AS "hojo_CD", "科目名", "FlgA", "FlgC", "FlgD", "期首繰越"
                FROM "data"."Mkamoku" WHERE "FlgB" = 1
              UNION ALL
              SELECT h."B_ID", h."kamoku_CD", h."hojo_CD", h."補助科目名", NULL, NULL, NULL, h."期首繰越"
                FROM "data"."Mhojokamoku" AS h
               WHERE EXISTS (SELECT 1 FROM "data"."Mkamoku" AS k
                              WHERE k."B_ID" = h."B_ID" AND k."code" = h."kamoku_CD" AND k."FlgB" = 1))
            WHERE ?1 IS NULL OR "B_ID" = ?1
            ORDER BY "B_ID", "code", "hojo_CD")";
}

void ExportOpeningCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path) {
  store::ExportQueryCsv(s.store(), OpeningRowsSql(), {division ? Value{std::int64_t{*division}} : Value{}},
                        path);
}

std::vector<int> ImportOpeningCsv(session::Session& s, const std::filesystem::path& path) {
  // Refused before the file is read.
  if (s.restricted) throw CsvImportError(session::kMsgRestrictedSession);
  const CsvRows rows = CsvRows::Read(path, kOpeningCsvFields, "繰越金");
  const store::TableDef accounts = s.store().describe(store::Folder::Data, "Mkamoku");
  const store::FieldDef& amountDef = accounts.field("期首繰越");
  auto& db = s.db();

  struct Change {
    bool subAccount;
    std::int64_t rowid;
    Value amount;
  };
  // An account with sub-accounts: its line must bring back either what it held or the sum the
  // import gives it.
  struct SummedLine {
    std::size_t lineNo;
    int division;
    std::string code;
    Value amount, before;
  };
  std::vector<Change> changes;
  std::vector<SummedLine> summed;
  std::set<int> divisions;
  std::set<std::pair<int, std::string>> toSum;

  auto findAccount = db.prepare(R"(SELECT rowid, "FlgA", "FlgD", "FlgE", "期首繰越" FROM "data"."Mkamoku"
                                   WHERE "B_ID" = ?1 AND "code" = ?2 AND "FlgB" = 1)");
  auto findSub = db.prepare(R"(SELECT h.rowid, k."FlgD", h."期首繰越" FROM "data"."Mhojokamoku" AS h
                               JOIN "data"."Mkamoku" AS k ON k."B_ID" = h."B_ID" AND k."code" = h."kamoku_CD"
                                AND k."FlgB" = 1
                               WHERE h."B_ID" = ?1 AND h."kamoku_CD" = ?2 AND h."hojo_CD" = ?3)");
  for (std::size_t i = 0; i < rows.lines.size(); ++i) {
    const std::size_t lineNo = i + 2;
    const std::int64_t division = CsvWhole(accounts.field("B_ID"), rows.item(i, "B_ID"), lineNo);
    // Division 0 (the total) and numbers above the last division stop the import here.
    if (division < 1 || division > session::kMaxDivision)
      throw CsvFault(lineNo, "B_ID", "合計または存在しない会計には取り込めません。");
    if (s.rowKind[static_cast<std::size_t>(division)] >= 2)
      throw CsvFault(lineNo, "B_ID", "小計の会計には取り込めません。");
    const std::string& code = rows.item(i, "code");
    const std::string& sub = rows.item(i, "hojo_CD");
    Value amount = CsvAmount(amountDef, rows.item(i, "期首繰越"), lineNo);
    const int d = static_cast<int>(division);
    if (sub.empty()) {
      findAccount.reset();
      findAccount.bind(1, division).bind(2, code);
      if (!findAccount.step()) throw CsvFault(lineNo, "code", "この会計にこの科目はありません。");
      const Flag a = findAccount.getFlag(1), hasSubs = findAccount.getFlag(2), e = findAccount.getFlag(3);
      // There are three cases. A typable row takes the amount. An account with sub-accounts is
      // checked after the sums are redone. Any other row must bring back exactly what it holds: a
      // subtotal holding 1,200 may only read 1,200.
      if (OpeningTypable(d, a, hasSubs, e)) {
        changes.push_back({false, findAccount.getInt(0), std::move(amount)});
      } else if (flagIs(hasSubs, "1")) {
        summed.push_back({lineNo, d, code, std::move(amount), findAccount.value(4)});
      } else if (!SameAmount(amount, findAccount.value(4))) {
        throw CsvFault(lineNo, "期首繰越", "この行の金額は入力できません。");
      }
    } else {
      findSub.reset();
      findSub.bind(1, division).bind(2, code).bind(3, sub);
      if (!findSub.step()) throw CsvFault(lineNo, "hojo_CD", "この科目にこの補助科目はありません。");
      // An account takes its sub-accounts' sum when one of them changes, as on closing the
      // sub-account screen; a file brought back unchanged leaves it as it is.
      if (flagIs(findSub.getFlag(1), "1") && !SameAmount(amount, findSub.value(2))) toSum.insert({d, code});
      // Every sub-account line is written, changed or not. Because toSum is a set, an account is
      // summed once however many of its sub-accounts changed.
      changes.push_back({true, findSub.getInt(0), std::move(amount)});
    }
    divisions.insert(d);
  }

  // Nothing has been written before this point, and a fault thrown below leaves the transaction
  // uncommitted.
  store::Transaction tx(db);
  auto writeAccount = db.prepare(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = ?1 WHERE rowid = ?2)");
  auto writeSub = db.prepare(R"(UPDATE "data"."Mhojokamoku" SET "期首繰越" = ?1 WHERE rowid = ?2)");
  for (const Change& c : changes) {
    store::Statement& write = c.subAccount ? writeSub : writeAccount;
    write.reset();
    write.bind(1, c.amount).bind(2, c.rowid).run();
  }
  for (const auto& [d, code] : toSum) SetOpeningToSubAccountSum(s, d, code);
  auto after = db.prepare(R"(SELECT "期首繰越" FROM "data"."Mkamoku" WHERE "B_ID" = ?1 AND "code" = ?2)");
  for (const SummedLine& l : summed) {
    after.reset();
    after.bind(1, l.division).bind(2, l.code);
    after.step();
    // An account held 300 and its sub-accounts now sum to 500: its line passes with 300 or 500 and
    // fails with 400.
    if (!SameAmount(l.amount, l.before) && !SameAmount(l.amount, after.value(0)))
      throw CsvFault(l.lineNo, "期首繰越", "補助科目のある科目の金額は補助科目の合計です。");
  }
  for (int d : divisions) RollUpOpening(s, d);
  tx.commit();
  // The divisions come back in ascending order, each once.
  return {divisions.begin(), divisions.end()};
}

}  // namespace y5::budget
