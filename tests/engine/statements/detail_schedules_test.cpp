/*
 * Checks the building of the detail schedules table "work"."meisai" from the account and
 * sub-account work tables, and the screen that shows and prints it. The fixture fills
 * "work"."kamoku" and "work"."hojokamoku"; statements::BuildMeisai is then run with or without
 * sub-accounts, and its rows are read back in code order. Two tests pin the expected lines and
 * totals, a screen test covers the two grids, the manual link and printing against golden dumps,
 * and a table of plain cases pins the zero filter MeisaiPrintsLine.
 */
#include "statements/detail_schedules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using statements::MeisaiLine;

// Each test starts from the same ten accounts: seven with FlgH 1 and two with FlgH 2, which the
// screen test finds on its two tabs, and 82000 with no FlgH, which neither tab shows.
class DetailSchedulesTest : public ::testing::Test, public SessionFixture {
 protected:
  DetailSchedulesTest() {
    session().dateDisplayMode = 1;
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "施設名", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '就労継続支援B型　みどり', '2025-04-01', '2026-03-31'))");
    // code, name, FlgA, FlgH, this year, last year (予算), change
    account("71000", "材料費", 2, 1, {}, {});
    account("71100", "材料費／原材料費", 0, 1, 3000, 1000);
    account("71200", "材料費／仕入高", 0, 1, 500, {});
    account("71300", "雑費／雑材料費", 0, 1, 0, 0);  // the slash at byte 5: no blanks
    account("71900", "当期材料費", 100, 1, {}, {});
    account("72100", "　　旅費／交通費", {}, 1, 200, 300);
    account("79000", "就労支援事業製造原価", 200, 1, {}, {});
    account("81100", "販売費／広告宣伝費", 0, 2, 300, 100);
    account("81900", "販売費及び一般管理費計", 100, 2, {}, {});
    account("82000", "介護報酬", 0, {}, 9, 9);
    // The two sub-accounts add up to 3000, the same as 71100's own balance, so a total that
    // counted them again would show 6500 at 71900 instead of 3500.
    sub("71100", "010", "小麦粉", 1800);
    sub("71100", "020", "砂糖", 1200);
  }
  // An absent figure is bound as NULL, so the balance, the previous year and the change can each
  // be blank on their own, as 71200 shows.
  void account(const std::string& code, const std::string& name, Flag a, Flag h,
               std::optional<std::int64_t> now, std::optional<std::int64_t> before) {
    auto yen = [](std::optional<std::int64_t> v) {
      return v ? store::moneyValue(Money::yen(*v)) : store::Value();
    };
    // The change is set only when both years are known: 71100 gets 3000 - 1000 = 2000, while 71200
    // (500 and blank) gets NULL.
    const std::optional<std::int64_t> change =
        now && before ? std::optional<std::int64_t>(*now - *before) : std::nullopt;
    db().prepare(
            R"(INSERT INTO "work"."kamoku" ("code", "科目名", "FlgA", "FlgH", "残高合計", "予算", "差異", "比")
                    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))")
        .bind(1, code)
        .bind(2, name)
        .bind(3, store::flagValue(a))
        .bind(4, store::flagValue(h))
        .bind(5, yen(now))
        .bind(6, yen(before))
        .bind(7, yen(change))
        .bind(8, 12.5)
        .run();
  }
  void sub(const std::string& code, const std::string& hcode, const std::string& name, std::int64_t now) {
    db().prepare(R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名", "残高合計")
                    VALUES (?1, ?2, ?3, ?4))")
        .bind(1, code)
        .bind(2, hcode)
        .bind(3, name)
        .bind(4, Money::yen(now))
        .run();
  }
  // Each row comes back as its columns joined by "|", with NULL as an empty field, sorted by code
  // and then sub-account code.
  std::vector<std::string> table() {
    return rows(
        R"(SELECT "code", "hcode", "科目名", "補助科目名", "FlgA", "FlgH", "本年度決算", "前年度決算", "増減"
                   FROM "work"."meisai" ORDER BY "code", "hcode")");
  }
};

// Expected totals traced: 71900 = 3000 + 500 + 0 = 3500, previous 1000, change 2000 (71200's blank
// change adds nothing); 79000 adds 72100's 200 / 300 / -100, giving 3700 / 1300 / 1900.
TEST_F(DetailSchedulesTest, PlainLinesShortNamesAndTotals) {
  statements::BuildMeisai(session(), false);
  EXPECT_EQ(table(), (std::vector<std::string>{
                         "71000||材料費||2|1|0|0|0",
                         "71100||  原材料費||0|1|3000|1000|2000",
                         "71200||  仕入高||0|1|500||",
                         "71300||雑材料費||0|1|0|0|0",
                         "71900||当期材料費||100|1|3500|1000|2000",
                         "72100||    交通費|||1|200|300|-100",
                         "79000||就労支援事業製造原価||200|1|3700|1300|1900",
                         "81100||  広告宣伝費||0|2|300|100|200",
                         // The subtotal of the second schedule starts after the first's total; the
                         // running total would go on over both.
                         "81900||販売費及び一般管理費計||100|2|300|100|200",
                     }));
}

// With sub-accounts the table has 11 rows: the 9 from the plain build plus 小麦粉 and 砂糖. The
// account's own line gets hcode "000" and a blank FlgA, and its sub-accounts take "010" and "020"
// with no previous year or change.
TEST_F(DetailSchedulesTest, SubAccountsUnderTheAccountsOwnLine) {
  statements::BuildMeisai(session(), true);
  const std::vector<std::string> t = table();
  ASSERT_EQ(t.size(), 11u);
  EXPECT_EQ(t[1], "71100|000|  原材料費|||1|3000|1000|2000");
  EXPECT_EQ(t[2], "71100|010||小麦粉|0|1|1800||");
  EXPECT_EQ(t[3], "71100|020||砂糖|0|1|1200||");
  // The sub-accounts are shown, never summed: the subtotal is the accounts' own lines.
  EXPECT_EQ(t[6], "71900||当期材料費||100|1|3500|1000|2000");
  EXPECT_EQ(t[8], "79000||就労支援事業製造原価||200|1|3700|1300|1900");
}

// Tab 0 holds the seven FlgH 1 accounts and tab 1 the two FlgH 2 ones; switching sub-accounts on
// adds the two sub lines to tab 0 (7 + 2 = 9). Row 4 of tab 0 is 71900, and column 4 shows its
// 3500.
TEST_F(DetailSchedulesTest, ScreenRebuildsOnTheSubAccountChoiceAndPrints) {
  statements::DetailSchedulesScreen screen(session(), ask());
  screen.open();
  EXPECT_EQ(screen.grid(0).rowCount(), 7);
  EXPECT_EQ(screen.grid(1).rowCount(), 2);
  EXPECT_EQ(screen.grid(0).text(4, 4), "3,500");
  EXPECT_EQ(screen.grid(0).text(0, 4), "");  // "#,###" shows no 0
  screen.setSubAccounts(true);
  EXPECT_EQ(screen.grid(0).rowCount(), 9);
  EXPECT_EQ(screen.manualLink(), "");
  // The manual link is read from the "main"."Regist" row with ID 410, column "S4", and is empty
  // while no such row exists.
  db().exec(R"(INSERT INTO "main"."Regist" ("ID", "S4") VALUES (410, 'https://example.org/manual'))");
  EXPECT_EQ(screen.manualLink(), "https://example.org/manual");

  std::string dump;
  ASSERT_TRUE(
      screen.print([&](const statements::DetailScheduleReport& r) { dump = report::Dump(r.layOut()); }));
  report::testing::ExpectGolden("detail_schedule_cost", dump);
  // "0円印刷" "しない": the heading stays, the line without figures goes.
  EXPECT_NE(dump.find("\"材料費\""), std::string::npos);
  EXPECT_EQ(dump.find("雑材料費"), std::string::npos);
  EXPECT_NE(dump.find("小麦粉"), std::string::npos);
  // The second print turns zero printing on and switches to tab 1, so the dump is the FlgH 2
  // schedule with its own title.
  screen.setPrintZero(true);
  screen.setActiveTab(1);
  ASSERT_TRUE(
      screen.print([&](const statements::DetailScheduleReport& r) { dump = report::Dump(r.layOut()); }));
  EXPECT_NE(dump.find("販売費及び一般管理費明細表"), std::string::npos);
  EXPECT_NE(dump.find("広告宣伝費"), std::string::npos);
}

// Worked cases: a non-zero figure in either year prints, even when the other year is blank; zero
// and blank figures do not print on FlgA 0 or 100, but do on FlgA 3; with printZero set, an
// all-zero line prints as well.
TEST(MeisaiPrintsLine, ZeroFilter) {
  auto line = [](std::optional<std::int64_t> now, std::optional<std::int64_t> before, Flag a) {
    MeisaiLine l;
    l.flgA = a;
    l.current = now ? Money::yen(*now) : Money();
    l.previous = before ? Money::yen(*before) : Money();
    return l;
  };
  EXPECT_TRUE(statements::MeisaiPrintsLine(line(1, 0, 0), false));
  EXPECT_TRUE(statements::MeisaiPrintsLine(line({}, -1, 0), false));
  EXPECT_FALSE(statements::MeisaiPrintsLine(line(0, {}, 0), false));
  EXPECT_FALSE(statements::MeisaiPrintsLine(line(0, 0, 100), false));
  EXPECT_TRUE(statements::MeisaiPrintsLine(line(0, 0, 3), false));
  EXPECT_TRUE(statements::MeisaiPrintsLine(line(0, 0, 0), true));
}

}  // namespace
}  // namespace y5::testing
