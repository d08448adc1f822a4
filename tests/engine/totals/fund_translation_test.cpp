#include "totals/fund_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/sqlite.h"
#include "totals/fund_totals.h"
#include "totals/totals_run.h"
#include "totals/trial_balance.h"
#include "totals_fixture.h"

namespace y5::totals {
namespace {

ChartRow F(std::int64_t sno, const char* code, Flag c, Flag h = {}) {
  ChartRow r;
  r.sno = sno;
  r.code = code;
  r.flgA = 0;
  r.flgB = 2;
  r.flgC = c;
  r.flgH = h;
  return r;
}

// Fund lines: income and expenditure lines of activity accounts, lines of balance-sheet accounts
// on one side, a linked income line, duplicates and a line on the "wrong" side only.
const std::vector<ChartRow> kFunds = {
    F(100, "41000", 1),      // 0 income line of 41000
    F(200, "51000", 0),      // 1 expenditure line of 51000
    F(300, "12000", 0),      // 2 acquisition of the fixed asset 12000
    F(400, "12000", 1),      // 3 sale of 12000
    F(500, "22900", 1, 25),  // 4 loan income, linked by 25
    F(600, "22100", 1),      // 5 own income line of the loan account 22100
    F(700, "13000", 1),      // 6 a receivable with an income line only
    F(800, "51000", 0),      // 7 a second expenditure line of 51000: never found
    F(50, "23000", 0),       // 8 a liability with an expenditure line only
    F(900, "24000", 1, 30),  // 9 linked by 30 …
    F(850, "24000", 0, 30),  // 10 … found first by (FlgC, code): FlgC 0 sorts first
};

const LineAccount kCash{1, 1, {}};     // payment fund
const LineAccount kIncome{2, {}, {}};  // activity account
const LineAccount kExpense{2, {}, {}};
const LineAccount kAsset{1, {}, {}};   // balance-sheet account, not a payment fund
const LineAccount kLoan25{1, {}, 25};  // linked by 25
const LineAccount kLoan30{1, {}, 30};
const LineAccount kLoan51{1, {}, 51};  // not a link number
const LineAccount kMissing{};

struct Case {
  const char* what;
  const char* lcode;
  LineAccount debit;
  const char* rcode;
  LineAccount credit;
  bool compound;
  FundBooking expected;
};

using N = std::optional<std::size_t>;

const Case kCases[] = {
    {"payment: expense against cash", "51000", kExpense, "11100", kCash, false, {1u, N()}},
    {"receipt: cash against income", "11100", kCash, "41000", kIncome, false, {N(), 0u}},
    {"transfer between two cash accounts", "11100", kCash, "11200", kCash, false, {}},
    {"activity debit against balance-sheet credit, both with lines",
     "51000",
     kExpense,
     "12000",
     kAsset,
     false,
     {}},
    {"balance-sheet debit against activity credit, both with lines",
     "12000",
     kAsset,
     "41000",
     kIncome,
     false,
     {2u, 0u}},
    {"two activity accounts with lines", "51000", kExpense, "41000", kIncome, false, {1u, 0u}},
    {"expense against a non-fund liability: no line moves", "51000", kExpense, "21500", kAsset, false, {}},
    {"compound: each side with a line", "51000", kExpense, "21500", kAsset, true, {1u, N()}},
    {"two balance-sheet accounts with lines, simple", "12000", kAsset, "13000", kAsset, false, {}},
    {"two balance-sheet accounts with lines, compound", "12000", kAsset, "13000", kAsset, true, {2u, 6u}},
    {"asset bought for cash", "12000", kAsset, "11100", kCash, false, {2u, N()}},
    {"asset sold for cash", "11100", kCash, "12000", kAsset, false, {N(), 3u}},
    {"loan received: linked income line", "11100", kCash, "22200", kLoan25, false, {N(), 4u}},
    {"a link wins over the account's own line", "11100", kCash, "22100", kLoan25, false, {N(), 4u}},
    {"a link number nobody carries books on the own line",
     "11100",
     kCash,
     "22100",
     LineAccount{1, {}, 49},
     false,
     {N(), 5u}},
    {"FlgH 51 is no link", "11100", kCash, "22100", kLoan51, false, {N(), 5u}},
    {"the first linked line in (FlgC, code) order", "11100", kCash, "29999", kLoan30, false, {N(), 10u}},
    {"debit side falls back to an income line of its code",
     "13000",
     kAsset,
     "11100",
     kCash,
     false,
     {6u, N()}},
    {"credit side falls back to an expenditure line of its code",
     "11100",
     kCash,
     "23000",
     kAsset,
     false,
     {N(), 8u}},
    {"a blank code has no line", "", kMissing, "11100", kCash, true, {}},
    {"a code missing from the chart still finds its line",
     "51000",
     kMissing,
     "11100",
     kCash,
     false,
     {1u, N()}},
    {"a missing credit account is no payment fund", "51000", kExpense, "99999", kMissing, false, {}},
    // Compound lines book each side that has a fund line, whatever the other account is.
    {"compound: activity debit against balance-sheet credit, both with lines",
     "51000",
     kExpense,
     "12000",
     kAsset,
     true,
     {1u, 3u}},
    {"compound: balance-sheet debit against activity credit, both with lines",
     "12000",
     kAsset,
     "41000",
     kIncome,
     true,
     {2u, 0u}},
    {"compound: activity debit against a loan with a line of its own",
     "51000",
     kExpense,
     "22100",
     kLoan25,
     true,
     {1u, 5u}},
    {"compound: activity debit without a line against a balance-sheet credit with one",
     "59000",
     kExpense,
     "12000",
     kAsset,
     true,
     {N(), 3u}},
    {"compound: activity debit, blank credit", "51000", kExpense, "", kMissing, true, {1u, N()}},
    {"compound: blank debit, activity credit", "", kMissing, "41000", kIncome, true, {N(), 0u}},
    {"compound: blank debit, cash credit", "", kMissing, "11100", kCash, true, {}},
    {"compound: blank debit, linked loan credit", "", kMissing, "22200", kLoan25, true, {N(), 4u}},
};

TEST(TranslateLine, EveryBookingCase) {
  const FundIndex index(kFunds);
  for (const Case& c : kCases) {
    EXPECT_EQ(TranslateLine(index, c.lcode, c.debit, c.rcode, c.credit, c.compound), c.expected) << c.what;
  }
}

TEST(FundIndex, FirstInCodeOrderAndLinks) {
  const FundIndex index(kFunds);
  EXPECT_EQ(index.byCode(0, "51000"), 1u);  // SNo 200 before SNo 800
  EXPECT_EQ(index.byCode(1, "51000"), std::nullopt);
  EXPECT_EQ(index.byLink(25), 4u);
  EXPECT_EQ(index.byLink(30), 10u);
  EXPECT_EQ(index.byLink(26), std::nullopt);
}

TEST(ResetFunds, HighLinkNumbersBecomeSpecialMarks) {
  std::vector<ChartRow> funds = {F(1, "a", 1, 215), F(2, "b", 1, 999), F(3, "c", 1, 25), F(4, "d", 1, 200)};
  funds[0][Col::Before] = Money::yen(5);
  funds[0][Col::Opening] = Money::yen(7);
  ResetFunds(funds);
  EXPECT_EQ(funds[0].flgG, 215);
  EXPECT_EQ(funds[0].flgH, std::nullopt);
  EXPECT_TRUE(funds[0][Col::Before].isBlank());
  EXPECT_EQ(funds[0][Col::Opening], Money::yen(7));
  EXPECT_EQ(funds[1].flgH, 999);
  EXPECT_EQ(funds[2].flgH, 25);  // a link number stays: "25" is not above 200
  EXPECT_EQ(funds[3].flgH, 200);
}

}  // namespace
}  // namespace y5::totals

namespace y5::testing {
namespace {

class SampleFunds : public TotalsFixture {
 protected:
  SampleFunds() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
  }
};

TEST_F(SampleFunds, FundStatementOfThePeriod) {
  run("2025-06-01", "2025-06-30");
  struct Expect {
    std::int64_t sno;
    const char* column;
    const char* value;
  };
  const Expect expected[] = {
      {300, "前残高", "100000"},
      {300, "残高合計", "100000"},
      {300, "差異", "800000"},
      {400, "貸方", "20000"},
      {500, "貸方", "7000"},
      {600, "貸方", "300000"},  // loan through link 25
      {800, "前残高", "30000"},
      {800, "借方", "8000"},
      {800, "残高合計", "38000"},
      {800, "差異", "2000"},
      {800, "比", "95"},
      {900, "借方", "5000"},
      {1000, "借方", "200000"},
      {200, "残高合計", "120000"},
      {200, "予算", "900000"},  // minor lines only
      {700, "残高合計", "427000"},
      {1100, "残高合計", "243000"},
      {1200, "残高合計", "184000"},
      {1300, "残高合計", "0"},
      {1300, "差異", "1000"},
      {1300, "比", "0"},
      {1400, "残高合計", "184000"},
      {1500, "前残高", "550000"},
      {1500, "残高合計", "550000"},
      {1600, "残高合計", "734000"},
      {1600, "借方", "213000"},
      {100, "残高合計", ""},
  };
  for (const Expect& e : expected) EXPECT_EQ(fundCell(e.sno, e.column), e.value) << e.sno << " " << e.column;
  EXPECT_EQ(fundCell(1400, "FlgG"), "215");
  EXPECT_EQ(fundCell(1400, "FlgH"), "");
  EXPECT_EQ(fundCell(600, "FlgH"), "25");
  EXPECT_EQ(fundCell(300, "比").substr(0, 7), "11.1111");
}

TEST_F(SampleFunds, OpeningFundsAndOptions) {
  // Without the adjustment voucher the building purchase disappears; without unsettled vouchers
  // the sundry income does.
  run("2025-06-01", "2025-06-30", 1, 1);
  EXPECT_EQ(fundCell(1000, "借方"), "0");
  EXPECT_EQ(fundCell(500, "貸方"), "0");
  EXPECT_EQ(fundCell(1500, "前残高"), "550000");
  // A period from the fiscal start: everything in the period, nothing before it.
  run("2025-04-01", "2025-06-30");
  EXPECT_EQ(fundCell(300, "前残高"), "0");
  EXPECT_EQ(fundCell(300, "貸方"), "100000");
  EXPECT_EQ(fundCell(1600, "残高合計"), "734000");
}

// A repair paid partly by a loan: "修繕費 500,000 / 長期運営資金借入金 400,000" and "— / 現金
// 100,000". Cash fell by 100,000, so the fund statement must show the repair and the loan; a repair
// the lender paid directly (equal amounts) moves no funds and books nothing.
TEST_F(SampleFunds, CompoundRepairPaidPartlyByALoanTiesOut) {
  {
    store::Transaction tx(db());
    account({"22300", "長期運営資金借入金", 0, 1, 1});
    account({"51300", "修繕費", 0, 2, 0});
    fund({650, "22300", "長期運営資金借入金収入", 0, 2, 1, 0});
    fund({950, "51300", "修繕費支出", 0, 2, 0, 0});
    line({10011, 1, "2025-06-25", "51300", "22300", 500000, 400000, {}, {}, "修繕／借入充当"});
    line({10011, 2, "2025-06-25", "", "11100", {}, 100000});
    line({10012, 1, "2025-06-26", "51300", "22300", 50000, 50000, {}, {}, "修繕／借入先払い"});
    tx.commit();
  }
  run("2025-06-01", "2025-06-30");
  EXPECT_EQ(fundCell(950, "借方"), "500000");
  EXPECT_EQ(fundCell(650, "貸方"), "400000");
  const totals::CheckFigures f = totals::ComputeCheckFigures(db());
  EXPECT_EQ(f.paymentFunds, Money::yen(634000));
  EXPECT_EQ(f.closingFunds, f.paymentFunds) << f.closingFunds.plainText();
}

TEST_F(SampleFunds, FinishingPassOnFundLines) {
  totals::TCalc1 t1(session());
  totals::TCalc2 t2(session());
  t1.CalcA(D("2025-04-01"), D("2025-06-01"), D("2025-06-30"));
  t2.CalcA(D("2025-04-01"), D("2025-06-01"), D("2025-06-30"));
  EXPECT_EQ(fundCell(700, "借方"), "");  // a level-4 sum of 0 is written blank
  EXPECT_EQ(fundCell(100, "残高"), "0");
  t2.CalcC();
  EXPECT_EQ(fundCell(700, "借方"), "0");
  EXPECT_EQ(fundCell(100, "残高"), "");
  EXPECT_EQ(fundCell(1600, "残高合計"), "734000");
}

}  // namespace
}  // namespace y5::testing
