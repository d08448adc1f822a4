/*
 * Tests RegisterDialog, the grid dialog of a register. One test reaches it from the main window
 * after revealing the hidden button panel and types a retirement row; the other builds the loans
 * register directly and prints it. The fixture class installs a QtAsk override for its lifetime
 * and names the corporation and division 1, which the grids and prints then show. Its static
 * helpers find a column by header caption, type into a cell as a user would, and read a cell's
 * displayed text.
 */
#include "statements/register_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/preview_dialog.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class RegisterDialogTest : public ::testing::Test {
 protected:
  RegisterDialogTest() {
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1)");
  }
  ~RegisterDialogTest() override { ui::QtAsk::setOverride(nullptr); }

  // Compares each horizontal header with the UTF-8 caption. A missing caption records a failure
  // and returns 0, so the caller carries on with the first column instead of stopping.
  static int column(ui::DataGrid* g, const char* caption) {
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (g->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption)) return c;
    }
    ADD_FAILURE() << "no column " << caption;
    return 0;
  }
  // Types into the current cell as the user does: F2, the text, Enter.
  static void type(ui::DataGrid* g, const QString& text) {
    QTest::keyClick(g, Qt::Key_F2);
    // The editor opened by F2 holds keyboard focus, so it is found as the application's focus
    // widget. This needs the dialog to be the active window, hence setActiveWindow in the test.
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
};

// The hidden panel revealed, "退職引当金" opens its register; a row typed from the keyboard, "計算"
// and the figures kept.
TEST_F(RegisterDialogTest, RevealedPanelOpensTheRetirementRegisterAndARowIsTyped) {
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  w.show();
  EXPECT_FALSE(w.button("Button10")->isVisibleTo(&w));
  w.controller().showRegisters();
  w.refresh();
  for (const char* control : {"Button1", "Button3", "Button7", "Button9", "Button10"}) {
    EXPECT_TRUE(w.button(control)->isVisibleTo(&w)) << control;
    EXPECT_TRUE(w.button(control)->isEnabled()) << control;
    EXPECT_NE(w.button(control)->toolTip().toStdString(), shell::msg::kNotYetAvailable) << control;
  }

  bool seen = false;
  // A zero-delay single shot fires once the event loop runs again, which is inside the modal loop
  // that pressButton enters below; by then the dialog is the active modal widget. If an ASSERT in
  // the lambda returns early, seen stays false and the check after pressButton fails.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<RegisterDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    seen = true;
    QApplication::setActiveWindow(d);
    EXPECT_EQ(d->objectName().toStdString(), "Tmeisaitaisyoku");
    EXPECT_EQ(d->windowTitle().toStdString(), "データパス名【" + f.session().dataFolder.string() + "】");
    ASSERT_TRUE(d->calculateButton());
    auto* hint = d->findChild<QLabel*>(QStringLiteral("hint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text().toStdString(), "5.7.8を入力して計算ボタンをクリック");
    ui::DataGrid* g = d->grid();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(cell(g, 0, 0), "1");
    const int division = column(g, "拠点区分"), name = column(g, "拠点区分名");
    g->setCurrentIndex(g->model()->index(0, division));
    type(g, QStringLiteral("1"));
    EXPECT_EQ(cell(g, 0, name), "法人本部");
    EXPECT_EQ(g->currentIndex().column(), name + 1);  // Enter passes over the name
    for (const auto& [caption, yen] : {std::pair{"５", "1000000"}, {"７", "900000"}, {"８", "100000"}}) {
      g->setCurrentIndex(g->model()->index(0, column(g, caption)));
      type(g, QString::fromUtf8(yen));
    }
    testing::SaveScreenshot(*d, QStringLiteral("register-retirement"));
    // With these inputs the expected ６ equals the 1,000,000 typed in ５, ９ is 900,000 − 100,000 =
    // 800,000, and １０ is 1,000,000 − 800,000 = 200,000, each shown with thousands separators.
    d->calculateButton()->click();
    EXPECT_EQ(cell(g, 0, column(g, "６")), "1,000,000");
    EXPECT_EQ(cell(g, 0, column(g, "９")), "800,000");
    EXPECT_EQ(cell(g, 0, column(g, "１０")), "200,000");
    d->accept();
  });
  w.pressButton("Button10");
  EXPECT_TRUE(seen);
  // The stored row has the same figures as plain integers without separators, with ID 1 and
  // division 1, so accept wrote the grid to the taisyoku table.
  EXPECT_EQ(f.rows(R"(SELECT "ID", "kubun1", "gaku6", "gaku9", "gaku10" FROM "data"."taisyoku")"),
            (std::vector<std::string>{"1|1|1000000|800000|200000"}));
}

// The loans' register shows its legend and prints its schedule.
TEST_F(RegisterDialogTest, LoansLegendAndPrint) {
  f.db().exec(R"(INSERT INTO "data"."kariireB" ("ID", "kubun1", "saki", "kubun2", "kisyu", "zandaka")
                 VALUES (1, 1, '福祉医療機構', 1, 10000000, 9000000))");
  statements::RegisterScreen controller(f.session(), f.ask(), statements::RegisterKind::Loans);
  controller.open();
  RegisterDialog d(controller, f.ask());
  d.show();
  EXPECT_FALSE(d.calculateButton());
  auto* legend = d.findChild<QLabel*>(QStringLiteral("legend"));
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->text().toStdString(),
            "区分　１：設備資金借入金　２：長期運営資金借入金　３：短期運営資金借入金");
  EXPECT_EQ(cell(d.grid(), 0, column(d.grid(), "拠点区分名")), "法人本部");
  EXPECT_EQ(cell(d.grid(), 0, column(d.grid(), "期首残高①")), "10,000,000");
  // Called only for the failure it records when the "使途" column is absent.
  column(d.grid(), "使途");
  testing::SaveScreenshot(d, QStringLiteral("register-loans"));
  std::string dump;
  // The override receives the pages in place of a preview window, so the print is checked as a
  // text dump. It is cleared right after the click so that no later print reaches the lambda and
  // its reference to dump.
  print::SetPreviewOverride([&](const report::DisplayList& pages) { dump = report::Dump(pages); });
  d.printButton()->click();
  print::SetPreviewOverride({});
  EXPECT_NE(dump.find("借　　入　　金　　明　　細　　表"), std::string::npos);
  EXPECT_NE(dump.find("\"9,000,000\""), std::string::npos);
  EXPECT_NE(dump.find("A4 landscape"), std::string::npos);
  d.accept();
}

}  // namespace
}  // namespace y5::app
