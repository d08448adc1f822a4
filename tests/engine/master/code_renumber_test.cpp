/*
 * Checks Tkamoku_Renumber, which gives a range of account codes new codes counted up in steps of
 * ten from a start code, and carries along every row that names one of those accounts. SetUp
 * builds a chart with a reference to each account in every table that references() reads back.
 * Each test queues answers on f.ask(), calls run(first, last, start) and compares the result, the
 * last message shown and the referencing rows. A refused run must leave those rows, and where
 * checked the database file bytes, exactly as they were.
 */
#include "master/code_renumber.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/master/chart_fixture.h"
#include "fixtures/files.h"
#include "fixtures/template_chart.h"
#include "master/picker_messages.h"
#include "master/template_charts.h"

namespace y5::master {
namespace {

using y5::testing::FileBytes;

using Rows = std::vector<std::string>;

// The three neighbouring accounts 10100..10120 form the range every test renumbers; 20000 lies
// outside it and must never change.
class RenumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each name carries the old code, so after a run the name shows which account a new code went
    // to.
    for (const char* code : {"10100", "10110", "10120"})
      f.addAccount(code, std::string("科目") + code, 0, 1, 0);
    f.addAccount("20000", "負債", 0, 1, 1);
    // A fund line naming the middle account; it should end up at 10120.
    f.addFund(100, "10110", "資金10110", 0, 0);
    f.addSub("10100", "001", "補助");
    // Both sides of this line lie in the range, while the next line pairs the outside 20000 with
    // 10110, so only its credit moves.
    f.addLine(1, 1, "2025-04-10", "10100", "10120", 500, 500, 1);
    f.addLine(1, 2, "2025-04-10", "20000", "10110", 700, 700, 1);
    // Each budget differs, so the M rows show which old account each new code now belongs to.
    f.set(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "当初予算") VALUES
             (1, '10100', 1000), (1, '10110', 2000), (1, '10120', 3000), (1, '20000', 4000))");
    f.set(
        R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名") VALUES (1, '10100', '001', '補助'))");
    f.set(R"(INSERT INTO "work"."WKTBL0" ("renNo", "code1") VALUES (1, '10120'), (2, '20000'))");
    f.set(R"(INSERT INTO "work"."WKTBL1" ("code1", "renNo", "code2") VALUES ('10100', 1, '10110'))");
    f.set(
        R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名") VALUES ('10100', '10120', 1, '振替'))");
  }
  // Everything that names an account, in one list.
  Rows references() {
    Rows out;
    // Each query tags its rows with the table's label and orders them where more than one row can
    // come back, so two calls compare equal unless a code changed.
    for (const char* sql :
         {R"(SELECT 'kamoku', "code", "科目名" FROM "data"."kamoku" ORDER BY "code")",
          R"(SELECT 'kamoku2', "code" FROM "data"."kamoku2")",
          R"(SELECT 'hojo', "kamoku_CD" FROM "data"."hojokamoku")",
          R"(SELECT 'line', "Lcode", "Rcode", "Lkingaku" FROM "data"."denpyou1" ORDER BY "Sub_No")",
          R"(SELECT 'M', "code", "当初予算" FROM "data"."Mkamoku" ORDER BY "code")",
          R"(SELECT 'Mhojo', "kamoku_CD" FROM "data"."Mhojokamoku")",
          R"(SELECT 'W0', "code1" FROM "work"."WKTBL0" ORDER BY "renNo")",
          R"(SELECT 'W1', "code1", "code2" FROM "work"."WKTBL1")",
          R"(SELECT 'T', "code1", "code2" FROM "work"."TEKIYOU")"}) {
      for (std::string& r : f.rows(sql)) out.push_back(std::move(r));
    }
    return out;
  }
  testing::ChartFixture f;
};

TEST_F(RenumberTest, EveryReferenceMovesWithItsAccount) {
  // The renumbering works on the session's own store, so references() sees its result.
  Tkamoku_Renumber r(f.session(), f.ask(), f.session().store());
  f.ask().answers = {Answer::Yes};
  // 10100..10120 from 10110: each new code but the last is an old code still in the range.
  ASSERT_TRUE(r.run("10100", "10120", "10110"));
  EXPECT_EQ(f.ask().shown, Rows{std::string("yesNoCancel: ") + kAskRenumber});
  // Traced: 10100 becomes 10110, 10110 becomes 10120 and 10120 becomes 10130, so WKTBL1's pair
  // (10100, 10110) reads (10110, 10120); every row moved exactly once although new codes reuse old
  // ones.
  EXPECT_EQ(references(), (Rows{
                              "kamoku|10110|科目10100",
                              "kamoku|10120|科目10110",
                              "kamoku|10130|科目10120",
                              "kamoku|20000|負債",
                              "kamoku2|10120",
                              "hojo|10110",
                              "line|10110|10130|500",
                              "line|20000|10120|700",
                              "M|10110|1000",
                              "M|10120|2000",
                              "M|10130|3000",
                              "M|20000|4000",
                              "Mhojo|10110",
                              "W0|10130",
                              "W0|20000",
                              "W1|10110|10120",
                              "T|10110|10130",
                          }));
}

TEST_F(RenumberTest, RefusalsChangeNothing) {
  const Rows before = references();
  Tkamoku_Renumber r(f.session(), f.ask(), f.session().store());
  struct Case {
    const char *first, *last, *start;
    std::string message;
  } cases[] = {
      // 19980, 19990, 20000: the last is an account outside the range.
      {"10100", "10120", "19980", fmt::format(fmt::runtime(kMsgRenumberCollision), "20000")},
      // 99990, 100000: six characters.
      {"10100", "10120", "99980", fmt::format(fmt::runtime(kMsgRenumberLength), "100000")},
      {"10100", "10120", "1", fmt::format(fmt::runtime(kMsgRenumberLength), "1")},
      {"30000", "40000", "30000", kMsgRenumberEmpty},
  };
  // A Yes is queued for every case, so the refusal has to come from the check of the codes, not
  // from the answer.
  for (const Case& c : cases) {
    f.ask().answers = {Answer::Yes};
    EXPECT_FALSE(r.run(c.first, c.last, c.start)) << c.start;
    EXPECT_EQ(f.ask().last(), c.message) << c.start;
  }
  EXPECT_FALSE(r.run("10100", "x", "10000"));
  EXPECT_EQ(f.ask().last(), kMsgRenumberBadNumbers);
  // Answering No refuses a run whose codes are otherwise acceptable.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(r.run("10100", "10120", "11000"));
  EXPECT_EQ(references(), before);
}

TEST_F(RenumberTest, ACodeLeftInADivisionMasterCountsAsTaken) {
  // Division 2's master names 11000 although the chart has no such account; starting at 10990
  // gives 10990, 11000 and 11010, so the second new code collides with it.
  f.set(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code") VALUES (2, '11000'))");
  const Rows before = references();
  Tkamoku_Renumber r(f.session(), f.ask(), f.session().store());
  f.ask().answers = {Answer::Yes};
  EXPECT_FALSE(r.run("10100", "10120", "10990"));
  EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgRenumberCollision), "11000"));
  EXPECT_EQ(references(), before);
}

TEST_F(RenumberTest, ACodeStillNamedAnywhereCountsAsTaken) {
  // 11000 is no account of the chart, but something still names it: 10100..10120 from 10990 would
  // make it the third account's code, and whatever names it would count as that account.
  struct Case {
    const char* where;
    const char* sql;
    const char* undo;
  } cases[] = {
      {"debit of a voucher line", R"(UPDATE "data"."denpyou1" SET "Lcode" = '11000' WHERE "Sub_No" = 2)",
       R"(UPDATE "data"."denpyou1" SET "Lcode" = '20000' WHERE "Sub_No" = 2)"},
      {"credit of a voucher line", R"(UPDATE "data"."denpyou1" SET "Rcode" = '11000' WHERE "Sub_No" = 2)",
       R"(UPDATE "data"."denpyou1" SET "Rcode" = '10110' WHERE "Sub_No" = 2)"},
      {"loan register",
       R"(INSERT INTO "data"."kariire" ("kamoku_CD", "hojo_CD", "bumon") VALUES ('11000', '001', 1))",
       R"(DELETE FROM "data"."kariire")"},
      {"fund line", R"(INSERT INTO "data"."kamoku2" ("SNo", "code") VALUES (900, '11000'))",
       R"(DELETE FROM "data"."kamoku2" WHERE "SNo" = 900)"},
      {"fund line of a division",
       R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code") VALUES (1, 900, '11000'))",
       R"(DELETE FROM "data"."Mkamoku2")"},
      {"learning list",
       R"(INSERT INTO "work"."WKTBL1" ("code1", "renNo", "code2") VALUES ('20000', 1, '11000'))",
       R"(DELETE FROM "work"."WKTBL1" WHERE "code2" = '11000')"},
  };
  // The two database files are compared byte for byte, which also catches writes to tables that
  // references() does not read.
  const std::filesystem::path data = f.session().dataFolder / store::kDataFile;
  const std::filesystem::path work = f.session().workFolder() / store::kWorkFile;
  const Rows before = references();
  Tkamoku_Renumber r(f.session(), f.ask(), f.session().store());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    f.set(c.sql);
    // Taken after the case's row is planted, so only the run itself could change the bytes.
    const std::string dataBefore = FileBytes(data), workBefore = FileBytes(work);
    f.ask().answers = {Answer::Yes};
    EXPECT_FALSE(r.run("10100", "10120", "10990"));
    EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgRenumberCollision), "11000"));
    EXPECT_TRUE(FileBytes(data) == dataBefore);  // compared quietly: database files
    EXPECT_TRUE(FileBytes(work) == workBefore);
    // Each undo restores the chart so the next case meets only its own reference; the assertion
    // after the loop proves the undos were complete.
    f.set(c.undo);
  }
  ASSERT_EQ(references(), before);

  // A print range bound is a position in code order, not an account: it does not stand in the way.
  f.set(R"(UPDATE "data"."Head" SET "終了科目code" = '11000')");
  f.ask().answers = {Answer::Yes};
  // With only a print range bound naming 11000, the same run goes through: 10990, 11000, 11010 and
  // the untouched 20000.
  EXPECT_TRUE(r.run("10100", "10120", "10990"));
  EXPECT_EQ(f.rows(R"(SELECT "code" FROM "data"."kamoku" ORDER BY 1)"),
            (Rows{"10990", "11000", "11010", "20000"}));
}

TEST_F(RenumberTest, OnATemplateChartOnlyTheChartMoves) {
  const auto folder = f.dir() / "home" / "Data1";
  y5::testing::MakeTemplateChart(folder);
  auto chart = OpenTemplateChart(folder, f.dir() / "scratch");
  const Rows before = references();
  // Session and prompts come from the fixture, but the store being renumbered is the template
  // chart's.
  Tkamoku_Renumber r(f.session(), f.ask(), *chart);
  f.ask().answers = {Answer::Yes};
  // The template's accounts in 11100..11200 become 11500 and 11510, 11000 below the range keeps
  // its code, and the sub-account follows to 11500.
  ASSERT_TRUE(r.run("11100", "11200", "11500"));
  auto codes = [&](const char* sql) {
    Rows out;
    auto st = chart->db().prepare(sql);
    while (st.step()) out.push_back(st.getText(0));
    return out;
  };
  EXPECT_EQ(codes(R"(SELECT "code" FROM "data"."kamoku" WHERE "code" LIKE '11%' ORDER BY "code")"),
            (Rows{"11000", "11500", "11510"}));
  EXPECT_EQ(codes(R"(SELECT "kamoku_CD" FROM "data"."hojokamoku")"), Rows{"11500"});
  EXPECT_EQ(references(), before);  // the data folder is another chart
}

}  // namespace
}  // namespace y5::master
