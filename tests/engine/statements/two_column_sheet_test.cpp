#include "statements/two_column_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "statements_fixture.h"

namespace y5::testing {
namespace {

using statements::BuildTwoColumnBalanceSheet;

// A balance sheet with more credit than debit rows, a FlgA 10 row, a FlgH 999 row and a zero row
// on each side, minor accounts and the block and grand totals.
class TwoColumnSheetTest : public ::testing::Test, public SessionFixture {
 protected:
  // Positional fields follow WorkAccount's order (a, c, e, h, closing, opening, difference), and b
  // keeps its default of 1 except on the activity row, which sets it to 2.
  TwoColumnSheetTest() {
    const WorkAccount chart[] = {
        {"10000", "資産の部", 9, 0, {}, {}, {}, {}, {}},
        {"10010", "流動資産", 3, 0, 0, {}, 300, 200, 100},
        {"10100", "現　金", 0, 0, 1, {}, 300, 200, 100},
        {"10200", "預 金", 0, 0, 0, {}, 0, 0, 0},
        {"10300", "仮払金", 0, 0, 0, 999, 5, 0, 5},
        {"10400", "特別資産", 10, 0, 0, {}, 50, 0, 50},
        {"19990", "資産の部合計", 4, 0, 0, {}, 350, 200, 150},
        {"20000", "負債の部", 9, 1, {}, {}, {}, {}, {}},
        {"20010", "流動負債", 3, 1, 0, {}, 100, 80, 20},
        {"20100", "未 払 金", 0, 1, 1, {}, 100, 80, 20},
        {"20200", "預り金", 0, 1, 0, {}, 0, 0, 0},
        {"20300", "仮受金", 0, 1, 0, 999, 7, 0, 7},
        {"29990", "負債の部合計", 4, 1, 0, {}, 100, 80, 20},
        {"30100", "基本金", 1, 1, 0, {}, 250, 120, 130},
        {"39990", "負債及び純資産の部合計", 5, 1, 0, {}, 350, 200, 150},
    };
    // Written in code order, one insert per row.
    for (const WorkAccount& a : chart) AddWorkAccount(*this, a);
    // An activity row in between never reaches the balance sheet.
    AddWorkAccount(*this, {"10500", "事業収益", 0, 1, 0, {}, 900, 0, 900, 2});
  }

  // Every kessansyo1 column of each line joined by bars in SNo order; the 999 line has empty
  // columns only, hence fourteen bars after the number.
  std::vector<std::string> dump() {
    return rows(
        R"(SELECT "SNo", "Lcode", "Lkamoku", "Lkin1", "Lkin2", "Lkin3", "LflgA", "LflgE", "Rcode", "Rkamoku",
                          "Rkin1", "Rkin2", "Rkin3", "RflgA", "RflgE" FROM "work"."kessansyo1" ORDER BY "SNo")");
  }
  // Only which codes stand on which line.
  std::vector<std::string> codes() {
    return rows(R"(SELECT "SNo", "Lcode", "Rcode" FROM "work"."kessansyo1" ORDER BY "SNo")");
  }
};

TEST_F(TwoColumnSheetTest, EveryRowWithZeroRows) {
  BuildTwoColumnBalanceSheet(session(), 0, false);
  EXPECT_EQ(dump(),
            (std::vector<std::string>{
                "1|10010|流動資産|300|200|100|3|0|20010|流動負債|100|80|20|3|0",
                "2|10100|   現金|300|200|100|0|1|20100|   未払金|100|80|20|0|1",
                "3|10200|   預金|0|0|0|0|0|20200|   預り金|0|0|0|0|0",
                "4|10400|特別資産|50|0|50|10|0|29990|負債の部合計|100|80|20|4|0",
                "5||||||||30100|  基本金|250|120|130|1|0",
                "999||||||||||||||",
                "1000|19990|資産の部合計|350|200|150|4|0|39990|負債及び純資産の部合計|350|200|150|5|0",
            }));
}

TEST_F(TwoColumnSheetTest, RangesAndZeroRows) {
  struct Case {
    int range;
    bool dropZero;
    std::vector<std::string> lines;
  };
  // Range 0 with dropZero removes only the all-zero 10200 and 20200; range 1 also leaves out 10100
  // and 20100, which carry FlgE 1.
  const Case cases[] = {
      {0, true, {"1|10010|20010", "2|10100|20100", "3|10400|29990", "4||30100", "999||", "1000|19990|39990"}},
      // Without minor accounts.
      {1,
       false,
       {"1|10010|20010", "2|10200|20200", "3|10400|29990", "4||30100", "999||", "1000|19990|39990"}},
      {1, true, {"1|10010|20010", "2|10400|29990", "3||30100", "999||", "1000|19990|39990"}},
      // Level 2 and above, compared as text: FlgA 10 is below "2".
      {2, false, {"1|10010|20010", "2||29990", "999||", "1000|19990|39990"}},
      {2, true, {"1|10010|20010", "2||29990", "999||", "1000|19990|39990"}},
  };
  for (const Case& c : cases) {
    // Each case rebuilds from the same chart, so earlier cases leave nothing behind.
    BuildTwoColumnBalanceSheet(session(), c.range, c.dropZero);
    EXPECT_EQ(codes(), c.lines) << "range " << c.range << " drop zero " << c.dropZero;
  }
}

TEST_F(TwoColumnSheetTest, GrandTotalLineWithoutOrWithTwoDebitBlockTotals) {
  db().exec(R"(DELETE FROM "work"."kamoku" WHERE "code" = '19990')");
  BuildTwoColumnBalanceSheet(session(), 0, false);
  const auto noTotal = dump();
  ASSERT_FALSE(noTotal.empty());
  EXPECT_EQ(noTotal.back(), "1000||||||||39990|負債及び純資産の部合計|350|200|150|5|0");

  AddWorkAccount(*this, {"18000", "固定資産合計", 4, 0, 0, {}, 10, 10, 0});
  AddWorkAccount(*this, {"19990", "資産の部合計", 4, 0, 0, {}, 350, 200, 150});
  BuildTwoColumnBalanceSheet(session(), 0, true);
  const auto two = codes();
  EXPECT_EQ(std::count(two.begin(), two.end(), "999||"), 1);
  EXPECT_EQ(two.back(), "1000|19990|39990");
}

TEST_F(TwoColumnSheetTest, RebuiltFromScratchEachTime) {
  BuildTwoColumnBalanceSheet(session(), 0, false);
  // Only the closing and opening amounts are zeroed; 差異 stays 130, yet with dropZero the row
  // disappears and the remaining lines are renumbered without leftovers from the first build.
  db().exec(R"(UPDATE "work"."kamoku" SET "残高合計" = 0, "期首繰越" = 0 WHERE "code" = '30100')");
  BuildTwoColumnBalanceSheet(session(), 0, true);
  EXPECT_EQ(codes(), (std::vector<std::string>{"1|10010|20010", "2|10100|20100", "3|10400|29990", "999||",
                                               "1000|19990|39990"}));
}

}  // namespace
}  // namespace y5::testing
