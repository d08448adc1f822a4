/*
 * Tests the header settings screen. load fills a HeadForm from the stored settings, and save
 * checks the form before writing the data header, the work header, a Regist row, session fields
 * and passwords. A refused form must leave the data header exactly as it was. MigratePasswords
 * runs first so that passwords are in the form the login checks.
 */
#include "shell/header_settings.h"

#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"
#include "session/access.h"
#include "shell/login.h"
#include "shell/messages.h"

namespace y5::shell {
namespace {

// "2015/4/1" is stored as 2015-04-01, and the work header's period is reset to the full year
// 2015-04-01 to 2016-03-31. Postcode and address come from the main HeadM into the work header.
TEST(HeadSettings, SaveStoresEverythingAndResetsThePeriod) {
  testing::SessionFixture f;
  MigratePasswords(f.session());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = 'みどり会', "郵便番号" = '100-0001', "住所" = '東京都')");
  f.db().exec(R"(UPDATE "data"."Head" SET "代表者" = '山田')");
  HeadSettingsController c(f.session(), f.ask());
  HeadForm form = c.load();
  EXPECT_EQ(form.fiscalStart, "2025/04/01");
  EXPECT_EQ(form.dateDisplayMode, 1);
  form.fiscalStart = "2015/4/1";
  form.seals = {"理事長", "施設長", "", "", "会計責任"};
  form.dateDisplayMode = 0;
  form.taxMethod = 2;
  form.cashButton = 1;
  form.userPassword = "0077";
  form.viewPassword = "123";
  ASSERT_TRUE(c.save(form));

  EXPECT_EQ(f.rows(R"(SELECT "会計期首", "PM2", "PM3", "職印１", "職印５" FROM "data"."Head")"),
            (std::vector<std::string>{"2015-04-01|0|2|理事長|会計責任"}));
  EXPECT_EQ(f.rows(R"(SELECT "会計期首", "自期日", "至期日", "郵便番号", "住所" FROM "work"."Head")"),
            (std::vector<std::string>{"2015-04-01|2015-04-01|2016-03-31|100-0001|東京都"}));
  // A cashButton of 1 is saved as P1 = 1 in the Regist row with ID 400.
  EXPECT_EQ(f.rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 400)"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(f.session().taxMethod, 2);
  EXPECT_EQ(f.session().dateDisplayMode, 0);
  EXPECT_EQ(f.session().representative, "山田");
  LoginController login(f.session());
  EXPECT_EQ(login.login("0077"), LoginOutcome::Full);
  EXPECT_EQ(login.login(kInitialDefaultPassword), LoginOutcome::Wrong);
  // The view-only password "123" is typed as "00123" at login, which gives a restricted session.
  EXPECT_EQ(login.login("00123"), LoginOutcome::Restricted);

  // "0000" puts the default password back; an empty box leaves the view-only password alone.
  form.userPassword = "0000";
  form.viewPassword = "";
  // save refuses a restricted session, so the flag left by the login above must be cleared first.
  f.session().restricted = false;  // the view-only login above
  ASSERT_TRUE(c.save(form));
  LoginController again(f.session());
  EXPECT_EQ(again.login(kInitialDefaultPassword), LoginOutcome::Full);
  EXPECT_EQ(again.login("00123"), LoginOutcome::Restricted);
}

// Each case spoils one field of a loaded form and expects its own message. Only a full row-by-row
// comparison of the data header shows that nothing was partly written.
TEST(HeadSettings, RefusedFormsChangeNothing) {
  testing::SessionFixture f;
  HeadSettingsController c(f.session(), f.ask());
  const HeadForm good = c.load();
  struct Case {
    void (*spoil)(HeadForm&);
    const char* message;
  } cases[] = {
      {[](HeadForm& h) { h.fiscalStart = "2025/02/30"; }, msg::kBadFiscalStart},
      {[](HeadForm& h) { h.fiscalStart = ""; }, msg::kBadFiscalStart},
      {[](HeadForm& h) { h.fiscalStart = "9999/04/01"; }, msg::kBadFiscalStart},  // no year end
      {[](HeadForm& h) { h.seals[2] = "会計責任者印"; }, msg::kBadSealLabel},
      {[](HeadForm& h) { h.userPassword = "12345"; }, msg::kBadUserPassword},
      {[](HeadForm& h) { h.userPassword = "12a"; }, msg::kBadUserPassword},
      {[](HeadForm& h) { h.viewPassword = "123456"; }, msg::kBadViewPassword},
  };
  auto before = f.rows(R"(SELECT * FROM "data"."Head")");
  for (const Case& k : cases) {
    HeadForm form = good;
    // taxMethod differs from the stored value in every case, so a partial write would show up in
    // the comparison.
    form.taxMethod = 1;
    k.spoil(form);
    EXPECT_FALSE(c.save(form));
    EXPECT_EQ(f.ask().last(), k.message);
    EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."Head")"), before);
  }
  // A restricted session is refused even with an unspoiled form.
  f.session().restricted = true;
  EXPECT_FALSE(c.save(good));
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
}

// A name made only of full- and half-width spaces is refused. The session keeps the name with its
// spaces removed, while HeadM keeps the text as typed.
TEST(CorporationName, NeedsMoreThanSpacesAndKeepsThemInTheRecord) {
  testing::SessionFixture f;
  CorporationNameController c(f.session(), f.ask());
  EXPECT_FALSE(c.ok("　 　"));
  EXPECT_TRUE(c.ok("社会福祉法人　みどり会"));
  EXPECT_EQ(f.session().corporationName, "社会福祉法人みどり会");
  EXPECT_EQ(f.rows(R"(SELECT "法人名" FROM "main"."HeadM")"), (std::vector<std::string>{"社会福祉法人　みどり会"}));
}

}  // namespace
}  // namespace y5::shell
