/*
 * Builds the check list that sets each statement account's movements beside those of its fund
 * line, and stores it in WK05. Both charts are loaded once and the fund chart is indexed by side
 * and code. Every account with FlgB 2 becomes a row. A posting account (FlgA 0) takes its own
 * debit and credit and those of the matching fund line, with the differences in kin3 and kin6. The
 * rows are then written into a freshly dropped and recreated WK05 and returned in the order
 * LoadChart gives the accounts.
 */
#include "totals/pl_cf_check.h"

#include <algorithm>

#include "totals/chart.h"
#include "totals/fund_translation.h"

namespace y5::totals {

using store::FieldType;

// A function-local static, built on the first call; every later call returns the same array by
// reference.
const std::array<std::string, 8>& CheckListCaptions() {
  static const std::array<std::string, 8> captions{"科目コード", "科目名", "PL借方", "CF借方",
                                                   "差",         "PL貸方", "CF貸方", "差"};
  return captions;
}

// The column order here is the order of the 13 positional parameters of the INSERT in
// BuildCheckList, so a change to one needs the same change to the other.
const store::TableDef& Wk05Table() {
  static const store::TableDef def{"WK05",
                                   {{"kamoku_ID", FieldType::Integer, 0},
                                    {"code", FieldType::Character, 5},
                                    {"kamokumei", FieldType::Character, 40},
                                    {"FlgA", FieldType::Integer, 0},
                                    {"FlgB", FieldType::Integer, 0},
                                    {"FlgC", FieldType::Integer, 0},
                                    {"FlgH", FieldType::Integer, 0},
                                    {"kin1", FieldType::Money, 0},
                                    {"kin2", FieldType::Money, 0},
                                    {"kin3", FieldType::Money, 0},
                                    {"kin4", FieldType::Money, 0},
                                    {"kin5", FieldType::Money, 0},
                                    {"kin6", FieldType::Money, 0}},
                                   {"code"},
                                   {}};
  return def;
}

namespace {

// Only a non-empty, all-digit code gives a number, so "A0123" or "" leave kamoku_ID blank, and
// "01234" gives 1234.
std::optional<std::int64_t> numberOf(const std::string& code) {
  if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(code);
}

}  // namespace

std::vector<CheckListRow> BuildCheckList(session::Session& s) {
  auto& db = s.db();
  const std::vector<ChartRow> accounts = LoadChart(db, ChartTable::Accounts);
  const std::vector<ChartRow> funds = LoadChart(db, ChartTable::Funds);
  const FundIndex index(funds);

  std::vector<CheckListRow> rows;
  for (const ChartRow& a : accounts) {
    // Accounts outside the statements (FlgB other than 2) get no row at all.
    if (!Is(a.flgB, "2")) continue;
    CheckListRow& r = rows.emplace_back();
    r.kamokuId = numberOf(a.code);
    r.code = a.code;
    r.name = a.name;
    r.flgA = a.flgA;
    r.flgB = a.flgB;
    r.flgC = a.flgC;
    r.flgH = a.flgH;
    // Only posting rows take amounts; a header or total row keeps kin1, kin2, kin4 and kin5 as a
    // fresh CheckListRow holds them.
    if (Is(a.flgA, "0")) {
      r.kin1 = a[Col::Debit];
      r.kin4 = a[Col::Credit];
      // The fund line of the account's own side and code, as the code stands ("01234" included).
      if (auto f = a.flgC ? index.byCode(*a.flgC, a.code) : std::nullopt) {
        // With no FlgC or no fund line of that side and code, kin2 and kin5 stay untouched, and
        // the difference is the PL amount against that value.
        r.kin2 += funds[*f][Col::Debit];
        r.kin5 += funds[*f][Col::Credit];
      }
    }
    // For example, PL debit 50,000 against CF debit 48,000 gives kin3 = 2,000; a positive
    // difference means the PL side is larger.
    r.kin3 = r.kin1 - r.kin2;
    r.kin6 = r.kin4 - r.kin5;
  }

  auto& st = s.store();
  // The drop, the create and every insert run before the single commit, so WK05 is replaced as one
  // unit.
  store::Transaction tx(db);
  st.drop(store::Folder::Work, "WK05");
  st.create(store::Folder::Work, Wk05Table());
  auto insert = db.prepare(
      R"(INSERT INTO "work"."WK05" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))");
  for (const CheckListRow& r : rows) {
    // One prepared statement serves every row, so it is reset before each row's values are bound
    // again.
    insert.reset();
    // An account whose code is not a number is stored with an empty kamoku_ID value, and its row
    // is still written under its code.
    insert.bind(1, r.kamokuId ? store::Value(*r.kamokuId) : store::Value()).bind(2, r.code).bind(3, r.name);
    insert.bind(4, store::flagValue(r.flgA)).bind(5, store::flagValue(r.flgB));
    insert.bind(6, store::flagValue(r.flgC)).bind(7, store::flagValue(r.flgH));
    insert.bind(8, r.kin1)
        .bind(9, r.kin2)
        .bind(10, r.kin3)
        .bind(11, r.kin4)
        .bind(12, r.kin5)
        .bind(13, r.kin6);
    insert.run();
  }
  tx.commit();
  return rows;
}

}  // namespace y5::totals
