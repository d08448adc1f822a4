/*
 * Tests the head settings dialog: Return moves focus field by field and closes the dialog only
 * from the last one, and done(Accepted) checks the fiscal start date before storing the form. Each
 * test installs the fixture's ask object as the QtAsk override and removes it at the end.
 */
#include "shell/head_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/messages.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

TEST(HeadDialog, EnterGoesThroughTheFieldsAndClosesOnlyFromTheLast) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  shell::HeadSettingsController c(f.session(), f.ask());
  HeadDialog dialog(c);
  dialog.show();
  dialog.activateWindow();
  // Focus is set only once the window is active, so the test waits before checking that the cursor
  // starts in the fiscal start box.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog.fiscalStartBox());
  // The focus expected after each Return; a radio group takes part through its checked button.
  const std::vector<QWidget*> order{dialog.sealBox(0),
                                    dialog.sealBox(1),
                                    dialog.sealBox(2),
                                    dialog.sealBox(3),
                                    dialog.sealBox(4),
                                    dialog.userPasswordBox(),
                                    dialog.viewPasswordBox(),
                                    dialog.dateModeGroup()->checkedButton(),
                                    dialog.taxMethodGroup()->checkedButton(),
                                    dialog.cashButtonGroup()->checkedButton()};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_TRUE(dialog.isVisible());
  }
  // From the last group's button, Return reaches 閉じる and closes with Accepted.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the last field: "閉じる"
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ui::QtAsk::setOverride(nullptr);
}

TEST(HeadDialog, ClosingStoresTheFormOrStaysOpen) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  shell::HeadSettingsController c(f.session(), f.ask());
  HeadDialog dialog(c);
  testing::SaveScreenshot(dialog, QStringLiteral("head"));
  EXPECT_EQ(dialog.fiscalStartBox()->text().toStdString(), "2025/04/01");

  // February 30 is no date, so done refuses, shows kBadFiscalStart, and the result stays Rejected
  // with the dialog open.
  dialog.fiscalStartBox()->setText(QStringLiteral("2025/02/30"));
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(f.ask().last(), shell::msg::kBadFiscalStart);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open

  // The era form R6/4/1 is stored as 2024-04-01, and the work period then runs to 2025-03-31, one
  // year less a day.
  dialog.fiscalStartBox()->setText(QStringLiteral("R6/4/1"));  // era form typed
  dialog.sealBox(0)->setText(QStringLiteral("理事長"));
  dialog.dateModeGroup()->button(0)->click();
  dialog.taxMethodGroup()->button(2)->click();
  dialog.cashButtonGroup()->button(1)->click();
  dialog.userPasswordBox()->setText(QStringLiteral("2468"));
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // PM2 0 and PM3 2 follow the buttons clicked in the date mode and tax method groups; the cash
  // group's button 1 shows up in Regist row 400.
  EXPECT_EQ(f.rows(R"(SELECT "会計期首", "職印１", "PM2", "PM3" FROM "data"."Head")"),
            (std::vector<std::string>{"2024-04-01|理事長|0|2"}));
  EXPECT_EQ(f.rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"), (std::vector<std::string>{"2024-04-01|2025-03-31"}));
  EXPECT_EQ(f.rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 400)"), (std::vector<std::string>{"1"}));
  auto hash = f.rows(R"(SELECT "UserPassHash" FROM "main"."HeadM")");
  ASSERT_EQ(hash.size(), 1u);
  // The password 2468 is stored only as a hash string beginning with $argon2.
  EXPECT_EQ(hash[0].rfind("$argon2", 0), 0u);
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
