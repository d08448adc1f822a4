/*
 * Checks the backup screen and the repair button. The backup test runs BackupDialog on a
 * controller with a fixed documents folder and a fixed clock. It shows the target box following
 * the typed destination and the method, a refused target keeping the screen open, and a run
 * copying the data folder and storing the choice in HeadM. The repair test presses the main-window
 * button twice, answering No then Yes.
 */
#include "datafolder/backup_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "datafolder/repair.h"
#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/main_window.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

namespace fs = std::filesystem;

// Fixed moment handed to the dialog, so the dated folder name in the target box is the same on
// every run.
datafolder::Moment at() {
  return {*Date::fromYmd(2025, 10, 29), 14, 5, 0};
}

TEST(BackupDialog, TargetFollowsTheFormAndRunCopiesTheFolder) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  // No saved destination and PM13 = 1, so the form opens on the controller's documents folder with
  // method button 1 checked.
  f.db().exec(R"(UPDATE "main"."HeadM" SET "PathName2" = NULL, "PM13" = 1)");
  datafolder::BackupController c(f.session(), f.ask(), "/home/u/Documents");
  BackupDialog dialog(c, nullptr, at);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), dialog.destinationBox());
  EXPECT_EQ(dialog.sourceBox()->text().toStdString(), (f.dir() / "data").string());
  EXPECT_TRUE(dialog.methodButton(1)->isChecked());
  EXPECT_EQ(dialog.targetBox()->text().toStdString(), "/home/u/Documents/");

  // Typed, and the method changed: the target box follows at once.
  const std::string bk = (f.dir() / "bk").string();
  // The target box collapses the doubled slash and adds a trailing slash.
  QTest::keyClicks(dialog.destinationBox(), QString::fromStdString(bk + "//x"));
  EXPECT_EQ(dialog.targetBox()->text().toStdString(), bk + "/x/");
  // Method 0 adds a folder named from the fixed moment under the destination.
  dialog.methodButton(0)->click();
  EXPECT_EQ(dialog.targetBox()->text().toStdString(), bk + "/x/2025年10月29日14時05分");
  testing::SaveScreenshot(dialog, QStringLiteral("backup"));

  // A refused target keeps the screen open.
  dialog.destinationBox()->setText(QStringLiteral("x"));
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(f.ask().last(), datafolder::kMsgBadBackupTarget);

  dialog.destinationBox()->setText(QString::fromStdString(bk));
  // Back to method 1, so the copy goes straight under bk as bk/data.
  dialog.methodButton(1)->click();
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(f.ask().last(),
            "データのバックアップは終わりました。\r\n保存先は　" + bk + "/　のフォルダの中です。");
  EXPECT_TRUE(fs::is_regular_file(f.dir() / "bk" / "data" / "data.sqlite3"));
  // Closing kept the choice.
  EXPECT_EQ(f.rows(R"(SELECT "PathName2", "PM13" FROM "main"."HeadM")"), std::vector<std::string>{bk + "|1"});
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app

namespace y5::app {
namespace {

TEST(RepairButton, RunsAfterTheQuestionAndEndsWithItsMessage) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  EXPECT_TRUE(w.button("Button2")->isEnabled());
  ASSERT_TRUE(w.button("BitBtn31")->isEnabled());
  // With No, nothing runs and the last record is still the question, recorded with a "yes" prefix.
  f.ask().answers = {Answer::No};
  w.pressButton("BitBtn31");
  EXPECT_EQ(f.ask().shown.back().rfind("yes", 0), 0u) << f.ask().shown.back();  // only the question
  f.ask().answers = {Answer::Yes};
  // With Yes, the repair runs and its closing message becomes the last record.
  w.pressButton("BitBtn31");
  EXPECT_EQ(f.ask().last(), datafolder::kMsgRepairDone);
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
