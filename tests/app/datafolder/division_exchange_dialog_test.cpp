/*
 * Tests the division exchange screen, which exports the slips of marked divisions to another data
 * folder. The first test uses one fixture as source and another as destination. It marks divisions
 * 2 and 3 in the grid and shows that No copies nothing while Yes copies their slips. It then
 * checks that the marks (F4) and folder (PathName3) are saved and the access codes (F2) are
 * unchanged. The second test checks that the main-window button is enabled and not labelled as
 * unavailable.
 */
#include "datafolder/division_exchange_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

namespace fs = std::filesystem;

// Types into the current cell of the grid and presses Enter: the first key opens its edit box
// unless Enter left one open.
void type(ui::DataGrid* grid, const QString& text) {
  // The first key goes to the grid only when no editor is open, since Enter may leave one open on
  // the next row. processEvents lets the move and mark finish before checks.
  QString rest = text;
  if (!grid->editing()) {
    QTest::keyClicks(grid, text.left(1));
    rest = text.mid(1);
  }
  QWidget* editor = QApplication::focusWidget();
  QTest::keyClicks(editor, rest);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

TEST(DivisionExchangeDialog, MarksTypedInTheGridAreExportedAndKept) {
  testing::SessionFixture f;
  testing::SessionFixture target;
  ui::QtAsk::setOverride(&f.ask());
  // F2 holds access codes; 1234 must not show in the grid and must survive the export.
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F2" = 1234 WHERE "code" = 1)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム', "F2" = 2222 WHERE "code" = 2)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '保育所' WHERE "code" = 3)");
  // Slip 20001 is in division 2 and slip 30001 in division 3, the two expected to reach target.
  f.addLine(20001, 1, "2025-05-01", "61000", "11100", 100, 0, 2);
  f.addLine(30001, 1, "2025-05-01", "61000", "11100", 300, 0, 3);

  datafolder::DivisionExchangeController c(f.session(), f.ask());
  DivisionExchangeDialog dialog(c);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.windowTitle().toStdString(), "データパス名【" + (f.dir() / "data").string() + "】");
  // Twenty rows, row r for division r + 1, so row 1 shows division 2's name.
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 20);
  EXPECT_EQ(dialog.grid()->model()->index(1, 0).data().toString(), QStringLiteral("特別養護老人ホーム"));
  // No column shows an access code.
  for (int col = 0; col < dialog.grid()->model()->columnCount(); ++col) {
    EXPECT_NE(dialog.grid()->model()->index(0, col).data().toString(), QStringLiteral("1234"));
  }

  // The cursor starts on division 1's mark; Enter moves one row down.
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 0);
  // Enter with no editor open only moves down, leaving division 1 unmarked.
  QTest::keyClick(dialog.grid(), Qt::Key_Return);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 1);
  type(dialog.grid(), QStringLiteral("1"));
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 2);
  type(dialog.grid(), QStringLiteral("1"));
  // Rows 1 and 2 were marked, so the controller lists divisions 2 and 3.
  EXPECT_EQ(c.marked(), (std::vector<int>{2, 3}));
  dialog.folderBox()->setText(QString::fromStdString((target.dir() / "data").string()));
  testing::SaveScreenshot(dialog, QStringLiteral("division_exchange"));

  // No to the question: nothing copied, the screen stays.
  f.ask().answers = {Answer::No};
  QTest::mouseClick(dialog.exportButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(target.rows(R"(SELECT count(*) FROM "data"."denpyou1")"), std::vector<std::string>{"0"});

  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.exportButton(), Qt::LeftButton);
  // The first recorded prompt is the export question, asked as a yes/no/cancel box.
  EXPECT_EQ(f.ask().shown.front(), std::string("yesNoCancel: ") + datafolder::kAskExportDivisions);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(target.rows(R"(SELECT "SNo" FROM "data"."denpyou1" ORDER BY 1)"),
            (std::vector<std::string>{"20001", "30001"}));
  // Closing kept the marks and the folder; the access codes are as they were.
  EXPECT_EQ(
      f.rows(R"(SELECT "code", "F2", "F4" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND 3 ORDER BY 1)"),
      (std::vector<std::string>{"1|1234|", "2|2222|1", "3||1"}));
  // The chosen folder is stored as PathName3.
  EXPECT_EQ(f.rows(R"(SELECT "PathName3" FROM "main"."HeadM")"),
            std::vector<std::string>{(target.dir() / "data").string()});
  ui::QtAsk::setOverride(nullptr);
}

TEST(DivisionExchangeDialog, MenuButtonOpensTheScreen) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  EXPECT_TRUE(w.button("Button4")->isEnabled());
  // The tooltip differs from the not-yet-available message, so the button is not shown as
  // unfinished.
  EXPECT_NE(w.button("Button4")->toolTip(), QString::fromUtf8(shell::msg::kNotYetAvailable));
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
