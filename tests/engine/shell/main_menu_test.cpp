/*
 * Tests the main menu controller: choosing and committing divisions, button preconditions and
 * locks, what happens on return from sub-screens, a data folder that has vanished, and the button
 * routing table. The fixture names divisions 0 to 3 and marks code 3 as a subtotal row. It then
 * calls startupBegin before runInit, so every test starts from a menu with no division chosen.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/session_fixture.h"
#include "shell/messages.h"

namespace y5::shell {
namespace {

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = f.db();
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0)");
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F2" = 1234 WHERE "code" = 1)");
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特養　さくら 苑', "F2" = 77 WHERE "code" = 2)");
    // F1 = 2 makes code 3 a subtotal row, which cannot be chosen.
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '小計', "F1" = 2 WHERE "code" = 3)");
    db.exec(R"(UPDATE "data"."Head" SET "職印１" = '理事長', "代表者" = '山田', "PM2" = 0)");
    db.exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    menu.startupBegin();
    ASSERT_TRUE(menu.runInit(*Date::fromYmd(2025, 6, 1)));
  }
  testing::SessionFixture f;
  MainMenuController menu{f.session(), f.ask()};
};

// Code 3 is refused with a message, while an unnamed code 5 is ignored silently. Code 0 shows only
// the consolidation layout. Code 1 hides the cash-book button because the Regist row with ID 400
// has P1 = 1.
TEST_F(MainMenuTest, DivisionChoiceRefusalsAndLayouts) {
  EXPECT_EQ(menu.selection(), session::kNoDivision);
  menu.clickDivision(3);
  EXPECT_EQ(menu.selection(), session::kNoDivision);
  EXPECT_EQ(f.ask().last(), msg::kSubtotalRow);

  menu.clickDivision(5);  // no name: nothing chosen
  EXPECT_EQ(menu.selection(), session::kNoDivision);

  menu.clickDivision(0);
  EXPECT_EQ(menu.selection(), 0);
  EXPECT_TRUE(menu.layout().consolidate);
  EXPECT_FALSE(menu.layout().entry || menu.layout().cash || menu.layout().reportPanel || menu.layout().breakdown);

  f.db().exec(R"(INSERT INTO "main"."Regist" ("ID", "P1") VALUES (400, 1))");
  menu.clickDivision(1);
  EXPECT_EQ(menu.selection(), 1);
  EXPECT_FALSE(menu.layout().consolidate);
  EXPECT_TRUE(menu.layout().entry && menu.layout().reportPanel);
  EXPECT_FALSE(menu.layout().cash);  // the cash-book button is set to hidden
  EXPECT_EQ(menu.layout().entryHeight, 50);

  // With access codes enforced only the login text equal to the plain decimal code opens a division.
  f.session().accessCodesEnforced = 1;
  // "01234" is refused even though it has the same numeric value as the code 1234.
  f.session().loginPassword = "01234";
  menu.clickDivision(1);
  EXPECT_EQ(menu.selection(), session::kNoDivision);
  EXPECT_EQ(f.ask().last(), msg::kNoPermission);
  f.session().loginPassword = "1234";
  menu.clickDivision(1);
  EXPECT_EQ(menu.selection(), 1);
}

// Clicking only marks a choice. commitDivision then copies the header into the work table: the
// division name with its spaces removed becomes 施設名, the existing 代表者 is kept, and 職印１ comes from
// the data header.
TEST_F(MainMenuTest, CommitMakesTheChoiceCurrentAndCopiesTheHeader) {
  f.db().exec(R"(INSERT INTO "work"."Head" ("職印１", "代表者") VALUES ('古い', '既存'))");
  menu.clickDivision(2);
  EXPECT_EQ(f.session().currentDivision, session::kNoDivision);  // only on leaving the group
  menu.commitDivision();
  EXPECT_EQ(f.session().currentDivision, 2);
  EXPECT_EQ(f.session().currentDivisionName, "特養　さくら 苑");
  EXPECT_EQ(f.session().dateDisplayMode, 0);
  EXPECT_EQ(f.session().fiscalStart, Date::fromYmd(2025, 4, 1));
  EXPECT_EQ(f.rows(R"(SELECT "法人名", "施設名", "代表者", "職印１", "会計期首", "PM1" FROM "work"."Head")"),
            (std::vector<std::string>{"社会福祉法人　みどり会|特養さくら苑|既存|理事長|2025-04-01|1"}));
}

// Button23 is refused while no division is committed. BitBtn13 needs the folder's ExclusiveLock
// and holds it until the screen returns.
TEST_F(MainMenuTest, ButtonPreconditions) {
  EXPECT_FALSE(menu.press("Button23"));
  EXPECT_EQ(f.ask().last(), msg::kMsg1);

  {
    auto other = ExclusiveLock::tryAcquire(f.session().dataFolder);  // another program edits
    ASSERT_TRUE(other);
    EXPECT_FALSE(menu.press("BitBtn13"));
    EXPECT_EQ(f.ask().last(), msg::kOtherUserEditing);
  }
  EXPECT_TRUE(menu.press("BitBtn13"));
  EXPECT_FALSE(ExclusiveLock::tryAcquire(f.session().dataFolder));  // held while the screen is open
  menu.returned("BitBtn13", false, *Date::fromYmd(2025, 6, 1));
  EXPECT_TRUE(ExclusiveLock::tryAcquire(f.session().dataFolder));

  f.ask().answers = {Answer::No};
  // Declining the repair confirmation leaves the button unpressed.
  EXPECT_FALSE(menu.press("BitBtn31"));
  EXPECT_EQ(f.ask().last(), msg::kRepairConfirm);

  menu.clickDivision(1);
  menu.commitDivision();
  EXPECT_TRUE(menu.press("Button25"));
  // Button25 sets statementsFlag. Cancelling the statements clears it, and returning from Button23
  // clears adjustmentOption.
  EXPECT_EQ(f.session().statementsFlag, 1);
  menu.statementsCancelled();
  EXPECT_EQ(f.session().statementsFlag, 0);
  f.session().adjustmentOption = 2;
  menu.returned("Button23", false, *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(f.session().adjustmentOption, 0);
}

// Returning from BitBtn11 runs Init again. That clears the committed division and resets the work
// period to the whole fiscal year.
TEST_F(MainMenuTest, FolderScreensRunInitAndResetThePeriod) {
  menu.clickDivision(1);
  menu.commitDivision();
  f.db().exec(R"(UPDATE "work"."Head" SET "自期日" = '2025-07-01', "至期日" = '2025-07-31')");
  EXPECT_EQ(menu.returned("BitBtn11", false, *Date::fromYmd(2025, 6, 1)), std::nullopt);
  EXPECT_EQ(f.session().currentDivision, session::kNoDivision);  // a division must be chosen again
  EXPECT_EQ(f.rows(R"(SELECT "会計期首", "自期日", "至期日" FROM "work"."Head")"),
            (std::vector<std::string>{"2025-04-01|2025-04-01|2026-03-31"}));
  EXPECT_EQ(menu.returned("BitBtn12", false, *Date::fromYmd(2025, 6, 1)), std::nullopt);
  // For BitBtn12, returned gives std::nullopt when passed false and "Tkamoku" when passed true.
  EXPECT_EQ(menu.returned("BitBtn12", true, *Date::fromYmd(2025, 6, 1)), std::optional<std::string>("Tkamoku"));
}

TEST_F(MainMenuTest, AVanishedDataFolderIsAskedForAgainNotMadeEmpty) {
  const Date today = *Date::fromYmd(2025, 6, 1);
  const std::filesystem::path data = f.session().dataFolder;
  EXPECT_FALSE(menu.needsDataFolder());
  // The data database is detached before the folder is removed, so the session no longer has it
  // open.
  f.session().store().detach(store::Folder::Data);
  std::filesystem::remove_all(data);

  // The start names the folder, then the data folder dialog is shown.
  EXPECT_TRUE(menu.needsDataFolder());
  EXPECT_EQ(f.ask().shown.back(), "error: データフォルダ【" + data.string() + "】が見つかりません。");
  const std::size_t shown = f.ask().shown.size();
  // With false, needsDataFolder still reports the folder as missing but shows no message.
  EXPECT_TRUE(menu.needsDataFolder(false));  // a start without a user is not told
  EXPECT_EQ(f.ask().shown.size(), shown);

  // Init on the start, or after the registry closed without a choice, does not make the year.
  EXPECT_FALSE(menu.runInit(today));
  EXPECT_EQ(menu.returned("Button6", false, today), std::nullopt);
  EXPECT_EQ(f.ask().last(), "データフォルダ【" + data.string() + "】が見つかりません。");
  // Neither runInit nor returning from Button6 with false recreates the removed folder.
  EXPECT_FALSE(std::filesystem::exists(data));

  // A folder chosen in the data folder dialog is a year being made.
  EXPECT_EQ(menu.returned("BitBtn11", true, today), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "data.sqlite3"));
  EXPECT_FALSE(menu.needsDataFolder());
  // The new year's division 1 is unnamed, unlike the name set in SetUp.
  EXPECT_EQ(menu.items()[1], "");
}

// Each control name appears only once with a non-empty screen, and every restricted button is
// found in the table.
TEST(MainMenuTable, EveryButtonIsRoutedOnce) {
  std::set<std::string> seen;
  for (const MenuButton& b : MenuButtons()) {
    EXPECT_TRUE(seen.insert(b.control).second) << b.control;
    EXPECT_NE(std::string(b.screen), "");
  }
  for (const std::string& r : RestrictedButtons()) EXPECT_TRUE(FindMenuButton(r)) << r;
}

}  // namespace
}  // namespace y5::shell
