/*
 * Tests MaintenanceDialog over a journal fixture holding vouchers 10002 and 10001, whose lines all
 * carry LflgS 1 and LHcode '001'. open() first builds a TInput_Work2 controller dated 2025-08-20
 * with the scripted pickers in d, then builds the dialog over that controller and shows it.
 * Commands are run by clicking buttons found by caption. Each confirmation is answered by queuing
 * an Answer in f.ask() before the click. lines() then reads the lines back. TearDown destroys the
 * dialog before its controller and clears the QtAsk override that SetUp installed.
 */
#include "journal/maintenance_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/input3.h"
#include "journal/input3_dialog.h"
#include "journal/messages.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;
using journal::testing::ScriptedDialogs;

// Three rounds of event processing, so events posted by handlers of earlier events are also
// handled before the test checks anything.
void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class MaintenanceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routes the application's QtAsk prompts to the fixture's scripted ask, so confirmations take
    // answers from its queue and shown messages can be checked.
    ui::QtAsk::setOverride(&f.ask());
    // This name becomes the window title, as the first test checks.
    f.session().currentDivisionName = "本部";
    f.addLine(10002, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
    f.addLine(10001, 1, "2025-04-11", "51200", "11100", 100, 100, 1);
    // Gives every line values for the replacement and the sub-code removal to change: afterwards
    // the rows read "|11|" with LHcode empty.
    f.db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 1, "LHcode" = '001')");
  }
  void TearDown() override {
    dialog.reset();
    controller.reset();
    ui::QtAsk::setOverride(nullptr);
  }
  void open() {
    // The date passed here appears as the tax period's end field (2025-08-20).
    controller = std::make_unique<journal::TInput_Work2>(f.session(), f.ask(), d, Date::fromYmd(2025, 8, 20));
    dialog = std::make_unique<MaintenanceDialog>(f.session(), *controller, f.ask());
    dialog->show();
    pump();
  }
  void click(const char* caption) {
    QPushButton* b = dialog->button(QString::fromUtf8(caption));
    // ASSERT inside a void helper only returns from click(); the caption is streamed so a failure
    // names the missing button.
    ASSERT_TRUE(b) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
    pump();
  }
  std::vector<std::string> lines() {
    // Each row comes back as its fields joined by '|', e.g. "10001|1|001", sorted by SNo whatever
    // the insertion order.
    return f.rows(R"(SELECT "SNo", "LflgS", "LHcode" FROM "data"."denpyou1" ORDER BY "SNo")");
  }

  JournalFixture f;
  ScriptedDialogs d;
  std::unique_ptr<journal::TInput_Work2> controller;
  std::unique_ptr<MaintenanceDialog> dialog;
};

TEST_F(MaintenanceDialogTest, ShowsTheStoredChoicesAndEveryCommand) {
  open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("本部"));
  EXPECT_EQ(dialog->numberingGroup()->checkedId(), 1);
  EXPECT_EQ(dialog->scopeGroup()->checkedId(), 0);
  EXPECT_EQ(dialog->taxFrom()->text(), QStringLiteral("2025-04-01"));
  EXPECT_EQ(dialog->taxTo()->text(), QStringLiteral("2025-08-20"));
  // All six command buttons must be enabled, including the CSV voucher import button while it is
  // still hidden.
  for (const char* caption : {"科目コードの付け替え", "伝票の部門変更", "期間指定した伝票の読込",
                              "表示科目の設定", "ＣＳＶ入力・出力", "CSV伝票入力"}) {
    QPushButton* b = dialog->button(QString::fromUtf8(caption));
    ASSERT_TRUE(b) << caption;
    EXPECT_TRUE(b->isEnabled()) << caption;
  }
  // A double click on the blank label shows the CSV voucher import button, another hides it.
  QPushButton* csv = dialog->button(QStringLiteral("CSV伝票入力"));
  EXPECT_FALSE(csv->isVisible());
  QTest::mouseDClick(dialog->blankLabel(), Qt::LeftButton);
  EXPECT_TRUE(csv->isVisible());
  // Resized to the size hint so the screenshot includes the button that just became visible.
  dialog->resize(dialog->sizeHint());
  testing::SaveScreenshot(*dialog, QStringLiteral("maintenance"));
  QTest::mouseDClick(dialog->blankLabel(), Qt::LeftButton);
  EXPECT_FALSE(csv->isVisible());
}

TEST_F(MaintenanceDialogTest, ACommandThatClosesTheWindowClosesIt) {
  open();
  dialog->deleteFrom()->setText(QStringLiteral("10002"));
  dialog->deleteTo()->setText(QStringLiteral("10002"));
  f.ask().answers.push_back(Answer::Yes);
  click("伝票削除の実行");
  // Deleting the range 10002–10002 after a Yes leaves only voucher 10001.
  EXPECT_EQ(lines(), (std::vector<std::string>{"10001|1|001"}));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(controller->changed());
}

TEST_F(MaintenanceDialogTest, TheReplacementAndTheSubCodeRemovalKeepItOpen) {
  open();
  dialog->replaceFrom()->setText(QStringLiteral("1"));
  dialog->replaceTo()->setText(QStringLiteral("11"));
  f.ask().answers.push_back(Answer::Yes);
  click("一括変更の実行");
  EXPECT_TRUE(dialog->isVisible());
  // The account field: Enter with a short code opens the picker.
  d.accounts.push_back("51200");
  dialog->accountField()->setFocus();
  dialog->accountField()->setText(QStringLiteral("5"));
  QTest::keyClick(dialog->accountField(), Qt::Key_Return);
  EXPECT_EQ(dialog->accountField()->text(), QStringLiteral("51200"));
  EXPECT_EQ(dialog->accountName()->text(), QStringLiteral("消耗品費"));
  f.ask().answers.push_back(Answer::Yes);
  click("補助コードの削除");
  EXPECT_TRUE(dialog->isVisible());
  // The replacement turned LflgS 1 into 11 on both vouchers, and the sub-code removal emptied
  // LHcode.
  EXPECT_EQ(lines(), (std::vector<std::string>{"10001|11|", "10002|11|"}));
  // Closing stores the learning scope.
  dialog->scopeGroup()->button(1)->setChecked(true);
  click("閉じる");
  // Choosing scope button 1 and closing stores 1 in HeadM's PM15.
  EXPECT_EQ(f.rows(R"(SELECT "PM15" FROM "main"."HeadM")"), (std::vector<std::string>{"1"}));
}

TEST_F(MaintenanceDialogTest, TheEntryScreenOpensItAndStartsAgainInNewMode) {
  journal::TInput3 screen(f.session(), f.ask(), d, 10002, Date::fromYmd(2025, 5, 10));
  Input3Dialog entry(screen);
  entry.show();
  pump();
  // Voucher 10002 exists, so the entry screen opens in correction mode.
  ASSERT_EQ(screen.mode(), journal::TInput3::Mode::Correction);
  bool opened = false;
  // The maintenance dialog runs modally inside the click, so a timer polls every 10 ms for it,
  // rejects it and then stops and deletes itself.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&opened, timer] {
    auto* w = qobject_cast<MaintenanceDialog*>(QApplication::activeModalWidget());
    if (!w) return;
    timer->stop();
    timer->deleteLater();
    opened = true;
    w->reject();
  });
  timer->start(10);
  QPushButton* b = entry.button(QStringLiteral("補助作業"));
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->isEnabled());
  QTest::mouseClick(b, Qt::LeftButton);
  pump();
  EXPECT_TRUE(opened);
  EXPECT_EQ(screen.mode(), journal::TInput3::Mode::New);
  // After the dialog closes, the screen restarts in new mode on 10003, one past the highest
  // voucher.
  EXPECT_EQ(screen.number(), 10003);
}

}  // namespace
}  // namespace y5::app
