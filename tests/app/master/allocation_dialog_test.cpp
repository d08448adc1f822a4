/*
 * Exercises the ratio allocation dialog through its grid, with a session seeded in SetUp. SetUp
 * names divisions 1 to 4 and gives division 4 a different F1 value. It then adds heading and
 * posting accounts, builds the controller and the dialog over it, and puts keyboard focus on the
 * grid. Each test types through the helpers, then checks cell text, the message last recorded by
 * the fixture's ask object, or rows read back from the database. The QtAsk override is installed
 * in SetUp and removed in TearDown, so every question the dialog asks goes to the fixture's
 * recorder.
 */
#include "master/allocation_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "master/picker_messages.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Division k's ratio sits in column kA01 + k - 1, so kA01 + 3 is division 4 and kA01 + 19 is
// division 20.
constexpr int kA01 = master::Tanbunsette::kFirstRatioColumn;

class AllocationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    // Names are indexed by d - 1. F1 is 2 only for division 4, and the read-only test below relies
    // on that.
    const char* names[] = {"法人本部", "特別養護老人ホーム", "デイサービス", "施設小計"};
    for (int d = 1; d <= 4; ++d) {
      f.db()
          .prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F1" = ?3 WHERE "code" = ?1)")
          .bind(1, d)
          .bind(2, names[d - 1])
          .bind(3, d == 4 ? 2 : 1)
          .run();
    }
    // The accounts whose third argument is 0 are exactly the ones the auto-set query later finds
    // with FlgA = 0. The braces give starting ratios per division: 51100 starts at 60/40.
    f.addAccount("50000", "【サービス活動増減の部】", 9, 2, 1);
    f.addAccount("51000", "介護保険事業収益", 2, 2, 1);
    f.addAccount("51100", "施設介護料収益", 0, 2, 1, {60, 40});
    f.addAccount("51200", "居宅介護料収益", 0, 2, 1);
    f.addAccount("61100", "職員給料", 0, 2, 0, {50, 30, 20});
    f.addAccount("61200", "職員賞与", 0, 2, 0);
    // The controller is built only after the data is seeded, so its grid reads the rows above.
    controller = std::make_unique<master::Tanbunsette>(f.session(), f.ask());
    dialog = std::make_unique<AllocationDialog>(*controller);
    dialog->show();
    // Activation and focus are needed so that QTest key clicks reach the grid.
    QApplication::setActiveWindow(dialog.get());
    dialog->grid()->setFocus();
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
  // Dereferences the search result without a check, so the code must exist in the grid.
  int row(const char* code) { return *controller->grid().find("code", code, 0, false); }
  void at(int r, int c) { dialog->grid()->setCurrentIndex(dialog->grid()->model()->index(r, c)); }
  // Types into the current cell: the first key opens its edit box unless Enter left one open.
  void type(const QString& text) {
    QString rest = text;
    // When Enter has already opened the next cell's editor, all of the text goes into that editor.
    // Otherwise the first key opens the editor, and the rest is typed into it.
    if (!dialog->grid()->editing()) {
      QTest::keyClicks(dialog->grid(), text.left(1));
      rest = text.mid(1);
    }
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, rest);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the queued move after Enter happen before the caller checks the current cell.
    QApplication::processEvents();
  }
  QString cell(int r, int c) { return dialog->grid()->model()->index(r, c).data().toString(); }

  testing::SessionFixture f;
  // Declared before dialog, so the dialog, which holds a reference to the controller, is destroyed
  // first.
  std::unique_ptr<master::Tanbunsette> controller;
  std::unique_ptr<AllocationDialog> dialog;
};

TEST_F(AllocationDialogTest, EveryHeadingIsReadable) {
  ui::DataGrid* g = dialog->grid();
  QFont bold = g->horizontalHeader()->font();
  bold.setBold(true);  // the current column's heading is drawn bold
  const QFontMetrics metrics(bold);
  for (int c = 0; c < g->model()->columnCount(); ++c) {
    const QString heading = g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The width is measured in the bold font because the current column's heading grows when it is
    // drawn bold.
    EXPECT_GE(g->columnWidth(c), metrics.horizontalAdvance(heading)) << heading.toStdString();
  }
  testing::SaveScreenshot(*dialog, QStringLiteral("allocation-headings"));
}

TEST_F(AllocationDialogTest, TypingRatiosKeepsTheSumAndEnterRunsAlong) {
  testing::SaveScreenshot(*dialog, QStringLiteral("allocation"));
  const int r = row("51200");
  at(r, kA01);
  EXPECT_EQ(dialog->divisionBox()->text(), QStringLiteral("法人本部"));
  // Division 1 gets 70. Enter then moves right to division 2, and the division box follows the
  // current column.
  type(QStringLiteral("70"));
  EXPECT_EQ(dialog->grid()->currentIndex().column(), kA01 + 1);
  EXPECT_EQ(dialog->divisionBox()->text(), QStringLiteral("特別養護老人ホーム"));
  type(QStringLiteral("30"));
  // 70 + 30 is shown as 100 in the sum column.
  EXPECT_EQ(cell(r, master::Tanbunsette::kSumColumn), QStringLiteral("100"));

  type(QStringLiteral("150"));  // refused: the cell keeps its value
  // 150 is outside the allowed range, so kMsgRatioRange is recorded and division 3 stays empty.
  EXPECT_EQ(f.ask().last(), master::kMsgRatioRange);
  EXPECT_EQ(cell(r, kA01 + 2), QString());

  // A typed key on a heading row only moves down.
  at(row("51000"), kA01);
  // 51000 is a heading row, so the key moves the cursor to 51100 and no editor opens.
  QTest::keyClicks(dialog->grid(), QStringLiteral("5"));
  EXPECT_EQ(dialog->grid()->currentIndex().row(), row("51100"));
  EXPECT_FALSE(dialog->grid()->editing());
  testing::SaveScreenshot(*dialog, QStringLiteral("allocation-typed"));
}

TEST_F(AllocationDialogTest, CloseIsRefusedUntilEveryPostingAccountTotals0Or100) {
  at(row("61200"), kA01);
  // Enter moved on to division 2, so these fill divisions 1 and 2 with 50 and 30, a total of 80.
  type(QStringLiteral("50"));
  type(QStringLiteral("30"));
  // Clearing the record makes last() report only what the close produces.
  f.ask().shown.clear();
  dialog->button(QStringLiteral("閉じる"))->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(f.ask().last(), master::kMsgTotalNot100);
  // A refused close puts the cursor on the account whose total is wrong.
  EXPECT_EQ(dialog->grid()->currentIndex().row(), row("61200"));

  at(row("61200"), kA01 + 2);
  type(QStringLiteral("20"));
  dialog->button(QStringLiteral("閉じる"))->click();
  EXPECT_FALSE(dialog->isVisible());
  // 50 + 30 + 20 = 100 lets the dialog close. The stored A00 holds the total beside the three
  // ratios.
  EXPECT_EQ(f.rows(R"(SELECT "A00", "A01", "A02", "A03" FROM "data"."kamoku" WHERE "code" = '61200')"),
            std::vector<std::string>{"100|50|30|20"});
}

TEST_F(AllocationDialogTest, GreyColumnsOpenWithTheLabelAndAutoSetAsks) {
  const int r = row("61200");
  EXPECT_TRUE(controller->grid().readOnly(r, kA01 + 3));   // division 4 is a subtotal row
  EXPECT_TRUE(controller->grid().readOnly(r, kA01 + 19));  // division 20 has no class
  // Double-clicking the label unlocks the columns that were grey for both reasons.
  QTest::mouseDClick(dialog->unlockLabel(), Qt::LeftButton);
  EXPECT_FALSE(controller->grid().readOnly(r, kA01 + 3));
  EXPECT_FALSE(controller->grid().readOnly(r, kA01 + 19));

  at(row("51100"), kA01);
  f.ask().answers = {Answer::Yes};
  // Answered Yes, auto-set copies the current row's 60/40 to every posting account. 61100's third
  // ratio of 20 is cleared, so its total is still 100.
  dialog->button(QString::fromUtf8(master::kAllocationAutoSet))->click();
  EXPECT_EQ(
      f.rows(R"(SELECT "code", "A00", "A01", "A02" FROM "data"."kamoku" WHERE "FlgA" = 0 ORDER BY "code")"),
      (std::vector<std::string>{"51100|100|60|40", "51200|100|60|40", "61100|100|60|40", "61200|100|60|40"}));
  EXPECT_EQ(cell(row("61100"), kA01 + 2), QString());
}

}  // namespace
}  // namespace y5::app
