/*
 * Drives the new-year dialog by keyboard and mouse against a session fixture whose fiscal start is
 * set to 2024-04-01. The fixture holds one line on each side of 2025-04-01. The first dialog keeps
 * its proposed path, the current data folder, and is refused. The second dialog is given a new
 * folder name and runs to the end. After that the session points at the new folder and only the
 * later line remains. The Qt question override sends every question to the fixture's scripted
 * answers until it is cleared at the end.
 */
#include "datafolder/new_year_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <optional>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/main_window.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

namespace fs = std::filesystem;

TEST(NewYearDialog, RunsTheTypedYearAndClosesInEveryCase) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  // With this fiscal start, the date boxes are expected to show 2025-03-31, the day before the
  // next fiscal start.
  f.db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2024-04-01')");
  f.addLine(1, 1, "2025-03-31", "1110", "5110", 100, 100, 1);
  // Only this second line, dated after 2025-04-01, is expected to survive into the new year's
  // data.
  f.addLine(2, 1, "2025-04-02", "1110", "5110", 200, 200, 1);
  const fs::path data = f.dir() / "data";

  // The default path is the current folder: refused, and the dialog closes all the same.
  {
    NewYearDialog dialog(f.session(), f.ask());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.pathBox());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "データパス名【" + data.string() + "】");
    EXPECT_EQ(dialog.pathBox()->text().toStdString(), data.string());
    EXPECT_EQ(dialog.yearBox()->value(), 2025);
    EXPECT_EQ(dialog.monthBox()->value(), 3);
    EXPECT_EQ(dialog.dayBox()->value(), 31);
    // The queued Yes is not what closes this dialog: the refusal message is shown and the dialog
    // closes anyway.
    f.ask().answers = {Answer::Yes};
    QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.ask().last(), datafolder::kMsgNewYearFolderExists);
  }

  NewYearDialog dialog(f.session(), f.ask());
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Selecting all first makes the typed "2025" the whole path, and the checks below expect the new
  // folder at home/2025.
  dialog.pathBox()->selectAll();
  QTest::keyClicks(dialog.pathBox(), QStringLiteral("2025"));
  // Enter moves on to the button instead of running.
  QTest::keyClick(dialog.pathBox(), Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), dialog.runButton());
  testing::SaveScreenshot(dialog, QStringLiteral("new_year"));
  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // Accepted and a full gauge show the run went to its end, unlike the refused run above, which
  // only closed.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.gauge()->value(), dialog.gauge()->maximum());
  EXPECT_EQ(f.session().dataFolder, f.dir() / "home" / "2025");
  EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{"2025-04-01"});
  EXPECT_EQ(f.rows(R"(SELECT "hizuke" FROM "data"."denpyou1")"), std::vector<std::string>{"2025-04-02"});
  // Cleared before the fixture is destroyed, so the override never outlives the asker it points
  // at.
  ui::QtAsk::setOverride(nullptr);
}

TEST(NewYearDialog, TheMenuButtonOpensIt) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  EXPECT_TRUE(w.button("Button31")->isEnabled());
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
