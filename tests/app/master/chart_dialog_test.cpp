#include "master/chart_dialog.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "engine/master/chart_fixture.h"
#include "fixtures/screenshots.h"
#include "fixtures/template_chart.h"
#include "master/messages.h"
#include "print/pdf_file.h"
#include "shell/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using Rows = std::vector<std::string>;

class ChartDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    f.session().corporationName = "社会福祉法人　みどり会";
    f.addAccount("10000", "資産の部", 9, 1, 0);
    f.addAccount("11000", "流動資産", 3, 1, 0);
    f.addAccount("11100", "　現金預金", 0, 1, 0);
    f.addAccount("11200", "　事業未収金", 0, 1, 0);
    f.addAccount("21100", "　短期運営資金借入金", 0, 1, 1);
    f.addAccount("51000", "人件費", 2, 2, 0);
    f.addAccount("51100", "　職員給料", 0, 2, 0);
    f.addAccount("51200", "　非常勤職員給与", 0, 2, 0);
    f.addAccount("71000", "介護保険事業収益", 0, 2, 1);
    f.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1 WHERE "code" IN ('11200', '21100'))");
    f.set(R"(UPDATE "data"."kamoku" SET "FlgH" = 210 WHERE "code" = '21100')");
    f.set(R"(UPDATE "data"."kamoku" SET "FlgF" = 1 WHERE "code" LIKE '5%')");
    f.addFund(100, "71000", "　　介護保険事業収入", 0, 1);
    f.addFund(200, "51000", "　人件費支出", 2, 0);
    f.addFund(300, "51100", "　　職員給料支出", 0, 0);
    f.addFund(400, "51200", "　　非常勤職員給与支出", 0, 0);
    f.addFund(500, "51100", "　　職員給料支出（再掲）", 0, 0);
    f.addSub("11200", "010", "国民健康保険団体連合会");
    f.addSub("21100", "010", "福祉医療機構");
    f.nameDivision(1, "法人本部");
    f.nameDivision(2, "特別養護老人ホーム");
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  // Types into the current cell of a grid (opening its edit box as F2 does) and presses Enter.
  static void type(ui::DataGrid* grid, const QString& text) {
    if (!grid->editing()) QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->insert(text);  // as typed (the box's validator applies); QTest types ASCII only
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the move after Enter
    QApplication::processEvents();  // a refused row's message and return
  }
  static void show(QDialog& dialog) {
    dialog.resize(1100, 700);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
  }

  master::testing::ChartFixture f;
};

TEST_F(ChartDialogTest, KeyboardEntryFollowsTheEnterRulesAndARefusedRowKeepsTheCursor) {
  master::Tkamoku c(f.session(), f.ask());
  ChartDialog dialog(c);
  show(dialog);
  ui::DataGrid* grid = dialog.accountGrid();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(8, 0));
  QTest::keyClick(grid, Qt::Key_Insert);  // a new row before 71000
  ASSERT_EQ(grid->model()->rowCount(), 10);
  grid->setCurrentIndex(grid->model()->index(8, 0));

  type(grid, QStringLiteral("5130"));  // four digits: taken for now, refused when the row is left
  EXPECT_EQ(grid->currentIndex().column(), 1);
  type(grid, QStringLiteral("賞与"));
  for (const char* flag : {"0", "2", "0", "", "", "", "21"}) {  // FlgA .. FlgH
    type(grid, QString::fromUtf8(flag));
  }
  // Enter on FlgH: to the code of the next row, which leaves the row: its code is refused.
  EXPECT_EQ(f.ask().last(), master::kMsgBadAccountCode);
  EXPECT_EQ(grid->currentIndex().row(), 8);
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."kamoku" WHERE "code" LIKE '513%')").empty());

  grid->setCurrentIndex(grid->model()->index(8, 0));
  type(grid, QStringLiteral("51300"));
  grid->setCurrentIndex(grid->model()->index(8, 8));
  type(grid, QStringLiteral("21"));  // FlgH, Enter: the next row's code, and the row is stored
  EXPECT_EQ(grid->currentIndex().row(), 9);
  EXPECT_EQ(grid->currentIndex().column(), 0);
  EXPECT_EQ(f.rows(R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgH" FROM "data"."kamoku"
                      WHERE "code" = '51300')"),
            (Rows{"51300|賞与|0|2|0|21"}));

  // Enter on "消費税" goes down one row in the same column.
  grid->setCurrentIndex(grid->model()->index(6, 9));
  type(grid, QStringLiteral("2"));
  EXPECT_EQ(grid->currentIndex().row(), 7);
  EXPECT_EQ(grid->currentIndex().column(), 9);

  // The fund grid: Enter on "小科目" goes to the first column of the next row.
  dialog.tabs()->setCurrentIndex(1);
  ui::DataGrid* funds = dialog.fundGrid();
  funds->setFocus();
  funds->setCurrentIndex(funds->model()->index(1, 6));
  type(funds, QStringLiteral("1"));
  EXPECT_EQ(funds->currentIndex().row(), 2);
  EXPECT_EQ(funds->currentIndex().column(), 0);
  EXPECT_EQ(f.rows(R"(SELECT "FlgE" FROM "data"."kamoku2" WHERE "SNo" = 200)"), (Rows{"1"}));
}

TEST_F(ChartDialogTest, ClosingSynchronisesTheDivisionsOrStaysOpenOnARefusedRow) {
  master::Tkamoku c(f.session(), f.ask());
  ChartDialog dialog(c);
  show(dialog);
  ui::DataGrid* grid = dialog.accountGrid();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(2, 1));
  type(grid, QStringLiteral("現金"));  // a name changed, the row not left yet
  grid->setCurrentIndex(grid->model()->index(2, 0));
  type(grid, QStringLiteral("111"));  // and now a code that is too short

  dialog.done(QDialog::Accepted);
  EXPECT_EQ(f.ask().last(), master::kMsgBadAccountCode);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."Mkamoku")").empty());

  grid->setCurrentIndex(grid->model()->index(2, 0));
  type(grid, QStringLiteral("11100"));
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", count(*) FROM "data"."Mkamoku" GROUP BY "B_ID" ORDER BY "B_ID")"),
            (Rows{"1|9", "2|9"}));
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "科目名" FROM "data"."Mkamoku" WHERE "code" = '11100' ORDER BY "B_ID")"),
            (Rows{"1|現金", "2|現金"}));
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."Mhojokamoku")"), (Rows{"4"}));
}

TEST_F(ChartDialogTest, PanelsSearchAndHiddenFunctions) {
  master::Tkamoku c(f.session(), f.ask());
  ChartDialog dialog(c);
  show(dialog);
  ui::DataGrid* grid = dialog.accountGrid();
  QWidget* panel3 = dialog.control(QStringLiteral("Panel3"));
  grid->setCurrentIndex(grid->model()->index(3, 0));  // 11200 has sub-accounts
  EXPECT_TRUE(panel3->isVisible());
  // "補助科目の設定" opens the sub-account editor on the current account.
  QString opened;
  QTimer::singleShot(0, [&opened] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = QString::fromUtf8(d->metaObject()->className());
      d->reject();
    }
  });
  qobject_cast<QPushButton*>(dialog.control(QStringLiteral("Button10")))->click();
  EXPECT_EQ(opened.toStdString(), "y5::app::SubAccountDialog");
  grid->setCurrentIndex(grid->model()->index(2, 0));
  EXPECT_FALSE(panel3->isVisible());

  // "しない" hides "会計別名称変更" and changes the note.
  grid->setCurrentIndex(grid->model()->index(3, 0));
  dialog.divisionNamesGroup()->button(1)->click();
  EXPECT_FALSE(dialog.control(QStringLiteral("Button13"))->isVisible());
  EXPECT_FALSE(c.perDivisionNames);

  // Search from the accounts tab: 51100 is found forward at SNo 300, then again at 500, then not.
  grid->setCurrentIndex(grid->model()->index(6, 0));
  auto* forward = qobject_cast<QPushButton*>(dialog.control(QStringLiteral("Button6")));
  forward->click();
  EXPECT_EQ(dialog.tabs()->currentIndex(), 1);
  EXPECT_EQ(dialog.fundGrid()->currentIndex().row(), 2);
  forward->click();
  EXPECT_EQ(dialog.fundGrid()->currentIndex().row(), 4);
  forward->click();
  EXPECT_EQ(dialog.fundGrid()->currentIndex().row(), 4);  // none further: stays
  qobject_cast<QPushButton*>(dialog.control(QStringLiteral("Button5")))->click();
  EXPECT_EQ(dialog.fundGrid()->currentIndex().row(), 2);

  // The hidden tools appear after their warning.
  QWidget* panel2 = dialog.control(QStringLiteral("Panel2"));
  EXPECT_FALSE(panel2->isVisible());
  QTest::mouseDClick(dialog.label6(), Qt::LeftButton);
  EXPECT_EQ(f.ask().last(), master::kMsgHiddenFunctions);
  EXPECT_TRUE(panel2->isVisible());

  // Name copy through its button, answered Yes.
  f.ask().answers = {Answer::Yes};
  qobject_cast<QPushButton*>(dialog.control(QStringLiteral("Button3")))->click();
  EXPECT_EQ(f.rows(R"(SELECT "科目名" FROM "data"."kamoku2" WHERE "SNo" = 100)"),
            (Rows{"　　介護保険事業収入"}));
  EXPECT_EQ(dialog.fundGrid()->model()->index(0, 2).data().toString().toStdString(), "　　介護保険事業収入");

  // "ＣＳＶ入力" and "補助科目入力" with no file in the folder: nothing read, nothing reported.
  ASSERT_FALSE(std::filesystem::exists(c.csvFolder() / master::kCsvAccounts));
  const std::size_t shown = f.ask().shown.size();
  const Rows chart = f.rows(R"(SELECT "code" FROM "data"."kamoku" UNION ALL SELECT "SNo" FROM "data"."kamoku2"
                               UNION ALL SELECT "kamoku_CD" || "hojo_CD" FROM "data"."hojokamoku")");
  for (const char* name : {"Button11", "Button17"}) {
    SCOPED_TRACE(name);
    qobject_cast<QPushButton*>(dialog.control(QString::fromUtf8(name)))->click();
    EXPECT_EQ(f.ask().shown.size(), shown);
  }
  EXPECT_EQ(f.rows(R"(SELECT "code" FROM "data"."kamoku" UNION ALL SELECT "SNo" FROM "data"."kamoku2"
                      UNION ALL SELECT "kamoku_CD" || "hojo_CD" FROM "data"."hojokamoku")"),
            chart);
}

TEST_F(ChartDialogTest, TemplateChartHasNoSubAccountPanelAndNoSynchronisation) {
  const auto folder = f.dir() / "Data1";
  y5::testing::MakeTemplateChart(folder);
  master::Tkamoku c(f.session(), f.ask(), folder);
  ChartDialog dialog(c);
  show(dialog);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "データパス名【" + folder.string() + "】");
  for (int row = 0; row < dialog.accountGrid()->model()->rowCount(); ++row) {
    dialog.accountGrid()->setCurrentIndex(dialog.accountGrid()->model()->index(row, 0));
    EXPECT_FALSE(dialog.control(QStringLiteral("Panel3"))->isVisible());
  }
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."Mkamoku")").empty());
}

// Pictures of both tabs and PDF pages of the four prints, for looking at (Y5_SCREENSHOT_DIR).
TEST_F(ChartDialogTest, ScreenshotsAndPrints) {
  f.set(R"(UPDATE "data"."Head" SET "PM3" = 1)");
  master::Tkamoku c(f.session(), f.ask());
  ChartDialog dialog(c);
  show(dialog);
  dialog.accountGrid()->setCurrentIndex(dialog.accountGrid()->model()->index(3, 1));
  testing::SaveScreenshot(dialog, QStringLiteral("tkamoku-accounts"));
  dialog.tabs()->setCurrentIndex(1);
  testing::SaveScreenshot(dialog, QStringLiteral("tkamoku-funds"));
  dialog.tabs()->setCurrentIndex(0);

  const report::DisplayList accounts = dialog.layOut(ChartDialog::Print::Chart);
  dialog.tabs()->setCurrentIndex(1);
  const report::DisplayList funds = dialog.layOut(ChartDialog::Print::Chart);
  const report::DisplayList subs = dialog.layOut(ChartDialog::Print::SubAccounts);
  const report::DisplayList check = dialog.layOut(ChartDialog::Print::CheckList);
  for (const report::DisplayList* pages : {&accounts, &funds, &subs, &check})
    EXPECT_FALSE(pages->pages().empty());
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR")) {
    const std::filesystem::path out(dir);
    print::WritePdf(accounts, out / "account_list.pdf");
    print::WritePdf(funds, out / "fund_list.pdf");
    print::WritePdf(subs, out / "sub_account_list.pdf");
    print::WritePdf(check, out / "check_list.pdf");
  }
}

}  // namespace
}  // namespace y5::app
