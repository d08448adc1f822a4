/*
 * Checks that the grid refuses an amount of more than twelve digits in either sign, and that
 * posting after such a refusal leaves the stored value unchanged. It then checks that a
 * twelve-digit negative amount is accepted and written on post.
 */
#include "master/table_grid.h"

#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"

namespace y5::master {
namespace {

TEST(TableGrid, ATypedAmountBeyondTwelveDigitsIsRefusedAndNothingStored) {
  y5::testing::SessionFixture f;
  f.db().exec(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "期首繰越") VALUES (1, '11100', '現金', 5))");
  TableGrid::Setup setup;
  setup.table = "Mkamoku";
  setup.columns = {{"code", "科目", 6, Align::Left, CellKind::Code, true, 5},
                   {"期首繰越", "期首繰越", 14, Align::Right, CellKind::Amount, false, 0}};
  setup.where = R"("B_ID" = ?1)";
  setup.params = {std::int64_t{1}};
  setup.orderBy = R"("code")";
  TableGrid g(f.session().store(), f.session(), setup);
  ASSERT_EQ(g.rowCount(), 1);
  // Each of these has at least thirteen digits: one past the limit with either sign, then one far
  // beyond it.
  for (const char* typed : {"1000000000000", "-1000000000000", "1000000000000000000000"}) {
    SCOPED_TRACE(typed);
    // The refusal message is kMsgAmountTooLarge followed by the typed text in full-width
    // parentheses.
    EXPECT_EQ(g.setText(0, 1, typed), std::string(kMsgAmountTooLarge) + "（" + typed + "）");
  }
  EXPECT_EQ(g.postRow(0), "");
  EXPECT_EQ(f.rows(R"(SELECT "期首繰越" FROM "data"."Mkamoku")"), (std::vector<std::string>{"5"}));
  // Twelve digits with a minus sign passes, so the sign does not count toward the limit.
  EXPECT_EQ(g.setText(0, 1, "-999999999999"), "");
  EXPECT_EQ(g.postRow(0), "");
  EXPECT_EQ(f.rows(R"(SELECT "期首繰越" FROM "data"."Mkamoku")"),
            (std::vector<std::string>{"-999999999999"}));
}

}  // namespace
}  // namespace y5::master
