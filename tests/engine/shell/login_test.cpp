#include "shell/login.h"

#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::shell {
namespace {

TEST(Login, ClearPasswordsOfOlderInstallationsBecomeHashes) {
  testing::SessionFixture f;
  f.db().exec(R"(UPDATE "main"."HeadM" SET "PM5" = 123, "PM4" = 327, "UserPassHash" = NULL, "ViewPassHash" = NULL)");
  MigratePasswords(f.session());
  EXPECT_EQ(f.rows(R"(SELECT "PM4", "PM5", "TitleMark" FROM "main"."HeadM")"), (std::vector<std::string>{"||1"}));
  auto settings = ReadLoginSettings(f.session());
  EXPECT_TRUE(settings.oemTitle);
  EXPECT_EQ(settings.userHash.find("0123"), std::string::npos);  // no clear text anywhere

  LoginController login(f.session());
  EXPECT_EQ(login.login("0123"), LoginOutcome::Full);
  EXPECT_EQ(login.login("123"), LoginOutcome::Wrong);  // exact text: the stored form has four digits
  EXPECT_EQ(login.login("00327"), LoginOutcome::Restricted);
  EXPECT_TRUE(f.session().restricted);
  EXPECT_EQ(f.session().loginPassword, "00327");
}

TEST(Login, OutcomesOfANewInstallation) {
  testing::SessionFixture f;
  MigratePasswords(f.session());
  MigratePasswords(f.session());  // a second start changes nothing
  LoginController login(f.session());
  EXPECT_EQ(login.defaultPassword(), kInitialDefaultPassword);
  EXPECT_NE(login.hint().find(kInitialDefaultPassword), std::string::npos);
  EXPECT_FALSE(login.oemTitle());
  struct Case {
    const char* typed;
    LoginOutcome outcome;
  } cases[] = {
      {kInitialDefaultPassword, LoginOutcome::Full},  // no user password yet: the default one
      {kInitialMasterCode, LoginOutcome::Full},
      {"00000", LoginOutcome::Restricted},  // no view-only password: its zero form
      {"0000", LoginOutcome::Wrong},
      {"", LoginOutcome::Wrong},
  };
  for (const Case& c : cases) EXPECT_EQ(login.login(c.typed), c.outcome) << c.typed;
  // The view-only login above keeps the installation as it is; a wrong password after it changes
  // nothing about that.
  EXPECT_TRUE(f.session().restricted);
  EXPECT_THROW(SetMasterCode(f.session(), ""), store::WriteRefused);

  f.session().restricted = false;  // the owner's settings, as y5cli changes them
  SetMasterCode(f.session(), "");
  SetDefaultPassword(f.session(), "4321");
  LoginController changed(f.session());
  EXPECT_EQ(changed.login(kInitialMasterCode), LoginOutcome::Wrong);
  EXPECT_EQ(changed.login("4321"), LoginOutcome::Full);
}

}  // namespace
}  // namespace y5::shell
