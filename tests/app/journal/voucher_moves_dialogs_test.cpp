/*
 * Tests the code-change, division-move and voucher-load dialogs against a journal fixture. Each
 * test adds its own lines and answers confirmations through f.ask().answers. It then reads the
 * denpyou1 rows back through lines() to see what each run changed. SetUp only routes QtAsk prompts
 * to the fixture, and TearDown removes that routing.
 */
#include "journal/voucher_moves_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/voucher_moves.h"
#include "master/table_grid.h"
#include "store/settings_row.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;

class VoucherMovesDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::QtAsk::setOverride(&f.ask()); }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  std::vector<std::string> lines(const std::string& fields) {
    // fields is pasted into the SQL as given; ordering by SNo then Sub_No keeps multi-line
    // vouchers in a fixed order.
    return f.rows("SELECT " + fields + R"( FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
  // Types a value into a grid cell as the cell's edit box hands it over.
  void type(ui::DataGrid* grid, int row, int column, const char* value) {
    // Writes through the model's setData as the cell editor would, without an editor widget; the
    // ASSERT fails if the model refuses the value.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), QString::fromUtf8(value)));
  }

  JournalFixture f;
};

TEST_F(VoucherMovesDialogsTest, TheCodeChangeStartsWithAnEmptyMapAndSwapsWithinTheChosenDivision) {
  // The same line is added in division 1 (10001) and division 2 (20001), so a run limited to
  // division 2 can be told apart.
  f.addLine(10001, 1, "2025-04-01", "51100", "51200", 100, 100, 1);
  f.addLine(20001, 1, "2025-04-01", "51100", "51200", 100, 100, 2);
  journal::ResetCodeMap(f.session());
  // A leftover row in work.Conv$$ shows that opening the dialog clears the previous map.
  f.db().exec(R"(INSERT INTO "work"."Conv$$" VALUES ('11100', '11200'))");

  CodeChangeDialog dialog(f.session(), f.ask());
  dialog.show();
  EXPECT_EQ(dialog.map().rowCount(), 0);  // the map of the last opening is gone
  // In the dialog's default state the division, start date and account are all disabled.
  EXPECT_FALSE(dialog.division()->isEnabled());
  EXPECT_FALSE(dialog.fromDate()->isEnabled());
  EXPECT_FALSE(dialog.account()->isEnabled());

  // insertRow and postAll return an empty result on success.
  ASSERT_TRUE(dialog.map().insertRow(0).empty());
  type(dialog.grid(), 0, 0, "51100");
  type(dialog.grid(), 0, 1, "51200");
  ASSERT_TRUE(dialog.map().postAll().empty());
  ASSERT_TRUE(dialog.map().insertRow(1).empty());
  type(dialog.grid(), 1, 0, "51200");
  type(dialog.grid(), 1, 1, "51100");  // left unposted: the run takes it
  dialog.allDivisions()->click();
  EXPECT_TRUE(dialog.division()->isEnabled());
  // With division 2 chosen, only voucher 20001 is in scope, hence "1 voucher, 1 line" in the
  // prompt.
  dialog.division()->setDivision(2);
  testing::SaveScreenshot(dialog, QStringLiteral("code-change"));

  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_EQ(f.ask().shown.back(), "yesNoCancel: 科目コードの変更を行います。\r\n（対象：伝票1件、仕訳1行）");
  // The map 51100→51200 and 51200→51100 swaps both sides of 20001's line; 10001 in division 1 is
  // untouched.
  EXPECT_EQ(lines(R"("SNo", "Lcode", "Rcode")"),
            (std::vector<std::string>{"10001|51100|51200", "20001|51200|51100"}));
  EXPECT_TRUE(dialog.isVisible());  // stays open for the next map
}

TEST_F(VoucherMovesDialogsTest, TheSubCodeKindNeedsAnAccount) {
  CodeChangeDialog dialog(f.session(), f.ask());
  dialog.show();
  // Choosing the sub-code kind enables the account field; running with it empty is refused with a
  // message.
  dialog.subCodeKind()->click();
  EXPECT_TRUE(dialog.account()->isEnabled());
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_EQ(f.ask().last(), "勘定科目が指定されていません。");
}

TEST_F(VoucherMovesDialogsTest, TheDivisionChangeReportsAChangeForTheRenumbering) {
  f.addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  f.addLine(10002, 1, "2025-04-02", "51100", "11100", 100, 100, 1);
  // The last argument matches the session's numbering mode, as the mode-0 test pairs them.
  DivisionMoveDialog dialog(f.session(), f.ask(), 1);
  QSignalSpy spy(&dialog, &DivisionMoveDialog::divisionsChanged);
  dialog.show();
  EXPECT_FALSE(dialog.source()->isVisible());  // per-division numbering: no source division
  // The target still shows its placeholder, so the first run is refused as incomplete and reports
  // no change.
  EXPECT_EQ(dialog.target()->currentText(), QStringLiteral("クリックして選択"));

  f.ask().answers = {Answer::Yes};
  dialog.firstNumber()->setText(QStringLiteral("10002"));
  dialog.lastNumber()->setText(QStringLiteral("10002"));
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_EQ(f.ask().last(), "設定項目が不備ですので、中断します。");
  EXPECT_FALSE(dialog.changed());

  // With division 3 as target, only voucher 10002 in the range 10002–10002 moves, and
  // divisionsChanged fires once.
  dialog.target()->setDivision(3);
  testing::SaveScreenshot(dialog, QStringLiteral("division-change"));
  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.changed());
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(lines(R"("SNo", "FlgT")"), (std::vector<std::string>{"10001|1", "10002|3"}));
}

TEST_F(VoucherMovesDialogsTest, TheDivisionChangeAsksForTheSourceInTheCorporationWideNumbering) {
  f.session().numberingMode = 0;
  DivisionMoveDialog dialog(f.session(), f.ask(), 0);
  dialog.show();
  EXPECT_TRUE(dialog.source()->isVisible());
  testing::SaveScreenshot(dialog, QStringLiteral("division-change-mode0"));
}

TEST_F(VoucherMovesDialogsTest, TheVoucherLoadKeepsItsFolderAndPeriodAndClosesAfterALoad) {
  // A separate session serves as the source data folder, with one April line and one May line.
  y5::testing::SessionFixture source;
  source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')");
  source.addLine(10009, 1, "2025-04-03", "51200", "11100", 30, 30, 1);
  source.addLine(10010, 1, "2025-05-03", "51200", "11100", 30, 30, 1);
  // Stored settings that the dialog must show on opening before the folder is replaced with the
  // source's.
  journal::StoreVoucherLoadSettings(f.session(),
                                    {"elsewhere/", Date::fromYmd(2025, 4, 1), Date::fromYmd(2025, 4, 30)});

  VoucherLoadDialog dialog(f.session(), f.ask());
  dialog.show();
  EXPECT_EQ(dialog.folder()->text(), QStringLiteral("elsewhere/"));
  EXPECT_EQ(dialog.fromDate()->date(), Date::fromYmd(2025, 4, 1));
  EXPECT_EQ(dialog.toDate()->date(), Date::fromYmd(2025, 4, 30));
  dialog.folder()->setText(QString::fromStdString(source.session().dataFolder.string()));
  testing::SaveScreenshot(dialog, QStringLiteral("voucher-load"));

  f.ask().answers = {Answer::Yes};
  QTest::mouseClick(dialog.runButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // Only the April line falls in the period; it arrives in the empty target as voucher 10001.
  EXPECT_EQ(lines(R"("SNo", "hizuke", "FlgT")"), (std::vector<std::string>{"10001|2025-04-03|1"}));
  auto row = store::SettingsRow::Load(f.db(), 220);
  // After the run the settings row holds the folder actually used and the period end.
  EXPECT_EQ(row.text("S1", ""), source.session().dataFolder.string());
  EXPECT_EQ(row.text("D2", ""), "2025-04-30");
}

}  // namespace
}  // namespace y5::app
