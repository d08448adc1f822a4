/*
 * Tests the opening-balance roll-up and the consolidation on a fixture session database. Each test
 * writes chart rows through add, runs one budget routine, then reads 期首繰越 back through openings
 * and compares strings like "10100:350". A blank amount shows as nothing after the colon.
 */
#include "budget/opening.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

// One chart row as the tests write it: code, level FlgA, side FlgC, minor mark FlgE and opening
// amount; unset optionals are stored blank.
struct Account {
  const char* code;
  int flgA, flgC;
  std::optional<int> flgE;
  std::optional<std::int64_t> opening;
};

class Opening : public ::testing::Test {
 protected:
  session::Session& s() { return fx.session(); }
  // flgB defaults to 1, the balance-sheet rows the roll-up works on; passing 2 makes a row it must
  // leave as it is.
  void add(int division, const Account& a, int flgB = 1) {
    fx.db()
        .prepare(
            R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "期首繰越")
                    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))")
        .bind(1, division)
        .bind(2, a.code)
        .bind(3, fmt::format("科目{}", a.code))
        .bind(4, a.flgA)
        .bind(5, flgB)
        .bind(6, a.flgC)
        .bind(7, store::flagValue(a.flgE))
        .bind(8, a.opening ? Money::yen(*a.opening) : Money::blank())
        .run();
  }
  // Ordering by FlgC, then FlgB, then code puts the debit side first and puts a FlgB 2 row after
  // its side's FlgB 1 rows, so 41100 comes last.
  std::vector<std::string> openings(int division) {
    auto read = fx.db().prepare(
        R"(SELECT "code", "期首繰越" FROM "data"."Mkamoku" WHERE "B_ID" = ?1 ORDER BY "FlgC", "FlgB", "code")");
    read.bind(1, division);
    std::vector<std::string> out;
    while (read.step()) out.push_back(read.getText(0) + ":" + read.getMoney(1).plainText());
    return out;
  }
  SessionFixture fx;
};

// Headings emptied, level 1 over the minor rows (a minor level-10 row included), levels 2 and 3
// over the posting rows, levels 4–8 restarting nothing going up; block totals since the previous
// one and the credit side's grand total on level 5; the sides may disagree.
TEST_F(Opening, RollUpFillsSubtotalsBlocksAndTheCreditTotal) {
  const std::vector<Account> chart = {
      {"10000", 9, 0, {}, 5},   {"10100", 3, 0, {}, 1},   {"10200", 1, 0, {}, {}},  {"10300", 0, 0, 1, 100},
      {"10400", 0, 0, 1, 50},   {"10500", 0, 0, {}, 200}, {"10550", 10, 0, 1, 7},   {"10600", 3, 0, {}, {}},
      {"10700", 0, 0, {}, 300}, {"10800", 4, 0, {}, {}},  {"20000", 9, 1, {}, {}},  {"20100", 2, 1, {}, {}},
      {"20200", 0, 1, {}, 400}, {"20300", 4, 1, {}, {}},  {"30100", 0, 1, {}, 150}, {"30200", 4, 1, {}, {}},
      {"30300", 5, 1, {}, {}},
  };
  for (const Account& a : chart) add(1, a);
  // The 999 is expected back unchanged, which shows the roll-up skipped this row.
  add(1, {"41100", 0, 1, {}, 999}, 2);  // not a balance-sheet row
  budget::RollUpOpening(s(), 1);
  // Worked sums: 10100 (level 3) = 100+50+200 = 350, without the level-10 7; 10200 (level 1) =
  // 100+50+7 = 157 over the FlgE 1 rows; 10800 = 350+300 = 650; 30300 = 400+150 = 550.
  EXPECT_EQ(openings(1), (std::vector<std::string>{
                             "10000:", "10100:350", "10200:157", "10300:100", "10400:50", "10500:200",
                             "10550:7", "10600:300", "10700:300", "10800:650", "20000:", "20100:550",
                             "20200:400", "20300:400", "30100:150", "30200:150", "30300:550", "41100:999"}));
  const budget::OpeningSides sides = budget::OpeningSideTotals(s(), 1);
  EXPECT_EQ(sides.debit.plainText(), "650");
  EXPECT_EQ(sides.credit.plainText(), "550");
}

// Kinds 1, 1, 0 and 2: accounts and sub-accounts of the total both sum divisions 1 and 2 only,
// whatever the total held before.
TEST_F(Opening, ConsolidationSumsPlainDivisionsForAccountsAndSubAccounts) {
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL;
                  UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" IN (1, 2);
                  UPDATE "data"."BUMON" SET "F1" = 0 WHERE "code" = 3;
                  UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 4)");
  // Indexed by division. Only divisions 1 and 2 have F1 = 1, so the total gets 100+20 = 120, and
  // division 0's own 9000 is replaced.
  const std::int64_t yen[] = {9000, 100, 20, 3000, 400000};
  for (int d = 0; d <= 4; ++d) {
    add(d, {"10100", 1, 0, {}, {}});
    add(d, {"10200", 0, 0, 1, yen[d]});
    for (const char* sub : {"001", "002"}) {
      fx.db()
          .prepare(
              R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
                      VALUES (?1, '10200', ?2, '補助', ?3))")
          .bind(1, d)
          .bind(2, sub)
          .bind(3, d == 2 && std::string(sub) == "002" ? Money::blank() : Money::yen(yen[d]))
          .run();
    }
  }
  budget::ConsolidateOpenings(s());
  // 10100 is level 1, so it sums its minor row 10200 (FlgE 1), giving 120.
  EXPECT_EQ(openings(0), (std::vector<std::string>{"10100:120", "10200:120"}));
  EXPECT_EQ(
      fx.rows(
          R"(SELECT "hojo_CD", "期首繰越" FROM "data"."Mhojokamoku" WHERE "B_ID" = 0 ORDER BY "hojo_CD")"),
      (std::vector<std::string>{"001|120", "002|100"}));
}

}  // namespace
}  // namespace y5::testing
