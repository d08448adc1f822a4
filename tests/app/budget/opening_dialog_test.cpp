/*
 * Drives the opening-balance screens through keyboard, mouse and print calls on a session fixture
 * seeded with a small balance sheet, then checks the grid, the side and block totals, and what
 * lands in the database. SetUp writes the same thirteen accounts for division 0, named as the
 * total, and for division 1, adds two sub-accounts under 11200, and selects division 1. Each test
 * builds its controller on that session and the dialog on the controller. The type, cell and
 * opening helpers enter and read back values, and TearDown clears the message and preview
 * overrides so no test leaves them installed.
 */
#include "budget/opening_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "budget/tyosan.h"
#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/pdf_file.h"
#include "print/preview_dialog.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Grid column holding the amount; cell() and every setCurrentIndex in these tests aim at it.
constexpr int kAmount = 2;

class OpeningDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routes every question and message to the fixture's recorder, so tests can check
    // f.ask().last().
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1;
                   UPDATE "data"."Head" SET "chk1" = 1, "chk2" = 1, "chk3" = 1, "chk4" = 1)");
    f.session().rowKind[1] = 1;
    f.session().corporationName = "社会福祉法人　見本会";
    struct Row {
      const char* code;
      int flgA, flgC;
      const char* name;
      std::optional<int> flgD;
    };
    // Grid rows follow this array's order: row 2 is 11100, row 3 is 11200 (the only account with
    // FlgD set), row 4 the asset total 19000, rows 7 and 10 are 21100 and 31100, and row 12 is
    // 39000. As the first test checks, FlgC 0 rows feed the debit total and FlgC 1 rows the credit
    // total.
    const Row rows[] = {{"10000", 9, 0, "【資産の部】", {}},
                        {"11000", 2, 0, " 流動資産", {}},
                        {"11100", 0, 0, "   現金預金", {}},
                        {"11200", 0, 0, "   事業未収金", 1},
                        {"19000", 4, 0, "資産の部合計", {}},
                        {"20000", 9, 1, "【負債の部】", {}},
                        {"21000", 2, 1, " 流動負債", {}},
                        {"21100", 0, 1, "   事業未払金", {}},
                        {"25000", 4, 1, "負債の部合計", {}},
                        {"30000", 9, 1, "【純資産の部】", {}},
                        {"31100", 0, 1, " 基本金", {}},
                        {"35000", 4, 1, "純資産の部合計", {}},
                        {"39000", 5, 1, "負債及び純資産の部合計", {}}};
    // Division 0 gets the same chart, so switching to the total division finds the same rows, and
    // its balances can be checked to stay empty.
    for (int d = 0; d <= 1; ++d) {
      for (const Row& r : rows) {
        f.db()
            .prepare(
                R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD")
                        VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6))")
            .bind(1, d)
            .bind(2, r.code)
            .bind(3, r.name)
            .bind(4, r.flgA)
            .bind(5, r.flgC)
            .bind(6, store::flagValue(r.flgD))
            .run();
      }
      // Sub-accounts 001 and 002 under 11200, named 利用者001 and 利用者002; they become rows 0 and 1 of
      // the sub-account screen.
      for (const char* sub : {"001", "002"}) {
        f.db()
            .prepare(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名")
                        VALUES (?1, '11200', ?2, ?3))")
            .bind(1, d)
            .bind(2, sub)
            .bind(3, std::string("利用者") + sub)
            .run();
      }
    }
    // Set last so each dialog opens on division 1 rather than the total.
    f.session().currentDivision = 1;
    f.session().currentDivisionName = "法人本部";
  }
  void TearDown() override {
    ui::QtAsk::setOverride(nullptr);
    print::SetPreviewOverride(nullptr);
  }

  // Enter commits and moves down, and may leave the next cell's editor open, so the first key goes
  // to the grid only when nothing is being edited. The rest go to the focused widget, and
  // processEvents lets the cursor move and total updates finish before the test checks them.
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
  // Reads display text, so amounts come back with thousands separators and an unfilled cell comes
  // back as an empty string.
  static QString cell(ui::DataGrid* g, int row) { return g->model()->index(row, kAmount).data().toString(); }
  // Reads 期首繰越 straight from the table; at(0) throws if the division has no row for that code.
  std::string opening(int division, const char* code) {
    return f
        .rows(std::string(R"(SELECT "期首繰越" FROM "data"."Mkamoku" WHERE "B_ID" = )") +
              std::to_string(division) + R"( AND "code" = ')" + code + "'")
        .at(0);
  }

  testing::SessionFixture f;
};

// Balances typed with Enter only: the cursor goes down, the side totals follow at once, the block
// totals after "再計算"; the sub-account button shows on the account with sub-accounts only.
TEST_F(OpeningDialogTest, EnterStoresAndTheTotalsFollow) {
  budget::Tkurikoshi controller(f.session(), f.ask());
  OpeningDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  // Row 2 is 11100, a plain account, so typing opens an editor there.
  g->setCurrentIndex(g->model()->index(2, kAmount));
  EXPECT_FALSE(dialog.subAccountButton()->isVisible());
  type(g, QStringLiteral("1200000"));
  // Enter moved from 11100 to 11200, and the button appears because 11200 has sub-accounts.
  EXPECT_EQ(g->currentIndex().row(), 3);
  EXPECT_TRUE(dialog.subAccountButton()->isVisible());
  // Only 11100 is filled so far, so the debit total equals it.
  EXPECT_EQ(dialog.debitTotal()->text(), QStringLiteral("1,200,000"));
  EXPECT_EQ(cell(g, 2), QStringLiteral("1,200,000"));
  EXPECT_EQ(cell(g, 4), QString());  // the block total waits for the roll-up

  // The account with sub-accounts takes no typing.
  QTest::keyClicks(g, QStringLiteral("5"));
  QApplication::processEvents();
  EXPECT_FALSE(g->editing());

  g->setCurrentIndex(g->model()->index(7, kAmount));
  type(g, QStringLiteral("200000"));
  g->setCurrentIndex(g->model()->index(10, kAmount));
  type(g, QStringLiteral("1000000"));
  // Credit total is 21100 plus 31100: 200,000 + 1,000,000 = 1,200,000, matching the debit side.
  EXPECT_EQ(dialog.creditTotal()->text(), QStringLiteral("1,200,000"));
  QTest::mouseClick(dialog.recalcButton(), Qt::LeftButton);
  // After the roll-up, row 4 (19000) sums the asset block to 1,200,000 and row 12 (39000) sums
  // liabilities and net assets, 200,000 + 1,000,000, to the same.
  EXPECT_EQ(cell(g, 4), QStringLiteral("1,200,000"));
  EXPECT_EQ(cell(g, 12), QStringLiteral("1,200,000"));
  testing::SaveScreenshot(dialog, QStringLiteral("opening-division"));
}

// The sub-account screen: amounts typed with Enter, the account becomes their sum on close.
TEST_F(OpeningDialogTest, SubAccountScreenSetsTheAccount) {
  // Sub-account controller for account 11200 of division 1; its grid lists sub-accounts 001 and
  // 002.
  budget::Tkurikoshi2 controller(f.session(), f.ask(), 1, "11200");
  SubAccountOpeningDialog dialog(controller);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, kAmount));
  type(g, QStringLiteral("30000"));
  // Enter after 30000 moved to row 1, so 4500 goes to sub-account 002.
  type(g, QStringLiteral("4500"));
  testing::SaveScreenshot(dialog, QStringLiteral("opening-sub-accounts"));
  // Accepting writes 30000 + 4500 = 34500 into division 1's 11200 only; division 0's copy stays
  // empty.
  dialog.accept();
  EXPECT_EQ(opening(1, "11200"), "34500");
  EXPECT_EQ(opening(0, "11200"), "");
}

// The total takes no typing and warns that "再計算" fills it.
TEST_F(OpeningDialogTest, TotalRefusesTyping) {
  budget::Tkurikoshi controller(f.session(), f.ask());
  OpeningDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // setCurrentIndex does not raise activated, which Qt emits only for user choices, so the test
  // emits it to make the dialog move the controller to division 0.
  dialog.divisions()->setCurrentIndex(dialog.divisions()->findData(0));
  emit dialog.divisions()->activated(dialog.divisions()->currentIndex());
  QApplication::processEvents();
  ASSERT_EQ(controller.division(), 0);
  EXPECT_EQ(dialog.totalLabel()->text().toStdString(), budget::kTotalDivisionLabel);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kAmount));
  // Row 2 is 11100 again, but in the total division the key opens no editor and nothing is stored.
  QTest::keyClicks(g, QStringLiteral("5"));
  QApplication::processEvents();
  EXPECT_FALSE(g->editing());
  EXPECT_EQ(opening(0, "11100"), "");
  testing::SaveScreenshot(dialog, QStringLiteral("opening-total"));
}

// The print dialog: a bad size names its box and prints nothing; otherwise the opening balance
// sheet shows.
TEST_F(OpeningDialogTest, PrintChecksTheSizesThenShowsTheSheet) {
  // Balances, block totals included, are written directly for division 1, so the sheet has figures
  // without using the grid.
  f.db().exec(
      R"(UPDATE "data"."Mkamoku" SET "期首繰越" = 1200000 WHERE "B_ID" = 1 AND "code" IN ('11100', '19000');
                 UPDATE "data"."Mkamoku" SET "期首繰越" = 200000 WHERE "B_ID" = 1 AND "code" IN ('21100', '25000');
                 UPDATE "data"."Mkamoku" SET "期首繰越" = 1000000 WHERE "B_ID" = 1 AND "code" IN ('31100', '35000');
                 UPDATE "data"."Mkamoku" SET "期首繰越" = 1200000 WHERE "B_ID" = 1 AND "code" = '39000')");
  std::optional<report::DisplayList> shown;
  // Captures the page list instead of opening a preview; shown stays empty if print refuses.
  print::SetPreviewOverride([&](const report::DisplayList& pages) { shown = pages; });
  OpeningPrintDialog dialog(f.session(), f.ask());
  dialog.show();
  testing::SaveScreenshot(dialog, QStringLiteral("opening-print-dialog"));
  // A non-numeric font size is refused: print returns false, the message names the box, and
  // nothing reaches the preview.
  dialog.options().fontSize = "x";
  EXPECT_FALSE(dialog.print());
  EXPECT_EQ(f.ask().last(), "「フォントサイズ」には1以上の整数を入力してください。");
  EXPECT_FALSE(shown);
  dialog.options().fontSize = "9";
  // Clicks the option with id 1 in the zero-row group before the second attempt.
  dialog.zeroRows()->button(1)->click();
  EXPECT_TRUE(dialog.print());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pages().size(), 1u);
  // Printing fills the work table WTBL9, and with these balances it holds five rows.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "work"."WTBL9")"), std::vector<std::string>{"5"});
  // Writes the captured sheet as a PDF only when Y5_SCREENSHOT_DIR is set; otherwise the test
  // writes no file.
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
    print::WritePdf(*shown, std::filesystem::path(dir) / "opening_sheet.pdf");
}

}  // namespace
}  // namespace y5::app
