#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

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
