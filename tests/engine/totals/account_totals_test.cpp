/*
 * Checks the per-account totals that a run writes for June 2025 over one shared sample chart and
 * voucher set. Most tests call run and then read single cells back as text through acct and sub,
 * so an expected value is compared exactly as stored. A blank text means an empty cell, not zero.
 * The later tests cover the two-step calculation, stored amounts too large to accept, sums that
 * may exceed one amount, and the per-description totals in WTBL7.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "totals/line_scan.h"
#include "totals/totals_run.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

// One expected cell: the account code, the column name and the cell's text; an empty value expects
// a blank cell.
struct Expect {
  const char* code;
  const char* column;
  const char* value;
};

// Each test gets a new fixture, so the sample chart and vouchers are rebuilt before every test and
// no test sees another's tampering or extra lines.
class SampleTotals : public TotalsFixture {
 protected:
  SampleTotals() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
  }
  void check(const std::vector<Expect>& expected) {
    for (const Expect& e : expected) EXPECT_EQ(acct(e.code, e.column), e.value) << e.code << " " << e.column;
  }
};

TEST_F(SampleTotals, PostingAccountsBalancesAndSubAccounts) {
  run("2025-06-01", "2025-06-30");
  // The figures chain as 残高 = 借方 − 貸方 and 残高合計 = 前残高 + 残高: 320000 − 8000 = 312000, and 170000 +
  // 312000 = 482000. 41100 has a budget of 1000000, so 差異 = 100000 − 1000000 = −900000 and 比 = 10.
  // 51100 gives 38000 − 500000 = −462000 and 7.6. For 51200, 差異 9000 with 比 −125 works out to 5000
  // against a budget of −4000.
  check({
      {"11100", "前残高", "170000"},
      {"11100", "借方", "320000"},
      {"11100", "貸方", "8000"},
      {"11100", "残高", "312000"},
      {"11100", "残高合計", "482000"},
      {"11100", "差異", "312000"},
      {"11200", "前残高", "500000"},
      {"11200", "借方", "7000"},
      {"11200", "貸方", "200000"},
      {"11200", "残高", "-193000"},
      {"11200", "残高合計", "307000"},
      {"12100", "残高合計", "1200000"},
      {"21100", "残高合計", "55000"},
      {"22100", "残高合計", "600000"},
      {"31100", "残高", "0"},
      {"31100", "残高合計", "1000000"},
      // Activity accounts: 差異 against 予算, ratio only with a budget.
      {"41100", "前残高", "100000"},
      {"41100", "借方", "0"},
      {"41100", "残高合計", "100000"},
      {"41100", "差異", "-900000"},
      {"41100", "比", "10"},
      {"41200", "残高合計", "20000"},
      {"41200", "比", ""},
      {"51100", "前残高", "30000"},
      {"51100", "借方", "8000"},
      {"51100", "残高合計", "38000"},
      {"51100", "差異", "-462000"},
      {"51100", "比", "7.6"},
      {"51200", "差異", "9000"},
      {"51200", "比", "-125"},
  });
  // The sub-accounts split the parent: the openings 300000 + 200000 make 11200's 500000. 207000 −
  // 7000 gives 002 an opening of 200000.
  EXPECT_EQ(sub("11200/001", "前残高"), "300000");
  EXPECT_EQ(sub("11200/001", "貸方"), "200000");
  EXPECT_EQ(sub("11200/001", "残高"), "-200000");
  EXPECT_EQ(sub("11200/001", "残高合計"), "100000");
  EXPECT_EQ(sub("11200/002", "借方"), "7000");
  EXPECT_EQ(sub("11200/002", "残高合計"), "207000");
}

TEST_F(SampleTotals, HeaderLevelsWithMinorAccountsAndADebitNormalHeader) {
  run("2025-06-01", "2025-06-30");
  // 40300 is 100000 + 20000. The level above adds 41300's 7000 to make 127000, and its budget
  // 1000100 carries 100 more. 56000 = 127000 − 43000 = 84000, and its opening 70000 = 100000 −
  // 30000. 58200 adds 58100's 250000: 334000.
  check({
      // The 中科目計 counts only the two minor accounts; the levels above count all three.
      {"40300", "残高合計", "120000"},
      {"40300", "予算", "1000000"},
      {"40300", "貸方", "20000"},
      {"40200", "残高合計", "127000"},
      {"40200", "予算", "1000100"},
      {"40100", "残高合計", "127000"},
      // A debit-normal header shows its expenses positive.
      {"50100", "残高合計", "43000"},
      {"50100", "予算", "496000"},
      {"50100", "借方", "13000"},
      {"44000", "残高合計", "127000"},
      {"54000", "残高合計", "43000"},
      {"54000", "前残高", "30000"},
      // Net rows: income minus expense; 借方 and 貸方 as plain sums.
      {"56000", "残高合計", "84000"},
      {"56000", "前残高", "70000"},
      {"56000", "借方", "13000"},
      {"56000", "貸方", "27000"},
      {"58000", "残高合計", "84000"},
      {"58200", "残高合計", "334000"},
      {"59000", "残高合計", "334000"},
      // A two-digit level takes part in nothing.
      {"59500", "残高合計", "0"},
  });
}

TEST_F(SampleTotals, TheSpecialRowsAndTheBalanceSheetRollUps) {
  run("2025-06-01", "2025-06-30");
  // The balance-sheet sides tie: liabilities 655000 + net assets 1334000 = 1989000, equal to the
  // assets total 10100 and to the 39900 row.
  check({
      // 110: the opening difference P and the period's net movement D − C.
      {"35000", "前残高", "320000"},
      {"35000", "貸方", "14000"},
      {"35000", "残高合計", "334000"},
      // 112: the 期首繰越 of the 110 row above it.
      {"58100", "前残高", "250000"},
      {"58100", "残高合計", "250000"},
      // 130: the 131 row's closing figure; its own opening stays out.
      {"35100", "前残高", "0"},
      {"35100", "貸方", "84000"},
      {"35100", "残高合計", "84000"},
      {"10100", "残高合計", "1989000"},
      {"19000", "残高合計", "1989000"},
      {"19000", "前残高", "1670000"},
      {"20100", "残高合計", "655000"},
      {"29000", "残高合計", "655000"},
      {"30100", "残高合計", "1334000"},
      {"39000", "残高合計", "1334000"},
      {"39900", "残高合計", "1989000"},
      // Caption rows carry no amounts.
      {"10000", "残高合計", ""},
      {"40000", "予算", ""},
  });
}

TEST_F(SampleTotals, StatementsFlagMeasuresBalanceSheetDifferencesFromTheOpening) {
  run("2025-06-01", "2025-06-30");
  EXPECT_EQ(acct("11100", "差異"), "312000");
  // The fifth argument sets the statements flag. 11100 then measures 482000 against its opening
  // instead of repeating 残高, and 382000 implies an opening of 100000.
  run("2025-06-01", "2025-06-30", 0, 0, true);
  EXPECT_EQ(acct("11100", "差異"), "382000");
  EXPECT_EQ(acct("35000", "差異"), "84000");    // against its 期首繰越 250,000
  EXPECT_EQ(acct("41100", "差異"), "-900000");  // activity rows are unchanged
}

TEST_F(SampleTotals, BlankUntilTheFinishingPassThenZero) {
  totals::TCalc1 t1(session());
  // Runs only the first step, so the cells show the state before the finishing pass.
  t1.CalcA(D("2025-04-01"), D("2025-06-01"), D("2025-06-30"));
  // A header whose rows sum to 0 is written blank; an untouched posting column stays blank.
  EXPECT_EQ(acct("40100", "借方"), "");
  EXPECT_EQ(acct("41100", "借方"), "");
  EXPECT_EQ(acct("35100", "前残高"), "");
  EXPECT_EQ(acct("40000", "残高"), "0");  // a caption row still went through the balance step
  EXPECT_EQ(acct("11100", "残高合計"), "482000");
  // The finishing pass turns blank money cells of posting and header rows into 0 and blanks the
  // caption rows. The 当初予算 checks show the same split on an untouched column.
  t1.CalcC();
  EXPECT_EQ(acct("40100", "借方"), "0");
  EXPECT_EQ(acct("41100", "借方"), "0");
  EXPECT_EQ(acct("35100", "前残高"), "0");
  EXPECT_EQ(acct("40000", "残高"), "");
  EXPECT_EQ(acct("40000", "当初予算"), "");
  EXPECT_EQ(acct("11100", "当初予算"), "0");
  EXPECT_EQ(acct("41100", "比"), "10");  // the ratio is not a money column
}

TEST_F(SampleTotals, UnknownCodesAreSkippedAndRunsDoNotAccumulate) {
  // One line debits a code absent from the chart. The other credits 41300 and debits 11200 under
  // sub-code 999, which does not match the sample's sub-accounts.
  line({20001, 1, "2025-06-05", "99999", "11100", 123, 123});
  line({20002, 1, "2025-06-05", "11200", "41300", 50, 50, "999"});
  run("2025-06-01", "2025-06-30");
  // A second identical run must give the same figures, so each run starts its totals afresh rather
  // than adding to the last run's.
  run("2025-06-01", "2025-06-30");
  EXPECT_EQ(acct("11100", "貸方"), "8123");
  EXPECT_EQ(acct("11200", "借方"), "7050");
  // The 50 on sub-code 999 still reaches 11200's 借方 (7050), but neither sub-account row shown
  // picks it up.
  EXPECT_EQ(sub("11200/002", "借方"), "7000");
  EXPECT_TRUE(rows(R"(SELECT 1 FROM "work"."WTBL7" WHERE "code" = '99999')").empty());
  EXPECT_TRUE(ask().shown.empty());
}

TEST_F(SampleTotals, StoredAmountsBeyondWhatCanBeEnteredStopTheTotalsWithTheirRow) {
  const totals::Period june{D("2025-04-01"), D("2025-06-01"), D("2025-06-30")};
  struct Case {
    const char* name;
    const char* tamper;
    const char* message;  // the table and row named
  } cases[] = {
      {"a voucher line far beyond the count",
       R"(UPDATE "data"."denpyou1" SET "Lkingaku" = 1000000000000000 WHERE "SNo" = 30001)",
       "denpyou1の伝票番号30001-2の金額"},
      {"a voucher line just beyond",
       R"(UPDATE "data"."denpyou1" SET "Rkingaku" = -1000000000000 WHERE "SNo" = 30001)",
       "denpyou1の伝票番号30001-2の金額"},
      {"a common voucher line",
       R"(UPDATE "data"."denpyou1" SET "FlgT" = 0, "Lkingaku" = 1e15, "Rkingaku" = 1e15 WHERE "SNo" = 30001)",
       "denpyou1の伝票番号30001-2の金額"},
      {"an opening balance",
       R"(UPDATE "data"."Mkamoku" SET "期首繰越" = 1000000000000000 WHERE "code" = '11100')",
       "Mkamokuの部門1の科目11100（期首繰越）の金額"},
      {"a sub-account budget",
       R"(UPDATE "data"."Mhojokamoku" SET "予算" = 1000000000000 WHERE "hojo_CD" = '001')",
       "Mhojokamokuの部門1の補助科目11200-001（予算）の金額"},
  };
  line({30001, 2, "2025-06-05", "11100", "41100", 5, 5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The transaction is never committed, so the tampering is undone when it goes out of scope at
    // the end of each loop pass.
    store::Transaction tx(db());  // each case tampers with a fresh copy
    db().exec(c.tamper);
    try {
      totals::RunPeriodTotals(session(), june);
      ADD_FAILURE() << "no error";
    } catch (const store::StoreError& e) {
      // rfind at position 0 is a prefix test: the message must start with the table and row, and
      // may carry more text after them.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST_F(SampleTotals, SumsMayGoBeyondWhatOneAmountCan) {
  run("2025-06-01", "2025-06-30");
  const std::int64_t before = std::stoll(acct("11100", "借方"));
  // Each amount fits on its own, but together they add 1,999,999,999,998 to 11100's 借方. std::stoll
  // compares the result numerically.
  line({30001, 1, "2025-06-05", "11100", "41100", 999'999'999'999, 999'999'999'999});
  line({30001, 2, "2025-06-05", "11100", "41100", 999'999'999'999, 999'999'999'999});
  run("2025-06-01", "2025-06-30");
  EXPECT_EQ(std::stoll(acct("11100", "借方")), before + 1'999'999'999'998);
}

TEST_F(SampleTotals, DescriptionTotals) {
  run("2025-06-01", "2025-06-30");
  auto got =
      rows(R"(SELECT "code", "FlgC", "FlgH", "tekiyoumei", "kin0", "kinL", "kinR", "kin1", "kin2", "Cnt"
                     FROM "work"."WTBL7")");
  // Each row joins code, FlgC, FlgH, description key, kin0, kinL, kinR, kin1, kin2 and Cnt with
  // "|". kin1 is kin0 plus the movement toward the account's normal side. For 51100: 30000 + 8000
  // = 38000, over two lines. For 21100: 0 + 5000.
  std::vector<std::string> expected = {
      "11100|0||介護報酬|100000|0|0|100000|0|1", "11100|0||給料|-30000|0|0|-30000|0|1",
      "11100|0||利用料|0|20000|0|20000|20000|1", "11100|0||借入|0|300000|0|300000|300000|1",
      "11100|0||その他|0|0|8000|-8000|-8000|1",  "11200|0||建物購入|0|0|200000|-200000|-200000|1",
      "11200|0||雑収入|0|7000|0|7000|7000|1",    "12100|0||建物購入|0|200000|0|200000|200000|1",
      "21100|1||その他|0|0|5000|5000|5000|1",    "22100|1|25|借入|0|0|300000|300000|300000|1",
      "41100|1||介護報酬|100000|0|0|100000|0|1", "41200|1||利用料|0|0|20000|20000|20000|1",
      "41300|1||雑収入|0|0|7000|7000|7000|1",    "51100|0||給料|30000|8000|0|38000|8000|2",
      "51200|0||その他|0|5000|0|5000|5000|1",
  };
  // The query has no ORDER BY, so both lists are sorted before the comparison.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST(DescriptionKey, SlashMergeFortyBytesAndOther) {
  using totals::DescriptionKey;
  EXPECT_EQ(DescriptionKey("家賃／4月分"), "家賃");
  EXPECT_EQ(DescriptionKey("家賃／5月分／追加"), "家賃");
  EXPECT_EQ(DescriptionKey("家賃"), "家賃");
  EXPECT_EQ(DescriptionKey(""), "その他");
  // A text that is empty before the slash falls back to その他, the same as an empty text.
  EXPECT_EQ(DescriptionKey("／だけ"), "その他");
  EXPECT_EQ(DescriptionKey(std::string(45, 'a')), std::string(40, 'a'));
  // Byte 40 would be the first half of "あ": the key stops before it.
  EXPECT_EQ(DescriptionKey(std::string(39, 'a') + "あい"), std::string(39, 'a'));
  EXPECT_EQ(DescriptionKey(std::string(38, 'a') + "あい"), std::string(38, 'a') + "あ");
}

TEST_F(SampleTotals, LongAndSlashedDescriptionsShareARow) {
  // Both keys come to 39 x's. The first drops あ at byte 40, and the second keeps い before the
  // slash, then drops it at the byte limit. Their 1 and 2 therefore meet in one row: 3 over 2
  // lines.
  line({20001, 1, "2025-06-05", "51200", "11100", 1, 1, {}, {}, std::string(39, 'x') + "あ"});
  line({20002, 1, "2025-06-06", "51200", "11100", 2, 2, {}, {}, std::string(39, 'x') + "い／別"});
  run("2025-06-01", "2025-06-30");
  EXPECT_EQ(
      rows(R"(SELECT "tekiyoumei", "kinL", "Cnt" FROM "work"."WTBL7" WHERE "code" = '51200' ORDER BY 1)"),
      (std::vector<std::string>{std::string(39, 'x') + "|3|2", "その他|5000|1"}));
}

}  // namespace
}  // namespace y5::testing
