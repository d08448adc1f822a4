/*
 * Checks how divisions are rearranged and registered. Swapping two divisions (moveDivisions on
 * TBumonM, or RowMove directly), inserting an empty division at the cursor row and deleting one
 * must carry along every row holding a division code, the per-division voucher numbers of the form
 * division × 10000 + n, the ratio and mark columns and the footnote files. A refusal, a No answer
 * or a store error must leave all of them untouched. RegistryTest and the free tests cover opening
 * the registry, copying a template chart, installing template folders and TBumonM3's masked access
 * codes.
 */
#include "master/division_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/master/chart_fixture.h"
#include "fixtures/files.h"
#include "fixtures/template_chart.h"
#include "master/access_codes.h"
#include "master/chart_screen.h"
#include "master/division_files.h"
#include "master/division_moves.h"
#include "master/messages.h"
#include "master/template_charts.h"
#include "session/access.h"

namespace y5::master {
namespace {

using y5::testing::FileBytes;

using Rows = std::vector<std::string>;

// Every table a move touches, for "nothing changed" checks.
Rows Snapshot(testing::ChartFixture& f) {
  // Rows come in a fixed order from the division list, the vouchers and the three division
  // masters, so equal snapshots mean none of these tables changed.
  Rows all;
  for (const char* q :
       {R"(SELECT * FROM "data"."BUMON" ORDER BY "code")",
        R"(SELECT * FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")",
        R"(SELECT * FROM "data"."Mkamoku" ORDER BY 1, 2)", R"(SELECT * FROM "data"."Mkamoku2" ORDER BY 1, 2)",
        R"(SELECT * FROM "data"."Mhojokamoku" ORDER BY 1, 2, 3)"}) {
    for (auto& r : f.rows(q)) all.push_back(r);
  }
  return all;
}

class DivisionMoveTest : public ::testing::Test {
 protected:
  // Divisions 1..n named "部門k" with class k and access code 100 + k, division 3 marked for an
  // exchange, each with one master row of every kind and a voucher of two lines numbered k0001
  // (per-division numbering).
  void divisions(int n) {
    for (int k = 1; k <= n; ++k) {
      // Every column differs per division (class k, code 100 + k, k % 2, path pk), so a moved row
      // shows where it came from; F4 is set for division 3 only.
      auto st = f.db().prepare(
          R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F1" = ?1, "F2" = 100 + ?1, "F3" = ?1 % 2, "Path" = 'p' || ?1,
                                       "F4" = iif(?1 = 3, 1, NULL) WHERE "code" = ?1)");
      st.bind(1, k).bind(2, fmt::format("部門{}", k)).run();
      // Master values scale with k (budget k × 1000, fund budget k × 10, sub-account 口座k), so each
      // master row names its division.
      auto m = f.db().prepare(
          R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "予算") VALUES (?1, '11100', ?1 * 1000))");
      m.bind(1, k).run();
      auto m2 = f.db().prepare(
          R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "予算") VALUES (?1, 100, ?1 * 10))");
      m2.bind(1, k).run();
      auto h = f.db().prepare(
          R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名") VALUES (?1, '11100', '001', ?2))");
      h.bind(1, k).bind(2, fmt::format("口座{}", k)).run();
      // Voucher k0001 is filed under division k with 100 × k on its first line, so division 3
      // holds 30001 with 300.
      f.addLine(k * 10000 + 1, 1, "2025-04-10", "61000", "11100", 100 * k, 0, k);
      f.addLine(k * 10000 + 1, 2, "2025-04-10", "61000", "11100", 0, 100 * k, k);
    }
  }
  Rows names() {
    // Only named divisions 1..20 are listed, so a division emptied by an insert or a delete drops
    // out.
    return f.rows(R"(SELECT "code", "Bumonmei", "F1", "F2", "F3", "Path", "F4" FROM "data"."BUMON"
                                  WHERE "code" BETWEEN 1 AND 20 AND "Bumonmei" IS NOT NULL ORDER BY "code")");
  }
  Rows lines() {
    return f.rows(R"(SELECT "SNo", "Sub_No", "FlgT", "Lkingaku" FROM "data"."denpyou1" ORDER BY 1, 2)");
  }
  Rows budgets() { return f.rows(R"(SELECT "B_ID", "予算" FROM "data"."Mkamoku" ORDER BY 1)"); }
  testing::ChartFixture f;
};

TEST_F(DivisionMoveTest, MovingThreeAndFiveSwapsEverythingAndVoucherNumbersFollow) {
  divisions(5);
  // A second division-3 voucher, number 12 within the division.
  f.addLine(30012, 1, "2025-05-01", "61000", "11100", 777, 0, 3);
  f.addLine(12, 1, "2025-05-01", "61000", "11100", 5, 0, 0);  // common voucher: number kept
  TBumonM screen(f.session(), f.ask());
  // Set to a later row to show that a completed move returns the cursor to row 0.
  screen.cursorRow = 7;
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(screen.moveDivisions("3", " 5"));
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + kAskMove);
  // Rows 3 and 5 exchange name, class, code, F3, path and the F4 mark, which now sits on division
  // 5.
  EXPECT_EQ(names(), (Rows{"1|部門1|1|101|1|p1|", "2|部門2|2|102|0|p2|", "3|部門5|5|105|1|p5|",
                           "4|部門4|4|104|0|p4|", "5|部門3|3|103|1|p3|1"}));
  // Traced: 30001 (300) becomes 50001 and 50001 (500) becomes 30001, each taking its new division
  // in FlgT; 30012 becomes 5 × 10000 + 12 = 50012, and the common voucher 12 (FlgT 0) stays.
  EXPECT_EQ(lines(), (Rows{"12|1|0|5", "10001|1|1|100", "10001|2|1|0", "20001|1|2|200", "20001|2|2|0",
                           "30001|1|3|500", "30001|2|3|0", "40001|1|4|400", "40001|2|4|0", "50001|1|5|300",
                           "50001|2|5|0", "50012|1|5|777"}));
  EXPECT_EQ(budgets(), (Rows{"1|1000", "2|2000", "3|5000", "4|4000", "5|3000"}));
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "予算" FROM "data"."Mkamoku2" WHERE "B_ID" IN (3, 5) ORDER BY 1)"),
            (Rows{"3|50", "5|30"}));
  EXPECT_EQ(
      f.rows(R"(SELECT "B_ID", "補助科目名" FROM "data"."Mhojokamoku" WHERE "B_ID" IN (3, 5) ORDER BY 1)"),
      (Rows{"3|口座5", "5|口座3"}));
  EXPECT_EQ(screen.cursorRow, 0);
  // After a completed move cancel is no longer offered; the refusal tests expect it still enabled.
  EXPECT_FALSE(screen.cancelEnabled());
  EXPECT_EQ(screen.divisions().textOf(2, "Bumonmei"), "部門5");
  // The rebuilt voucher table keeps its key, its date index and its division index.
  EXPECT_EQ(
      f.rows(R"(SELECT count(*) FROM "data".sqlite_master WHERE type = 'index' AND tbl_name = 'denpyou1')"),
      (Rows{"3"}));
}

TEST_F(DivisionMoveTest, RatiosDisplayColumnsAndLoansFollowTheirDivision) {
  divisions(5);
  // A division-wise account: A01..A05 hold each division's share, B03 and B05 its marks for
  // divisions 3 and 5.
  f.set(R"(INSERT INTO "data"."kamoku" ("code", "FlgB", "A01", "A02", "A03", "A04", "A05", "B03", "B05")
           VALUES ('99100', 2, 10, 20, 30, 0, 40, 1, 0))");
  f.set(
      R"(INSERT INTO "data"."kariire" ("kamoku_CD", "hojo_CD", "bumon") VALUES ('22100', '001', 3), ('22100', '002', 5))");
  // Traced: A03 (30) and A05 (40) swap, as do B03 and B05, and the loans of divisions 3 and 5
  // trade codes.
  RowMove(f.session(), 3, 5);
  // Division 5 (formerly 3) keeps its 30 %; a move never hands one division's share to another.
  EXPECT_EQ(
      f.rows(
          R"(SELECT "A01", "A02", "A03", "A04", "A05", "B03", "B05" FROM "data"."kamoku" WHERE "code" = '99100')"),
      (Rows{"10|20|40|0|30|0|1"}));
  EXPECT_EQ(f.rows(R"(SELECT "hojo_CD", "bumon" FROM "data"."kariire" ORDER BY 1)"),
            (Rows{"001|5", "002|3"}));

  // Deleting division 2 drops its share of 20 and moves later columns down one: A02 = 40, A03 = 0,
  // A04 = 30, and A20, the last, is left empty; loans in 5 and 3 move to 4 and 2.
  DeleteDivision(f.session(), 2);
  EXPECT_EQ(f.rows(R"(SELECT "A01", "A02", "A03", "A04", "A20" FROM "data"."kamoku" WHERE "code" = '99100')"),
            (Rows{"10|40|0|30|"}));
  EXPECT_EQ(f.rows(R"(SELECT "hojo_CD", "bumon" FROM "data"."kariire" ORDER BY 1)"),
            (Rows{"001|4", "002|2"}));
}

// The registers' and the wage tables' division codes follow a move; a wage key that holds the
// code takes the swap of two divisions that both have rows.
TEST_F(DivisionMoveTest, RegisterAndWageCodesFollowTheirDivision) {
  divisions(5);
  // One register row of division 3 and one of the uninvolved division 4, which must keep its code.
  f.set(R"(INSERT INTO "data"."kariireB" ("ID", "kubun2") VALUES (1, 3), (2, 4))");
  // kuriire holds a division in two columns, 5 and 3, which swap to 3 and 5.
  f.set(R"(INSERT INTO "data"."kuriire" ("ID", "kubun1", "kubun2") VALUES (1, 5, 3))");
  f.set(R"(INSERT INTO "data"."kihonkin" ("ID", "bumon") VALUES (1, 3))");
  f.set(R"(INSERT INTO "data"."kokuho" ("ID", "bumon") VALUES (1, 5))");
  f.set(R"(INSERT INTO "data"."taisyoku" ("ID", "kubun1") VALUES (1, 3))");
  // Both wage rows share ID 1 and differ only in their division, so swapping 3 and 5 exchanges two
  // rows that both exist.
  f.set(
      R"(INSERT INTO "data"."CWork" ("ID", "name", "bumon", "bumon2") VALUES (1, 'A', 3, 3), (1, 'B', 5, 5))");
  RowMove(f.session(), 3, 5);
  EXPECT_EQ(f.rows(R"(SELECT "kubun2" FROM "data"."kariireB" ORDER BY "ID")"), (Rows{"5", "4"}));
  EXPECT_EQ(f.rows(R"(SELECT "kubun1", "kubun2" FROM "data"."kuriire")"), (Rows{"3|5"}));
  EXPECT_EQ(f.rows(R"(SELECT "bumon" FROM "data"."kihonkin")"), (Rows{"5"}));
  EXPECT_EQ(f.rows(R"(SELECT "bumon" FROM "data"."kokuho")"), (Rows{"3"}));
  EXPECT_EQ(f.rows(R"(SELECT "kubun1" FROM "data"."taisyoku")"), (Rows{"5"}));
  EXPECT_EQ(f.rows(R"(SELECT "name", "bumon", "bumon2" FROM "data"."CWork" ORDER BY "name")"),
            (Rows{"A|5|5", "B|3|3"}));
}

TEST_F(DivisionMoveTest, OneSequenceNumberingKeepsTheNumbers) {
  divisions(5);
  // PM1 = 0 numbers vouchers in one sequence: the swap changes only FlgT, and 30001 keeps its
  // number under division 5.
  f.set(R"(UPDATE "data"."Head" SET "PM1" = 0)");
  RowMove(f.session(), 3, 5);
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "FlgT" FROM "data"."denpyou1" WHERE "Sub_No" = 1 ORDER BY 1)"),
            (Rows{"10001|1", "20001|2", "30001|5", "40001|4", "50001|3"}));
}

TEST_F(DivisionMoveTest, InsertAtFourMovesFourToSixUpAndLeavesFourEmpty) {
  divisions(6);
  TBumonM screen(f.session(), f.ask());
  screen.cursorRow = 3;  // division 4
  f.ask().answers = {Answer::Yes};
  // Traced: divisions 4, 5 and 6 become 5, 6 and 7 with their vouchers (40001 becomes 50001) and
  // masters; the new division 4 has no name, so names() skips it.
  ASSERT_TRUE(screen.insertDivision());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + kAskInsert);
  EXPECT_EQ(names(), (Rows{"1|部門1|1|101|1|p1|", "2|部門2|2|102|0|p2|", "3|部門3|3|103|1|p3|1",
                           "5|部門4|4|104|0|p4|", "6|部門5|5|105|1|p5|", "7|部門6|6|106|0|p6|"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "FlgT" FROM "data"."denpyou1" WHERE "Sub_No" = 1 ORDER BY 1)"),
            (Rows{"10001|1", "20001|2", "30001|3", "50001|5", "60001|6", "70001|7"}));
  EXPECT_EQ(budgets(), (Rows{"1|1000", "2|2000", "3|3000", "5|4000", "6|5000", "7|6000"}));
  EXPECT_FALSE(screen.cancelEnabled());
}

TEST_F(DivisionMoveTest, DeleteTwoOfFiveRemovesItsDataAndClosesTheGap) {
  divisions(5);
  TBumonM screen(f.session(), f.ask());
  screen.cursorRow = 1;  // division 2
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(screen.deleteDivision());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + kAskDelete);
  // Division 2's data is gone and 3..5 move down to 2..4, closing the gap.
  EXPECT_EQ(names(), (Rows{"1|部門1|1|101|1|p1|", "2|部門3|3|103|1|p3|1", "3|部門4|4|104|0|p4|",
                           "4|部門5|5|105|1|p5|"}));
  // Division 20 is the emptied one: no name or class, no data; its code and path went along.
  EXPECT_EQ(f.rows(R"(SELECT "Bumonmei", "F1", "F2", "Path" FROM "data"."BUMON" WHERE "code" = 20)"),
            (Rows{"||102|p2"}));
  // The deleted voucher 20001 (200) is gone; 30001 (300) is now 20001.
  EXPECT_EQ(
      f.rows(R"(SELECT "SNo", "FlgT", "Lkingaku" FROM "data"."denpyou1" WHERE "Sub_No" = 1 ORDER BY 1)"),
      (Rows{"10001|1|100", "20001|2|300", "30001|3|400", "40001|4|500"}));
  EXPECT_EQ(budgets(), (Rows{"1|1000", "2|3000", "3|4000", "4|5000"}));
  // No master row is left behind under the emptied division 20.
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."Mhojokamoku" WHERE "B_ID" = 20)").empty());
}

TEST_F(DivisionMoveTest, ACollisionOfVoucherNumbersIsRefusedWithNothingChanged) {
  divisions(5);
  // Division 3 has a voucher 12 beside its 30012: numbered per division both would be 50012.
  f.addLine(12, 1, "2025-05-01", "61000", "11100", 1, 0, 3);
  f.addLine(30012, 1, "2025-05-01", "61000", "11100", 2, 0, 3);
  TBumonM screen(f.session(), f.ask());
  const Rows before = Snapshot(f);
  // Row 1 means inserting at division 2 and deleting division 2.
  screen.cursorRow = 1;
  for (int command = 0; command < 3; ++command) {
    SCOPED_TRACE(command);
    f.ask().answers = {Answer::Yes};
    bool done = command == 0   ? screen.moveDivisions("3", "5")
                : command == 1 ? screen.insertDivision()
                               : screen.deleteDivision();
    EXPECT_FALSE(done);
    // Traced: moving 3 to 5 gives 50012; inserting at 2 pushes 3 up to 4, giving 40012; deleting 2
    // pulls 3 down to 2, giving 20012.
    EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgVoucherNumberCollision), command == 0   ? 50012
                                                                                    : command == 1 ? 40012
                                                                                                   : 20012));
    // Refused before anything is written, and cancel stays offered.
    EXPECT_EQ(Snapshot(f), before);
    EXPECT_TRUE(screen.cancelEnabled());
  }
}

TEST_F(DivisionMoveTest, TwoVouchersThatWouldShareANumberAreRefusedWithTheFileUntouched) {
  divisions(5);
  // Division 3 holds an older voucher 12 (line 1) beside its own 30012 (line 2): no key would
  // repeat, but per-division numbering would make both one voucher (50012 after a move to 5).
  f.addLine(12, 1, "2025-05-01", "61000", "11100", 1, 0, 3);
  f.addLine(30012, 2, "2025-05-02", "61000", "11100", 2, 0, 3);
  TBumonM screen(f.session(), f.ask());
  const std::filesystem::path data = f.session().dataFolder / store::kDataFile;
  // One byte snapshot of the data file, taken before all three commands: none of the refusals may
  // write to it at all.
  const std::string before = FileBytes(data);
  screen.cursorRow = 1;
  struct Case {
    int command;  // 0 move 3 and 5, 1 insert at 2, 2 delete 2
    std::int64_t shared;
  } cases[] = {{0, 50012}, {1, 40012}, {2, 20012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    f.ask().answers = {Answer::Yes};
    const bool done = c.command == 0   ? screen.moveDivisions("3", "5")
                      : c.command == 1 ? screen.insertDivision()
                                       : screen.deleteDivision();
    EXPECT_FALSE(done);
    EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgVoucherNumberCollision), c.shared));
    EXPECT_TRUE(FileBytes(data) == before);  // compared quietly: a database file
    EXPECT_TRUE(screen.cancelEnabled());
  }
  // Lines of one voucher may keep sharing their number: a common line filed under a division's
  // number is no second voucher.
  f.set(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 12)");
  // Voucher 30012 now has a division-3 line and a common line (FlgT 0) under one number.
  f.addLine(30012, 3, "2025-05-02", "61000", "11100", 3, 0, 0);
  // A move of 2 and 4 goes through, and both lines keep 30012 with their own FlgT.
  RowMove(f.session(), 2, 4);
  EXPECT_EQ(
      f.rows(R"(SELECT "SNo", "FlgT" FROM "data"."denpyou1" WHERE "SNo" % 10000 = 12 ORDER BY "Sub_No")"),
      (Rows{"30012|3", "30012|0"}));
}

TEST_F(DivisionMoveTest, BadNumbersNoAnswersAndFailuresChangeNothing) {
  divisions(5);
  TBumonM screen(f.session(), f.ask());
  const Rows before = Snapshot(f);
  // Each pair is refused: 0, 21, 100 and -1 lie outside 1..20, the rest are no plain number
  // (letters, empty, a full-width digit, trailing text).
  const std::pair<const char*, const char*> bad[] = {{"0", "5"},  {"21", "3"}, {"a", "3"},  {"", "3"},
                                                     {"3", "３"}, {"-1", "3"}, {"3", "5x"}, {"100", "3"}};
  for (auto [x, y] : bad) {
    SCOPED_TRACE(std::string(x) + "," + y);
    f.ask().answers = {Answer::Yes};
    EXPECT_FALSE(screen.moveDivisions(x, y));
    EXPECT_EQ(f.ask().last(), kMsgBadMove);
  }
  // Answering No after valid numbers refuses too.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(screen.moveDivisions("3", "5"));
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + kAskMove);
  EXPECT_EQ(Snapshot(f), before);

  // A store failure half way (the division names cannot be written) leaves every division whole.
  f.set(
      R"(CREATE TRIGGER "data"."refuse" BEFORE UPDATE ON "BUMON" BEGIN SELECT RAISE(ABORT, 'locked'); END)");
  EXPECT_THROW(RowMove(f.session(), 3, 5), store::StoreError);
  f.set(R"(DROP TRIGGER "data"."refuse")");
  EXPECT_EQ(Snapshot(f), before);
  EXPECT_TRUE(screen.cancelEnabled());

  // A restricted session refuses to delete even with Yes queued.
  f.session().restricted = true;
  f.ask().answers = {Answer::Yes};
  EXPECT_FALSE(screen.deleteDivision());
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
}

// The footnote files of the data folder ("cyuki…"), name = content; anything left under a staging
// name shows up too.
std::map<std::string, std::string> FootnoteFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.starts_with("cyuki")) out[name] = FileBytes(e.path());
  }
  return out;
}

TEST_F(DivisionMoveTest, FootnoteFilesFollowSwapInsertAndDeleteAndStayOnFailure) {
  divisions(6);
  const std::filesystem::path data = f.session().dataFolder;
  // Writes a note under the name FootnotePath gives; the expectations show balance sheet notes as
  // cyuki<d>.txt and fund notes as cyuki3_<d>.txt.
  auto write = [&](FootnoteKind kind, int d, const std::string& text) {
    std::ofstream(FootnotePath(data, kind, d), std::ios::binary) << text;
  };
  // Division 0, the total, has a note that never moves; division 4 has none, so moves must cope
  // with missing files.
  for (int d : {0, 1, 2, 3, 5, 6}) write(FootnoteKind::BalanceSheet, d, fmt::format("bs{}", d));
  for (int d : {3, 5}) write(FootnoteKind::Funds, d, fmt::format("fd{}", d));
  using Files = std::map<std::string, std::string>;
  TBumonM screen(f.session(), f.ask());

  f.ask().answers = {Answer::Yes};
  // Swapping 3 and 5 exchanges both kinds of notes; 0, 1, 2 and 6 keep theirs.
  ASSERT_TRUE(screen.moveDivisions("3", "5"));
  EXPECT_EQ(FootnoteFiles(data), (Files{{"cyuki0.txt", "bs0"},
                                        {"cyuki1.txt", "bs1"},
                                        {"cyuki2.txt", "bs2"},
                                        {"cyuki3.txt", "bs5"},
                                        {"cyuki5.txt", "bs3"},
                                        {"cyuki6.txt", "bs6"},
                                        {"cyuki3_3.txt", "fd5"},
                                        {"cyuki3_5.txt", "fd3"}}));

  screen.cursorRow = 1;  // insert at division 2: 2..19 move up, 2 is left without files
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(screen.insertDivision());
  EXPECT_EQ(FootnoteFiles(data), (Files{{"cyuki0.txt", "bs0"},
                                        {"cyuki1.txt", "bs1"},
                                        {"cyuki3.txt", "bs2"},
                                        {"cyuki4.txt", "bs5"},
                                        {"cyuki6.txt", "bs3"},
                                        {"cyuki7.txt", "bs6"},
                                        {"cyuki3_4.txt", "fd5"},
                                        {"cyuki3_6.txt", "fd3"}}));

  screen.cursorRow = 3;  // delete division 4: its files go, 5..20 move down
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(screen.deleteDivision());
  // Traced from the insert: division 4 held bs5 and fd5 and loses them; 6 and 7 move down to 5 and
  // 6.
  const Files afterDelete{{"cyuki0.txt", "bs0"}, {"cyuki1.txt", "bs1"}, {"cyuki3.txt", "bs2"},
                          {"cyuki5.txt", "bs3"}, {"cyuki6.txt", "bs6"}, {"cyuki3_5.txt", "fd3"}};
  EXPECT_EQ(FootnoteFiles(data), afterDelete);

  // A move the store refuses half way leaves the files where they were.
  const Rows before = Snapshot(f);
  f.set(
      R"(CREATE TRIGGER "data"."refuse" BEFORE UPDATE ON "BUMON" BEGIN SELECT RAISE(ABORT, 'locked'); END)");
  // Both a swap and a delete throw on the blocked BUMON update, and neither leaves a file renamed.
  EXPECT_THROW(RowMove(f.session(), 3, 5), store::StoreError);
  EXPECT_THROW(DeleteDivision(f.session(), 5), store::StoreError);
  f.set(R"(DROP TRIGGER "data"."refuse")");
  EXPECT_EQ(FootnoteFiles(data), afterDelete);
  EXPECT_EQ(Snapshot(f), before);

  // So does a file that cannot be moved aside (its staging name is taken by a folder): division 3's
  // files, already staged, go back, and no row moves.
  std::filesystem::create_directories(data / "cyuki5.txt.to3" / "x");
  f.ask().answers = {Answer::Yes};
  EXPECT_FALSE(screen.moveDivisions("3", "5"));
  // The error names the file that could not be moved.
  EXPECT_NE(f.ask().last().find("cyuki5.txt"), std::string::npos) << f.ask().last();
  EXPECT_EQ(FootnoteFiles(data), afterDelete);
  EXPECT_EQ(Snapshot(f), before);
}

class RegistryTest : public ::testing::Test {
 protected:
  testing::ChartFixture f;
};

TEST_F(RegistryTest, OpeningNamesTheTotalRowAndShowsDivisionsOneToTwenty) {
  {
    // Inside a block so the screen is closed before the stored names are read.
    TBumonM screen(f.session(), f.ask());
    EXPECT_EQ(screen.divisions().rowCount(), 20);
    EXPECT_EQ(screen.divisions().textOf(0, "code"), "1");
    EXPECT_TRUE(screen.divisions().readOnly(0, 0));
    // An empty result from setText or postRow means the edit was accepted; a refusal returns a
    // message, as the access code test shows.
    EXPECT_EQ(screen.divisions().setText(0, 1, "本部"), "");
    EXPECT_EQ(screen.divisions().postRow(0), "");
    // Enter on the name column goes down to the next row's name rather than across.
    auto next = screen.divisions().nextOnEnter(0, 1);  // from the name to the next row's name
    ASSERT_TRUE(next);
    EXPECT_EQ(std::pair(next->row, next->column), std::pair(1, 1));
  }
  EXPECT_EQ(
      f.rows(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "Bumonmei" IS NOT NULL ORDER BY 1)"),
      (Rows{"0|合　計", "1|本部"}));
  // A total row that already has a name keeps it on the next opening.
  f.set(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人合計' WHERE "code" = 0)");
  TBumonM again(f.session(), f.ask());
  EXPECT_EQ(f.rows(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = 0)"), (Rows{"法人合計"}));
}

TEST_F(RegistryTest, ExecuteCopiesTheChosenTemplateChartOnce) {
  // Only template folder 1 gets a chart; folder 0 has none.
  y5::testing::MakeTemplateChart(TemplateFolder(f.session().programFolder(), 1));
  TBumonM screen(f.session(), f.ask());
  ASSERT_TRUE(screen.templateChoiceEnabled());

  // execute refuses until a template is chosen, and names the folder when the chosen one holds no
  // chart.
  EXPECT_FALSE(screen.execute());  // nothing chosen
  EXPECT_EQ(f.ask().last(), kMsgChooseTemplate);
  screen.templateChoice = 0;  // Data1 has no chart yet
  EXPECT_FALSE(screen.execute());
  EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgNoTemplateChart),
                                        TemplateFolder(f.session().programFolder(), 0).string()));
  screen.templateChoice = 1;
  // Answering No copies nothing and does not run the chart step.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(screen.execute());
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."kamoku")").empty());
  EXPECT_FALSE(screen.chartStepRan());

  f.ask().shown.clear();
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(screen.execute());
  // The choice is confirmed once, then the screen hands over to the chart with an info message.
  EXPECT_EQ(f.ask().shown,
            (Rows{std::string("yesNo: ") + kAskTemplateChoice, std::string("info: ") + kMsgEnterChart}));
  EXPECT_TRUE(screen.chartStepRan());
  // The choice resets to -1 while the folder stays remembered.
  EXPECT_EQ(screen.templateChoice, -1);
  EXPECT_EQ(screen.templateFolder(), TemplateFolder(f.session().programFolder(), 1));
  // Only code, name and FlgA..FlgH come over; FlgI, ratios, selections and sub-accounts do not.
  EXPECT_EQ(f.rows(R"(SELECT count(*), count("FlgI"), count("A01"), count("B01"), sum("FlgD"), sum("FlgH")
                      FROM "data"."kamoku")"),
            (Rows{"12|0|0|0|1|1002"}));
  // The fund line keeps its FlgE, while FlgI and the ratio A01 arrive empty.
  EXPECT_EQ(
      f.rows(
          R"(SELECT "SNo", "code", "科目名", "FlgE", "FlgI", "A01" FROM "data"."kamoku2" WHERE "SNo" = 500)"),
      (Rows{"500|62000|　　　事務消耗品費支出|1||"}));
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."hojokamoku")").empty());

  // With a chart in place, "実　行" copies nothing more and only hands over to the chart screen.
  TBumonM later(f.session(), f.ask());
  // Once the chart has accounts, a new screen offers no template choice.
  EXPECT_FALSE(later.templateChoiceEnabled());
  f.ask().shown.clear();
  ASSERT_TRUE(later.execute());
  EXPECT_EQ(f.ask().shown, (Rows{std::string("info: ") + kMsgEnterChart}));
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."kamoku")"), (Rows{"12"}));
}

TEST_F(RegistryTest, EditTemplateGivesTheChosenOrKeptFolder) {
  TBumonM screen(f.session(), f.ask());
  // With neither a choice nor a kept folder there is nothing to edit.
  EXPECT_FALSE(screen.editTemplate());
  EXPECT_EQ(f.ask().last(), kMsgChooseTemplate);
  const auto folder = TemplateFolder(f.session().programFolder(), 4);
  y5::testing::MakeTemplateChart(folder);
  screen.templateChoice = 4;
  EXPECT_EQ(screen.editTemplate(), folder);
  // Cancel then forgets the kept folder and leaves the chart step not run.
  screen.templateChoice = -1;  // nothing chosen: the folder kept before
  EXPECT_EQ(screen.editTemplate(), folder);
  screen.cancel();
  EXPECT_TRUE(screen.templateFolder().empty());
  EXPECT_FALSE(screen.chartStepRan());
}

TEST(TemplateInstall, CopiesMissingFoldersOnceAndFindsTheInstalledCopy) {
  y5::testing::TempDir dir;
  // Templates sit under share/y5/templates beside the bin folder that holds the program.
  const auto installed = dir / "usr" / "share" / "y5" / "templates";
  y5::testing::MakeTemplateChart(installed / "Data1");
  y5::testing::MakeTemplateChart(installed / "Data3");
  // The installed Data1 chart is read-only for its owner, so the test can check that the copy
  // becomes writable.
  std::filesystem::permissions(installed / "Data1" / store::kDataFile, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  std::filesystem::create_directories(dir / "usr" / "bin");
  // The search starts from the program's path; with no share/y5/templates beside it, an empty path
  // comes back.
  EXPECT_EQ(FindInstalledTemplates(dir / "usr" / "bin" / "y5"), installed);
  EXPECT_TRUE(FindInstalledTemplates(dir / "elsewhere" / "y5").empty());

  const auto home = dir / "home";
  // Data3 exists, empty, and is kept as it is, so it still has no chart; Data2 was never installed
  // and is not created.
  std::filesystem::create_directories(home / "Data3");  // already there: kept as it is
  EXPECT_EQ(InstallTemplateCharts(installed, home), 1);
  EXPECT_TRUE(HasTemplateChart(home / "Data1"));
  EXPECT_FALSE(HasTemplateChart(home / "Data3"));
  EXPECT_FALSE(HasTemplateChart(home / "Data2"));
  EXPECT_FALSE(std::filesystem::exists(home / "Data2" / store::kDataFile));
  // The copy can be edited ("科目編集") although the installed file is read-only.
  const auto perms = std::filesystem::status(home / "Data1" / store::kDataFile).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  // A second install finds Data1 present and copies nothing.
  EXPECT_EQ(InstallTemplateCharts(installed, home), 0);
}

TEST(AccessCodes, MaskedCodesTheSwitchAndTheSession) {
  testing::ChartFixture f;
  f.nameDivision(2, "保育所");
  f.set(R"(UPDATE "data"."BUMON" SET "F2" = 4321 WHERE "code" = 2)");
  TBumonM3 screen(f.session(), f.ask());
  TableGrid& g = screen.divisions();
  // Caption and stored code show as asterisks and editing starts from empty text, so the code
  // never shows; a division without code shows nothing.
  EXPECT_EQ(g.columns()[2].caption, "*****");
  EXPECT_EQ(g.text(1, 2), "*****");
  EXPECT_EQ(g.editText(1, 2), "");
  EXPECT_EQ(g.text(0, 2), "");
  // A non-numeric code is refused with a message; 1234 is accepted and masked at once.
  EXPECT_NE(g.setText(0, 2, "abc"), "");
  EXPECT_EQ(g.setText(0, 2, "1234"), "");
  EXPECT_EQ(g.text(0, 2), "*****");
  // The enforcement switch is read from HeadM's PM8, unset here, so 0.
  EXPECT_EQ(screen.enforcement, 0);
  screen.enforcement = 1;
  // Closing stores the switch in PM8 and division 1's code in BUMON, and puts both into the
  // session, whose accessCode is indexed by division code.
  ASSERT_TRUE(screen.close());
  EXPECT_EQ(f.rows(R"(SELECT "PM8" FROM "main"."HeadM")"), (Rows{"1"}));
  EXPECT_EQ(f.rows(R"(SELECT "code", "F2" FROM "data"."BUMON" WHERE "F2" IS NOT NULL ORDER BY 1)"),
            (Rows{"1|1234", "2|4321"}));
  EXPECT_EQ(f.session().accessCodesEnforced, 1);
  EXPECT_EQ(f.session().accessCode[1], 1234);
  // A new screen reads the switch back as 1.
  TBumonM3 again(f.session(), f.ask());
  EXPECT_EQ(again.enforcement, 1);
}

}  // namespace
}  // namespace y5::master
