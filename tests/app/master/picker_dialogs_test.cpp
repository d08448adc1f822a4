/*
 * Tests the picker dialogs, which let a user choose by keyboard: accounts, fund serials,
 * sub-accounts, and the learning list that opens the account picker. It also tests the sub-account
 * editor and the display selection grid. SetUp seeds work.kamoku with header accounts (FlgA not 0)
 * and posting accounts (FlgA 0). In these tests Enter on a header moves down one row instead of
 * choosing. Typed digits gather in the digits label, and Enter jumps by them. The choice is read
 * back from the controller's result(), which stays empty after Escape. Tests that open a modal
 * picker through a function queue their key presses with a zero-delay timer, so the keys arrive
 * inside that picker's loop.
 */
#include "master/picker_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "master/display_select_dialog.h"
#include "master/learning_lists.h"
#include "master/sub_account_dialog.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class PickerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    struct Row {
      const char* code;
      const char* name;
      int flgA, flgB;
      // Empty braces leave a flag unset through store::flagValue, instead of storing a number.
      std::optional<int> flgD, flgG, flgJ;
    } rows[] = {
        {"11000", "流動資産", 3, 1, {}, {}, {}},
        {"11110", "現金", 0, 1, {}, 1, 1},
        {"11120", "普通預金", 0, 1, 1, 1, 1},
        {"19000", "仮払金", 0, 1, {}, 905, {}},
        {"51000", "介護保険事業収益", 3, 2, {}, {}, {}},
        {"51100", "施設介護料収益", 0, 2, {}, {}, 1},
        {"52000", "老人福祉事業収益", 2, 2, {}, {}, {}},
        {"52100", "措置費収益", 0, 2, {}, {}, {}},
        {"52200", "運営費収益", 0, 2, {}, {}, {}},
    };
    for (const Row& r : rows) {
      auto st = f.db().prepare(
          R"(INSERT INTO "work"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgD", "FlgG", "FlgJ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
      st.bind(1, r.code).bind(2, r.name).bind(3, r.flgA).bind(4, r.flgB);
      st.bind(5, store::flagValue(r.flgD))
          .bind(6, store::flagValue(r.flgG))
          .bind(7, store::flagValue(r.flgJ));
      st.run();
    }
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
  void show(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
  }
  // Reads column 0 of the current row, which is the code column in these pickers.
  QString currentCode(PickerDialog& d) {
    return d.grid()->model()->index(d.grid()->currentIndex().row(), 0).data().toString();
  }
  testing::SessionFixture f;
};

TEST_F(PickerDialogTest, DigitsAndEnterChooseWithoutTheMouse) {
  master::Tkamoku_SEL picker(f.session(), "11110");
  PickerDialog d(picker, QStringLiteral("科目選択"), {}, &picker);
  show(d);
  // The picker opens with the cursor on the code it was given.
  EXPECT_EQ(currentCode(d), QStringLiteral("11110"));
  QTest::keyClicks(d.grid(), QStringLiteral("52"));
  EXPECT_EQ(d.digitsLabel()->text(), QStringLiteral("コード： 52"));
  testing::SaveScreenshot(d, QStringLiteral("picker-account"));
  QTest::keyClick(d.grid(), Qt::Key_Return);  // jump
  // 52 jumps to 52000. It is a header, so the dialog is still open.
  EXPECT_EQ(currentCode(d), QStringLiteral("52000"));
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(d.grid(), Qt::Key_Return);  // a header: one row down
  // Enter on the header 52000 moves down to 52100.
  EXPECT_EQ(currentCode(d), QStringLiteral("52100"));
  QTest::keyClick(d.grid(), Qt::Key_Down);
  QTest::keyClick(d.grid(), Qt::Key_Up);
  QTest::keyClick(d.grid(), Qt::Key_Return);  // chosen
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_TRUE(picker.result());
  // Down then Up returns to 52100, and Enter chooses it.
  EXPECT_EQ(picker.result()->code, "52100");
}

TEST_F(PickerDialogTest, EscapeCancelsAndTheDisplayChoiceIsKept) {
  master::Tkamoku_SEL picker(f.session(), "11120");
  PickerDialog d(picker, QStringLiteral("科目選択"), {}, &picker);
  show(d);
  d.showSelectedButton()->click();
  // 'Selected only' shows 6 of the 9 seeded accounts, and the cursor stays on 11120.
  EXPECT_EQ(d.grid()->model()->rowCount(), 6);
  EXPECT_EQ(currentCode(d), QStringLiteral("11120"));
  testing::SaveScreenshot(d, QStringLiteral("picker-account-selected"));
  QTest::keyClick(d.grid(), Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(picker.result());
  // The display choice is saved even though the picker was cancelled.
  EXPECT_EQ(master::ReadPickerDisplay(f.session()), master::PickerDisplay::Selected);
}

TEST_F(PickerDialogTest, FundAndSubAccountPickers) {
  f.db().exec(R"(INSERT INTO "data"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC") VALUES
                 (100, '*****', '【事業活動による収支】', 9, 2, 1), (200, '51100', '　　施設介護料収入', 0, 2, 1),
                 (300, '52100', '　　措置費収入', 0, 2, 1), (1000, '#0020', '当期末支払資金残高', 7, 2, 0))");
  master::Tkamoku2_SEL funds(f.session(), 100);
  PickerDialog fd(funds, QStringLiteral("科目選択"),
                  QStringLiteral("資金収支の科目は連番順に並んでいます。　連番ジャンプ"), nullptr);
  show(fd);
  // Serial digits typed here are 250. After the jump, Enter chooses SNo 300.
  QTest::keyClicks(fd.grid(), QStringLiteral("250"));
  QTest::keyClick(fd.grid(), Qt::Key_Return);
  testing::SaveScreenshot(fd, QStringLiteral("picker-fund"));
  QTest::keyClick(fd.grid(), Qt::Key_Return);
  EXPECT_EQ(fd.result(), QDialog::Accepted);
  EXPECT_EQ(funds.result()->sno, 300);

  f.db().exec(R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES
                 ('11120', '001', 'Ａ銀行'), ('11120', '002', 'Ｂ信用金庫'), ('11120', '101', 'Ｃ銀行'))");
  master::Thojo_SEL2 subs(f.session(), "11120");
  PickerDialog sd(subs, QStringLiteral("補助科目選択"), {}, nullptr);
  show(sd);
  // 1 with Enter lands on sub-account 101, which Enter then chooses.
  QTest::keyClicks(sd.grid(), QStringLiteral("1"));
  QTest::keyClick(sd.grid(), Qt::Key_Return);
  testing::SaveScreenshot(sd, QStringLiteral("picker-sub-account"));
  QTest::keyClick(sd.grid(), Qt::Key_Return);
  EXPECT_EQ(subs.result()->code, "101");
}

// The ledgers' sub-account choice: every account's sub-accounts, the cursor on the account asked
// for, the account code in the first column and in the answer.
TEST_F(PickerDialogTest, SubAccountPickerOverEveryAccount) {
  f.db().exec(R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES
                 ('11120', '001', 'Ａ銀行'), ('11120', '002', 'Ｂ信用金庫'), ('52100', '001', '県'),
                 ('52100', '002', '市'))");
  // PickSubAccount runs its own modal loop, so the checks and key presses are queued to run inside
  // it.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<PickerDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    const QModelIndex at = d->grid()->currentIndex();
    // Rows are ordered 11120/001, 11120/002, 52100/001, so the first sub-account of 52100 is at
    // row 2.
    EXPECT_EQ(at.row(), 2);
    EXPECT_EQ(d->grid()->model()->index(at.row(), 0).data().toString(), QStringLiteral("52100"));
    EXPECT_EQ(d->grid()->model()->index(at.row(), 1).data().toString(), QStringLiteral("001"));
    testing::SaveScreenshot(*d, QStringLiteral("picker-sub-account-all"));
    QTest::keyClick(d->grid(), Qt::Key_Down);
    QTest::keyClick(d->grid(), Qt::Key_Return);
  });
  // Down to 52100/002, then Enter, returns that account code, sub code and name.
  auto picked = PickSubAccount(nullptr, f.session(), "52100", {}, true, master::SubAccountScope::AllAccounts);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->accountCode, "52100");
  EXPECT_EQ(picked->code, "002");
  EXPECT_EQ(picked->name, "市");
}

TEST_F(PickerDialogTest, LearningListDigitsOpenTheAccountPicker) {
  // Learned as debit accounts in this order: 52200, then 51100, then 11110.
  for (const char* code : {"52200", "51100", "11110"}) master::LearnDebitAccount(f.session(), code);
  master::LearningList list(f.session(), f.ask());
  LearningListDialog d(list, f.session());
  show(d);
  testing::SaveScreenshot(d, QStringLiteral("learning-list"));
  // The picker opens modally on "52"; Enter moves off the header, Enter chooses.
  QTimer::singleShot(0, [] {
    QWidget* picker = QApplication::activeModalWidget();
    ASSERT_TRUE(picker);
    QWidget* grid = picker->focusWidget();
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return);
  });
  // 52 opens the account picker. Once it closes on 52100, the list dialog closes Accepted with
  // that code.
  QTest::keyClicks(d.grid(), QStringLiteral("52"));
  QTest::keyClick(d.grid(), Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_TRUE(list.result());
  EXPECT_EQ(list.result()->code, "52100");

  master::LearningList again(f.session(), f.ask());
  LearningListDialog d2(again, f.session());
  show(d2);
  QTest::keyClick(d2.grid(), Qt::Key_Down);
  // Down from the first entry and Enter choose 51100, the second one learned.
  QTest::keyClick(d2.grid(), Qt::Key_Return);
  EXPECT_EQ(again.result()->code, "51100");
}

TEST_F(PickerDialogTest, SubAccountAndDisplaySelectionScreens) {
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム', "F1" = 1 WHERE "code" = 2)");
  f.db().exec(
      R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgH", "B01") VALUES
                 ('11000', '流動資産', 3, 1, 0, NULL, NULL, NULL), ('11120', '普通預金', 0, 1, 0, 1, NULL, 1),
                 ('21100', '設備資金借入金', 0, 1, 1, 1, 210, 1), ('51100', '施設介護料収益', 0, 2, 1, NULL, NULL, 1))");
  f.db().exec(
      R"(INSERT INTO "data"."hojokamoku" VALUES ('21100', '101', '福祉医療機構'), ('21100', '201', 'Ａ銀行'))");

  master::THojokamoku sub(f.session(), f.ask(), f.session().store(), "21100");
  SubAccountDialog sd(sub);
  show(sd);
  sd.grid()->setFocus();
  sd.grid()->setCurrentIndex(sd.grid()->model()->index(1, master::THojokamoku::kCodeColumn));
  // Down on the last of the two sub-accounts of 21100 appends a third, empty row and moves onto
  // it.
  QTest::keyClick(sd.grid(), Qt::Key_Down);  // on the last row: a new row
  EXPECT_EQ(sub.grid().rowCount(), 3);
  EXPECT_EQ(sd.grid()->currentIndex().row(), 2);
  testing::SaveScreenshot(sd, QStringLiteral("sub-accounts"));

  master::Tkamoku_View view(f.session(), f.ask());
  DisplaySelectDialog vd(view);
  show(vd);
  testing::SaveScreenshot(vd, QStringLiteral("display-selection"));
  // Row 3 is 51100, the fourth seeded kamoku account.
  const QModelIndex cell = vd.grid()->model()->index(3, master::Tkamoku_View::kFirstMarkColumn + 2);
  vd.grid()->setCurrentIndex(cell);
  // Double-clicking the mark cell writes 1 into 51100's B02, which started empty. No editor opens.
  emit vd.grid()->doubleClicked(cell);
  EXPECT_EQ(f.rows(R"(SELECT "B02" FROM "data"."kamoku" WHERE "code" = '51100')"),
            std::vector<std::string>{"1"});
  EXPECT_FALSE(vd.grid()->editing());
}

}  // namespace
}  // namespace y5::app
