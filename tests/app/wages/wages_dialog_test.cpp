/*
 * Drives the wages dialog against a seeded session database and a hours file, then checks both the
 * figures on screen and the rows stored in "data"."CKojin". The fixture puts a division name, a
 * period header and one income row into the database, sets the current division to 4, and writes a
 * two-person hours CSV in CP932. The first test reaches the dialog through the trial balance's
 * hidden label and handles the modal window from a zero-delay timer. The second builds the wages
 * screen directly on the consolidated total.
 */
#include "wages/wages_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/preview_dialog.h"
#include "text/cp932.h"
#include "totals/trial_balance.h"
#include "totals/trial_balance_dialog.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class WagesDialogTest : public ::testing::Test {
 protected:
  WagesDialogTest() {
    // Messages the dialog shows go to the scripted ask, so tests read them with last() instead of
    // blocking on a box.
    ui::QtAsk::setOverride(&f.ask());
    // Division 4's name is what the ledger grid's 部門名 column is expected to show.
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '就労支援事業所' WHERE "code" = 4)");
    f.db().exec(R"(INSERT INTO "work"."Head" ("法人名", "自期日", "至期日")
                   VALUES ('社会福祉法人　みどり会', '2025-04-01', '2025-04-30'))");
    // The 残高合計 of 1,000,000 is the income the dialog shows as syunyu and, on the total, as sagaku.
    f.db().exec(R"(INSERT INTO "work"."kamoku2" ("SNo", "科目名", "FlgA", "FlgH", "借方", "貸方", "残高合計")
                   VALUES (10, '就労支援事業収入', 0, 1, 0, 1000000, 1000000))");
    f.session().currentDivision = 4;
    hours = f.dir().path() / "hours.csv";
    // Binary mode keeps the written \r\n line ends unchanged.
    std::ofstream out(hours, std::ios::binary);
    out << "ID,name,bumon,bumon2,kainiti,kinniti,jikan\r\n";
    // Only the names need CP932 bytes; the header line is plain ASCII. The hours 100.5 + 1133.5
    // give the 1,234 total checked later.
    for (const char* l : {"1,青木　一郎,4,4,20,18,100.5", "2,井上　花子,4,4,20,18,1133.5"})
      out << text::toCp932(l) << "\r\n";
  }
  ~WagesDialogTest() override { ui::QtAsk::setOverride(nullptr); }

  static int column(ui::DataGrid* g, const char* caption) {
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (g->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption)) return c;
    }
    // Returning column 0 after the failure keeps callers on a valid index.
    ADD_FAILURE() << "no column " << caption;
    return 0;
  }
  // Types into the current cell as the user does: the text, then Enter.
  static void type(ui::DataGrid* g, const QString& text) {
    // F2 opens the cell's edit box, which then has focus; selecting all makes the inserted text
    // replace the cell.
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  static std::string cell(ui::DataGrid* g, int row, int column) {
    return g->model()->index(row, column).data().toString().toStdString();
  }

  testing::SessionFixture f;
  std::filesystem::path hours;
};

// The trial balance's hidden "賃金管理" revealed and opened: the hours imported, allowances typed
// with Enter moving on, the wages computed and the prints shown.
TEST_F(WagesDialogTest, RevealedFromTheTrialBalanceImportTypeAndCalculate) {
  totals::TrialBalance tb(f.session());
  tb.open();
  TrialBalanceDialog tbd(f.session(), tb);
  tbd.show();
  // The double click on the label is what enables the Wages button.
  QTest::mouseDClick(tbd.wagesLabel(), Qt::LeftButton);
  ASSERT_TRUE(tbd.button(totals::TrialButton::Wages)->isEnabled());

  bool seen = false;
  // The click on the Wages button at the end runs the dialog modally, so this zero-delay callback
  // runs inside its event loop; seen proves it ran.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<WagesDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    seen = true;
    QApplication::setActiveWindow(d);
    EXPECT_EQ(d->objectName().toStdString(), "TKintai");
    EXPECT_EQ(d->windowTitle().toStdString(), "勤　　怠　　管　　理");
    EXPECT_EQ(d->divisionBox()->text().toStdString(), "4");
    EXPECT_TRUE(d->divisionBox()->isReadOnly());
    d->chooseHoursFile = [this] { return std::optional<std::filesystem::path>(hours); };
    d->button("hours")->click();
    // Each row's wage is the rounded unit price times hours: row 0 is 815 × 100.5 = 81,907.5, cut
    // to 81,907.
    EXPECT_EQ(d->figure("syunyu")->text().toStdString(), "1,000,000");
    EXPECT_EQ(d->figure("jikan")->text().toStdString(), "1,234");

    d->tabs()->setCurrentIndex(1);
    ui::DataGrid* g = d->grid(1);
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(cell(g, 0, column(g, "部門名")), "就労支援事業所");
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, column(g, "手当")));
    type(g, QStringLiteral("3000"));
    EXPECT_EQ(g->currentIndex().column(), column(g, "積立金"));  // Enter moves across to the next input
    type(g, QStringLiteral("1000"));
    EXPECT_EQ(g->currentIndex().column(), column(g, "その他控除"));
    type(g, QStringLiteral("0"));
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), column(g, "手当"));

    d->adjustmentBox()->setFocus();
    QTest::keyClicks(d->adjustmentBox(), QStringLiteral("5"));
    d->button("calculate")->click();
    // 1,000,000 / 1,234 = 810.3728; the unit price drops the fraction to 810 and the typed
    // adjustment of 5 makes 815.
    EXPECT_EQ(d->figure("tanka0")->text().toStdString(), "810.3728");
    EXPECT_EQ(d->figure("tanka")->text().toStdString(), "810");
    EXPECT_EQ(d->figure("tanka2")->text().toStdString(), "815");
    EXPECT_EQ(cell(g, 0, column(g, "賃金(円未満切捨)")), "81,907");
    // 81,907 + 3,000 allowance − 1,000 saving − 0 other gives 83,907.
    EXPECT_EQ(cell(g, 0, column(g, "差引支払額")), "83,907");
    testing::SaveScreenshot(*d, QStringLiteral("wages-ledger"));
    d->tabs()->setCurrentIndex(0);
    testing::SaveScreenshot(*d, QStringLiteral("wages-income"));

    std::string dump;
    // The override captures the pages as text instead of opening a preview; dump holds the last
    // print.
    print::SetPreviewOverride([&](const report::DisplayList& pages) { dump = report::Dump(pages); });
    d->button("list")->click();
    EXPECT_NE(dump.find("賃　金　一　覧　表"), std::string::npos);
    d->tabs()->setCurrentIndex(2);
    testing::SaveScreenshot(*d, QStringLiteral("wages-bonus"));
    // The bonus tab is current here, so statements prints the bonus form; on tab 1 it prints the
    // wage statement.
    d->button("statements")->click();
    EXPECT_NE(dump.find("賞与明細票"), std::string::npos);
    d->tabs()->setCurrentIndex(1);
    d->button("statements")->click();
    EXPECT_NE(dump.find("賃　金　明　細　書"), std::string::npos);
    print::SetPreviewOverride({});
    d->accept();
  });
  tbd.button(totals::TrialButton::Wages)->click();
  EXPECT_TRUE(seen);
  // The stored rows are read after the dialog has closed; row 2 had no allowances typed, so those
  // fields are empty and its total equals its wage, 1,133.5 × 815 = 923,802.5 cut down.
  EXPECT_EQ(
      f.rows(R"(SELECT "ID", "teate", "tumikin", "chingin", "goukei" FROM "data"."CKojin" ORDER BY "ID")"),
      (std::vector<std::string>{"1|3000|1000|81907|83907", "2|||923802|923802"}));
}

// On the consolidated total the division is typed; the enter-key choice turns Enter downward.
TEST_F(WagesDialogTest, TheTotalTypesItsDivisionAndEnterGoesDown) {
  // Division 0 is the consolidated total, where the division box is editable and must be filled
  // before income can be read.
  f.session().currentDivision = 0;
  wages::WagesScreen controller(f.session(), f.ask());
  controller.open();
  WagesDialog d(controller, f.ask());
  d.show();
  EXPECT_FALSE(d.divisionBox()->isReadOnly());
  d.button("income")->click();
  EXPECT_EQ(f.ask().last(), "部門を入力してください。");
  QTest::keyClicks(d.divisionBox(), QStringLiteral("4"));
  d.button("income")->click();
  EXPECT_EQ(d.figure("sagaku")->text().toStdString(), "1,000,000");
  d.chooseHoursFile = [this] { return std::optional<std::filesystem::path>(hours); };
  d.button("hours")->click();
  // Option 1 of the enter-key group turns Enter downward, so after one cell the cursor is on row 1
  // in the same column.
  d.enterKeyGroup()->button(1)->click();
  d.tabs()->setCurrentIndex(1);
  ui::DataGrid* g = d.grid(1);
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, column(g, "手当")));
  type(g, QStringLiteral("500"));
  EXPECT_EQ(g->currentIndex().row(), 1);
  EXPECT_EQ(g->currentIndex().column(), column(g, "手当"));
  d.accept();
  EXPECT_EQ(f.rows(R"(SELECT "teate" FROM "data"."CKojin" ORDER BY "ID")"),
            (std::vector<std::string>{"500", ""}));
}

}  // namespace
}  // namespace y5::app
