/*
 * Tests the register screens, their code-to-text helpers and the register reports. A
 * RegisterScreen is opened on one register kind and edited through its grid. setText and postRow
 * return an empty string on success and a message otherwise. calculate() fills the derived
 * retirement columns, and print() hands the report to a callback. Report dumps are compared with
 * golden files and searched for key texts. The fixture names division codes 1 and 3 and inserts
 * the Head row with the corporation name and period that the reports read.
 */
#include "statements/registers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using statements::RegisterKind;
using statements::RegisterScreen;

class RegistersTest : public ::testing::Test, public SessionFixture {
 protected:
  // Sets dateDisplayMode to 1 and seeds BUMON names and the Head row before each test.
  RegistersTest() {
    session().dateDisplayMode = 1;
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1)");
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '特別養護老人ホーム' WHERE "code" = 3)");
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '2025-04-01', '2026-03-31'))");
  }
  // The column of the grid whose heading is `caption`.
  static int column(statements::RegisterGrid& g, const std::string& caption) {
    // Finds a column by its caption. An unknown caption records a failure and returns 0, so the
    // test goes on.
    for (std::size_t i = 0; i < g.columns().size(); ++i) {
      if (g.columns()[i].caption == caption) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no column " << caption;
    return 0;
  }
  std::string dump(RegisterKind kind) {
    // Builds the report for one register kind, lays it out and returns its text dump.
    return report::Dump(statements::MakeRegisterReport(session(), kind).layOut());
  }
};

// One row with ID 7 exists, so the inserted row proposes 8, which is the existing 7 plus 1. An
// empty ID is refused and so is a duplicate 7, and nothing is written until postRow accepts the
// row.
TEST_F(RegistersTest, ANewRowTakesTheNextIdAndAnEmptyOrRepeatedIdIsRefused) {
  db().exec(R"(INSERT INTO "data"."kariireB" ("ID", "saki") VALUES (7, '福祉医療機構'))");
  RegisterScreen screen(session(), ask(), RegisterKind::Loans);
  screen.open();
  auto& g = screen.grid();
  // Row 1 follows the existing row 0; an empty result means the insert was allowed.
  ASSERT_EQ(g.insertRow(1), "");
  EXPECT_EQ(g.text(1, 0), "8");
  EXPECT_EQ(g.setText(1, column(g, "借入先"), "みどり銀行"), "");
  EXPECT_EQ(g.setText(1, 0, ""), "");
  EXPECT_EQ(g.postRow(1), "IDを入力してください。");
  EXPECT_EQ(g.setText(1, 0, "7"), "");
  EXPECT_EQ(g.postRow(1), "同じIDの行があります。");
  EXPECT_EQ(rows(R"(SELECT "ID", "saki" FROM "data"."kariireB")"),
            (std::vector<std::string>{"7|福祉医療機構"}));
  EXPECT_EQ(g.setText(1, 0, "8"), "");
  EXPECT_EQ(g.postRow(1), "");
  EXPECT_EQ(rows(R"(SELECT "ID", "saki" FROM "data"."kariireB" ORDER BY "ID")"),
            (std::vector<std::string>{"7|福祉医療機構", "8|みどり銀行"}));
}

// The stored row has from-division 1, which is named, and to-division 99, which is not in BUMON.
// Each name column sits right after its code column, is read-only and is filled from BUMON, or
// left empty when the code is unknown.
TEST_F(RegistersTest, DivisionNamesBesideTheCodesAndEnterSkipsThem) {
  db().exec(R"(INSERT INTO "data"."kuriire" ("ID", "kubun", "kubun1", "kubun2", "kin")
               VALUES (1, 2, 1, 99, 1234567))");
  RegisterScreen screen(session(), ask(), RegisterKind::Transfers);
  screen.open();
  auto& g = screen.grid();
  const int from = column(g, "区分１"), fromName = column(g, "異動元経理区分"),
            toName = column(g, "異動先経理区分");
  EXPECT_EQ(fromName, from + 1);
  EXPECT_EQ(g.text(0, fromName), "法人本部");
  EXPECT_EQ(g.text(0, toName), "");  // a division that is not registered has no name
  EXPECT_TRUE(g.readOnly(0, fromName));
  // Amounts show with thousands separators, but the edit text is the plain number.
  EXPECT_EQ(g.text(0, column(g, "異動額")), "1,234,567");
  EXPECT_EQ(g.editText(0, column(g, "異動額")), "1234567");
  // Pressing Enter in a code column skips its read-only name column.
  EXPECT_EQ(g.nextOnEnter(0, from)->column, fromName + 1);
  // A typed code shows its name before the row is posted.
  EXPECT_EQ(g.setText(0, column(g, "区分２"), "3"), "");
  EXPECT_EQ(g.text(0, toName), "特別養護老人ホーム");
  const int last = static_cast<int>(g.columns().size()) - 1;
  // Enter on the last column wraps to column 0.
  EXPECT_EQ(g.nextOnEnter(0, last)->column, 0);
}

// calculate() copies gaku5 into gaku6, sets gaku9 to gaku7 minus gaku8, and sets gaku10 to gaku6
// minus gaku9. Row 1 gives 1,000,000, then 900,000 − 100,000 = 800,000, then 200,000. In row 2
// blanks count as nothing: gaku6 stays blank, gaku9 is 500 and gaku10 is −500.
TEST_F(RegistersTest, RetirementCalculationWithBlanks) {
  db().exec(R"(INSERT INTO "data"."taisyoku" ("ID", "kubun1", "gaku5", "gaku7", "gaku8")
               VALUES (1, 3, 1000000, 900000, 100000), (2, 1, NULL, 500, NULL))");
  RegisterScreen screen(session(), ask(), RegisterKind::Retirement);
  screen.open();
  ASSERT_TRUE(screen.calculate());
  EXPECT_EQ(
      rows(
          R"(SELECT "gaku5", "gaku6", "gaku7", "gaku8", "gaku9", "gaku10" FROM "data"."taisyoku" ORDER BY "ID")"),
      (std::vector<std::string>{"1000000|1000000|900000|100000|800000|200000", "||500||500|-500"}));
  EXPECT_EQ(screen.grid().text(0, column(screen.grid(), "１０")), "200,000");
}

// A restricted session makes cells read-only and blocks row inserts. calculate() returns false and
// writes nothing, so gaku6 stays NULL, which rows() shows as "". print() still runs its callback.
TEST_F(RegistersTest, ViewOnlySessionReadsAndPrintsButWritesNothing) {
  db().exec(R"(INSERT INTO "data"."taisyoku" ("ID", "gaku5") VALUES (1, 1000))");
  session().restricted = true;
  RegisterScreen screen(session(), ask(), RegisterKind::Retirement);
  screen.open();
  EXPECT_TRUE(screen.grid().readOnly(0, 3));
  EXPECT_FALSE(screen.grid().canInsertRows());
  EXPECT_FALSE(screen.calculate());
  EXPECT_EQ(rows(R"(SELECT "gaku6" FROM "data"."taisyoku")"), (std::vector<std::string>{""}));
  bool printed = false;
  EXPECT_TRUE(screen.print([&](const statements::RegisterReport&) { printed = true; }));
  EXPECT_TRUE(printed);
}

// Each helper maps a code to a fixed caption, and an unknown code or nullopt gives "".
TEST(RegisterCodeTexts, KnownAndUnknownCodes) {
  struct Case {
    std::string (*text)(std::optional<std::int64_t>);
    std::optional<std::int64_t> code;
    const char* expected;
  };
  const Case cases[] = {{statements::LoanKindText, 1, "設備資金借入金"},
                        {statements::LoanKindText, 3, "短期運営資金借入金"},
                        {statements::LoanKindText, 4, ""},
                        {statements::LoanKindText, std::nullopt, ""},
                        {statements::EndowmentNumberText, 0, "前期繰越額"},
                        {statements::EndowmentNumberText, 10, "当期末残高"},
                        {statements::EndowmentNumberText, 5, ""},
                        {statements::EndowmentKindText, 3, "計"},
                        {statements::SubsidyReserveKindText, 4, "当期末残高"},
                        {statements::SubsidyReserveKindText, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(c.text(c.code), c.expected) << c.expected;
}

// Loans are grouped by kubun1. Kind 1 sums the typed balances 9,000,000 + 5,000 = 9,005,000, and
// adding kind 3's 300,000 gives the grand total of 9,305,000.
TEST_F(RegistersTest, LoanScheduleSumsPerKindAndPrintsTheTypedBalance) {
  // The second loan's typed balance (5,000) is not ① + ② − ③ (= 6,000): it prints as typed.
  db().exec(R"(INSERT INTO "data"."kariireB" ("ID", "kubun1", "saki", "kubun2", "kisyu", "touki", "toukihen",
                 "zandaka", "riritu", "tanpo", "tanpobutu", "tanpogaku")
               VALUES (1, 1, '福祉医療機構', 3, 10000000, 0, 1000000, 9000000, '1.2', '土地', '緑区1-2', 30000000),
                      (2, 1, 'みどり銀行', 1, 7000, 1000, 2000, 5000, '0.8', '', '', NULL),
                      (3, 3, '理事長', 1, 0, 300000, 0, 300000, '', '', '', NULL))");
  const std::string d = dump(RegisterKind::Loans);
  report::testing::ExpectGolden("register_loans", d);
  EXPECT_NE(d.find("\"5,000\""), std::string::npos);
  EXPECT_NE(d.find("\"9,005,000\""), std::string::npos);  // 計 of 設備資金借入金
  EXPECT_NE(d.find("\"9,305,000\""), std::string::npos);  // 合　　計
  EXPECT_NE(d.find("\"短期運営資金借入金\""), std::string::npos);
  EXPECT_NE(d.find("\"合　　計\""), std::string::npos);
  EXPECT_NE(d.find("\"担保資産\""), std::string::npos);
}

// Seeds one or more rows for each of the other four registers and checks their dumps against
// goldens and key texts, including the division name taken from BUMON.
TEST_F(RegistersTest, GoldenSchedules) {
  db().exec(
      R"(INSERT INTO "data"."kuriire" ("ID", "kubun", "kubun1", "kubun2", "zaigen", "kin", "date", "sito")
               VALUES (1, 2, 1, 3, '前期末支払資金残高', 500000, '2025-10-01', '運営資金'))");
  db().exec(R"(INSERT INTO "data"."kihonkin" ("ID", "gou", "kubun", "ziyu", "date", "kin", "bumon")
               VALUES (1, 0, NULL, '', NULL, 20000000, 3), (2, 1, 1, '施設整備寄附金', '2025-06-01', 1000000, 3),
                      (3, 7, 1, '', NULL, 5, 3))");
  db().exec(
      R"(INSERT INTO "data"."kokuho" ("ID", "kubun", "ziyu", "date", "kuni", "tihou", "hoka", "goukei", "bumon")
               VALUES (1, 1, '', NULL, 1000, 2000, 0, 3000, 3), (2, 3, '減価償却', '2026-03-31', 100, 200, 0, 300, 3))");
  db().exec(
      R"(INSERT INTO "data"."taisyoku" ("ID", "kubun1", "gaku5", "gaku6", "gaku7", "gaku8", "gaku9", "gaku10")
               VALUES (1, 3, 1000000, 1000000, 900000, 100000, 800000, 200000))");
  const std::string transfers = dump(RegisterKind::Transfers);
  report::testing::ExpectGolden("register_transfers", transfers);
  EXPECT_NE(transfers.find("運用収入、前期末支払資金残高の別"), std::string::npos);
  EXPECT_NE(transfers.find("\"拠点区分間繰入\""), std::string::npos);
  const std::string endowment = dump(RegisterKind::Endowment);
  report::testing::ExpectGolden("register_endowment", endowment);
  EXPECT_NE(endowment.find("\"当期組入額　施設整備寄附金\""), std::string::npos);
  EXPECT_NE(endowment.find("記載を省略する"), std::string::npos);
  const std::string reserve = dump(RegisterKind::SubsidyReserve);
  report::testing::ExpectGolden("register_subsidy_reserve", reserve);
  EXPECT_NE(reserve.find("\"補助金の種類\""), std::string::npos);
  const std::string retirement = dump(RegisterKind::Retirement);
  report::testing::ExpectGolden("register_retirement", retirement);
  EXPECT_NE(retirement.find("\"別紙参照\""), std::string::npos);
  EXPECT_NE(retirement.find("\"200,000\""), std::string::npos);
  EXPECT_NE(retirement.find("特別養護老人ホーム"), std::string::npos);
}

}  // namespace
}  // namespace y5::testing
