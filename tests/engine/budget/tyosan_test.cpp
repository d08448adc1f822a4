#include "budget/tyosan.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "shell/messages.h"

namespace y5::testing {
namespace {

using budget::BudgetTab;
using budget::SideFilter;
using budget::Tyosan;

// Columns of the current-year tab.
constexpr int kInitial = 2, kRev1 = 3, kRev2 = 4, kBudget = 7, kPrior = 8, kChange = 9, kNote = 10;
// Columns of the next-year tab.
constexpr int kNext = 2, kNextChange = 4;

class TyosanScreen : public ::testing::Test {
 protected:
  TyosanScreen() {
    // A mid subtotal over a minor income row, an expense row and a heading, in divisions 0..2;
    // division 2 is a subtotal entry.
    for (int d = 0; d <= 2; ++d) {
      row(d, 1, 9, 1, "収入の部", {});
      row(d, 2, 1, 1, "小計", {});
      row(d, 3, 0, 1, "寄附金収入", 1);
      row(d, 4, 0, 0, "人件費支出", {});
    }
    fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 1, "Bumonmei" = '本部' WHERE "code" = 1)");
    fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 2)");
    fx.db().exec(R"(UPDATE "data"."Head" SET "chk1" = 1, "chk2" = 0, "chk3" = 1, "chk4" = 1)");
    s().rowKind[1] = 1;
    s().rowKind[2] = 2;
    fx.db().exec(R"(INSERT INTO "work"."Head" ("自期日", "至期日") VALUES ('2025-05-01', '2025-05-31'))");
    s().currentDivision = session::kNoDivision;
  }
  session::Session& s() { return fx.session(); }

  void row(int division, int sno, int flgA, int flgC, const std::string& name, std::optional<int> flgE) {
    fx.db()
        .prepare(
            R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "code")
                    VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6, ?7))")
        .bind(1, division)
        .bind(2, sno)
        .bind(3, name)
        .bind(4, flgA)
        .bind(5, flgC)
        .bind(6, store::flagValue(flgE))
        .bind(7, fmt::format("{:05}", sno))
        .run();
  }
  // Types a value and presses Enter: the row is stored and the cursor goes down.
  void type(Tyosan& t, int row, int column, const std::string& value) {
    ASSERT_EQ(t.grid().setText(row, column, value), "");
    const auto next = t.grid().nextOnEnter(row, column);
    if (next) {
      EXPECT_EQ(next->row, row + 1);
    }
    ASSERT_EQ(t.grid().postRow(row), "");
  }
  std::string stored(int division, int sno, const std::string& column) {
    return fx
        .rows(fmt::format(R"(SELECT "{}" FROM "data"."Mkamoku2" WHERE "B_ID" = {} AND "SNo" = {})", column,
                          division, sno))
        .at(0);
  }

  SessionFixture fx;
};

TEST_F(TyosanScreen, OpensOnDivisionOneWithItsNameAsFacility) {
  Tyosan t(s(), fx.ask());
  EXPECT_EQ(t.division(), 1);
  EXPECT_EQ(t.divisionLabel(), "");
  EXPECT_EQ(fx.rows(R"(SELECT "施設名" FROM "work"."Head")"), std::vector<std::string>{"本部"});
  EXPECT_EQ(t.grid().rowCount(), 4);
}

// Enter stores the row with 予算 (the second revision is switched off) and 予算増減額; the
// subtotal follows at the next roll-up.
TEST_F(TyosanScreen, EnterStoresTheRowWithItsComputedColumns) {
  Tyosan t(s(), fx.ask());
  type(t, 2, kInitial, "1000");
  type(t, 2, kRev1, "200");
  type(t, 2, kRev2, "30");
  type(t, 2, kPrior, "900");
  EXPECT_EQ(stored(1, 3, "予算"), "1200");
  EXPECT_EQ(stored(1, 3, "予算増減額"), "300");
  EXPECT_EQ(t.grid().text(2, kBudget), "1,200");
  EXPECT_EQ(t.grid().text(2, kChange), "300");
  // A computed 0 is stored blank.
  type(t, 2, kPrior, "1200");
  EXPECT_EQ(stored(1, 3, "予算増減額"), "");
  t.setTab(BudgetTab::NextYear);
  EXPECT_EQ(t.grid().text(1, kNext - 1), "小計");
  EXPECT_EQ(stored(1, 2, "予算"), "1200");
  type(t, 2, kNext, "1500");
  EXPECT_EQ(stored(1, 3, "予算増減額２"), "300");
  EXPECT_EQ(t.grid().text(2, kNextChange), "300");
  t.recalculate();
  EXPECT_EQ(stored(1, 2, "予算増減額２"), "300");
}

TEST_F(TyosanScreen, AmountsOnlyOnPostingRowsNotesEverywhere) {
  Tyosan t(s(), fx.ask());
  EXPECT_FALSE(t.grid().readOnly(2, kInitial));
  EXPECT_FALSE(t.grid().readOnly(3, kInitial));
  EXPECT_TRUE(t.grid().readOnly(1, kInitial));
  EXPECT_TRUE(t.grid().readOnly(0, kInitial));
  EXPECT_TRUE(t.grid().readOnly(2, kBudget));
  EXPECT_TRUE(t.grid().readOnly(2, kChange));
  EXPECT_FALSE(t.grid().readOnly(1, kNote));
  EXPECT_EQ(t.grid().style(1, 0).foreground, std::optional<std::uint32_t>{0x0000FF});
  EXPECT_EQ(t.grid().style(2, 0).foreground, std::nullopt);
  ASSERT_TRUE(t.chooseDivision(0));
  EXPECT_EQ(t.divisionLabel(), budget::kTotalDivisionLabel);
  EXPECT_TRUE(t.grid().readOnly(2, kInitial));
  EXPECT_FALSE(t.grid().readOnly(2, kNote));
}

// A subtotal entry is refused with the main menu's message; the division and its rows stay.
TEST_F(TyosanScreen, SubtotalDivisionIsRefused) {
  Tyosan t(s(), fx.ask());
  type(t, 2, kInitial, "70");
  EXPECT_FALSE(t.chooseDivision(2));
  EXPECT_EQ(fx.ask().last(), shell::msg::kSubtotalRow);
  EXPECT_EQ(t.division(), 1);
  EXPECT_EQ(stored(2, 3, "当初予算"), "");
}

// "収　入" shows the income rows only; the roll-up still walks every row of the division.
TEST_F(TyosanScreen, SideFilterOnlyNarrowsTheDisplay) {
  Tyosan t(s(), fx.ask());
  type(t, 3, kInitial, "40");
  t.setFilter(SideFilter::Income);
  EXPECT_EQ(t.grid().rowCount(), 3);
  t.setFilter(SideFilter::Expense);
  EXPECT_EQ(t.grid().rowCount(), 1);
  EXPECT_EQ(stored(1, 4, "予算"), "40");
  EXPECT_EQ(stored(1, 4, "補正額１"), "0");
}

// "再計算" on the total sums the plain divisions; closing saves the switches and the borrowed
// period comes back.
TEST_F(TyosanScreen, RecalculateOnTotalAndClose) {
  {
    Tyosan t(s(), fx.ask());
    type(t, 2, kInitial, "500");
    ASSERT_TRUE(t.chooseDivision(0));
    EXPECT_TRUE(t.recalcNeedsSelection());
    t.recalculate();
    EXPECT_EQ(t.grid().text(2, kInitial), "500");
    EXPECT_EQ(t.grid().text(1, kInitial), "500");
    t.setSwitch(2, true);
    fx.db().exec(R"(UPDATE "work"."Head" SET "自期日" = '2026-04-01', "至期日" = '2027-03-31')");
    t.close();
  }
  EXPECT_EQ(fx.rows(R"(SELECT "chk2" FROM "data"."Head")"), std::vector<std::string>{"1"});
  EXPECT_EQ(fx.rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"),
            std::vector<std::string>{"2025-05-01|2025-05-31"});
}

}  // namespace
}  // namespace y5::testing
