/*
 * Tests which rows the account pickers let a user choose and how the pickers respond to keys.
 * AccountSelectable and FundAccountSelectable are checked as plain functions. Tkamoku_SEL,
 * Tkamoku2_SEL, Thojo_SEL and Thojo_SEL2 are then driven through typed digits, Enter and double
 * clicks. Typed digits collect until Enter, which jumps to the first row at or after them, or to
 * the last row when none is. A further Enter chooses the current row if it is selectable and
 * otherwise moves down. The display choice of Tkamoku_SEL outlives the picker in main.Regist.
 */
#include "master/pickers.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "engine/master/work_chart.h"

namespace y5::master {
namespace {

using testing::AddChartRow;

TEST(AccountSelectable, SpecialRowsAndLevels) {
  struct Case {
    const char* what;
    // std::nullopt stands for a flag with no value.
    Flag flgA, flgB, flgG, flgH;
    bool selectable;
  } cases[] = {
      {"posting activity account", 0, 2, std::nullopt, std::nullopt, true},
      {"fund account", 0, 1, 1, std::nullopt, true},
      {"middle subtotal", 1, 2, std::nullopt, std::nullopt, false},
      {"major total", 3, 1, std::nullopt, std::nullopt, false},
      {"inline row", 10, 1, std::nullopt, std::nullopt, false},
      {"no level", std::nullopt, 2, std::nullopt, std::nullopt, false},
      {"B/S balancing row", 0, 1, 110, std::nullopt, false},
      {"brought forward", 0, 2, 112, std::nullopt, false},
      {"FlgG 119", 0, 2, 119, std::nullopt, false},
      {"FlgG 120", 0, 2, 120, std::nullopt, false},
      {"FlgG 118", 0, 2, 118, std::nullopt, true},
      {"FlgH 130", 0, 1, std::nullopt, 130, false},
      {"FlgG 130 alone", 0, 1, 130, std::nullopt, true},
      {"B/S FlgG 901", 0, 1, 901, std::nullopt, false},
      {"B/S FlgG 905", 0, 1, 905, std::nullopt, false},
      {"B/S FlgG 919", 0, 1, 919, std::nullopt, false},
      {"B/S FlgG 920", 0, 1, 920, std::nullopt, true},
      // Flags compare as text: "91" lies between "901" and "919".
      {"B/S FlgG 91", 0, 1, 91, std::nullopt, false},
      {"activity FlgG 905", 0, 2, 905, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // Taken together, the cases require FlgA 0. FlgG 110, 112, 119 and 120 are refused on either
    // side, while 118 passes. FlgG in the text range 901 to 919 is refused only with FlgB 1. FlgH
    // 130 refuses, but FlgG 130 does not.
    EXPECT_EQ(AccountSelectable(c.flgA, c.flgB, c.flgG, c.flgH), c.selectable) << c.what;
  }
}

TEST(FundAccountSelectable, PaymentFundLinesAndLevels) {
  EXPECT_TRUE(FundAccountSelectable(0, "51000"));
  // The payment-fund codes #0020 and #1020 are refused even at level 0, as are level 2 and no
  // level at all.
  EXPECT_FALSE(FundAccountSelectable(0, "#0020"));
  EXPECT_FALSE(FundAccountSelectable(0, "#1020"));
  EXPECT_FALSE(FundAccountSelectable(2, "51000"));
  EXPECT_FALSE(FundAccountSelectable(std::nullopt, "51000"));
}

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = f.db();
    // The sixth value comes back as flgD in a result and marks sub-accounts. 905 on 19000 makes
    // that row unselectable. The tenth value marks the accounts that the Selected display keeps.
    AddChartRow(db, {"11100", "現金預金", 2, 1, 0});
    AddChartRow(db, {"11110", "現金", 0, 1, 0, {}, {}, 1, {}, 1});
    AddChartRow(db, {"11120", "普通預金", 0, 1, 0, 1, {}, 1, {}, 1});
    AddChartRow(db, {"19000", "その他", 0, 1, 0, {}, {}, 905});
    AddChartRow(db, {"51000", "介護保険事業収益", 3, 2, 1});
    AddChartRow(db, {"51100", "施設介護料収益", 0, 2, 1, {}, {}, {}, {}, 1});
    AddChartRow(db, {"52000", "老人福祉事業収益", 2, 2, 1});
    AddChartRow(db, {"52100", "措置費収益", 0, 2, 1, 1});
    AddChartRow(db, {"52200", "運営費収益", 0, 2, 1});
  }
  // Collects column 0 of every visible row, in display order.
  std::vector<std::string> codes(const Picker& p) {
    std::vector<std::string> out;
    for (int i = 0; i < p.rowCount(); ++i) out.push_back(p.text(i, 0));
    return out;
  }
  testing::ChartFixture f;
};

TEST_F(PickerTest, DigitsJumpToTheNearestCodeThenEnterChoosesOrMovesDown) {
  Tkamoku_SEL p(f.session());
  EXPECT_TRUE(p.typeDigit('5'));
  EXPECT_TRUE(p.typeDigit('2'));
  // A non-digit is refused and leaves "52" as it is.
  EXPECT_FALSE(p.typeDigit('x'));
  EXPECT_EQ(p.typedDigits(), "52");
  // The jump lands on 52000, the first code at or after "52", and clears the digits without
  // choosing.
  EXPECT_EQ(p.enter(), Picker::Outcome::Jumped);
  EXPECT_EQ(p.text(p.currentRow(), 0), "52000");
  EXPECT_TRUE(p.typedDigits().empty());
  EXPECT_FALSE(p.result());

  // 52000 is a header: Enter moves on to 52100, which Enter then chooses.
  EXPECT_EQ(p.enter(), Picker::Outcome::MovedDown);
  EXPECT_EQ(p.text(p.currentRow(), 0), "52100");
  EXPECT_EQ(p.enter(), Picker::Outcome::Chosen);
  ASSERT_TRUE(p.result());
  EXPECT_EQ(p.result()->code, "52100");
  EXPECT_EQ(p.result()->name, "措置費収益");
  // The chosen row's flgD travels with the result.
  EXPECT_TRUE(flagIs(p.result()->flgD, "1"));
}

TEST_F(PickerTest, JumpPastTheLastCodeStopsOnTheLastRowAndStartCodeOpensThere) {
  // Start code "511" opens on 51100, the first code at or after it.
  Tkamoku_SEL p(f.session(), "511");
  EXPECT_EQ(p.text(p.currentRow(), 0), "51100");
  // "9" lies past every code, so the jump stops on 52200, the last row.
  p.typeDigit('9');
  p.enter();
  EXPECT_EQ(p.text(p.currentRow(), 0), "52200");
  // A row that cannot be chosen is not chosen by a double click either.
  EXPECT_EQ(p.doubleClick(3), Picker::Outcome::None);
  EXPECT_FALSE(p.result());
  // Row 1 is 11110, an ordinary account, so a double click chooses it wherever the current row is.
  EXPECT_EQ(p.doubleClick(1), Picker::Outcome::Chosen);
  EXPECT_EQ(p.result()->code, "11110");
}

TEST_F(PickerTest, ColoursBlueForRowsThatCannotBeChosenRedForSubAccounts) {
  Tkamoku_SEL p(f.session());
  // 0xDEAD only fills in for a code missing from the list, so that it fails every expectation.
  auto fg = [&](const std::string& code) {
    for (int i = 0; i < p.rowCount(); ++i) {
      if (p.text(i, 0) == code) return p.style(i, 1).foreground;
    }
    return std::optional<std::uint32_t>(0xDEAD);
  };
  // The header 11100 and the flag-refused 19000 share one colour, sub-account 11120 has the other,
  // and an ordinary row has none.
  EXPECT_EQ(fg("11100"), 0x0000FFu);
  EXPECT_EQ(fg("19000"), 0x0000FFu);
  EXPECT_EQ(fg("11120"), 0xFF0000u);
  EXPECT_EQ(fg("11110"), std::nullopt);
}

TEST_F(PickerTest, DisplayChoiceFiltersKeepsTheCodeAndIsStoredInRegistRow2) {
  EXPECT_EQ(ReadPickerDisplay(f.session()), PickerDisplay::All);
  {
    Tkamoku_SEL p(f.session(), "11110");
    // All nine chart rows show under the default display.
    EXPECT_EQ(p.rowCount(), 9);
    p.setDisplay(PickerDisplay::Selected);
    // Headers and the accounts selected for the division.
    EXPECT_EQ(codes(p), (std::vector<std::string>{"11100", "11110", "11120", "51000", "51100", "52000"}));
    // Filtering keeps the current row on the same code.
    EXPECT_EQ(p.text(p.currentRow(), 0), "11110");
    p.close();
  }
  // Closing stores the choice: P1 of row ID 2 becomes 1 for Selected and, below, 0 for All.
  EXPECT_EQ(f.rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 2)"), std::vector<std::string>{"1"});
  Tkamoku_SEL again(f.session());
  // A new picker opens with the stored display choice.
  EXPECT_EQ(again.display(), PickerDisplay::Selected);
  again.setDisplay(PickerDisplay::All);
  again.close();
  EXPECT_EQ(f.rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 2)"), std::vector<std::string>{"0"});
}

TEST_F(PickerTest, FundPickerJumpsBySNoAndSkipsThePaymentFundLines) {
  f.addFund(100, "#1020", "前期末支払資金残高", 0, 1);
  f.addFund(200, "51100", "施設介護料収入", 0, 1);
  f.addFund(300, "52000", "老人福祉事業収入", 2, 1);
  f.addFund(1200, "#0020", "当期末支払資金残高", 0, 0);
  // The fund picker opens on SNo 200, shown in column 0, with the code in column 1.
  Tkamoku2_SEL p(f.session(), 200);
  EXPECT_EQ(p.text(p.currentRow(), 0), "200");
  // By number: 250 lands on 300, not on 1200 as text order would.
  p.typeDigit('2');
  p.typeDigit('5');
  p.typeDigit('0');
  EXPECT_EQ(p.enter(), Picker::Outcome::Jumped);
  EXPECT_EQ(p.text(p.currentRow(), 0), "300");
  // 300 is a level 2 header, so Enter moves on to 1200, whose code #0020 cannot be chosen.
  EXPECT_EQ(p.enter(), Picker::Outcome::MovedDown);
  EXPECT_EQ(p.text(p.currentRow(), 1), "#0020");
  // On the last row, which cannot be chosen, Enter still reports MovedDown and chooses nothing.
  EXPECT_EQ(p.enter(), Picker::Outcome::MovedDown);
  EXPECT_FALSE(p.result());
  // Row 0 is #1020 and is refused. Row 1 is 51100, and the result carries its SNo.
  EXPECT_EQ(p.doubleClick(0), Picker::Outcome::None);
  EXPECT_EQ(p.doubleClick(1), Picker::Outcome::Chosen);
  EXPECT_EQ(p.result()->code, "51100");
  EXPECT_EQ(p.result()->sno, 200);
}

TEST_F(PickerTest, SubAccountPickersChooseOnEnterAndOnlyTheSecondJumps) {
  for (const char* code : {"001", "002", "101"}) {
    f.db()
        .prepare(
            R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES ('11120', ?1, ?2))")
        .bind(1, code)
        .bind(2, std::string("銀行") + code)
        .run();
  }
  // A sub-account of another account, which the account-limited picker must leave out: only
  // 11120's three rows show.
  f.db().exec(
      R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES ('99999', '001', 'x'))");

  // Thojo_SEL ignores digits, and Enter chooses the row it opened on.
  Thojo_SEL one(f.session(), "11120", "002");
  EXPECT_EQ(one.rowCount(), 3);
  EXPECT_FALSE(one.typeDigit('1'));
  EXPECT_EQ(one.enter(), Picker::Outcome::Chosen);
  EXPECT_EQ(one.result()->code, "002");
  EXPECT_EQ(one.result()->accountCode, "11120");

  Thojo_SEL2 two(f.session(), "11120");
  // Thojo_SEL2 takes digits: "1" jumps to 101, the first code at or after it.
  EXPECT_TRUE(two.typeDigit('1'));
  EXPECT_EQ(two.enter(), Picker::Outcome::Jumped);
  EXPECT_EQ(two.text(two.currentRow(), 0), "101");
  EXPECT_EQ(two.enter(), Picker::Outcome::Chosen);
  EXPECT_EQ(two.result()->name, "銀行101");
}

// Unlimited, the pickers list every account's sub-accounts, start at the given account and
// return the account code with the choice; the account-limited mode of voucher entry stays as is.
TEST_F(PickerTest, SubAccountPickersOverEveryAccount) {
  // Five sub-accounts across three accounts. 21000 has none of its own.
  f.db().exec(R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES
                 ('11120', '001', 'Ａ銀行'), ('11120', '002', 'Ｂ銀行'), ('21100', '001', 'Ｃ社'),
                 ('21100', '005', 'Ｄ社'), ('52100', '001', '県'))");
  struct Case {
    const char* account;
    const char* start;
    const char* typed;  // digits before Enter ("" chooses at once)
    const char* account_chosen;
    const char* code_chosen;
  } cases[] = {
      {"21100", "", "", "21100", "001"},      {"21100", "005", "", "21100", "005"},
      {"21000", "", "", "21100", "001"},  // no sub-accounts of its own: the next account's
      {"11120", "", "52100", "52100", "001"}, {"11120", "", "21100002", "21100", "005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + "/" + c.start + "/" + c.typed);
    // With AllAccounts, every account's sub-accounts show whichever account the picker opens on.
    Thojo_SEL2 p(f.session(), c.account, c.start, SubAccountScope::AllAccounts);
    ASSERT_EQ(p.rowCount(), 5);
    // "21100002" is an account code followed by a sub-account code. The first row at or after it
    // is 21100/005.
    for (const char* d = c.typed; *d; ++d) p.typeDigit(*d);
    if (*c.typed) {
      EXPECT_EQ(p.enter(), Picker::Outcome::Jumped);
      EXPECT_EQ(p.text(p.currentRow(), 0), c.account_chosen);  // the account code is shown
    }
    EXPECT_EQ(p.enter(), Picker::Outcome::Chosen);
    EXPECT_EQ(p.result()->accountCode, c.account_chosen);
    EXPECT_EQ(p.result()->code, c.code_chosen);
  }
  Thojo_SEL limited(f.session(), "21100");
  // The limited picker lists only 21100's two rows, in two columns.
  EXPECT_EQ(limited.rowCount(), 2);
  EXPECT_EQ(limited.columns().size(), 2u);
}

}  // namespace
}  // namespace y5::master
