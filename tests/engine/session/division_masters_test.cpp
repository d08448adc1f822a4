/*
 * Tests moving one division's master rows between the data and work schemas and back. SetUp puts
 * rows for divisions 1 and 2 into the account, second-account and sub-account masters, then
 * selects division 1. Each test can then check that only B_ID 1 rows are copied and that division
 * 2's rows survive a save unchanged. Rows are compared as "|"-joined strings from f.rows, where a
 * blank column shows as an empty field.
 */
#include "session/division_masters.h"

#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"

namespace y5::session {
namespace {

class DivisionMastersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both rows have code 11100 but differ in B_ID and in every value. A load that ignored the
    // division would show a second row or division 2's 9s.
    f.db().exec(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgL", "予算", "期首繰越", "実績比")
                   VALUES (1, '11100', '現金', 0, 7, 1000, 50, 1.5), (2, '11100', '現金', 0, 7, 9, 9, 9))");
    f.db().exec(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "予算", "code")
                   VALUES (1, 10, '事業収入', 0, 300, '51000'))");
    f.db().exec(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
                   VALUES (1, '11100', '001', '小口現金', 20), (2, '11100', '001', '別部門', 1))");
    f.session().currentDivision = 1;
  }
  testing::SessionFixture f;
};

TEST_F(DivisionMastersTest, LoadCopiesTheDivisionsRowsAndSaveWritesThemBack) {
  // The expected result holds no 99999, which shows that the load empties the work table before
  // copying.
  f.db().exec(R"(INSERT INTO "work"."kamoku" ("code") VALUES ('99999'))");  // stale work row
  LoadDivisionMasters(f.session());
  EXPECT_EQ(f.rows(R"(SELECT "code", "科目名", "FlgL", "予算", "期首繰越", "実績比" FROM "work"."kamoku")"),
            (std::vector<std::string>{"11100|現金|7|1000|50|1.5"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "予算", "code" FROM "work"."kamoku2")"), (std::vector<std::string>{"10|300|51000"}));
  EXPECT_EQ(f.rows(R"(SELECT "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越" FROM "work"."hojokamoku")"),
            (std::vector<std::string>{"11100|001|小口現金|20"}));

  f.db().exec(R"(UPDATE "work"."kamoku" SET "期首繰越" = 75)");
  f.db().exec(R"(UPDATE "work"."hojokamoku" SET "期首繰越" = 30)");
  f.db().exec(R"(INSERT INTO "work"."kamoku" ("code", "期首繰越") VALUES ('22200', 5))");  // not in the master
  // The save writes 75 and 30 only to B_ID 1, leaving division 2's 9 and 1 alone. The work-only
  // code 22200 does not become a new master row, so Mkamoku still has just two rows.
  SaveDivisionMasters(f.session());
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "code", "期首繰越" FROM "data"."Mkamoku" ORDER BY "B_ID", "code")"),
            (std::vector<std::string>{"1|11100|75", "2|11100|9"}));
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "期首繰越" FROM "data"."Mhojokamoku" ORDER BY "B_ID")"),
            (std::vector<std::string>{"1|30", "2|1"}));
}

TEST_F(DivisionMastersTest, SubAccountNamesAndMonthlyAndBreakdownTables) {
  LoadDivisionMasters(f.session());
  f.db().exec(R"(UPDATE "data"."Mhojokamoku" SET "補助科目名" = '手許現金' WHERE "B_ID" = 1)");
  // The master is renamed after the load, and the refresh alone must carry the new name 手許現金 into
  // the work table.
  RefreshSubAccountNames(f.session());
  EXPECT_EQ(f.rows(R"(SELECT "補助科目名" FROM "work"."hojokamoku")"), (std::vector<std::string>{"手許現金"}));

  LoadMonthlyWorkTables(f.session());
  // Only code, name and FlgA..FlgL are copied; the money columns stay blank.
  EXPECT_EQ(f.rows(R"(SELECT "code", "科目名", "FlgL", "予算" FROM "work"."tukibetu")"),
            (std::vector<std::string>{"11100|現金|7|"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "code", "予算" FROM "work"."tukibetu2")"), (std::vector<std::string>{"10|51000|"}));

  f.addAccount("11100", "現金", 0, 1, 0);
  // Both FlgI and FlgJ are set in data.kamoku, but the breakdown table is expected to take FlgI
  // (4) and leave FlgJ blank.
  f.db().exec(R"(UPDATE "data"."kamoku" SET "FlgI" = 4, "FlgJ" = 5)");
  f.db().exec(R"(INSERT INTO "data"."kamoku2" ("SNo", "科目名", "code") VALUES (10, '事業収入', '51000'))");
  LoadBreakdownWorkTables(f.session());
  EXPECT_EQ(f.rows(R"(SELECT "code", "FlgI", "FlgJ" FROM "work"."Bumonbetu")"), (std::vector<std::string>{"11100|4|"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "code" FROM "work"."Bumonbetu2")"), (std::vector<std::string>{"10|51000"}));
}

}  // namespace
}  // namespace y5::session
