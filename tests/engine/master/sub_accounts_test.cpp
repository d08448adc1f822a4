/*
 * Tests the sub-account editors. ValidSubAccountCode accepts only three-character codes from 001
 * to 999. THojokamoku edits one account's sub-accounts in a TableGrid over the store it is given,
 * which is either the session's or an opened template chart. It clears invalid typed codes and
 * refuses rows with kMsgSubAccountCodeMissing or kMsgDuplicateSubAccount. Tkamoku_hojo edits
 * per-division names in data.Mhojokamoku and switches the session's current division. It refuses
 * subtotal rows and divisions that the login's access code does not open.
 */
#include "master/sub_accounts.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "fixtures/template_chart.h"
#include "master/messages.h"
#include "master/picker_messages.h"
#include "master/template_charts.h"
#include "shell/messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;

TEST(ValidSubAccountCode, ThreeCharactersFrom001To999) {
  struct Case {
    const char* code;
    bool valid;
  } cases[] = {{"1", false}, {"001", true}, {"999", true}, {"000", false},   {"1000", false},
               {"", false},  {"101", true}, {"01", false}, {"ａｂｃ", false}};
  // Two characters, four characters, 000 and full-width letters all fail; only 001 to 999 pass.
  for (const Case& c : cases) EXPECT_EQ(ValidSubAccountCode(c.code), c.valid) << c.code;
}

class SubAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each account gets one sub-account, so every editor opens on a single row.
    f.addAccount("11120", "普通預金", 0, 1, 0);
    f.addAccount("21100", "借入金", 0, 1, 1);
    f.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1 WHERE "code" IN ('11120', '21100'))");
    f.set(R"(UPDATE "data"."kamoku" SET "FlgH" = 210 WHERE "code" = '21100')");
    f.addSub("11120", "001", "Ａ銀行");
    f.addSub("21100", "101", "福祉医療機構");
  }
  testing::ChartFixture f;
};

TEST_F(SubAccountTest, TypedCodesOutsideTheRangeAreClearedAndCannotBeStored) {
  THojokamoku h(f.session(), f.ask(), f.session().store(), "11120");
  EXPECT_EQ(h.accountName(), "普通預金");
  EXPECT_EQ(h.hint(), kSubAccountHint);
  TableGrid& g = h.grid();
  ASSERT_EQ(g.rowCount(), 1);

  ASSERT_TRUE(h.appendRow());
  ASSERT_EQ(g.rowCount(), 2);
  // A new row arrives with its account code already filled in.
  EXPECT_EQ(g.text(1, THojokamoku::kAccountColumn), "11120");
  for (const char* typed : {"1", "000", "1000"}) {
    // An invalid code is dropped: setText returns the empty text that the cell now holds.
    EXPECT_EQ(g.setText(1, THojokamoku::kCodeColumn, typed), "");
    EXPECT_EQ(g.text(1, THojokamoku::kCodeColumn), "") << typed;
  }
  g.setText(1, THojokamoku::kNameColumn, "Ｂ銀行");
  // With the code blank, both postRow and close refuse, and close asks with the same message.
  EXPECT_EQ(g.postRow(1), kMsgSubAccountCodeMissing);
  EXPECT_FALSE(h.close());
  EXPECT_EQ(f.ask().last(), kMsgSubAccountCodeMissing);

  for (const char* typed : {"999", "001"}) {
    g.setText(1, THojokamoku::kCodeColumn, typed);
    EXPECT_EQ(g.text(1, THojokamoku::kCodeColumn), typed);
  }
  // "001" is taken already.
  EXPECT_EQ(g.postRow(1), kMsgDuplicateSubAccount);
  // After the duplicate, 002 is accepted, and close stores both rows.
  g.setText(1, THojokamoku::kCodeColumn, "002");
  EXPECT_TRUE(h.close());
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."hojokamoku" WHERE "kamoku_CD" = '11120' ORDER BY "hojo_CD")"),
            (Rows{"11120|001|Ａ銀行", "11120|002|Ｂ銀行"}));
  // The account column is the key of the rows, not something to type into.
  EXPECT_TRUE(g.readOnly(0, THojokamoku::kAccountColumn));
}

TEST_F(SubAccountTest, EnterRunsFromCodeToNameToTheNextCodeAndDeleteRemoves) {
  f.addSub("11120", "002", "Ｂ銀行");
  THojokamoku h(f.session(), f.ask(), f.session().store(), "11120");
  TableGrid& g = h.grid();
  // Enter goes from code to name in the same row, then to the next row's code. From the last row's
  // name it goes nowhere.
  EXPECT_EQ(g.nextOnEnter(0, THojokamoku::kCodeColumn)->column, THojokamoku::kNameColumn);
  auto next = g.nextOnEnter(0, THojokamoku::kNameColumn);
  EXPECT_EQ(next->row, 1);
  EXPECT_EQ(next->column, THojokamoku::kCodeColumn);
  EXPECT_FALSE(g.nextOnEnter(1, THojokamoku::kNameColumn));
  ASSERT_TRUE(h.deleteRow(0));
  // deleteRow writes to the store at once; the check runs without any close.
  EXPECT_EQ(f.rows(R"(SELECT "hojo_CD" FROM "data"."hojokamoku" WHERE "kamoku_CD" = '11120')"), Rows{"002"});
}

TEST_F(SubAccountTest, LoanAccountsShowTheLenderRangesAndViewOnlyChangesNothing) {
  THojokamoku h(f.session(), f.ask(), f.session().store(), "21100");
  EXPECT_EQ(h.hint(), kLenderSubAccountHint);
  // With the session restricted, adding and deleting both fail, and the stored count stays 1.
  f.session().restricted = true;
  EXPECT_FALSE(h.appendRow());
  EXPECT_FALSE(h.deleteRow(0));
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."hojokamoku" WHERE "kamoku_CD" = '21100')"), Rows{"1"});
}

TEST_F(SubAccountTest, TemplateChartSubAccountsAreEditedInTheTemplateFolder) {
  const auto folder = f.dir() / "home" / "Data1";
  y5::testing::MakeTemplateChart(folder);
  auto chart = OpenTemplateChart(folder, f.dir() / "scratch");
  const std::string account =
      store::valueText(chart->db().scalar(R"(SELECT "code" FROM "data"."kamoku" ORDER BY "code" LIMIT 1)"));
  {
    // The editor works on the template chart's store, not the session's.
    THojokamoku h(f.session(), f.ask(), *chart, account);
    ASSERT_TRUE(h.appendRow());
    const int row = h.grid().rowCount() - 1;
    h.grid().setText(row, THojokamoku::kCodeColumn, "005");
    h.grid().setText(row, THojokamoku::kNameColumn, "雛形補助");
    ASSERT_TRUE(h.close());
  }
  auto st = chart->db().prepare(
      R"(SELECT "補助科目名" FROM "data"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = '005')");
  st.bind(1, account);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.getText(0), "雛形補助");
  // The session's own data gains nothing: the edit went only to the template folder.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."hojokamoku" WHERE "hojo_CD" = '005')"), Rows{"0"});
}

class DivisionNamesTest : public SubAccountTest {
 protected:
  void SetUp() override {
    SubAccountTest::SetUp();
    f.nameDivision(1, "法人本部");
    // Division 2 is the subtotal row that chooseDivision refuses below.
    f.nameDivision(2, "施設小計", 2);
    f.nameDivision(3, "特養");
    f.session().rowKind[2] = 2;
    // Names for 11120/001 exist in divisions 1 and 3 only.
    for (int d : {1, 3}) {
      auto st = f.db().prepare(
          R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名") VALUES (?1, '11120', '001', ?2))");
      st.bind(1, d).bind(2, "Ａ銀行" + std::to_string(d)).run();
    }
  }
};

TEST_F(DivisionNamesTest, OpensOnDivisionOneEditsNamesOnlyAndRefusesLikeTheMainMenu) {
  ASSERT_EQ(f.session().currentDivision, session::kNoDivision);
  Tkamoku_hojo h(f.session(), f.ask(), "11120");
  // With no division current, the editor makes division 1 current and fills in its name.
  EXPECT_EQ(f.session().currentDivision, 1);
  EXPECT_EQ(f.session().currentDivisionName, "法人本部");
  EXPECT_EQ(h.divisionNames()[3], "特養");
  TableGrid& g = h.grid();
  ASSERT_EQ(g.rowCount(), 1);
  EXPECT_EQ(g.text(0, Tkamoku_hojo::kNameColumn), "Ａ銀行1");
  // Rows cannot be added and codes are read-only; only names are edited.
  EXPECT_FALSE(g.canInsertRows());
  EXPECT_TRUE(g.readOnly(0, Tkamoku_hojo::kCodeColumn));
  g.setText(0, Tkamoku_hojo::kNameColumn, "本部の口座");

  // A subtotal row is refused and the names stay as typed.
  EXPECT_FALSE(h.chooseDivision(2));
  // The refusal is asked with the subtotal message, and the current division stays 1.
  EXPECT_EQ(f.ask().last(), shell::msg::kSubtotalRow);
  EXPECT_EQ(f.session().currentDivision, 1);

  // Another division: pending names are stored first.
  ASSERT_TRUE(h.chooseDivision(3));
  EXPECT_EQ(f.session().currentDivision, 3);
  EXPECT_EQ(h.grid().text(0, Tkamoku_hojo::kNameColumn), "Ａ銀行3");
  // The pending name was saved to division 1 before division 3 loaded.
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "補助科目名" FROM "data"."Mhojokamoku" ORDER BY "B_ID")"),
            (Rows{"1|本部の口座", "3|Ａ銀行3"}));

  // With access codes enforced only the division whose code is the login's.
  f.session().accessCodesEnforced = 1;
  f.session().loginPassword = "1234";
  f.session().accessCode[1] = 1234;
  // Division 4 has no matching access code, so it is refused with kNoPermission. Division 1, whose
  // code matches, opens.
  EXPECT_FALSE(h.chooseDivision(4));
  EXPECT_EQ(f.ask().last(), shell::msg::kNoPermission);
  EXPECT_TRUE(h.chooseDivision(1));
}

TEST_F(DivisionNamesTest, WithoutADivisionTheFirstOneTheLoginMayOpenIsTaken) {
  f.session().accessCodesEnforced = 1;
  f.session().loginPassword = "77";
  f.session().accessCode[3] = 77;
  Tkamoku_hojo h(f.session(), f.ask(), "11120");
  // Only division 3's access code matches the login, so it is chosen over division 1.
  EXPECT_EQ(f.session().currentDivision, 3);
  EXPECT_EQ(h.grid().text(0, Tkamoku_hojo::kNameColumn), "Ａ銀行3");
}

}  // namespace
}  // namespace y5::master
