/*
 * Tests the learning lists. LearnDebitAccount keeps a ranked list of recent debit codes in
 * work.WKTBL0, and LearnCounterAccount keeps one list per debit code in work.WKTBL1. Each list
 * holds at most 21 rows, with rank 1 the newest. LearningList shows the debit list with names
 * taken from the work chart, passes typed digits on to the account picker, and deletes rows while
 * closing the ranks up.
 */
#include "master/learning_lists.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "engine/master/work_chart.h"
#include "master/picker_messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;

class LearningListTest : public ::testing::Test {
 protected:
  static std::string code(int i) { return std::to_string(51000 + i); }
  // Rows come back from the fixture as "renNo|code1", in rank order.
  Rows debitList() { return f.rows(R"(SELECT "renNo", "code1" FROM "work"."WKTBL0" ORDER BY "renNo")"); }
  testing::ChartFixture f;
};

TEST_F(LearningListTest, TheLatestCodeComesFirstAndAFullListDropsItsLastRow) {
  // Twenty-one codes fill the list exactly: code(21) is rank 1 and code(1) is rank 21.
  for (int i = 1; i <= 21; ++i) LearnDebitAccount(f.session(), code(i));
  Rows list = debitList();
  ASSERT_EQ(list.size(), 21u);
  EXPECT_EQ(list.front(), "1|" + code(21));
  EXPECT_EQ(list.back(), "21|" + code(1));

  // A 22nd code: the oldest goes, the list stays at 21 rows.
  LearnDebitAccount(f.session(), code(22));
  list = debitList();
  ASSERT_EQ(list.size(), 21u);
  EXPECT_EQ(list.front(), "1|" + code(22));
  // Every earlier code moves down one rank.
  EXPECT_EQ(list[1], "2|" + code(21));
  EXPECT_EQ(list.back(), "21|" + code(2));

  // A code already listed moves to the front; nothing is dropped.
  LearnDebitAccount(f.session(), code(10));
  list = debitList();
  ASSERT_EQ(list.size(), 21u);
  EXPECT_EQ(list[0], "1|" + code(10));
  EXPECT_EQ(list[1], "2|" + code(22));
  EXPECT_EQ(list.back(), "21|" + code(2));
}

TEST_F(LearningListTest, CounterListsAreKeptPerDebitAccount) {
  // The 22nd code for 11110 pushes out the oldest, leaving 21 rows. The single 11120 entry ranks 1
  // on its own, so both the cap and the ranks are kept per debit code.
  for (int i = 1; i <= 22; ++i) LearnCounterAccount(f.session(), "11110", code(i));
  LearnCounterAccount(f.session(), "11120", "61000");
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "work"."WKTBL1" WHERE "code1" = '11110')"), Rows{"21"});
  EXPECT_EQ(f.rows(R"(SELECT "renNo", "code2" FROM "work"."WKTBL1" WHERE "code1" = '11120')"),
            Rows{"1|61000"});
  EXPECT_EQ(f.rows(R"(SELECT "code2" FROM "work"."WKTBL1" WHERE "code1" = '11110' AND "renNo" = 1)"),
            Rows{code(22)});
}

TEST_F(LearningListTest, ListEnterDigitsPickerAndDelete) {
  // Only 51001 and 51002 are added to the work chart, so 51003 shows no name.
  testing::AddChartRow(f.db(), {"51001", "施設介護料収益", 0, 2, 1});
  testing::AddChartRow(f.db(), {"51002", "居宅介護料収益", 0, 2, 1});
  for (int i = 1; i <= 3; ++i) LearnDebitAccount(f.session(), code(i));  // 51003 first, then 51002, 51001

  LearningList list(f.session(), f.ask());
  EXPECT_EQ(list.caption(), kDebitLearningCaption);
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(list.text(1, 0), "51002");
  EXPECT_EQ(list.text(1, 1), "居宅介護料収益");
  EXPECT_EQ(list.text(0, 1), "");  // not in the work chart

  // Digits, then Enter: the account picker is to open on them; its choice is the result.
  list.typeDigit('5');
  list.typeDigit('2');
  // With digits typed, Enter chooses nothing and instead hands back the digits for the picker to
  // open on.
  auto action = list.enter();
  EXPECT_FALSE(action.chosen);
  EXPECT_EQ(action.pickerStart, "52");
  // A cancelled picker leaves no result, and a picked row becomes the result.
  list.pickerClosed(std::nullopt);
  EXPECT_FALSE(list.result());
  list.pickerClosed(PickedRow{"52100", "措置費収益"});
  EXPECT_EQ(list.result()->code, "52100");

  // Enter without digits returns the row.
  list.setCurrentRow(2);
  // Without digits, the picker would open on the current row's code.
  EXPECT_EQ(list.pickerStartForList(), "51001");
  action = list.enter();
  EXPECT_TRUE(action.chosen);
  EXPECT_EQ(list.result()->code, "51001");
  EXPECT_EQ(list.result()->name, "施設介護料収益");

  // "不要科目の削除" closes the ranks up.
  list.setCurrentRow(1);
  // Deleting rank 2 (51002) renumbers 51001 from rank 3 to rank 2.
  ASSERT_TRUE(list.deleteCurrent());
  EXPECT_EQ(debitList(), (Rows{"1|51003", "2|51001"}));
  EXPECT_EQ(list.rowCount(), 2);
}

}  // namespace
}  // namespace y5::master
