#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "shell/corporation_name_dialog.h"
#include "shell/data_path_dialogs.h"
#include "shell/login.h"
#include "shell/login_dialog.h"
#include "shell/messages.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0)");
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1)");
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '施設小計', "F1" = 2 WHERE "code" = 2)");
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
  std::unique_ptr<MainWindow> start(std::optional<std::string> password) {
    auto w = std::make_unique<MainWindow>(f.session());
    started = w->startUp({.interactive = false, .password = std::move(password)});
    return w;
  }
  testing::SessionFixture f;
  bool started = false;
};

TEST_F(MainWindowTest, LoginOutcomes) {
  auto full = start(std::nullopt);  // the offered default password
  ASSERT_TRUE(started);
  EXPECT_FALSE(f.session().restricted);
  EXPECT_TRUE(full->button("Button11")->isEnabled());
  EXPECT_TRUE(full->button("BitBtn14")->isEnabled());
  EXPECT_EQ(full->button("BitBtn14")->toolTip().toStdString(), shell::msg::kAllocationButtonHint);
  EXPECT_EQ(full->windowTitle().toStdString(), "データパス名【" + f.session().dataFolder.string() + "】");
  testing::SaveScreenshot(*full, QStringLiteral("main-menu"));
  full->tabs()->setCurrentIndex(0);
  testing::SaveScreenshot(*full, QStringLiteral("main-settings"));
  full->tabs()->setCurrentIndex(2);
  testing::SaveScreenshot(*full, QStringLiteral("main-aux"));

  auto restricted = start(std::string("00000"));
  ASSERT_TRUE(started);
  EXPECT_TRUE(f.session().restricted);
  for (const std::string& name : shell::RestrictedButtons()) {
    EXPECT_FALSE(restricted->button(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(restricted->button("Button6")->isEnabled());  // the registry is not restricted

  auto wrong = start(std::string("9999"));
  EXPECT_FALSE(started);
  EXPECT_EQ(f.ask().last(), shell::msg::kWrongPassword);
}

TEST_F(MainWindowTest, AVanishedDataFolderIsNamedAskedForAndOpensOnTheSettingsTab) {
  const std::filesystem::path data = f.session().dataFolder;
  f.session().store().detach(store::Folder::Data);
  std::filesystem::remove_all(data);

  // The user logs in with the offered password and types a new folder into the data folder
  // dialog; each modal dialog is answered as it comes up.
  std::vector<std::string> dialogs;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* top = QApplication::activeModalWidget();
    if (auto* login = qobject_cast<LoginDialog*>(top)) {
      dialogs.push_back("login");
      login->accept();
    } else if (auto* path = qobject_cast<DataPathDialog*>(top)) {
      dialogs.push_back("data path");
      f.ask().answers = {Answer::Yes};
      path->pathBox()->setText(QString::fromStdString((f.dir() / "new-year").string()));
      path->accept();
    }
  });
  driver.start(10);
  auto w = std::make_unique<MainWindow>(f.session());
  ASSERT_TRUE(w->startUp({.interactive = true, .password = std::nullopt}));
  driver.stop();

  EXPECT_EQ(dialogs, (std::vector<std::string>{"login", "data path"}));
  const std::string said = "error: データフォルダ【" + data.string() + "】が見つかりません。";
  EXPECT_NE(std::find(f.ask().shown.begin(), f.ask().shown.end(), said), f.ask().shown.end());
  EXPECT_EQ(w->tabs()->currentIndex(), 0);
  EXPECT_FALSE(std::filesystem::exists(data));  // the vanished folder was not made anew
  EXPECT_TRUE(std::filesystem::is_regular_file(f.dir() / "new-year" / "data.sqlite3"));
}

TEST_F(MainWindowTest, DivisionChoiceThroughTheRadioGroup) {
  auto w = start(std::nullopt);
  ASSERT_TRUE(started);
  w->pressButton("Button23");
  EXPECT_EQ(f.ask().last(), shell::msg::kMsg1);

  w->divisionGroup()->button(2)->click();
  EXPECT_EQ(f.ask().last(), shell::msg::kSubtotalRow);
  EXPECT_FALSE(w->divisionGroup()->button(2)->isChecked());

  w->divisionGroup()->button(0)->click();
  EXPECT_TRUE(w->divisionGroup()->button(0)->isChecked());
  EXPECT_TRUE(w->button("Button26")->isVisibleTo(w.get()));
  EXPECT_FALSE(w->button("Button21")->isVisibleTo(w.get()));

  w->divisionGroup()->button(1)->click();
  EXPECT_TRUE(w->divisionGroup()->button(1)->isChecked());
  EXPECT_FALSE(w->divisionGroup()->button(0)->isChecked());
  EXPECT_EQ(f.session().currentDivision, session::kNoDivision);  // chosen only on leaving the group
  w->tabs()->setCurrentIndex(0);
  EXPECT_EQ(f.session().currentDivision, 1);
  EXPECT_EQ(f.rows(R"(SELECT "施設名" FROM "work"."Head")"), (std::vector<std::string>{"法人本部"}));
}

TEST_F(MainWindowTest, DivisionChoiceByKeyboard) {
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム' WHERE "code" = 11)");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'デイサービス' WHERE "code" = 20)");
  auto w = start(std::nullopt);
  ASSERT_TRUE(started);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  auto* group = w->divisionGroup();
  // The main tab puts the cursor into "会計の選択", on item 0 while nothing is chosen.
  ASSERT_EQ(QApplication::focusWidget(), group->button(0));
  auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k)); };
  const struct {
    Qt::Key key;
    int focus;            // the item with the cursor afterwards
    int chosen;           // the item chosen (-1 none)
    const char* message;  // the refusal shown, if any
  } steps[] = {
      {Qt::Key_Down, 1, 1, nullptr},
      {Qt::Key_Down, 2, -1, shell::msg::kSubtotalRow},  // a subtotal row is refused
      {Qt::Key_Up, 1, 1, nullptr},
      {Qt::Key_Right, 12, -1, nullptr},  // an empty item chooses nothing
      {Qt::Key_Up, 11, 11, nullptr},     // the right column's top
      {Qt::Key_Up, 10, -1, nullptr},     // back up into the left column's foot
      {Qt::Key_Right, 20, 20, nullptr},  // the left column is one longer
      {Qt::Key_Down, 0, 0, nullptr},     // round to the top
      {Qt::Key_Left, 0, 0, nullptr},     // nothing further left
      {Qt::Key_Right, 11, 11, nullptr},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.focus);
    f.ask().shown.clear();
    key(s.key);
    EXPECT_EQ(QApplication::focusWidget(), group->button(s.focus));
    for (int i = 0; i < session::kDivisionCount; ++i)
      EXPECT_EQ(group->button(i)->isChecked(), i == s.chosen) << i;
    EXPECT_EQ(f.ask().shown, s.message ? std::vector<std::string>{std::string("info: ") + s.message}
                                       : std::vector<std::string>{});
  }

  // Tab leaves the group at once and Shift+Tab comes back to the chosen item; the choice becomes
  // current when a button is pressed.
  key(Qt::Key_Tab);
  QWidget* after = QApplication::focusWidget();
  EXPECT_EQ(group->id(qobject_cast<QAbstractButton*>(after)), -1);
  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), group->button(11));
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  testing::SaveScreenshot(*w, QStringLiteral("main-division-keyboard"));
  EXPECT_EQ(f.session().currentDivision, session::kNoDivision);
  w->tabs()->setCurrentIndex(0);
  EXPECT_EQ(f.session().currentDivision, 11);
}

TEST_F(MainWindowTest, StartUpDialogs) {
  // The dialogs a first start shows, driven as a user would.
  shell::LoginController login(f.session());
  shell::MigratePasswords(f.session());
  shell::LoginController migrated(f.session());
  LoginDialog dialog(migrated);
  EXPECT_EQ(dialog.passwordBox()->text().toStdString(), shell::kInitialDefaultPassword);
  testing::SaveScreenshot(dialog, QStringLiteral("login"));
  dialog.passwordBox()->setText(QStringLiteral("00000"));
  dialog.accept();
  EXPECT_EQ(dialog.outcome(), shell::LoginOutcome::Restricted);
  // A view-only login stores nothing; the first start's dialogs below are the owner's.
  f.session().restricted = false;

  shell::CorporationNameController name(f.session(), f.ask());
  CorporationNameDialog nameDialog(name);
  testing::SaveScreenshot(nameDialog, QStringLiteral("corporation-name"));
  nameDialog.nameBox()->setText(QStringLiteral("　"));
  nameDialog.accept();
  EXPECT_EQ(nameDialog.result(), QDialog::Rejected);  // still open
  nameDialog.nameBox()->setText(QStringLiteral("社会福祉法人　あおば会"));
  nameDialog.accept();
  EXPECT_EQ(nameDialog.result(), QDialog::Accepted);

  shell::DataPathController path(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
  DataPathDialog pathDialog(path);
  testing::SaveScreenshot(pathDialog, QStringLiteral("data-path"));
  pathDialog.reject();
  EXPECT_EQ(pathDialog.result(), QDialog::Rejected);  // no way out but a folder that passes
  f.ask().answers = {Answer::Yes};
  pathDialog.pathBox()->setText(QStringLiteral("2025"));
  pathDialog.accept();
  EXPECT_EQ(pathDialog.result(), QDialog::Accepted);

  shell::PathRegistryController reg(f.session(), f.ask());
  PathRegistryDialog regDialog(reg);
  reg.add();
  reg.setText(0, 1, "２０２５年度会計");
  reg.setText(0, 2, "2025/");
  reg.postRow(0);
  testing::SaveScreenshot(regDialog, QStringLiteral("path-registry"));
}

}  // namespace
}  // namespace y5::app
