/*
 * Tests the consolidation screen. Kind marks are typed down a grid and bad values refused, a
 * division name is taken by double click, and OK writes the total's name and the marks into BUMON.
 * The second test runs the screen from the main window, answering the dialog through a
 * ModalWatcher, then checks the buttons that appear and the slips copied to the work table. SetUp
 * names divisions 0 to 3, clears their F1 and F3, gives each the two accounts and posts one slip
 * in each of divisions 1, 2 and 3.
 */
#include "consolidation/theigou_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../report_dialogs.h"
#include "consolidation/messages.h"
#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/main_window.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using consolidation::Theigou;

class TheigouDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    // Clearing F1 and F3 first means every mark found after OK comes from the test.
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会';
                   UPDATE "data"."BUMON" SET "F1" = NULL, "F3" = NULL;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム' WHERE "code" = 2;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '保育所' WHERE "code" = 3)");
    f.addAccount("11100", "現金", 0, 1, 0);
    f.addAccount("41100", "会費収益", 0, 2, 1);
    // The cross join copies each kamoku account into Mkamoku once for every division code from 0
    // to 3.
    f.db().exec(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC")
                   SELECT b."code", k."code", k."科目名", k."FlgA", k."FlgB", k."FlgC"
                   FROM "data"."kamoku" AS k, "data"."BUMON" AS b WHERE b."code" <= 3)");
    // Slip 1 goes to division 1, slip 2 to division 2 and slip 3 to division 3.
    f.addLine(1, 1, "2025-04-10", "11100", "41100", 100, 100, 1);
    f.addLine(2, 1, "2025-04-10", "11100", "41100", 200, 200, 2);
    f.addLine(3, 1, "2025-04-10", "11100", "41100", 300, 300, 3);
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  // Types into the current cell and presses Enter: the first key opens its edit box unless Enter
  // left one open.
  static void type(ui::DataGrid* g, const QString& text) {
    QString rest = text;
    if (!g->editing()) {
      QTest::keyClicks(g, text.left(1));
      rest = text.mid(1);
    }
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, rest);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  testing::SessionFixture f;
};

TEST_F(TheigouDialogTest, MarksAreTypedDownTheColumnAndANameIsTakenByDoubleClick) {
  // Starting on the total division makes the name box open with its name.
  f.session().currentDivision = 0;
  f.session().currentDivisionName = "合　計";
  Theigou controller(f.session(), f.ask());
  controller.activate();
  TheigouDialog dialog(controller);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ui::DataGrid* g = dialog.grid();
  EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("合　計"));
  // Twenty rows; row r stands for division r + 1, as the BUMON check at the end bears out.
  EXPECT_EQ(g->model()->rowCount(), 20);

  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, Theigou::kKindColumn));
  type(g, QStringLiteral("1"));
  EXPECT_EQ(g->currentIndex().row(), 1);  // Enter goes to the next row, same column
  EXPECT_EQ(g->currentIndex().column(), Theigou::kKindColumn);
  type(g, QStringLiteral("7"));  // refused: the cell keeps its value
  EXPECT_EQ(f.ask().last(), consolidation::msg::kBadKind);
  // The refused 7 leaves row 1, division 2, unmarked.
  EXPECT_EQ(controller.grid().text(1, Theigou::kKindColumn), "");
  g->setCurrentIndex(g->model()->index(2, Theigou::kKindColumn));
  type(g, QStringLiteral("1"));

  // Double-clicking row 2's name cell copies division 3's name, 保育所, into the name box.
  const QRect name = g->visualRect(g->model()->index(2, Theigou::kNameColumn));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, name.center());  // a double click's first press
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, name.center());
  EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("保育所"));
  // Overwrites the copied name; this text is what OK saves on division 0.
  dialog.nameEdit()->setText(QStringLiteral("みどり会　合計"));
  testing::SaveScreenshot(dialog, QStringLiteral("theigou"));

  // OK sets F1 = 1 on divisions 1 and 3 (rows 0 and 2) and on division 0 with the new name;
  // division 2 keeps F1 empty.
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(
      f.rows(R"(SELECT "code", "Bumonmei", "F1" FROM "data"."BUMON" WHERE "code" <= 3 ORDER BY "code")"),
      (std::vector<std::string>{"0|みどり会　合計|1", "1|法人本部|1", "2|特別養護老人ホーム|",
                                "3|保育所|1"}));
}

// "合計処理" on the main menu: the dialog, both building steps, then the report panel and
// "内　訳　表" appear and the total carries its new name.
TEST_F(TheigouDialogTest, TheMainMenuRunsTheConsolidation) {
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  w.tabs()->setCurrentIndex(1);
  // Selects the total division first; the report buttons Button23 and Button27 start hidden.
  w.divisionGroup()->button(0)->click();
  EXPECT_FALSE(w.button("Button23")->isVisibleTo(&w));
  EXPECT_FALSE(w.button("Button27")->isVisibleTo(&w));

  // Rejects any other modal, so watcher.seen shows whether only the consolidation dialog came up;
  // marks go in through setData rather than key presses.
  ModalWatcher watcher([](QDialog* d) {
    auto* dialog = qobject_cast<TheigouDialog*>(d);
    if (!dialog) {
      d->reject();
      return;
    }
    auto* model = dialog->grid()->model();
    // Rows 1 and 2 mark divisions 2 and 3 and leave division 1 out.
    model->setData(model->index(1, Theigou::kKindColumn), QStringLiteral("1"));
    model->setData(model->index(2, Theigou::kKindColumn), QStringLiteral("1"));
    dialog->nameEdit()->setText(QStringLiteral("施設合計"));
    dialog->okButton()->click();
  });
  w.pressButton("Button26");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Theigou"}));
  EXPECT_TRUE(w.button("Button23")->isVisibleTo(&w));
  EXPECT_TRUE(w.button("Button25")->isVisibleTo(&w));
  EXPECT_TRUE(w.button("Button27")->isVisibleTo(&w));
  EXPECT_TRUE(w.divisionGroup()->button(0)->text().contains(QStringLiteral("施設合計")));
  // Only slips 2 and 3, from the marked divisions, reach work.denpyou1; slip 1 of unmarked
  // division 1 does not.
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "FlgT" FROM "work"."denpyou1" ORDER BY "SNo")"),
            (std::vector<std::string>{"2|1", "3|2"}));
  testing::SaveScreenshot(w, QStringLiteral("main-after-consolidation"));
}

}  // namespace
}  // namespace y5::app
