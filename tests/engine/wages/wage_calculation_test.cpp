/*
 * Tests the wage module, starting with the pure rate and pay arithmetic. It then tests the stored
 * steps a period goes through: TakeIncome copies qualifying fund lines from the work folder's
 * "kamoku2" into "Ckamoku" and a "CCalc" row per period and division. ImportHours loads a CP932
 * hours file into "CKojin" and "CWork" and totals the hours into "CCalc". CalculateWages sets the
 * rate and every person's pay from those. Each stored step is checked to replace only its own
 * period and division, and to leave every sheet unchanged when it refuses or fails.
 */
#include "wages/wage_calculation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "store/csv_exchange.h"
#include "text/cp932.h"

namespace y5::testing {
namespace {

using wages::ComputePay;
using wages::ComputeRate;
using wages::WagePeriod;

// Every text used here parses, the empty one included, and the cases show an empty amount adding
// nothing.
Money M(const char* text) {
  return *Money::parse(text);
}

TEST(WageRate, RoundedComputedRateCutToTenYenAndAdjusted) {
  struct Case {
    const char* surplus;
    const char* hours;
    const char* adjustment;
    const char* computed;
    const char* cut;
    const char* paid;
  };
  // First row traced: 1,000,000 / 1,234 = 810.37277… rounds half away from zero to 810.3728. That
  // figure, taken to 1/1000, is cut toward zero to ten yen, giving 810. The adjustment, cut to
  // whole yen, is then added: 810 + 5 = 815.
  const Case cases[] = {
      {"1000000", "1234", "", "810.3728", "810", "810"},
      {"1000000", "1234", "5", "810.3728", "810", "815"},
      {"1000000", "1234", "5.9", "810.3728", "810", "815"},  // the paid rate is whole yen, cut
      {"8099996", "10000", "", "809.9996", "810", "810"},    // to 1/1000 first: 810.000
      {"8099995", "10000", "", "809.9995", "810", "810"},    // a half rounds up (away from 0)
      {"8099994", "10000", "", "809.9994", "800", "800"},
      {"1", "32", "", "0.0313", "0", "0"},  // 0.03125: half away from zero
      {"-1", "32", "", "-0.0313", "0", "0"},
      {"-100000", "300", "", "-333.3333", "-330", "-330"},  // a loss gives a negative rate
      {"-100000", "300", "-3", "-333.3333", "-330", "-333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.surplus) + " / " + c.hours + " + " + c.adjustment);
    // Negative surpluses follow the same steps toward zero: -333.3333 cuts to -330, and an
    // adjustment of -3 pays -333.
    const wages::Rate r = ComputeRate(M(c.surplus), M(c.hours), M(c.adjustment));
    EXPECT_EQ(r.computed, M(c.computed));
    EXPECT_EQ(r.cut, M(c.cut));
    EXPECT_EQ(r.paid, M(c.paid));
  }
}

TEST(WagePay, WageCutToYenAllowancesAndDeductionsCutFirstBlanksAsZero) {
  struct Case {
    const char* rate;
    const char* hours;
    const char* allowance;
    const char* savings;
    const char* other;
    std::int64_t wage, payTotal, deductions, net;
  };
  // The wage is rate × hours cut toward zero to yen: 815 × 100.5 = 81,907.5 gives 81,907. The
  // allowance is cut before payTotal = wage + allowance (82,907), and savings is cut before being
  // added to other for deductions (500). Net is payTotal − deductions (82,407). Blanks count as
  // zero, so 3000 − (1000 + 2000) nets 0.
  const Case cases[] = {
      {"815", "100.5", "", "", "", 81907, 81907, 0, 81907},  // 81,907.5
      {"815", "100.5", "1000.9", "500.5", "", 81907, 82907, 500, 82407},
      {"810", "0.0001", "", "", "", 0, 0, 0, 0},
      {"810", "", "3000", "1000", "2000", 0, 3000, 3000, 0},
      {"-330", "10.5", "", "", "", -3465, -3465, 0, -3465},
      {"-333", "10.1", "", "", "", -3363, -3363, 0, -3363},  // -3,363.3 toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " x " + c.hours);
    const wages::Pay p = ComputePay(M(c.rate), M(c.hours), M(c.allowance), M(c.savings), M(c.other));
    EXPECT_EQ(p.wage, Money::yen(c.wage));
    EXPECT_EQ(p.payTotal, Money::yen(c.payTotal));
    EXPECT_EQ(p.deductions, Money::yen(c.deductions));
    EXPECT_EQ(p.net, Money::yen(c.net));
  }
}

class WagesTest : public ::testing::Test, public SessionFixture {
 protected:
  // Divisions 2 and 4 get known names in "BUMON" so that ReadPersons has workplace names to
  // return.
  WagesTest() {
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '就労支援事業所' WHERE "code" = 2)");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '第二作業所' WHERE "code" = 4)");
  }
  // A fund line of the work folder's totals.
  void fundLine(int sno, const char* name, int flgA, int flgH, std::int64_t debit, std::int64_t credit,
                std::int64_t closing) {
    // FlgA, FlgH and the closing 残高合計 decide whether TakeIncome takes a line. The income test
    // takes only lines with FlgA 0, FlgH 1 and a nonzero closing.
    auto st = db().prepare(
        R"(INSERT INTO "work"."kamoku2" ("SNo", "科目名", "FlgA", "FlgH", "借方", "貸方", "残高合計")
                              VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
    st.bind(1, sno)
        .bind(2, name)
        .bind(3, flgA)
        .bind(4, flgH)
        .bind(5, debit)
        .bind(6, credit)
        .bind(7, closing)
        .run();
  }
  std::filesystem::path hoursFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::filesystem::path file = dir().path() / name;
    std::ofstream out(file, std::ios::binary);
    out << text::toCp932("ID,name,bumon,bumon2,kainiti,kinniti,jikan") << "\r\n";
    for (const std::string& l : lines) out << text::toCp932(l) << "\r\n";
    return file;
  }
  std::vector<std::string> persons() {
    // Ordered by period, ID and bumon2 so that comparisons do not depend on insertion order.
    return rows(R"(SELECT "ID", "name", "bumon", "bumon2", "kainiti", "kinniti", "jikan", "kikan1", "kikan2",
                          "tanka2", "chingin", "teate", "kei1", "tumikin", "koujo", "kei2", "goukei"
                   FROM "data"."CKojin" ORDER BY "kikan1", "ID", "bumon2")");
  }
  std::vector<std::string> calculation() {
    return rows(
        R"(SELECT "kikan1", "kikan2", "bumon", "syunyu", "sisyutu", "sagaku", "jikan", "tanka0", "tanka",
                          "cyosei", "tanka2", "kainiti", "yobi1", "yobi2" FROM "data"."CCalc" ORDER BY "kikan1")");
  }
  // Everything the wage sheets keep, to show that a refusal changed nothing.
  std::vector<std::string> everything() {
    std::vector<std::string> all = persons();
    for (auto& r : calculation()) all.push_back(r);
    for (auto& r : rows(R"(SELECT * FROM "data"."CWork" ORDER BY "ID", "bumon2")")) all.push_back(r);
    for (auto& r : rows(R"(SELECT * FROM "data"."Ckamoku" ORDER BY "SNo")")) all.push_back(r);
    return all;
  }
  // The first member is the division, stored as "bumon". Both periods are for division 2.
  const WagePeriod april{2, *Date::fromYmd(2025, 4, 1), *Date::fromYmd(2025, 4, 30)};
  const WagePeriod may{2, *Date::fromYmd(2025, 5, 1), *Date::fromYmd(2025, 5, 31)};
};

TEST_F(WagesTest, IncomeTakesThePositiveEmploymentSupportLinesAndTheSurplus) {
  fundLine(10, "就労支援事業収入", 0, 1, 0, 1500000, 1500000);
  fundLine(11, "就労支援事業販売原価", 0, 1, 400000, 0, 400000);
  fundLine(12, "材料費", 0, 1, 100000, 0, 0);                     // nothing left: not taken
  fundLine(13, "就労支援事業収入計", 1, 1, 0, 1500000, 1500000);  // a total line
  fundLine(20, "介護保険収入", 0, 0, 0, 9000000, 9000000);        // another business
  wages::TakeIncome(session(), april);
  EXPECT_EQ(rows(R"(SELECT * FROM "data"."Ckamoku" ORDER BY "SNo")"),
            (std::vector<std::string>{"10|就労支援事業収入|0|1500000|1500000",
                                      "11|就労支援事業販売原価|400000|0|400000"}));
  EXPECT_EQ(calculation(),
            (std::vector<std::string>{"2025-04-01|2025-04-30|2|1500000|400000|1100000||||||||"}));
  // Taken again: the same row, the accounts anew.
  db().exec(R"(DELETE FROM "work"."kamoku2" WHERE "SNo" = 11)");
  wages::TakeIncome(session(), april);
  // The retake rewrites the single CCalc row and rebuilds "Ckamoku", which now has only one line.
  EXPECT_EQ(calculation(), (std::vector<std::string>{"2025-04-01|2025-04-30|2|1500000|0|1500000||||||||"}));
  EXPECT_EQ(rows(R"(SELECT COUNT(*) FROM "data"."Ckamoku")"), (std::vector<std::string>{"1"}));
}

TEST_F(WagesTest, HoursImportCalculationAndRemainder) {
  fundLine(10, "就労支援事業収入", 0, 1, 0, 1000000, 1000000);
  wages::TakeIncome(session(), april);
  // Person 9 belongs to division 3 and is skipped. Person 2's days of 20.4 and 15.5 are stored
  // rounded, as 20 and 16, while hours keep their decimals.
  const auto file =
      hoursFile("hours.csv", {"1,青木　一郎,2,2,20,18,100.5", "2,井上　花子,2,4,20.4,15.5,1033.5",
                              "3,上田　三郎,2,2,21,0,0", "9,他部門の人,3,3,20,20,50"});
  // The CCalc hours come to 100.5 + 1033.5 + 0 = 1134.
  wages::ImportHours(session(), april, file);
  EXPECT_EQ(persons(),
            (std::vector<std::string>{"1|青木　一郎|2|2|20|18|100.5|2025-04-01|2025-04-30||||||||",
                                      "2|井上　花子|2|4|20|16|1033.5|2025-04-01|2025-04-30||||||||",
                                      "3|上田　三郎|2|2|21|0|0|2025-04-01|2025-04-30||||||||"}));
  EXPECT_EQ(rows(R"(SELECT "ID" FROM "data"."CWork" ORDER BY "ID")"),
            (std::vector<std::string>{"1", "2", "3"}));
  // The hours of the division's lines; the days open of the last one.
  EXPECT_EQ(calculation(),
            (std::vector<std::string>{"2025-04-01|2025-04-30|2|1000000|0|1000000|1134|||||21||"}));

  // These edits are made after the import, so the checks below show that CalculateWages reads the
  // ledger, not the file.
  db().exec(R"(UPDATE "data"."CKojin" SET "teate" = 1000.9, "tumikin" = 500 WHERE "ID" = 1)");
  db().exec(R"(UPDATE "data"."CKojin" SET "jikan" = 100 WHERE "ID" = 2)");  // edited on the ledger
  db().exec(R"(UPDATE "data"."CCalc" SET "jikan" = 1234)");
  // The rate uses CCalc's 1234 hours, not the persons' 200.5, while each wage uses the person's
  // own jikan: 815 × 100 = 81,500 for person 2. An empty return means success.
  ASSERT_EQ(wages::CalculateWages(session(), april, Money::yen(5)), "");
  // yobi1 is the sum of the wages, 81,907 + 81,500 + 0 = 163,407. yobi2 is what remains of the
  // surplus, 1,000,000 − 163,407 = 836,593.
  EXPECT_EQ(calculation(),
            (std::vector<std::string>{
                "2025-04-01|2025-04-30|2|1000000|0|1000000|1234|810.3728|810|5|815|21|163407|836593"}));
  // Blank allowances and savings stay blank, while kei2 and goukei are always written, as 0 where
  // nothing is deducted.
  EXPECT_EQ(persons(),
            (std::vector<std::string>{
                "1|青木　一郎|2|2|20|18|100.5|2025-04-01|2025-04-30|815|81907|1000.9|82907|500||500|82407",
                "2|井上　花子|2|4|20|16|100|2025-04-01|2025-04-30|815|81500||81500|||0|81500",
                "3|上田　三郎|2|2|21|0|0|2025-04-01|2025-04-30|815|0||0|||0|0"}));
}

TEST_F(WagesTest, ReimportReplacesOnlyItsPeriodAndDivision) {
  wages::ImportHours(session(), april,
                     hoursFile("a.csv", {"1,青木　一郎,2,2,20,18,100", "2,井上　花子,2,2,20,18,80"}));
  wages::ImportHours(session(), may, hoursFile("m.csv", {"1,青木　一郎,2,2,21,20,110"}));
  const WagePeriod otherDivision{4, april.from, april.to};
  wages::ImportHours(session(), otherDivision, hoursFile("o.csv", {"7,木村　七子,4,4,20,10,40"}));
  // Reimporting April for division 2 drops person 1 from that sheet and leaves May and division 4
  // untouched.
  wages::ImportHours(session(), april, hoursFile("b.csv", {"2,井上　花子,2,2,20,19,90"}));
  EXPECT_EQ(
      rows(
          R"(SELECT "kikan1", "bumon", "ID", "jikan" FROM "data"."CKojin" ORDER BY "kikan1", "bumon", "ID")"),
      (std::vector<std::string>{"2025-04-01|2|2|90", "2025-04-01|4|7|40", "2025-05-01|2|1|110"}));
  // ImportHours creates the CCalc row for its period and division even without TakeIncome, and it
  // stores the file's hours total there.
  EXPECT_EQ(rows(R"(SELECT "kikan1", "bumon", "jikan" FROM "data"."CCalc" ORDER BY "kikan1", "bumon")"),
            (std::vector<std::string>{"2025-04-01|2|90", "2025-04-01|4|40", "2025-05-01|2|110"}));
}

TEST_F(WagesTest, ABadHoursFileChangesNothing) {
  fundLine(10, "就労支援事業収入", 0, 1, 0, 1000000, 1000000);
  wages::TakeIncome(session(), april);
  wages::ImportHours(session(), april, hoursFile("good.csv", {"1,青木　一郎,2,2,20,18,100"}));
  // The whole file is checked before anything is written, so each bad file leaves every sheet as
  // before.
  const std::vector<std::string> before = everything();
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {{"1,青木　一郎,2,2,20,18,100", "2,井上　花子,2,2,20,18,十時間"}, "3行目の「jikan」"},
      {{"1,青木　一郎,2,2,20,18,100", "1,青木　一郎,2,2,20,18,5"}, "3行目: 同じIDと部門の行が前にあります。"},
      {{"1,青木　一郎,2,2,20,18,100,余分"}, "2行目: 項目が8個あります。"},
      {{"\"1,青木　一郎,2,2,20,18,100"}, "2行目: 引用符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      wages::ImportHours(session(), april, hoursFile("bad.csv", c.lines));
      ADD_FAILURE() << "imported";
    } catch (const store::CsvImportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(everything(), before);
  }
  // A path with no file behind it raises the same import error.
  EXPECT_THROW(wages::ImportHours(session(), april, dir().path() / "missing.csv"), store::CsvImportError);
  EXPECT_EQ(everything(), before);
}

TEST_F(WagesTest, AFailureAfterTheFileWasReadChangesNothing) {
  wages::ImportHours(session(), april, hoursFile("good.csv", {"1,青木　一郎,2,2,20,18,100"}));
  const std::vector<std::string> before = everything();
  // The person rows cannot be written: the file's rows already in CWork must go back as well.
  db().exec(
      R"(CREATE TEMP TRIGGER refuse BEFORE INSERT ON "CKojin" BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  EXPECT_THROW(wages::ImportHours(session(), april, hoursFile("new.csv", {"2,井上　花子,2,2,20,18,80"})),
               store::StoreError);
  // The temporary trigger is dropped before the sheets are compared again.
  db().exec(R"(DROP TRIGGER temp.refuse)");
  EXPECT_EQ(everything(), before);
}

TEST_F(WagesTest, CalculationWithoutHoursIsRefusedAndWritesNothing) {
  fundLine(10, "就労支援事業収入", 0, 1, 0, 1000000, 1000000);
  // The refusal comes back as the returned message, not as an exception, in all three states: no
  // CCalc row, a row with blank hours, and hours totalling zero.
  EXPECT_EQ(wages::CalculateWages(session(), april, Money::zero()), wages::kMsgNoHours);  // no row at all
  wages::TakeIncome(session(), april);
  EXPECT_EQ(wages::CalculateWages(session(), april, Money::zero()), wages::kMsgNoHours);  // hours blank
  wages::ImportHours(session(), april, hoursFile("zero.csv", {"1,青木　一郎,2,2,20,0,0"}));
  const std::vector<std::string> before = everything();
  EXPECT_EQ(wages::CalculateWages(session(), april, Money::zero()), wages::kMsgNoHours);
  EXPECT_EQ(everything(), before);
}

TEST_F(WagesTest, ACopiedColumnReachesEveryPersonOfThePeriodOnly) {
  wages::ImportHours(session(), april,
                     hoursFile("a.csv", {"1,青木　一郎,2,2,20,18,100", "2,井上　花子,2,4,20,18,80"}));
  wages::ImportHours(session(), may, hoursFile("m.csv", {"1,青木　一郎,2,2,21,20,110"}));
  // Only April's persons get 3000, whatever their bumon2, and the May person's column stays blank.
  wages::CopyToEveryPerson(session(), april, "teate", Money::yen(3000));
  EXPECT_EQ(rows(R"(SELECT "kikan1", "ID", "teate" FROM "data"."CKojin" ORDER BY "kikan1", "ID")"),
            (std::vector<std::string>{"2025-04-01|1|3000", "2025-04-01|2|3000", "2025-05-01|1|"}));
  // "chingin" is refused with an exception rather than written.
  EXPECT_THROW(wages::CopyToEveryPerson(session(), april, "chingin", Money::yen(1)), std::invalid_argument);
}

TEST_F(WagesTest, PersonsReadWithTheirWorkplaceNamesAndThePaidOnes) {
  wages::ImportHours(
      session(), april,
      hoursFile("a.csv", {"2,井上　花子,2,4,20,18,80", "1,青木　一郎,2,2,20,18,100", "3,上田,2,9,1,1,0"}));
  db().exec(R"(UPDATE "data"."CKojin" SET "goukei" = 100 WHERE "ID" <> 1)");
  // Persons come back in ID order, not file order. workplaceName is the "BUMON" name for bumon2,
  // and it is empty for bumon2 9.
  const auto all = wages::ReadPersons(session(), april);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].workplaceName, "就労支援事業所");
  EXPECT_EQ(all[1].workplaceName, "第二作業所");
  EXPECT_EQ(all[2].workplaceName, "");
  // Passing true keeps only persons whose goukei is set; person 1's goukei is blank.
  const auto paid = wages::ReadPersons(session(), april, true);
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0].id, 2);
  EXPECT_EQ(paid[1].id, 3);
}

}  // namespace
}  // namespace y5::testing
