/*
 * Exercises the edition conversion dialog, the next-edition export dialog and the main-window
 * buttons that open them. Each test points the Qt question override at the fixture's scripted
 * asker in SetUp and removes it in TearDown, so no real message box appears. The conversion test
 * reads a legacy year built on disk. A declined question and a missing program folder both keep
 * the dialog open. A full run imports three lines and closes, and a second dialog refuses once the
 * data already holds lines.
 */
#include "edition/edition_dialogs.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "engine/edition/legacy_fixture.h"
#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/main_window.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

namespace fs = std::filesystem;

// TearDown runs before the fixture member is destroyed, so the override is cleared while the asker
// it points at still exists.
class EditionDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::QtAsk::setOverride(&f.ask()); }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
  testing::SessionFixture f;
};

TEST_F(EditionDialogsTest, ConversionRunsFromTheTypedFoldersAndCloses) {
  testing::LegacyYear legacy(f.dir() / "legacy");
  edition::EditionConversion c(f.session(), f.ask());
  ConvBtoCDialog dialog(c);
  dialog.show();
  EXPECT_TRUE(dialog.programBox()->text().isEmpty());
  // The program box is left empty, so the second click below stops on the missing Bumon.DB.
  QTest::keyClicks(dialog.dataBox(), QString::fromStdString(legacy.data.string() + "/"));
  testing::SaveScreenshot(dialog, QStringLiteral("conversion"));

  // A declined question leaves the screen open and the folder as it was.
  f.ask().answers = {Answer::No};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  // Without the program folder the division list is missing: named, the screen stays.
  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(f.ask().last().find("Bumon.DB が見つかりません。"), std::string::npos) << f.ask().last();

  dialog.programBox()->setText(QString::fromStdString(legacy.program.string()));
  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(f.ask().last(), edition::kMsgConverted);
  // Three rows in data.denpyou1 show that the legacy year's lines were copied in by the full run.
  EXPECT_EQ(f.rows("SELECT count(*) FROM data.denpyou1"), std::vector<std::string>{"3"});

  // Once the folder holds lines the screen refuses and closes.
  ConvBtoCDialog again(c);
  again.show();
  again.dataBox()->setText(QString::fromStdString(legacy.data.string()));
  again.programBox()->setText(QString::fromStdString(legacy.program.string()));
  QTest::mouseClick(again.runButton(), Qt::LeftButton);
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(f.ask().last(), edition::kMsgDataPresent);
}

TEST_F(EditionDialogsTest, ExportWritesTheFolderAndCloses) {
  edition::NextEditionExport e(f.session(), f.ask());
  CtoDDialog dialog(e);
  dialog.show();
  testing::SaveScreenshot(dialog, QStringLiteral("next-edition-export"));
  // No path is typed. The export is expected to write ConvDMem.CSV under Conv in the session's
  // program folder.
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::exists(f.session().programFolder() / "Conv" / "ConvDMem.CSV"));
}

TEST_F(EditionDialogsTest, MainMenuOffersBothScreens) {
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  // The window is started non-interactively with no password, so the buttons' enabled state can be
  // read right after startUp.
  auto w = std::make_unique<MainWindow>(f.session());
  ASSERT_TRUE(w->startUp({.interactive = false, .password = std::nullopt}));
  EXPECT_TRUE(w->button("BitBtn3")->isEnabled());
  EXPECT_TRUE(w->button("Btn12")->isEnabled());
  // An empty tooltip on Btn12 is checked along with its enabled state.
  EXPECT_TRUE(w->button("Btn12")->toolTip().isEmpty());
}

}  // namespace
}  // namespace y5::app
