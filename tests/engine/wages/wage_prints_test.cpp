/*
 * Tests the wage print reports: the wage list, the per-person pay statements and the bonus
 * statements. The fixture names two divisions, writes a header row and one income account, imports
 * four people's hours from a CP932 CSV file, edits their allowances and deductions, and calculates
 * wages. The order matters: the income is taken before the hours are imported, and both happen
 * before the calculation. Each test lays out one report, checks a few texts on its pages and
 * compares a dump of the layout with a golden file.
 */
#include "wages/wage_prints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "fixtures/session_fixture.h"
#include "text/cp932.h"

namespace y5::testing {
namespace {

using report::testing::ExpectGolden;
using report::testing::Texts;

class WagePrintsTest : public ::testing::Test, public SessionFixture {
 protected:
  WagePrintsTest() {
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '就労支援事業所' WHERE "code" = 2)");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '第二作業所' WHERE "code" = 4)");
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "住所", "電話", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '東京都千代田区一丁目1-1', '03-1234-5678', '2025-04-01', '2025-04-30'))");
    db().exec(R"(INSERT INTO "work"."kamoku2" ("SNo", "科目名", "FlgA", "FlgH", "借方", "貸方", "残高合計")
                 VALUES (10, '就労支援事業収入', 0, 1, 0, 1000000, 1000000))");
    const std::filesystem::path file = dir().path() / "hours.csv";
    {
      std::ofstream out(file, std::ios::binary);
      out << "ID,name,bumon,bumon2,kainiti,kinniti,jikan\r\n";
      for (const char* l : {"1,青木　一郎,2,2,21,18,100.5", "2,井上　花子,2,4,21,15,1033.5",
                            "3,上田　三郎,2,2,21,0,0", "4,江口　四郎,2,4,21,20,100"}) {
        // Each line is encoded to CP932 and ended with CRLF, so the import reads the same bytes a
        // real hours file would contain.
        out << text::toCp932(l) << "\r\n";
      }
    }
    wages::TakeIncome(session(), period);
    wages::ImportHours(session(), period, file);
    db().exec(R"(UPDATE "data"."CKojin" SET "teate" = 3000, "tumikin" = 1000 WHERE "ID" = 1)");
    // 差引 0: the allowance pays exactly the deductions of a person without hours.
    db().exec(R"(UPDATE "data"."CKojin" SET "koujo" = 81500 WHERE "ID" = 4)");
    // An empty string means the calculation succeeded. With 5 as the adjustment, the 1,000,000
    // income spread over 1,234 hours gives the computed rate 810.3728, and the paid rate becomes
    // 815.
    EXPECT_EQ(wages::CalculateWages(session(), period, Money::yen(5)), "");
  }
  // This member is initialised before the constructor body runs, so the body can already pass it
  // to the wage calls.
  const wages::WagePeriod period{2, *Date::fromYmd(2025, 4, 1), *Date::fromYmd(2025, 4, 30)};
};

TEST_F(WagePrintsTest, WageListGroupedByWorkplaceWithSumsAndTheCalculation) {
  const report::DisplayList pages = wages::MakeWageList(session(), period).layOut();
  ASSERT_EQ(pages.pages().size(), 1u);
  const std::vector<std::string> t = Texts(pages.pages()[0]);
  EXPECT_NE(std::find(t.begin(), t.end(), "2025年4月"), t.end());
  // 1,000,000 / (100.5 + 1,033.5 + 0 + 100) = 810.37277…, which is shown to four decimals.
  EXPECT_NE(std::find(t.begin(), t.end(), "810.3728"), t.end());
  // Each wage is 815 × hours with the yen fraction dropped; 815 × 1,033.5 = 842,302.5 becomes
  // 842,302. The total exceeds the income because the paid rate is higher than the computed one.
  EXPECT_NE(std::find(t.begin(), t.end(), "1,005,709"), t.end());  // 81,907 + 842,302 + 0 + 81,500
  ExpectGolden("wage_list", report::Dump(pages));
}

TEST_F(WagePrintsTest, AStatementPerPersonWithNetPayOnly) {
  const report::DisplayList pages = wages::MakeWageStatements(session(), period).layOut();
  // 上田 (no hours) and 江口 (deductions equal to the pay) get none.
  ASSERT_EQ(pages.pages().size(), 2u);
  const std::vector<std::string> first = Texts(pages.pages()[0]);
  EXPECT_NE(std::find(first.begin(), first.end(), "青木　一郎"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "83,907"), first.end());  // 81,907 + 3,000 − 1,000
  ExpectGolden("wage_statements", report::Dump(pages));
}

TEST_F(WagePrintsTest, BonusStatementsDatedThePeriodStart) {
  // The bonus statements read the hours field as the bonus amount.
  db().exec(R"(UPDATE "data"."CKojin" SET "jikan" = 50000 WHERE "ID" = 2)");
  const report::DisplayList pages = wages::MakeBonusStatements(session(), period).layOut();
  const std::vector<std::string> t = Texts(pages.pages()[0]);
  // The person's ID and name are joined by two spaces.
  EXPECT_NE(std::find(t.begin(), t.end(), "2  井上　花子"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "50,000"), t.end());
  ExpectGolden("wage_bonus_statements", report::Dump(pages));
}

}  // namespace
}  // namespace y5::testing
