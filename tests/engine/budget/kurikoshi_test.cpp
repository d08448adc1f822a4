#include "budget/kurikoshi.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "budget/division_screen.h"
#include "budget/tyosan.h"
#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using budget::Tkurikoshi;
using budget::Tkurikoshi2;

constexpr int kAmount = 2;

struct Account {
  const char* code;
  int flgA, flgC;
  std::optional<int> flgD = {}, flgE = {}, flgG = {};
  std::optional<std::int64_t> opening = {};
};

class OpeningScreen : public ::testing::Test {
 protected:
  OpeningScreen() {
    fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" IN (1, 3);
                    UPDATE "data"."BUMON" SET "Bumonmei" = '本部' WHERE "code" = 1;
                    UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 2)");
    s().rowKind[1] = s().rowKind[3] = 1;
    s().rowKind[2] = 2;
    s().currentDivision = session::kNoDivision;
  }
  session::Session& s() { return fx.session(); }
  void add(int division, const Account& a) {
    fx.db()
        .prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD",
                    "FlgE", "FlgG", "期首繰越") VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, ?7, ?8, ?9))")
        .bind(1, division)
        .bind(2, a.code)
        .bind(3, fmt::format("科目{}", a.code))
        .bind(4, a.flgA)
        .bind(5, a.flgC)
        .bind(6, store::flagValue(a.flgD))
        .bind(7, store::flagValue(a.flgE))
        .bind(8, store::flagValue(a.flgG))
        .bind(9, a.opening ? Money::yen(*a.opening) : Money::blank())
        .run();
  }
  void addSub(int division, const char* account, const char* sub, std::optional<std::int64_t> yen) {
    fx.db()
        .prepare(
            R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
                    VALUES (?1, ?2, ?3, '補助', ?4))")
        .bind(1, division)
        .bind(2, account)
        .bind(3, sub)
        .bind(4, yen ? Money::yen(*yen) : Money::blank())
        .run();
  }
  // A small chart in divisions 0..3: a subtotal over two posting rows (one with sub-accounts),
  // a posting-like row, a row marked FlgE 10, the block totals; the credit side under a heading.
  void smallChart() {
    for (int d = 0; d <= 3; ++d) {
      add(d, {"11000", 2, 0});
      add(d, {"11100", 0, 0, {}, {}, {}, 100 * d});
      add(d, {"11200", 0, 0, 1, {}, {}, {}});
      add(d, {"11300", 10, 0});
      add(d, {"11400", 0, 0, {}, 10});
      add(d, {"19000", 4, 0});
      add(d, {"20000", 9, 1});
      add(d, {"21000", 0, 1});
      add(d, {"29000", 5, 1});
      addSub(d, "11200", "001", {});
      addSub(d, "11200", "002", {});
    }
  }
  std::string opening(int division, const std::string& code) {
    return fx
        .rows(fmt::format(R"(SELECT "期首繰越" FROM "data"."Mkamoku" WHERE "B_ID" = {} AND "code" = '{}')",
                          division, code))
        .at(0);
  }
  void type(master::TableGrid& g, int row, const std::string& value) {
    ASSERT_EQ(g.setText(row, kAmount, value), "");
    const auto next = g.nextOnEnter(row, kAmount);
    if (next) {
      EXPECT_EQ(next->row, row + 1);
    }
    ASSERT_EQ(g.postRow(row), "");
  }

  SessionFixture fx;
};

// Posting rows (levels 0 and 10) without sub-accounts and not marked FlgE 10 take typing; the
// total takes none, and shows the warning instead.
TEST_F(OpeningScreen, TypingOnlyWhereTheBalanceIsEntered) {
  smallChart();
  Tkurikoshi t(s(), fx.ask());
  ASSERT_EQ(t.division(), 1);
  EXPECT_EQ(t.divisionLabel(), "");
  const std::vector<bool> readOnly = {true, false, true, false, true, true, true, false, true};
  ASSERT_EQ(t.grid().rowCount(), 9);
  for (int r = 0; r < 9; ++r)
    EXPECT_EQ(t.grid().readOnly(r, kAmount), readOnly[static_cast<std::size_t>(r)]) << r;
  EXPECT_EQ(t.subAccountsOf(2), std::optional<std::string>("11200"));
  EXPECT_EQ(t.subAccountsOf(1), std::nullopt);
  EXPECT_EQ(t.grid().style(2, 0).foreground, budget::kSubAccountColour);
  EXPECT_EQ(t.grid().style(0, 0).foreground, budget::kSubtotalColour);
  EXPECT_EQ(t.grid().style(1, 0).foreground, std::nullopt);

  ASSERT_TRUE(t.chooseDivision(0));
  EXPECT_EQ(t.divisionLabel(), budget::kTotalDivisionLabel);
  for (int r = 0; r < 9; ++r) EXPECT_TRUE(t.grid().readOnly(r, kAmount)) << r;
}

// Enter stores the row and the side totals follow at once; the subtotals follow on the division
// change and on close. Unequal sides are kept.
TEST_F(OpeningScreen, EnterStoresAndTheRollUpFollowsOnDivisionChangeAndClose) {
  smallChart();
  Tkurikoshi t(s(), fx.ask());
  type(t.grid(), 1, "1500");
  type(t.grid(), 3, "20");
  type(t.grid(), 7, "700");
  EXPECT_EQ(t.sides().debit.plainText(), "1500");  // level 10 counts in neither side
  EXPECT_EQ(t.sides().credit.plainText(), "700");
  EXPECT_EQ(opening(1, "19000"), "100");  // stale until the roll-up
  ASSERT_TRUE(t.chooseDivision(3));
  EXPECT_EQ(opening(1, "11000"), "1500");
  EXPECT_EQ(opening(1, "19000"), "1500");  // level 10 counts in no block total
  EXPECT_EQ(opening(1, "29000"), "700");
  EXPECT_EQ(s().currentDivision, 3);
  t.chooseDivision(1);
  type(t.grid(), 1, "2000");
  t.close();
  EXPECT_EQ(opening(1, "19000"), "2000");
}

// A subtotal division is refused with the main menu's message and changes nothing.
TEST_F(OpeningScreen, SubtotalDivisionIsRefused) {
  smallChart();
  Tkurikoshi t(s(), fx.ask());
  type(t.grid(), 1, "5");
  EXPECT_FALSE(t.chooseDivision(2));
  EXPECT_EQ(fx.ask().last(), "ここは[小計]であるので、選択できません。");
  EXPECT_EQ(t.division(), 1);
  EXPECT_EQ(opening(2, "11100"), "200");
  EXPECT_EQ(opening(1, "11000"), "100");  // the refusal ran no roll-up either
}

// "再計算" and the print on the total: the consolidation of the plain divisions 1 and 3, stale
// figures of the total replaced.
TEST_F(OpeningScreen, RecalculateOnTheTotalConsolidates) {
  smallChart();
  s().currentDivision = 0;
  Tkurikoshi t(s(), fx.ask());
  ASSERT_TRUE(t.recalcNeedsSelection());
  t.recalculate();
  EXPECT_EQ(opening(0, "11100"), "400");
  EXPECT_EQ(opening(0, "19000"), "400");
}

// The sub-account screen: Enter goes down; on close the account becomes the sum of its
// sub-accounts, 0 when all are blank, even when nothing was typed.
TEST_F(OpeningScreen, SubAccountCloseSetsTheAccountToTheSum) {
  smallChart();
  fx.db().exec(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = 999 WHERE "code" = '11200' AND "B_ID" IN (1, 2))");
  {
    Tkurikoshi2 sub(s(), fx.ask(), 1, "11200");
    ASSERT_EQ(sub.grid().rowCount(), 2);
    EXPECT_EQ(sub.grid().columns()[0].caption, "コード番号");
    EXPECT_TRUE(sub.close());
    EXPECT_EQ(opening(1, "11200"), "0");
  }
  Tkurikoshi2 sub(s(), fx.ask(), 1, "11200");
  type(sub.grid(), 0, "300");
  ASSERT_EQ(sub.grid().setText(1, kAmount, "45"), "");  // pending: stored by the close
  EXPECT_TRUE(sub.close());
  EXPECT_EQ(opening(1, "11200"), "345");
  EXPECT_EQ(fx.rows(R"(SELECT "期首繰越" FROM "data"."Mhojokamoku" WHERE "B_ID" = 1 ORDER BY "hojo_CD")"),
            (std::vector<std::string>{"300", "45"}));
  EXPECT_EQ(opening(2, "11200"), "999");  // other divisions untouched

  Tkurikoshi2 total(s(), fx.ask(), 0, "11200");
  EXPECT_TRUE(total.grid().readOnly(0, kAmount));
}

// The print options: row spacing and font size must be whole numbers of at least 1 (the message
// names the box); a bad left margin means 0.
TEST_F(OpeningScreen, PrintSizesAreChecked) {
  struct Case {
    const char *spacing, *margin, *font;
    const char* message;
    int spacingOut, marginOut, fontOut;
  };
  const Case cases[] = {{"5", "20", "9", nullptr, 5, 20, 9},
                        {"7", "x", "11", nullptr, 7, 0, 11},
                        {"0", "20", "9", "「行間隔」には1以上の整数を入力してください。", 0, 0, 0},
                        {"5", "20", "9.5", "「フォントサイズ」には1以上の整数を入力してください。", 0, 0, 0},
                        {"", "20", "9", "「行間隔」には1以上の整数を入力してください。", 0, 0, 0}};
  for (const Case& c : cases) {
    budget::OpeningSheetOptions o;
    o.rowSpacing = c.spacing;
    o.leftMargin = c.margin;
    o.fontSize = c.font;
    const auto read = budget::ReadOpeningSheetSizes(o);
    if (c.message) {
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.spacing;
      EXPECT_EQ(std::get<std::string>(read), c.message);
    } else {
      ASSERT_TRUE(std::holds_alternative<budget::OpeningSheetSizes>(read)) << c.spacing;
      const auto& sizes = std::get<budget::OpeningSheetSizes>(read);
      EXPECT_EQ(sizes.rowSpacing, c.spacingOut);
      EXPECT_EQ(sizes.leftMargin, c.marginOut);
      EXPECT_EQ(sizes.fontSize, c.fontOut);
    }
  }
}

class OpeningSheet : public OpeningScreen {
 protected:
  std::vector<std::string> sheet() {
    return fx.rows(R"(SELECT "SNo", "Lcode", "Lkin1", "Rcode", "Rkin1" FROM "work"."WTBL9" ORDER BY "SNo")");
  }
};

// Each side numbered from 1, the shorter side blank; levels 4, 5 and 10 kept, 6–9 dropped; zero
// rows of any level dropped with "印刷しない"; without minor accounts rows with FlgE 1 or FlgG 510
// are dropped and blank flags kept.
TEST_F(OpeningSheet, TwoColumnsWithTheOptions) {
  const std::vector<Account> chart = {
      {"10000", 9, 0},
      {"10100", 3, 0, {}, {}, {}, 0},
      {"10200", 0, 0, {}, 1, {}, 100},
      {"10300", 0, 0, {}, {}, 510, 50},
      {"10400", 10, 0, {}, {}, {}, 7},
      {"10500", 0, 0, {}, {}, {}, {}},
      {"10600", 6, 0, {}, {}, {}, 1},
      {"10700", 4, 0, {}, {}, {}, 157},
      {"20100", 0, 1, {}, {}, {}, 150},
      {"20200", 5, 1, {}, {}, {}, 150},
      {"20300", 8, 1, {}, {}, {}, 3},
  };
  for (const Account& a : chart) add(1, a);
  add(2, {"10200", 0, 0, {}, {}, {}, 5});

  budget::OpeningSheetOptions o;
  budget::BuildOpeningSheet(s(), 1, o);
  EXPECT_EQ(sheet(), (std::vector<std::string>{"1|10100|0|20100|150", "2|10200|100|20200|150", "3|10300|50||",
                                               "4|10400|7||", "5|10500|||", "6|10700|157||"}));
  o.zeroRows = 1;
  budget::BuildOpeningSheet(s(), 1, o);
  EXPECT_EQ(sheet(), (std::vector<std::string>{"1|10200|100|20100|150", "2|10300|50|20200|150", "3|10400|7||",
                                               "4|10700|157||"}));
  o.minorRows = 1;
  budget::BuildOpeningSheet(s(), 1, o);
  EXPECT_EQ(sheet(), (std::vector<std::string>{"1|10400|7|20100|150", "2|10700|157|20200|150"}));

  // The credit side longer than the debit side.
  for (const char* code : {"20400", "20500", "20600"}) add(3, {code, 0, 1, {}, {}, {}, 1});
  add(3, {"10100", 0, 0, {}, {}, {}, 3});
  budget::BuildOpeningSheet(s(), 3, budget::OpeningSheetOptions{});
  EXPECT_EQ(sheet(), (std::vector<std::string>{"1|10100|3|20400|1", "2|||20500|1", "3|||20600|1"}));

  // The report over it: a page with the title and the lines.
  s().currentDivisionName = "本部";
  const report::DisplayList pages = budget::OpeningSheet(s(), {5, 20, 9}).layOut();
  EXPECT_EQ(pages.pages().size(), 1u);
}

}  // namespace
}  // namespace y5::testing
