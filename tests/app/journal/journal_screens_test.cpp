// The journal screens as the user sees them: pictures of every tab and box (with
// Y5_SCREENSHOT_DIR set), the list print as PDF, and the learning box and journal memory driven
// from the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/budget_info_dialog.h"
#include "journal/entry_grid_view.h"
#include "journal/input3_dialog.h"
#include "journal/journal_pages.h"
#include "journal/journal_tabs.h"
#include "journal/shiwake_mem_dialog.h"
#include "journal/tekiyou_dialog.h"
#include "master/chart_sync.h"
#include "print/pdf_file.h"
#include "session/division_masters.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;
using journal::testing::ScriptedDialogs;

// Runs the event loop three times, so events posted while earlier ones were being handled are also
// delivered before the test reads widget state or takes a picture.
void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A year of a small facility: a few more accounts and a dozen vouchers with descriptions.
class JournalScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // Questions asked through QtAsk go to the fixture's scripted answers for the whole test;
    // TearDown clears the override so it never points at a destroyed fixture.
    ui::QtAsk::setOverride(&f.ask());
    auto& s = f.session();
    s.fiscalStart = Date::fromYmd(2025, 4, 1);
    s.corporationName = "社会福祉法人　みどり会";
    // The corporation name is set both in the session and in the HeadM table, so screens that read
    // either source show the same name.
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    f.account("21100", "事業未払金", 0, 1, 1);
    f.account("51300", "水道光熱費", 0, 2, 0, std::nullopt, 1, 0);
    f.account("51400", "通信運搬費", 0, 2, 0, std::nullopt, 1, 0);
    f.account("71200", "利用者負担金収益", 0, 2, 1);
    // Division masters are synced only after the extra accounts exist, then loaded into the
    // session, so the screens see those accounts too.
    master::SyncDivisionMasters(s, false, f.ask());
    session::LoadDivisionMasters(s);
    // One journal line: voucher number and its sub-line, date, debit and credit codes with their
    // sub codes, one amount, two description parts and a tax flag.
    struct L {
      int sno, sub;
      const char *date, *l, *r, *lh, *rh;
      int yen;
      const char *t1, *t2;
      int tax;
    };
    // Nine lines in seven vouchers; 10002 and 10003 each have two. The debits of 10003 come to
    // 48,620 + 12,310 = 60,930, the total the entry and budget tests expect.
    const L lines[] = {
        {10001, 1, "2025-04-01", "11200", "71100", "001", "", 1250000, "介護報酬", "３月分", 0},
        {10002, 1, "2025-04-03", "51200", "11100", "", "", 3280, "文具代", "事務用品", 1},
        {10002, 2, "2025-04-03", "51400", "11100", "", "", 1840, "切手代", "", 1},
        {10003, 1, "2025-04-10", "51300", "11200", "", "002", 48620, "電気料金／", "４月分", 1},
        {10003, 2, "2025-04-10", "51300", "11200", "", "002", 12310, "水道料金／", "４月分", 1},
        {10004, 1, "2025-04-25", "51100", "11200", "", "001", 2864000, "職員給料", "４月分", 1},
        {10005, 1, "2025-04-28", "11100", "71200", "", "", 45000, "利用者負担金", "山田様", 0},
        {10006, 1, "2025-05-01", "51200", "21100", "", "", 15400, "消耗品費", "おむつ", 1},
        {10007, 1, "2025-05-10", "21100", "11200", "", "001", 15400, "事業未払金支払", "", 0},
    };
    // One statement serves every line: ?8 fills both amounts so each line balances, and NULLIF
    // stores empty sub codes, an empty second description and a tax flag of 0 as NULL.
    auto st = f.db().prepare(
        R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode",
             "Lkingaku", "Rkingaku", "tekiyou1", "tekiyou2", "LflgS", "FlgT", "FlgW")
           VALUES (?1, ?2, ?3, ?4, ?5, NULLIF(?6, ''), NULLIF(?7, ''), ?8, ?8, ?9, NULLIF(?10, ''), NULLIF(?11, 0), 1, 0))");
    for (const L& x : lines) {
      // The statement is reset before rebinding so it can run again for the next line.
      st.reset();
      st.bind(1, x.sno).bind(2, x.sub).bind(3, x.date).bind(4, x.l).bind(5, x.r).bind(6, x.lh).bind(7, x.rh);
      st.bind(8, x.yen).bind(9, x.t1).bind(10, x.t2).bind(11, x.tax).run();
    }
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  // Sizes and shows the window and makes it active so key clicks reach it, then pumps events so
  // the screenshot shows a painted window.
  static void show(QWidget& w, int width, int height) {
    w.resize(width, height);
    w.show();
    QApplication::setActiveWindow(&w);
    pump();
  }

  JournalFixture f;
  // Passed to the entry screen as its dialog source.
  ScriptedDialogs d;
};

TEST_F(JournalScreens, EveryTabShowsTheYearAndTheListPrintsAsPdf) {
  // Opening with an existing voucher number, 10003, puts the entry tab in correction mode.
  journal::TInput3 screen(f.session(), f.ask(), d, 10003, Date::fromYmd(2025, 5, 10));
  Input3Dialog dialog(screen);
  show(dialog, 1500, 780);
  EXPECT_EQ(dialog.modeLabel()->text(), QStringLiteral("訂正モード"));
  EXPECT_EQ(dialog.debitTotal()->text(), QStringLiteral("60,930"));
  testing::SaveScreenshot(dialog, QStringLiteral("journal-entry-correction"));

  // Tab 1 is the list; the all button loads every line, and all nine inserted lines appear.
  dialog.tabs()->setCurrentIndex(1);
  pump();
  QTest::mouseClick(dialog.listPage()->allButton(), Qt::LeftButton);
  pump();
  EXPECT_EQ(dialog.listPage()->grid()->model()->rowCount(), 9);
  testing::SaveScreenshot(dialog, QStringLiteral("journal-list"));

  // The list print: every line on readable pages.
  auto pages = screen.list().report().layOut();
  EXPECT_GE(pages.pages().size(), 1u);
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
    print::WritePdf(pages, std::filesystem::path(dir) / "journal-list.pdf");

  dialog.tabs()->setCurrentIndex(2);
  pump();
  // A search with no conditions entered returns all nine lines.
  dialog.searchPage()->runSearch();
  pump();
  EXPECT_EQ(dialog.searchPage()->grid()->model()->rowCount(), 9);
  testing::SaveScreenshot(dialog, QStringLiteral("journal-search"));

  // Two vouchers are added straight to the table after the screen opened; the check on tab 3 must
  // list exactly two rows for them.
  f.db().exec(
      R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
                 VALUES (10008, 1, '2025-05-12', '99999', '11100', 100, 100, 1),
                        (10009, 1, '2025-05-13', '11200', '11100', 200, 200, 1))");
  dialog.tabs()->setCurrentIndex(3);
  pump();
  QTest::mouseClick(dialog.checkPage()->runButton(), Qt::LeftButton);
  pump();
  EXPECT_EQ(dialog.checkPage()->grid()->model()->rowCount(), 2);
  testing::SaveScreenshot(dialog, QStringLiteral("journal-check"));

  // Back on the entry tab the voucher chosen on the check tab opens for correction.
  QTest::keyClick(dialog.checkPage()->grid(), Qt::Key_Down);
  dialog.tabs()->setCurrentIndex(0);
  pump();
  EXPECT_EQ(dialog.numberField()->text(), QStringLiteral("10009"));
  // The No is queued before newVoucher so any question it asks gets a scripted answer instead of
  // waiting on a real dialog.
  f.ask().answers.push_back(Answer::No);
  screen.newVoucher();
  // The screen object changed outside the dialog, so the entry widgets are refreshed before the
  // picture.
  dialog.refreshEntry();
  pump();
  testing::SaveScreenshot(dialog, QStringLiteral("journal-entry-new"));
}

TEST_F(JournalScreens, TheLearningBoxChoosesWithEnterAndLearnsTheChoice) {
  // Four learned descriptions for the pair 51300/11200, numbered 1 to 4.
  f.db().exec(R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES
                 ('51300', '11200', 1, '電気料金／', 1), ('51300', '11200', 2, '水道料金／', 1),
                 ('51300', '11200', 3, 'ガス料金／', 1), ('51300', '11200', 4, '灯油代', 1))");
  journal::Ttekiyou box(f.session(), f.ask(), "51300", "11200", 1);
  TekiyouDialog dialog(box);
  show(dialog, 520, 520);
  testing::SaveScreenshot(dialog, QStringLiteral("journal-tekiyou"));
  // The box opens with focus in the grid, on its first row.
  ASSERT_EQ(QApplication::focusWidget(), dialog.grid());
  // Up from the first row reaches the search field, Down returns.
  QTest::keyClick(dialog.grid(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), dialog.searchField());
  // Down from the search field returns to the grid; two more Downs reach the third row, ガス料金／, and
  // Return chooses it.
  QTest::keyClick(dialog.searchField(), Qt::Key_Down);
  QTest::keyClick(dialog.grid(), Qt::Key_Down);
  QTest::keyClick(dialog.grid(), Qt::Key_Down);
  QTest::keyClick(dialog.grid(), Qt::Key_Return);
  pump();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(box.chosen(), "ガス料金／");
  // The chosen description moves to number 1 and the ones above it shift down one: 電気 1→2, 水道 2→3,
  // while 灯油代 keeps 4.
  EXPECT_EQ(f.rows(R"(SELECT "RenNo", "摘要名" FROM "work"."TEKIYOU" WHERE "code1" = '51300' ORDER BY 1)"),
            (std::vector<std::string>{"1|ガス料金／", "2|電気料金／", "3|水道料金／", "4|灯油代"}));
}

// The box's own instruction, "空白欄までカーソルを移動する": ↓ on the last row gives a blank row to
// type a new description into; Enter chooses it and the box learns it.
TEST_F(JournalScreens, DownOnTheLearningBoxLastRowGivesABlankRowForANewDescription) {
  // Only two descriptions, so the second Down below starts on the last row.
  f.db().exec(R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES
                 ('51300', '11200', 1, '電気料金／', 1), ('51300', '11200', 2, '水道料金／', 1))");
  journal::Ttekiyou box(f.session(), f.ask(), "51300", "11200", 1);
  TekiyouDialog dialog(box);
  show(dialog, 520, 520);
  // The first Down reaches row 1, the last; the second appends a blank row 2 and opens its editor.
  QTest::keyClick(dialog.grid(), Qt::Key_Down);
  QTest::keyClick(dialog.grid(), Qt::Key_Down);  // on the last row: a blank row, its box open
  pump();
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 3);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 2);
  ASSERT_TRUE(dialog.grid()->editing());
  testing::SaveScreenshot(dialog, QStringLiteral("journal-tekiyou-blank-row"));
  // The open cell editor holds the focus, so typing goes into the new row.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, QStringLiteral("Gas"));
  QTest::keyClick(editor, Qt::Key_Return);
  pump();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(box.chosen(), "Gas");
  // The new description is learned as number 1 and the existing two move to 2 and 3.
  EXPECT_EQ(f.rows(R"(SELECT "RenNo", "摘要名" FROM "work"."TEKIYOU" WHERE "code1" = '51300' ORDER BY 1)"),
            (std::vector<std::string>{"1|Gas", "2|電気料金／", "3|水道料金／"}));
}

// "↓キーを押して追加登録が出来ます": ↓ on the last pattern gives a new pattern row to number and
// name; "登　録" stores the voucher under it.
TEST_F(JournalScreens, DownOnTheJournalMemoryLastRowAddsAPattern) {
  journal::VoucherBuffer stored{};
  journal::ResetBuffer(stored, 10003, Date::fromYmd(2025, 4, 10), "1", "本部");
  stored[0].debit = {"51300", "", Money::yen(4862), "水道光熱費"};
  stored[0].credit = {"11200", "002", Money::yen(4862), "普通預金", "Ｂ銀行"};
  journal::TShiwakeMem3 memory(f.session(), f.ask(), journal::TShiwakeMem3::Role::Register, 1, stored);
  ShiwakeMemDialog dialog(memory);
  show(dialog, 560, 420);
  // The only row at first is pattern 1, "一時記憶", as the DMemH check below confirms.
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);  // the scratch pattern
  QTest::keyClick(dialog.grid(), Qt::Key_Down);
  pump();
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 2);
  EXPECT_EQ(dialog.grid()->currentIndex().row(), 1);
  // The first typed field is the pattern number, 8; Return moves the editor on to the name.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on to the name
  pump();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Water"));
  testing::SaveScreenshot(dialog, QStringLiteral("journal-memory-new-row"));
  // The action button stores the buffer under the row being edited.
  QTest::mouseClick(dialog.actionButton(), Qt::LeftButton);
  pump();
  EXPECT_TRUE(memory.chosen());
  // DMemH now holds the scratch pattern and the new one, while DMem has a single line under SNo 8,
  // so the voucher went only to the new pattern.
  EXPECT_EQ(f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY "ID")"),
            (std::vector<std::string>{"1|一時記憶", "8|Water"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Lcode", "Lkingaku" FROM "work"."DMem")"),
            (std::vector<std::string>{"8|51300|4862"}));
}

TEST_F(JournalScreens, TheJournalMemoryReadsAPatternWithEnter) {
  journal::VoucherBuffer stored{};
  journal::ResetBuffer(stored, 10003, Date::fromYmd(2025, 4, 10), "1", "本部");
  stored[0].debit = {"51300", "", Money::yen(48620), "水道光熱費"};
  stored[0].credit = {"11200", "002", Money::yen(48620), "普通預金", "Ｂ銀行"};
  stored[0].desc1 = "電気料金／";
  {
    journal::TShiwakeMem3 memory(f.session(), f.ask(), journal::TShiwakeMem3::Role::Register, 1, stored);
    ShiwakeMemDialog dialog(memory);
    show(dialog, 560, 420);
    testing::SaveScreenshot(dialog, QStringLiteral("journal-memory-register"));
    // Clicking the action button with the first row current stores the buffer under pattern 1.
    QTest::mouseClick(dialog.actionButton(), Qt::LeftButton);  // the scratch pattern 1 "一時記憶"
    EXPECT_TRUE(memory.chosen());
  }
  journal::VoucherBuffer fresh{};
  journal::ResetBuffer(fresh, 10010, Date::fromYmd(2025, 5, 10), "1", "本部");
  // A fresh buffer numbered 10010 receives the stored pattern in the read role.
  journal::TShiwakeMem3 memory(f.session(), f.ask(), journal::TShiwakeMem3::Role::Read, 1, fresh);
  ShiwakeMemDialog dialog(memory);
  show(dialog, 560, 420);
  testing::SaveScreenshot(dialog, QStringLiteral("journal-memory-read"));
  // With zero amounts on, reading copies codes and sub codes but leaves amounts blank, and the
  // buffer keeps its own voucher number, 10010.
  QTest::mouseClick(dialog.zeroAmounts(), Qt::LeftButton);
  QTest::keyClick(dialog.grid(), Qt::Key_Return);
  pump();
  EXPECT_TRUE(memory.chosen());
  EXPECT_EQ(fresh[0].debit.code, "51300");
  EXPECT_EQ(fresh[0].credit.subCode, "002");
  EXPECT_TRUE(fresh[0].debit.amount.isBlank());
  EXPECT_EQ(fresh[0].number, 10010);
}

TEST_F(JournalScreens, TheBudgetWindowClosesWithEnter) {
  // A budget row for account 51300 of 900,000.
  f.db().exec(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgC", "code", "予算")
                 VALUES (1, 1, '水道光熱費支出', 0, '51300', 900000))");
  journal::TInput_Work3 info(f.session(), 1, "51300");
  BudgetInfoDialog dialog(info);
  show(dialog, 420, 240);
  // Amount label 1 shows the 51300 lines from SetUp: 48,620 + 12,310 = 60,930.
  EXPECT_EQ(dialog.amountLabel(1)->text(), QStringLiteral("60,930"));
  testing::SaveScreenshot(dialog, QStringLiteral("journal-budget"));
  // Return sent to the dialog itself closes it as accepted.
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace y5::app
