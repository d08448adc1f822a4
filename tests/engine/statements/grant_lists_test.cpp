/*
 * Tests the donation and subsidy lists built from the work journal "work"."denpyou1" for a period.
 * The fixture sets up four revenue accounts with distinct FlgH values, names divisions 1 and 3,
 * and posts six journal lines whose FlgT is the entry number. statements::GrantLines turns these
 * into lines carrying an entry, division name, date, text, letter, amount and part;
 * GrantListsScreen prints the chosen list, with a subtotal for each entry and an overall total.
 */
#include "statements/grant_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using statements::GrantLine;
using statements::GrantList;

// A consolidated total of divisions 1 and 3 (entries 1 and 2) with donation and subsidy lines.
class GrantListsTest : public ::testing::Test, public SessionFixture {
 protected:
  // FlgH picks out the accounts: 41100 = 3, 41200 = 4, 42100 = 5 and 42300 = 7, while 11100 keeps
  // the FlgH that addAccount gave it. Division 2 gets F1 = 0 and appears in no expected line.
  GrantListsTest() {
    session().dateDisplayMode = 1;
    addAccount("11100", "現金預金", 0, 1, 0);
    addAccount("41100", "寄附金収益", 0, 2, 1);
    addAccount("41200", "施設整備等寄附金収益", 0, 2, 1);
    addAccount("42100", "経常経費補助金収益", 0, 2, 1);
    addAccount("42300", "施設整備等補助金収益", 0, 2, 1);
    db().exec(R"(UPDATE "data"."kamoku" SET "FlgH" = CASE "code" WHEN '41100' THEN 3 WHEN '41200' THEN 4
                 WHEN '42100' THEN 5 WHEN '42300' THEN 7 END WHERE "code" <> '11100')");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1)");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '未選択の施設', "F1" = 0 WHERE "code" = 2)");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム', "F1" = 1 WHERE "code" = 3)");
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '2025-04-01', '2026-03-31'))");
    // SNo, entry, date, debit, credit, amount, description
    line(1, 1, "2025-05-10", "11100", "41100", 10000, "山田太郎", "運営費として");
    line(2, 2, "2025-06-01", "11100", "41200", 50000, "みどり友の会", "施設整備のため");
    line(3, 2, "2025-06-15", "41100", "41200", 3000, "振替", "");
    line(4, 1, "2025-07-01", "42100", "11100", 2000, "県", "返還");
    line(5, 2, "2025-08-01", "11100", "42300", 100000, "市", "施設整備補助");
    line(6, 1, "2026-04-01", "11100", "41100", 777, "期間外", "");
  }
  void line(int sno, int entry, const char* date, const char* debit, const char* credit, std::int64_t yen,
            const char* t1, const char* t2) {
    db().prepare(R"(INSERT INTO "work"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku",
                                                   "Rkingaku", "tekiyou1", "tekiyou2", "FlgT")
                    VALUES (?1, 1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8))")
        .bind(1, sno)
        .bind(2, date)
        .bind(3, debit)
        .bind(4, credit)
        .bind(5, Money::yen(yen))
        .bind(6, t1)
        .bind(7, store::textValue(t2))
        .bind(8, entry)
        .run();
  }
  // Each GrantLine is flattened to "entry|division|date|text|letter|amount|part"; the date is
  // dereferenced, so a line without a date would not be a valid case here.
  std::vector<std::string> texts(GrantList list) {
    std::vector<std::string> out;
    for (const GrantLine& l : statements::GrantLines(session(), list, D("2025-04-01"), D("2026-03-31"))) {
      out.push_back(std::to_string(l.entry) + "|" + l.division + "|" + l.date->iso() + "|" + l.tekiyou1 +
                    "|" + l.letter + "|" + l.amount.plainText() + "|" + l.part.plainText());
    }
    return out;
  }
  static Date D(const char* iso) { return *Date::parse(iso); }
};

// Expected parts: the 10000 to 41100 carries a part of 0, while the 50000 to 41200 carries 50000
// in full.
TEST_F(GrantListsTest, DonationsByEntryWithTheEndowmentPart) {
  EXPECT_EQ(texts(GrantList::Donations),
            (std::vector<std::string>{
                "1|法人本部|2025-05-10|山田太郎||10000|0",
                // Entry 2 is division 3: the entry names it, not division code 2.
                "2|特別養護老人ホーム|2025-06-01|みどり友の会||50000|50000",
                // From one donation account to the other: listed twice, both with the credit amount.
                "2|特別養護老人ホーム|2025-06-15|振替||3000|0",
                "2|特別養護老人ホーム|2025-06-15|振替||3000|3000",
            }));
}

// The debit to 42100 turns into -2000 with letter 経, and the credit to 42300 gives 100000 with the
// same part and letter 施.
TEST_F(GrantListsTest, SubsidiesWithRefundsLettersAndTheReservePart) {
  EXPECT_EQ(texts(GrantList::Subsidies), (std::vector<std::string>{
                                             "1|法人本部|2025-07-01|県|経|-2000|0",
                                             "2|特別養護老人ホーム|2025-08-01|市|施|100000|100000",
                                         }));
}

// With no list chosen, execute returns false and never calls the callback, so dump stays empty.
TEST_F(GrantListsTest, PrintsWithSubtotalsPerDivision) {
  statements::GrantListsScreen screen(session(), ask());
  std::string dump;
  auto keep = [&](const statements::GrantReport& r) { dump = report::Dump(r.layOut()); };
  EXPECT_FALSE(screen.execute(keep));  // nothing chosen: nothing printed
  EXPECT_TRUE(dump.empty());
  screen.choose(GrantList::Donations);
  ASSERT_TRUE(screen.execute(keep)) << ask().last();
  report::testing::ExpectGolden("grant_donations", dump);
  EXPECT_NE(dump.find("別紙２"), std::string::npos);
  // Worked totals: entry 2's subtotal is 50000 + 3000 + 3000 = 56000, the grand total adds entry
  // 1's 10000 to reach 66000, and the subsidy total is -2000 + 100000 = 98000.
  EXPECT_NE(dump.find("\"56,000\""), std::string::npos);  // entry 2's 小計
  EXPECT_NE(dump.find("\"66,000\""), std::string::npos);  // 合計
  screen.choose(GrantList::Subsidies);
  ASSERT_TRUE(screen.execute(keep));
  report::testing::ExpectGolden("grant_subsidies", dump);
  EXPECT_NE(dump.find("補　助　金　収　入　明　細　表"), std::string::npos);
  EXPECT_NE(dump.find("\"-2,000\""), std::string::npos);
  EXPECT_NE(dump.find("\"98,000\""), std::string::npos);
}

}  // namespace
}  // namespace y5::testing
