/*
 * Tests TInput_Work2, the voucher maintenance window, over the JournalFixture database, with
 * ScriptedDialogs answering its account picker and ask() supplying the Yes/No answers. They check
 * that opening reads the stored learning scope and numbering, that closing writes back only the
 * scope, and how the account field resolves a full code, opens the picker for a partial one and
 * refuses an account with sub-accounts. They also check which commands keep the window open and
 * which close it, and that an entry screen left in correction mode returns to new mode after a
 * renumbering.
 */
#include "journal/input_work2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "journal/input3.h"
#include "journal_fixture.h"

namespace y5::journal::testing {
namespace {

class InputWork2Test : public ::testing::Test, public JournalFixture {
 protected:
  // Every window opens on 2025-08-20, so the tax range is expected to run from 2025-04-01 up to
  // this date.
  TInput_Work2 open() { return TInput_Work2(session(), ask(), dialogs, Date::fromYmd(2025, 8, 20)); }
  ScriptedDialogs dialogs;
};

TEST_F(InputWork2Test, OpensOnTheStoredChoicesAndStoresTheLearningScopeOnClosing) {
  // PM15 and PM1 are preset to different values so the test can tell that learningScope is read
  // from PM15 and numbering from PM1.
  db().exec(R"(UPDATE "main"."HeadM" SET "PM15" = 1; UPDATE "data"."Head" SET "PM1" = 0)");
  session().currentDivisionName = "本部";
  auto w = open();
  EXPECT_EQ(w.caption(), "本部");
  EXPECT_EQ(w.learningScope, 1);
  EXPECT_EQ(w.numbering, 0);
  EXPECT_EQ(w.tax.from, "2025-04-01");
  EXPECT_EQ(w.tax.to, "2025-08-20");
  // Choosing the numbering alone changes nothing; the scope is stored on closing.
  w.numbering = 1;
  w.learningScope = 0;
  w.close();
  // PM15 now holds the scope 0 set before closing, while PM1 still holds 0 although numbering was
  // set to 1.
  EXPECT_EQ(rows(R"(SELECT "PM15" FROM "main"."HeadM")"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rows(R"(SELECT "PM1" FROM "data"."Head")"), (std::vector<std::string>{"0"}));
}

TEST_F(InputWork2Test, TheAccountFieldPicksAndRefusesAnAccountWithSubAccounts) {
  auto w = open();
  // A complete chart code is resolved to its name directly, without opening any picker.
  w.account = "51200";
  w.enterAccount();
  EXPECT_EQ(w.accountName, "消耗品費");
  EXPECT_TRUE(dialogs.opened.empty());
  // A partial code opens the picker with the typed text as its starting point ("account:5"), and
  // the queued answer 51100 is taken along with its name.
  w.account = "5";
  dialogs.accounts.push_back("51100");
  w.enterAccount();
  EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"account:5"}));
  EXPECT_EQ(w.account, "51100");
  EXPECT_EQ(w.accountName, "給料");
  // The picker returns 11200, which the fixture gives sub-accounts (FlgD 1), so the window refuses
  // it with kSubAccountNotSelectable and clears both the code and the name.
  w.account = "11";
  dialogs.accounts.push_back("11200");
  w.enterAccount();
  EXPECT_EQ(ask().last(), msg::kSubAccountNotSelectable);
  EXPECT_EQ(w.account, "");
  EXPECT_EQ(w.accountName, "");
}

TEST_F(InputWork2Test, CommandsCloseOrStayAsTheWindowDoes) {
  // 10002 is dated before 10001, so renumbering in date order swaps the two numbers; LflgS is set
  // to 1 on both so the replacement from "1" to "11" has lines to change.
  addLine(10002, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  addLine(10001, 1, "2025-04-11", "51200", "11100", 100, 100, 1);
  db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 1)");
  auto w = open();
  // Answered No: nothing changed, the window stays.
  EXPECT_EQ(w.renumber(), TInput_Work2::After::Stay);
  EXPECT_FALSE(w.changed());
  w.replaceFrom = "1";
  w.replaceTo = "11";
  ask().answers.push_back(Answer::Yes);
  // After a Yes, replaceTax writes its change and reports it through changed(), but the window
  // stays open.
  EXPECT_EQ(w.replaceTax(), TInput_Work2::After::Stay);
  EXPECT_TRUE(w.changed());
  ask().answers.push_back(Answer::Yes);
  // After a Yes, renumber closes the window; both lines then carry LflgS 11, and the two numbers
  // are still 10001 and 10002.
  EXPECT_EQ(w.renumber(), TInput_Work2::After::Close);
  EXPECT_EQ(rows(R"(SELECT "SNo", "LflgS" FROM "data"."denpyou1" ORDER BY "SNo")"),
            (std::vector<std::string>{"10001|11", "10002|11"}));
}

// An entry screen is open in correction mode on voucher 10005, the only voucher, when the
// renumbering turns it into 10001. afterMaintenance is expected to return the screen to new mode,
// offering the next free number 10002, with a voucher count of 1.
TEST_F(InputWork2Test, TheEntryScreenStartsAgainInNewModeAfterMaintenance) {
  addLine(10005, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  ScriptedDialogs d;
  TInput3 t(session(), ask(), d, 10005, Date::fromYmd(2025, 5, 10));
  ASSERT_EQ(t.mode(), TInput3::Mode::Correction);
  ASSERT_TRUE(t.beforeMaintenance());
  auto w = open();
  ask().answers.push_back(Answer::Yes);
  ASSERT_EQ(w.renumber(), TInput_Work2::After::Close);
  t.afterMaintenance();
  EXPECT_EQ(t.mode(), TInput3::Mode::New);
  EXPECT_EQ(t.number(), 10002);
  EXPECT_EQ(t.voucherCount(), 1);
}

}  // namespace
}  // namespace y5::journal::testing
