/*
 * Tests the division registry dialog over TBumonM and the access code dialog over TBumonM3. Each
 * test queues yes/no answers in f.ask().answers, runs a command button, and then checks the
 * recorded questions, the division names, the voucher lines and the per-division budget rows. The
 * tests show that after a move or an insert the dialog reports Accepted and runs the chart step,
 * even when it is left by Esc or the close box. Leaving before any change is a plain cancel.
 * Template setup and the access codes are also checked, including that codes are typed masked and
 * the enforcement switch is written to HeadM and to the session.
 */
#include "master/division_dialog.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine/master/chart_fixture.h"
#include "fixtures/screenshots.h"
#include "fixtures/template_chart.h"
#include "master/access_code_dialog.h"
#include "master/messages.h"
#include "master/template_charts.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using Rows = std::vector<std::string>;

class DivisionDialogTest : public ::testing::Test {
 protected:
  // Every question the dialogs ask goes to the fixture's recorder, which answers from its queue.
  void SetUp() override { ui::QtAsk::setOverride(&f.ask()); }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  // Divisions 1..n named "部門k", each with a master row and a voucher line numbered k0001.
  void divisions(int n) {
    for (int k = 1; k <= n; ++k) {
      f.nameDivision(k, fmt::format("部門{}", k), 1);
      // ?1 is used twice, so each division's 予算 equals its own number. Reading 予算 later shows
      // which division's budget row ended up where.
      auto m =
          f.db().prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "予算") VALUES (?1, '11100', ?1))");
      m.bind(1, k).run();
      // The SNo is k * 10000 + 1, for example 30001 for division 3.
      f.addLine(k * 10000 + 1, 1, "2025-04-10", "61000", "11100", 100 * k, 0, k);
    }
  }
  Rows names() {
    // Only divisions 1 to 20 that have a name are listed. Division 0 and emptied divisions, such
    // as the one an insert opens, drop out.
    return f.rows(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON"
                     WHERE "code" BETWEEN 1 AND 20 AND "Bumonmei" IS NOT NULL ORDER BY "code")");
  }
  Rows lines() { return f.rows(R"(SELECT "SNo", "FlgT" FROM "data"."denpyou1" ORDER BY 1)"); }
  static void show(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
  }
  // Finds the button by its object name and clicks it, so the controller's command runs with the
  // answers queued.
  static void click(DivisionDialog& d, const char* name) { d.button(QString::fromUtf8(name))->click(); }

  master::testing::ChartFixture f;
};

TEST_F(DivisionDialogTest, TheMoveWarningReadsRight) {
  master::TBumonM c(f.session(), f.ask());
  DivisionDialog dialog(c);
  QString warning;
  for (QLabel* l : dialog.findChildren<QLabel*>()) {
    if (l->text().contains(QStringLiteral("【部門移動、挿入、削除】"))) warning = l->text();
  }
  // The label's exact text, line breaks included, is compared.
  EXPECT_EQ(warning.toStdString(),
            "【部門移動、挿入、削除】\n安易に行わないでください。\n止むを得ず行う場合は、バックアップコピーを"
            "取って行って"
            "ください。");
}

TEST_F(DivisionDialogTest, MoveInsertAndDeleteAfterTheirQuestions) {
  divisions(5);
  master::TBumonM c(f.session(), f.ask());
  DivisionDialog dialog(c);
  show(dialog);
  testing::SaveScreenshot(dialog, QStringLiteral("tbumonm"));
  EXPECT_TRUE(dialog.button(QStringLiteral("BitBtn1"))->isEnabled());

  // Enter in the first box goes to the second.
  dialog.bum1()->setFocus();
  QTest::keyClicks(dialog.bum1(), QStringLiteral("3"));
  QTest::keyClick(dialog.bum1(), Qt::Key_Return);
  // Enter in the first number box moves focus to the second box and does not run anything.
  EXPECT_EQ(QApplication::focusWidget(), dialog.bum2());
  QTest::keyClicks(dialog.bum2(), QStringLiteral("5"));

  f.ask().answers = {Answer::No};  // the question answered No: nothing moves
  click(dialog, "Button3");
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + master::kAskMove);
  // A No answer leaves division 3's name unchanged. The question text recorded is kAskMove.
  EXPECT_EQ(names()[2], "3|部門3");

  f.ask().answers = {Answer::Yes};
  click(dialog, "Button3");
  // With Yes, divisions 3 and 5 trade names. Budget row B_ID 3 now holds 予算 5, and the grid's
  // third row shows 部門5 at once.
  EXPECT_EQ(names(), (Rows{"1|部門1", "2|部門2", "3|部門5", "4|部門4", "5|部門3"}));
  EXPECT_EQ(lines(), (Rows{"10001|1", "20001|2", "30001|3", "40001|4", "50001|5"}));
  EXPECT_EQ(f.rows(R"(SELECT "予算" FROM "data"."Mkamoku" WHERE "B_ID" = 3)"), (Rows{"5"}));
  EXPECT_EQ(dialog.grid()->model()->index(2, 1).data().toString().toStdString(), "部門5");
  // Once a division has moved, BitBtn1 (the cancel) is disabled.
  EXPECT_FALSE(dialog.button(QStringLiteral("BitBtn1"))->isEnabled());  // no cancel after a move

  // A number outside 1..20 is refused before anything happens.
  dialog.bum2()->setText(QStringLiteral("21"));
  f.ask().answers = {Answer::Yes};
  click(dialog, "Button3");
  // 21 is outside 1 to 20, so kMsgBadMove is shown and the names stay as the earlier move left
  // them.
  EXPECT_EQ(f.ask().last(), master::kMsgBadMove);
  EXPECT_EQ(names()[2], "3|部門5");

  // Insert at division 4: 4..5 move up, 4 is empty.
  dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(3, 1));
  f.ask().answers = {Answer::Yes};
  click(dialog, "Button6");
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + master::kAskInsert);
  // The current row is division 4. After the insert, old 4 and 5 are at 5 and 6, and 4 is
  // nameless, so names() skips it.
  EXPECT_EQ(names(), (Rows{"1|部門1", "2|部門2", "3|部門5", "5|部門4", "6|部門3"}));
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 0);  // back to the first row

  // Delete division 2: its data goes, the following ones move down.
  dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(1, 1));
  f.ask().answers = {Answer::Yes};
  click(dialog, "Button5");
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + master::kAskDelete);
  // Division 2 is deleted. 部門5 moves from 3 to 2, the empty division 4 becomes 3, and 6 becomes 5.
  // The budget row that held 予算 2 is gone.
  EXPECT_EQ(names(), (Rows{"1|部門1", "2|部門5", "4|部門4", "5|部門3"}));
  EXPECT_EQ(lines(), (Rows{"10001|1", "20001|2", "40001|4", "50001|5"}));
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."Mkamoku" WHERE "予算" = 2)").empty());

  // The divisions moved: leaving still hands over to the chart step.
  dialog.done(QDialog::Rejected);
  // Asking for Rejected still ends as Accepted, because the divisions changed.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(c.chartStepRan());
}

TEST_F(DivisionDialogTest, EscOrTheCloseBoxAfterAMoveStillReportTheChartStep) {
  divisions(4);
  // The same fixture is used for both ways of leaving. Each pass swaps divisions 3 and 4 once.
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    master::TBumonM c(f.session(), f.ask());
    DivisionDialog dialog(c);
    show(dialog);
    // Leaving before any move is a cancel: no chart step.
    if (closeBox) {
      // A close before any change is treated like Esc: Rejected, and no chart step.
      dialog.close();
    } else {
      QTest::keyClick(dialog.grid(), Qt::Key_Escape);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(c.chartStepRan());

    // The same dialog and controller are shown again. A move now must turn the next close into an
    // Accepted result.
    show(dialog);
    dialog.bum1()->setText(QStringLiteral("3"));
    dialog.bum2()->setText(QStringLiteral("4"));
    f.ask().answers = {Answer::Yes};
    click(dialog, "Button3");
    ASSERT_FALSE(dialog.button(QStringLiteral("BitBtn1"))->isEnabled());
    // The record is emptied so the check below sees only what leaving produces: one info message.
    f.ask().shown.clear();
    if (closeBox) {
      dialog.close();
    } else {
      dialog.grid()->setFocus();
      QTest::keyClick(dialog.grid(), Qt::Key_Escape);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(c.chartStepRan());
    EXPECT_EQ(f.ask().shown, (Rows{std::string("info: ") + master::kMsgEnterChart}));
  }
  // Moved there and back again.
  EXPECT_EQ(names(), (Rows{"1|部門1", "2|部門2", "3|部門3", "4|部門4"}));
}

TEST_F(DivisionDialogTest, TemplateChoiceAndExecuteReportTheChartStep) {
  // Builds template chart 2 in the program folder, where the template choice is expected to find
  // it.
  y5::testing::MakeTemplateChart(master::TemplateFolder(f.session().programFolder(), 2));
  master::TBumonM c(f.session(), f.ask());
  DivisionDialog dialog(c);
  show(dialog);
  // The template box is enabled because the chart has no accounts yet.
  EXPECT_TRUE(dialog.templateBox()->isEnabled());  // no accounts yet
  EXPECT_EQ(dialog.grid()->model()->rowCount(), 20);
  EXPECT_EQ(f.rows(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = 0)"), (Rows{"合　計"}));

  // A name typed in the grid is kept when "実　行" runs.
  dialog.grid()->setFocus();
  dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(0, 1));
  QTest::keyClick(dialog.grid(), Qt::Key_F2);
  // The name is inserted straight into the editor, because QTest types ASCII only.
  qobject_cast<QLineEdit*>(QApplication::focusWidget())->insert(QStringLiteral("法人本部"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();

  dialog.templateGroup()->button(2)->click();
  f.ask().answers = {Answer::Yes};
  click(dialog, "Button2");
  EXPECT_EQ(f.ask().last(), master::kMsgEnterChart);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(c.chartStepRan());
  // The name typed in the grid was saved before the template was applied.
  EXPECT_EQ(names(), (Rows{"1|法人本部"}));
  EXPECT_FALSE(f.rows(R"(SELECT 1 FROM "data"."kamoku")").empty());

  // "科目編集" stays hidden until the caption-less label is double clicked.
  master::TBumonM again(f.session(), f.ask());
  DivisionDialog second(again);
  show(second);
  // A second dialog over the same session sees the accounts the template wrote, so the template
  // box is disabled.
  EXPECT_FALSE(second.templateBox()->isEnabled());  // the chart is there now
  EXPECT_FALSE(second.button(QStringLiteral("Button1"))->isVisible());
  // Button1 stays hidden until label2 is double-clicked.
  QTest::mouseDClick(second.label2(), Qt::LeftButton);
  EXPECT_TRUE(second.button(QStringLiteral("Button1"))->isVisible());
}

TEST_F(DivisionDialogTest, AccessCodesAreTypedMaskedAndTheSwitchIsStored) {
  divisions(2);
  // Enforcement is set off first, so choosing button 1 below can be seen to store it.
  f.session().accessCodesEnforced = 0;
  master::TBumonM3 c(f.session(), f.ask());
  AccessCodeDialog dialog(c);
  show(dialog);
  ui::DataGrid* grid = dialog.grid();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 2));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  // The code column's editor echoes as a password.
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
  QTest::keyClicks(editor, QStringLiteral("4321"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The grid shows a fixed mask after the code is entered.
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("*****"));
  // The name column edits in the clear.
  grid->setCurrentIndex(grid->model()->index(1, 1));
  QTest::keyClick(grid, Qt::Key_F2);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
  QTest::keyClick(editor, Qt::Key_Escape);
  testing::SaveScreenshot(dialog, QStringLiteral("tbumonm3"));

  // Button 1 of the group turns enforcement on. done(Accepted) writes PM8 = 1, the code in F2, and
  // the same values into the session.
  dialog.enforcementGroup()->button(1)->click();
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(f.rows(R"(SELECT "F2" FROM "data"."BUMON" WHERE "code" = 1)"), (Rows{"4321"}));
  EXPECT_EQ(f.rows(R"(SELECT "PM8" FROM "main"."HeadM")"), (Rows{"1"}));
  EXPECT_EQ(f.session().accessCodesEnforced, 1);
  EXPECT_EQ(f.session().accessCode[1], 4321);
}

}  // namespace
}  // namespace y5::app
