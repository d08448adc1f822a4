/*
 * Tests the wages screen from division entry through income taking, hours import, ledger editing
 * and wage calculation. The fixture names division 2, writes a header row and a 1,000,000 income
 * account, and opens on division 2. hoursFile writes a CP932 CSV file with a CRLF line ending
 * after every row. column finds a grid column by its caption. The tests drive the screen and then
 * check its state, the messages recorded by ask() and the database rows it wrote or left alone.
 */
#include "wages/wages_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "session/access.h"
#include "text/cp932.h"

namespace y5::testing {
namespace {

using wages::WagesScreen;

class WagesScreenTest : public ::testing::Test, public SessionFixture {
 protected:
  WagesScreenTest() {
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '就労支援事業所' WHERE "code" = 2)");
    db().exec(
        R"(INSERT INTO "work"."Head" ("法人名", "自期日", "至期日") VALUES ('社会福祉法人　みどり会', '2025-04-01', '2025-04-30'))");
    db().exec(R"(INSERT INTO "work"."kamoku2" ("SNo", "科目名", "FlgA", "FlgH", "借方", "貸方", "残高合計")
                 VALUES (10, '就労支援事業収入', 0, 1, 0, 1000000, 1000000))");
    // With a current division set, the screen opens with that division already filled in and the
    // entry field not offered for typing.
    session().currentDivision = 2;
  }
  std::filesystem::path hoursFile(const std::vector<std::string>& lines) {
    const std::filesystem::path file = dir().path() / "hours.csv";
    std::ofstream out(file, std::ios::binary);
    out << "ID,name,bumon,bumon2,kainiti,kinniti,jikan\r\n";
    for (const std::string& l : lines) out << text::toCp932(l) << "\r\n";
    return file;
  }
  // Records a failure and returns column 0 when no column has the caption, so the test goes on and
  // reports the failure.
  static int column(wages::PersonGrid& g, const std::string& caption) {
    for (std::size_t i = 0; i < g.columns().size(); ++i) {
      if (g.columns()[i].caption == caption) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no column " << caption;
    return 0;
  }
};

TEST_F(WagesScreenTest, TheConsolidatedTotalTypesItsDivision) {
  // With no current division, the screen leaves the division for the user to type.
  session().currentDivision = 0;
  // Division 5 becomes a subtotal row both in the table and in the session's row kinds.
  db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 5)");
  session().rowKind[5] = 2;
  WagesScreen screen(session(), ask());
  screen.open();
  EXPECT_TRUE(screen.divisionTyped());
  EXPECT_EQ(screen.divisionText(), "");
  const struct {
    const char* typed;
    const char* message;
  } refusals[] = {{"", wages::kMsgNoDivision},
                  {"0", WagesScreen::kMsgBadDivision},
                  {"21", WagesScreen::kMsgBadDivision},
                  {"2.5", WagesScreen::kMsgBadDivision},
                  {"x", WagesScreen::kMsgBadDivision}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.typed);
    screen.setDivisionText(r.typed);
    EXPECT_FALSE(screen.takeIncome());
    EXPECT_EQ(ask().shown.back(), std::string("warn: ") + r.message);
  }
  screen.setDivisionText("5");  // a subtotal row
  EXPECT_FALSE(screen.takeIncome());
  EXPECT_NE(ask().shown.back(), std::string("warn: ") + WagesScreen::kMsgBadDivision);
  // Five refusals plus the subtotal one make six messages.
  EXPECT_EQ(ask().shown.size(), 6u);
  // None of the refused attempts wrote a calculation row.
  EXPECT_EQ(rows(R"(SELECT COUNT(*) FROM "data"."CCalc")"), (std::vector<std::string>{"0"}));
  screen.setDivisionText("2");
  ASSERT_TRUE(screen.takeIncome());
  EXPECT_EQ(screen.period()->division, 2);
  // The surplus and the accounts grid both come from the 1,000,000 income row.
  EXPECT_EQ(screen.calculation()->surplus, Money::yen(1000000));
  EXPECT_EQ(screen.accounts().text(0, 4), "1,000,000");
}

TEST_F(WagesScreenTest, HoursFirstTakeTheIncomeThenTheLedgerIsTypedAndCalculated) {
  WagesScreen screen(session(), ask());
  screen.open();
  EXPECT_FALSE(screen.divisionTyped());
  EXPECT_EQ(screen.divisionText(), "2");
  ASSERT_TRUE(
      screen.importHours(hoursFile({"1,青木　一郎,2,2,20,18,100.5", "2,井上　花子,2,2,20,18,1133.5"})));
  // A period exists only because importing the hours took the income first.
  ASSERT_TRUE(screen.period());  // "収支取込" ran first
  auto& g = screen.wageLedger();
  ASSERT_EQ(g.rowCount(), 2);
  EXPECT_EQ(g.text(0, column(g, "部門名")), "就労支援事業所");
  EXPECT_EQ(g.text(0, column(g, "時間数")), "100.5");
  // Hours come only from the file, so the grid does not let the user edit them.
  EXPECT_TRUE(g.readOnly(0, column(g, "時間数")));
  // Enter across visits only 手当, 積立金 and その他控除; down stays in the column.
  const int allowance = column(g, "手当");
  EXPECT_EQ(g.nextOnEnter(0, allowance)->column, column(g, "積立金"));
  EXPECT_EQ(g.nextOnEnter(0, column(g, "その他控除"))->row, 1);
  EXPECT_EQ(g.nextOnEnter(0, column(g, "その他控除"))->column, allowance);
  screen.setEnterDown(true);
  EXPECT_EQ(g.nextOnEnter(0, allowance)->row, 1);
  EXPECT_EQ(g.nextOnEnter(0, allowance)->column, allowance);

  // A non-numeric entry is refused with a message, and the cell keeps no new value.
  EXPECT_EQ(g.setText(0, allowance, "十円"), "数値を入力してください。");
  EXPECT_EQ(g.setText(0, allowance, "2000"), "");
  EXPECT_EQ(g.setText(0, column(g, "積立金"), "500"), "");
  screen.setAdjustmentText("5");
  ASSERT_TRUE(screen.calculate());  // posts the typed row first
  const auto c = *screen.calculation();
  // The rate is 1,000,000 / (100.5 + 1,133.5) = 810.37277…
  EXPECT_EQ(c.computedRate, *Money::parse("810.3728"));
  EXPECT_EQ(c.paidRate, Money::yen(815));
  // 815 × 100.5 = 81,907.5, with the fraction below one yen dropped.
  EXPECT_EQ(g.text(0, column(g, "賃金(円未満切捨)")), "81,907");
  // 81,907 + 2,000 allowance − 500 savings = 83,407.
  EXPECT_EQ(g.text(0, column(g, "差引支払額")), "83,407");
  EXPECT_EQ(c.wagesTotal, Money::yen(81907 + 923802));  // 815 × 1,133.5 = 923,802.5
  // The remainder is negative here: 1,000,000 − 1,005,709 = −5,709.
  EXPECT_EQ(c.remainder, Money::yen(1000000 - 81907 - 923802));

  screen.setAdjustmentText("五円");
  EXPECT_FALSE(screen.calculate());
  EXPECT_EQ(ask().shown.back(), std::string("warn: ") + WagesScreen::kMsgBadAdjustment);
}

TEST_F(WagesScreenTest, ACancelledFileChoiceTakesTheIncomeAndADoubleClickCopiesAColumn) {
  WagesScreen screen(session(), ask());
  screen.open();
  // A cancelled file choice imports no hours but still takes the income.
  ASSERT_TRUE(screen.importHours(std::nullopt));
  EXPECT_EQ(screen.calculation()->income, Money::yen(1000000));
  ASSERT_TRUE(
      screen.importHours(hoursFile({"1,青木,2,2,20,18,10", "2,井上,2,2,20,18,20", "3,上田,2,2,20,18,30"})));
  auto& g = screen.wageLedger();
  ASSERT_EQ(g.setText(1, column(g, "その他控除"), "700"), "");
  // Copies row 1's 700 into every row. The hours column is read-only, so copying it is refused.
  EXPECT_TRUE(screen.copyColumn(g, 1, column(g, "その他控除")));
  EXPECT_FALSE(screen.copyColumn(g, 1, column(g, "時間数")));
  EXPECT_EQ(rows(R"(SELECT "ID", "koujo" FROM "data"."CKojin" ORDER BY "ID")"),
            (std::vector<std::string>{"1|700", "2|700", "3|700"}));
  // The bonus ledger edits the hours field as the bonus amount.
  auto& b = screen.bonusLedger();
  // Row 2 is ID 3, whose imported 30 hours show as the bonus amount.
  EXPECT_EQ(b.text(2, column(b, "賞与額")), "30");
  ASSERT_EQ(b.setText(2, column(b, "賞与額"), "50000"), "");
  // The cell edit reaches the database only once the row is posted.
  ASSERT_EQ(b.postRow(2), "");
  EXPECT_EQ(rows(R"(SELECT "jikan" FROM "data"."CKojin" WHERE "ID" = 3)"),
            (std::vector<std::string>{"50000"}));
}

TEST_F(WagesScreenTest, AViewOnlySessionWritesNothing) {
  WagesScreen screen(session(), ask());
  screen.open();
  // The restriction is set after opening, so each action checks it at the time it is used.
  session().restricted = true;
  EXPECT_FALSE(screen.takeIncome());
  EXPECT_EQ(ask().shown.back(), std::string("warn: ") + session::kMsgRestrictedSession);
  EXPECT_FALSE(screen.importHours(hoursFile({"1,青木,2,2,20,18,10"})));
  EXPECT_FALSE(screen.calculate());
  EXPECT_EQ(rows(R"(SELECT COUNT(*) FROM "data"."CCalc")"), (std::vector<std::string>{"0"}));
  // Neither the income nor the hours left any rows behind.
  EXPECT_EQ(rows(R"(SELECT COUNT(*) FROM "data"."CWork")"), (std::vector<std::string>{"0"}));
}

}  // namespace
}  // namespace y5::testing
