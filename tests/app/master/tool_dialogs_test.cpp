/*
 * Drives three master-maintenance dialogs on a session fixture: the account renumber dialog, the
 * index label dialog and the division sub-account dialog. Each test builds a controller on the
 * fixture's session and ask object, shows the dialog, works its widgets, then checks the dialog's
 * state or the rows left in the database. The fixture's ask object is installed as the QtAsk
 * override in SetUp and removed in TearDown, so prompts from one test never reach the next.
 */
#include "master/tool_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "master/sub_account_dialog.h"
#include "print/pdf_file.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class ToolDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::QtAsk::setOverride(&f.ask()); }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
  QPushButton* buttonNamed(QWidget& w, const QString& caption) {
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
      if (b->text() == caption) return b;
    }
    return nullptr;
  }
  testing::SessionFixture f;
};

TEST_F(ToolDialogTest, RenumberFromTheThreeBoxes) {
  f.addAccount("51100", "施設介護料収益", 0, 2, 1);
  f.addAccount("51200", "居宅介護料収益", 0, 2, 1);
  f.addLine(1, 1, "2025-04-01", "11110", "51200", 100, 100, 1);
  master::Tkamoku_Renumber controller(f.session(), f.ask(), f.session().store());
  RenumberDialog d(controller);
  d.show();
  // The three boxes are filled by simulated typing rather than setText, so any key handling in the
  // boxes runs as it would for a user.
  QTest::keyClicks(d.box(0), QStringLiteral("51100"));
  QTest::keyClicks(d.box(1), QStringLiteral("51200"));
  QTest::keyClicks(d.box(2), QStringLiteral("51500"));
  testing::SaveScreenshot(d, QStringLiteral("renumber"));
  // Queues a Yes for the confirmation the execute button asks before renumbering.
  f.ask().answers = {Answer::Yes};
  buttonNamed(d, QStringLiteral("実　行"))->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The one posted line was credited to 51200, and after the run its Rcode is expected to read
  // 51510.
  EXPECT_EQ(f.rows(R"(SELECT "Rcode" FROM "data"."denpyou1")"), std::vector<std::string>{"51510"});
}

TEST_F(ToolDialogTest, IndexLabelBoxesAndSheet) {
  // Thirty accounts, codes 61000 to 61029, are written straight into the work table so the label
  // sheet has more than the fixture's accounts to lay out.
  for (int i = 0; i < 30; ++i) {
    f.db()
        .prepare(
            R"(INSERT INTO "work"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC") VALUES (?1, ?2, 0, 2, 0))")
        .bind(1, std::to_string(61000 + i))
        .bind(2, "　　支出科目" + std::to_string(i + 1))
        .run();
  }
  // Built with true, the dialog must show neither the 資産科目 nor the 負債科目 checkbox; only visible
  // boxes are counted, because hidden ones still appear among the children.
  master::TIndex funds(f.session(), f.ask(), true);
  IndexLabelDialog fd(funds);
  fd.show();
  int visibleClasses = 0;
  for (QCheckBox* b : fd.findChildren<QCheckBox*>()) {
    if (b->isVisible() &&
        (b->text() == QStringLiteral("資産科目") || b->text() == QStringLiteral("負債科目"))) {
      ++visibleClasses;
    }
  }
  EXPECT_EQ(visibleClasses, 0);

  master::TIndex accounts(f.session(), f.ask(), false);
  IndexLabelDialog d(accounts);
  d.show();
  testing::SaveScreenshot(d, QStringLiteral("index-labels"));
  master::IndexOptions o = d.options();
  EXPECT_TRUE(o.level0);  // posting accounts ticked at the start
  EXPECT_FALSE(o.level3 || o.assets || o.usedOnly);
  // The dialog's options are copied back into the controller by hand, since print reads the
  // controller's options.
  accounts.options = o;
  auto pages = accounts.print();
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->pages().size(), 1u);
  // The PDF is written only when Y5_SCREENSHOT_DIR is set, so a plain run leaves no files behind.
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR")) {
    print::WritePdf(*pages, std::filesystem::path(dir) / "index-labels.pdf");
  }
}

TEST_F(ToolDialogTest, DivisionNamesScreenRefusesASubtotalDivision) {
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '施設小計', "F1" = 2 WHERE "code" = 2)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム', "F1" = 1 WHERE "code" = 3)");
  // rowKind marks division 2 as a subtotal row for the session, matching F1 = 2 in the table.
  f.session().rowKind[2] = 2;
  f.db().exec(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名") VALUES
                 (1, '11120', '001', 'Ａ銀行'), (1, '11120', '002', 'Ｂ信用金庫'), (3, '11120', '001', 'Ａ銀行特養口'))");
  master::Tkamoku_hojo controller(f.session(), f.ask(), "11120");
  DivisionSubAccountDialog d(controller, f.session());
  d.show();
  testing::SaveScreenshot(d, QStringLiteral("division-sub-accounts"));
  ui::DivisionSelector* box = d.divisions();
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act like a
  // user's choice; the subtotal division is refused and the box falls back to division 1.
  box->setCurrentIndex(box->findData(2));
  emit box->activated(box->findData(2));
  EXPECT_EQ(box->division(), 1);
  // Choosing division 3 makes it the session's current division, and the grid then lists only its
  // one sub-account, with the name in column 1.
  emit box->activated(box->findData(3));
  EXPECT_EQ(f.session().currentDivision, 3);
  EXPECT_EQ(d.grid()->model()->rowCount(), 1);
  EXPECT_EQ(d.grid()->model()->index(0, 1).data().toString(), QStringLiteral("Ａ銀行特養口"));
}

}  // namespace
}  // namespace y5::app
