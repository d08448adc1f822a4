/*
 * Covers the chart tools on Tkamoku. FundAccountName builds a fund line's name from an account
 * name, its level flags and its side, and copyNames, after a Yes, rewrites fund-line names from
 * their accounts. renumberFunds numbers fund lines in hundreds in their current order and carries
 * each division's figures along, and checkList pairs posting accounts with their fund lines in
 * work.WTBL. Each test seeds data.kamoku, data.kamoku2 and the division masters through the
 * fixture and reads the tables back.
 */
#include "master/chart_tools.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "master/chart_screen.h"
#include "master/messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;

TEST(FundAccountName, NamingRules) {
  // Each case gives the account name, FlgA, FlgE, whether it is the income side, and the expected
  // name. FlgA 0 or 1 gives two full-width spaces of indent, 2 gives one and 3 none; FlgE 1 adds
  // one more, and a missing FlgE counts as 0. Spaces in the name are dropped, only the text after
  // the first ／ is kept, and a name already ending in the side word does not get it twice.
  struct Case {
    const char* name;
    Flag flgA, flgE;
    bool income;
    const char* expected;
  } cases[] = {
      {"給料手当", 0, 0, false, "　　給料手当支出"},
      {"給料手当", 0, std::nullopt, false, "　　給料手当支出"},
      {"事務消耗品費", 0, 1, false, "　　　事務消耗品費支出"},
      {"人件費", 1, 0, false, "　　人件費支出"},
      {"人件費", 2, 0, false, "　人件費支出"},
      {"事業費", 3, 0, false, "事業費支出"},
      {"　 旅費 交通費", 0, 0, false, "　　旅費交通費支出"},
      {"　　旅費／交通費", 0, 0, false, "　　交通費支出"},
      {"Ａ／Ｂ／Ｃ", 0, 0, false, "　　Ｂ／Ｃ支出"},
      {"借入金元金償還金支出", 0, 0, false, "　　借入金元金償還金支出"},
      // Both sides: the first "収益" and then the first "益" go, "支出" / "収入" comes.
      {"収益事業繰入金", 0, 0, false, "　　事業繰入金支出"},
      {"固定資産売却損益", 0, 0, false, "　　固定資産売却損支出"},
      {"サービス活動収益計", 2, 0, false, "　サービス活動計支出"},
      {"介護保険事業収益", 0, 0, true, "　　介護保険事業収入"},
      {"固定資産売却益", 0, 0, true, "　　固定資産売却収入"},
      {"受取利息配当金収益", 2, 0, true, "　受取利息配当金収入"},
      {"補助金事業収入", 0, 0, true, "　　補助金事業収入"},
      {"寄附金収益／寄附金", 0, 1, true, "　　　寄附金収入"},
      // The name field holds 40 bytes: the name is cut, the side word stays.
      {"あいうえおかきくけこさしすせそたちつてと", 0, 0, false, "　　あいうえおかきくけこさしすせそた支出"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FundAccountName(c.name, c.flgA, c.flgE, c.income), c.expected);
  }
}

class ChartToolsTest : public ::testing::Test {
 protected:
  testing::ChartFixture f;
};

TEST_F(ChartToolsTest, NameCopyWritesBothSidesByCodeWithTheAccountsLevels) {
  f.addAccount("11100", "現金預金", 0, 1, 0);  // balance sheet: not copied
  f.addAccount("51000", "介護保険事業収益", 0, 2, 1);
  f.addAccount("52000", "寄附金収益", 0, 2, 1);  // FlgH 11: no income line
  f.addAccount("61000", "給料手当", 0, 2, 0);
  f.addAccount("62000", "事務消耗品費", 0, 2, 0);  // FlgH 13: no expenditure line
  f.addAccount("95000", "前期繰越", 0, 2, 1);      // from 90000 on: left alone
  f.set(R"(UPDATE "data"."kamoku" SET "FlgE" = 1 WHERE "code" = '61000')");
  f.set(R"(UPDATE "data"."kamoku" SET "FlgH" = 11 WHERE "code" = '52000')");
  f.set(R"(UPDATE "data"."kamoku" SET "FlgH" = 13 WHERE "code" = '62000')");
  f.addFund(100, "11100", "旧", 9, 0);
  f.addFund(200, "51000", "旧", 9, 1);
  f.addFund(300, "52000", "旧", 9, 1);
  f.addFund(400, "61000", "旧", 9, 0);
  f.addFund(450, "61000", "旧", 9, 1);  // an income line for an expense code gets the income name
  f.addFund(500, "62000", "旧", 9, 0);
  f.addFund(600, "95000", "旧", 9, 1);
  const char* funds =
      R"(SELECT "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE" FROM "data"."kamoku2" ORDER BY "SNo")";
  // The table is read before any answer is queued, and the first copyNames must leave it exactly
  // so.
  const Rows before = f.rows(funds);

  Tkamoku chart(f.session(), f.ask());
  EXPECT_FALSE(chart.copyNames());  // No
  EXPECT_EQ(f.rows(funds), before);

  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(chart.copyNames());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + kAskNameCopy);
  EXPECT_EQ(f.rows(funds), (Rows{"100|旧|9|2|0|", "200|　　介護保険事業収入|0|2|1|", "300|旧|9|2|1|",
                                 "400|　　　給料手当支出|0|2|0|1", "450|　　　給料手当収入|0|2|1|1",
                                 "500|旧|9|2|0|", "600|旧|9|2|1|"}));
  // The grid shows the new names at once.
  EXPECT_EQ(chart.funds().textOf(1, "科目名"), "　　介護保険事業収入");
}

TEST_F(ChartToolsTest, RenumberingKeepsTheOrderAndTheDivisionRowsFollowTheirLines) {
  struct Case {
    std::vector<int> numbers;
  } cases[] = {{{5, 7, 20}}, {{100000, 99999, 300}}, {{200, 100, 150}}};
  for (const Case& c : cases) {
    testing::ChartFixture g;
    for (int n : c.numbers) g.addFund(n, fmt::format("{:05}", n % 100000), fmt::format("行{}", n), 0, 0);
    // New numbers are 100, 200, 300 in ascending order of the old ones: {200, 100, 150} gives 100
    // to old 100, 200 to old 150 and 300 to old 200.
    Rows expected;
    std::vector<int> sorted = c.numbers;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
      expected.push_back(fmt::format("{}|行{}", 100 * (i + 1), sorted[i]));
    Tkamoku chart(g.session(), g.ask());
    g.ask().answers = {Answer::Yes};
    ASSERT_TRUE(chart.renumberFunds());
    EXPECT_EQ(g.rows(R"(SELECT "SNo", "科目名" FROM "data"."kamoku2" ORDER BY "SNo")"), expected);
  }

  f.nameDivision(1, "本部");
  f.addFund(5, "61000", "給料手当支出", 0, 0);
  f.addFund(7, "62000", "旅費支出", 0, 0);
  f.set(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "予算") VALUES (1, 5, 1000), (1, 7, 2000))");
  Tkamoku chart(f.session(), f.ask());
  // Cancel and No both return false and leave the numbers at 5 and 7.
  f.ask().answers = {Answer::Cancel};
  EXPECT_FALSE(chart.renumberFunds());
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(chart.renumberFunds());
  EXPECT_EQ(f.rows(R"(SELECT "SNo" FROM "data"."kamoku2" ORDER BY 1)"), (Rows{"5", "7"}));
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(chart.renumberFunds());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNoCancel: ") + kAskRenumberFunds);
  EXPECT_EQ(chart.funds().textOf(0, "SNo"), "100");
  ASSERT_TRUE(chart.close());
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "code", "予算" FROM "data"."Mkamoku2" WHERE "B_ID" = 1 ORDER BY 1)"),
            (Rows{"100|61000|1000", "200|62000|2000"}));
}

TEST_F(ChartToolsTest, ALineInsertedAt350KeepsEveryLinesFiguresInEveryDivision) {
  f.nameDivision(1, "本部");
  f.nameDivision(2, "特養");
  const char* codes[] = {"61000", "62000", "63000", "64000", "65000"};
  for (int i = 0; i < 5; ++i) f.addFund(100 * (i + 1), codes[i], fmt::format("支出{}", codes[i]), 0, 0);
  {
    Tkamoku chart(f.session(), f.ask());
    ASSERT_TRUE(chart.close());  // every division gets its rows
  }
  // Each line's figures name the line and the division: code 6n000 in division d has budget
  // 1000 n + d, opening balance 10 n + d, previous-year result 100 n + d.
  f.set(R"(UPDATE "data"."Mkamoku2" SET "予算" = 1000 * CAST(substr("code", 2, 1) AS INTEGER) + "B_ID",
                                        "期首繰越" = 10 * CAST(substr("code", 2, 1) AS INTEGER) + "B_ID",
                                        "前年度予算" = 100 * CAST(substr("code", 2, 1) AS INTEGER) + "B_ID")");
  const char* figures =
      R"(SELECT "B_ID", "SNo", "code", "予算", "期首繰越", "前年度予算" FROM "data"."Mkamoku2"
                           WHERE "B_ID" IN (1, 2) ORDER BY "B_ID", "SNo")";
  const Rows before = f.rows(figures);
  ASSERT_EQ(before.size(), 10u);

  Tkamoku chart(f.session(), f.ask());
  // 350 falls between 300 and 400, so renumbering moves it to 400 and the old 400 and 500 to 500
  // and 600; the grid is reloaded so it sees the line inserted straight into the table.
  f.addFund(350, "63500", "支出63500", 0, 0);
  chart.funds().reload();
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(chart.renumberFunds());
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "code" FROM "data"."kamoku2" ORDER BY 1)"),
            (Rows{"100|61000", "200|62000", "300|63000", "400|63500", "500|64000", "600|65000"}));
  ASSERT_TRUE(chart.close());
  // The new line arrives empty; every other line kept its own figures under its new number.
  EXPECT_EQ(f.rows(figures),
            (Rows{"1|100|61000|1001|11|101", "1|200|62000|2001|21|201", "1|300|63000|3001|31|301",
                  "1|400|63500|||", "1|500|64000|4001|41|401", "1|600|65000|5001|51|501",
                  "2|100|61000|1002|12|102", "2|200|62000|2002|22|202", "2|300|63000|3002|32|302",
                  "2|400|63500|||", "2|500|64000|4002|42|402", "2|600|65000|5002|52|502"}));
}

TEST_F(ChartToolsTest, CheckListPairsPostingAccountsWithTheirFundAccounts) {
  f.addAccount("11000", "流動資産", 3, 1, 0);
  f.addAccount("21100", "設備資金借入金", 0, 1, 1);
  f.addAccount("61000", "給料手当", 0, 2, 0);
  f.addAccount("71000", "寄附金収益", 0, 2, 1);
  f.set(R"(UPDATE "data"."kamoku" SET "FlgH" = 25 WHERE "code" = '21100')");
  f.addFund(100, "11000", "見出し", 9, 0);
  f.addFund(200, "21100", "設備資金借入金元金償還支出", 0, 0);
  f.addFund(300, "21100", "設備資金借入金収入", 0, 1);
  // 88000 and 88100 are income lines with FlgH 25, like account 21100.
  f.addFund(400, "88000", "借入金収入（連携１）", 0, 1, 25);
  f.addFund(500, "88100", "借入金収入（連携２）", 0, 1, 25);
  f.addFund(600, "61000", "給料手当支出", 0, 0);
  f.addFund(700, "71000", "寄附金収入", 0, 1);

  Tkamoku chart(f.session(), f.ask());
  ChartReport list = chart.checkList(*Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(
      f.rows(
          R"(SELECT "code", "kamoku", "FlgA", "FlgH", "codeL", "kamokuL", "LFlgC", "codeR", "kamokuR", "RFlgH"
                      FROM "work"."WTBL" ORDER BY "code")"),
      (Rows{"11000|流動資産|3|||||||",  // not a posting account: no fund accounts beside it
            "21100|設備資金借入金|0|25|21100|設備資金借入金元金償還支出|0|88100|借入金収入（連携２）|25",
            "61000|給料手当|0||61000|給料手当支出|0|||", "71000|寄附金収益|0|||||71000|寄附金収入|"}));
  // The report has one row per account in WTBL, four in all.
  EXPECT_EQ(list.rows.size(), 4u);
}

}  // namespace
}  // namespace y5::master
