/*
 * Tests PeriodDialog in its Tkikan, Tkikan1B and TkikanD kinds over the sample chart and vouchers.
 * It covers the option lists each kind offers, what activate shows, and how execute stores the
 * period in work.Head and the options in the session. It also checks the range of each date field,
 * the refusal of impossible dates, TkikanD storing only the end, and that an inverted period still
 * computes. Each test calls activate before reading or setting fields; only execute writes.
 */
#include "totals/period_dialog.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::DateField;
using totals::PeriodDialog;
using totals::PeriodDialogKind;

class PeriodDialogTest : public TotalsFixture {
 protected:
  PeriodDialogTest() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
  }
  // Returns one "from|to" row per stored period, and nothing when execute never wrote.
  std::vector<std::string> storedPeriod() { return rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"); }
  std::string fields(const PeriodDialog& d) {
    // Fields print without zero padding, as in 2025-4-1..2026-3-31.
    return fmt::format("{}-{}-{}..{}-{}-{}", d.from().year, d.from().month, d.from().day, d.to().year,
                       d.to().month, d.to().day);
  }
};

TEST_F(PeriodDialogTest, Configurations) {
  // Tkikan offers two adjustment items and Tkikan1B three, so Tkikan refuses index 2. The
  // unsettled list has two items, so 2 is refused there too.
  EXPECT_EQ(PeriodDialog(session(), ask(), PeriodDialogKind::Tkikan).adjustmentItems(),
            (std::vector<std::string>{"含める", "整理伝票は除く"}));
  EXPECT_EQ(PeriodDialog(session(), ask(), PeriodDialogKind::Tkikan1B).adjustmentItems(),
            (std::vector<std::string>{"含める", "整理伝票を除く", "整理伝票のみ"}));
  EXPECT_EQ(totals::UnsettledItems(), (std::vector<std::string>{"含める", "未決済伝票は除く"}));
  PeriodDialog d(session(), ask(), PeriodDialogKind::Tkikan);
  EXPECT_FALSE(d.setAdjustment(2));
  EXPECT_TRUE(d.setAdjustment(1));
  EXPECT_FALSE(d.setUnsettled(2));
}

TEST_F(PeriodDialogTest, ActivationShowsTheFiscalStartAndTheStoredPeriod) {
  PeriodDialog d(session(), ask(), PeriodDialogKind::Tkikan1B);
  d.activate();
  EXPECT_EQ(d.fiscalStartLabel(), "会計期首　2025/04/01");
  EXPECT_EQ(fields(d), "2025-4-1..2026-3-31");  // never stored: the fiscal year
  EXPECT_EQ(d.adjustment(), 0);
  EXPECT_EQ(d.unsettled(), 0);

  ASSERT_TRUE(d.setFrom(D("2025-06-01")));
  ASSERT_TRUE(d.setTo(D("2025-06-30")));
  ASSERT_TRUE(d.setAdjustment(2));
  ASSERT_TRUE(d.setUnsettled(1));
  ASSERT_TRUE(d.execute());
  EXPECT_EQ(storedPeriod(), (std::vector<std::string>{"2025-06-01|2025-06-30"}));
  // execute copies both options into the session.
  EXPECT_EQ(session().adjustmentOption, 2);
  EXPECT_EQ(session().unsettledOption, 1);
  ASSERT_TRUE(d.period());
  EXPECT_EQ(d.period()->from, D("2025-06-01"));
  EXPECT_EQ(d.period()->fiscalStart, D("2025-04-01"));

  PeriodDialog again(session(), ask(), PeriodDialogKind::Tkikan);
  again.activate();
  EXPECT_EQ(fields(again), "2025-6-1..2025-6-30");
  EXPECT_EQ(again.adjustment(), 0);  // the first item again
}

TEST_F(PeriodDialogTest, SpinBoxRanges) {
  PeriodDialog d(session(), ask(), PeriodDialogKind::Tkikan1B);
  d.activate();
  // Years run from 1990 to 2999, months from 1 to 12 and days up to 31. A from year of 2999, which
  // falls after the to date, is still accepted.
  EXPECT_FALSE(d.set(DateField::FromYear, 1989));
  EXPECT_FALSE(d.set(DateField::ToYear, 3000));
  EXPECT_FALSE(d.set(DateField::FromMonth, 13));
  EXPECT_FALSE(d.set(DateField::ToMonth, 0));
  EXPECT_FALSE(d.set(DateField::FromDay, 32));
  EXPECT_TRUE(d.set(DateField::FromYear, 2999));
  EXPECT_TRUE(d.set(DateField::ToDay, 31));
  EXPECT_EQ(fields(d), "2999-4-1..2026-3-31");
  // setFrom is checked against the same year range.
  EXPECT_FALSE(d.setFrom(D("1989-12-31")));
}

TEST_F(PeriodDialogTest, AnImpossibleDateIsNamedAndNothingIsComputed) {
  PeriodDialog d(session(), ask(), PeriodDialogKind::Tkikan1B);
  d.activate();
  ASSERT_TRUE(d.set(DateField::ToMonth, 2));
  ASSERT_TRUE(d.set(DateField::ToDay, 30));  // typing never fails
  EXPECT_EQ(d.dateProblem(), "至の日付（2026年2月30日）はありません。正しい日付を入力してください。");
  EXPECT_FALSE(d.execute());
  // execute shows the same text as a warning through ask.
  EXPECT_EQ(ask().shown, (std::vector<std::string>{"warn: " + d.dateProblem()}));
  // A refused execute writes nothing: no stored period, no account rows and no WTBL7.
  EXPECT_TRUE(storedPeriod().empty());
  EXPECT_TRUE(rows(R"(SELECT 1 FROM "work"."kamoku")").empty());
  EXPECT_FALSE(session().store().tableExists(store::Folder::Work, "WTBL7"));

  ASSERT_TRUE(d.set(DateField::ToDay, 28));
  EXPECT_EQ(d.dateProblem(), "");
  EXPECT_TRUE(d.execute());
  EXPECT_EQ(acct("11100", "残高合計"), "482999");  // to 2026-02-28: the July receipt counts too
}

TEST_F(PeriodDialogTest, MonthlyDialogStoresTheEndOnlyAndComputesNothing) {
  run("2025-06-01", "2025-06-30");
  PeriodDialog d(session(), ask(), PeriodDialogKind::TkikanD);
  d.activate();
  EXPECT_EQ(fields(d), "2025-4-1..2025-6-30");  // from the fiscal start, whatever is stored
  ASSERT_TRUE(d.setFrom(D("2025-05-01")));
  ASSERT_TRUE(d.setTo(D("2025-09-30")));
  ASSERT_TRUE(d.setAdjustment(1));
  ASSERT_TRUE(d.execute());
  // Only 至期日 changes; the from set above is not stored, so 自期日 keeps June 1.
  EXPECT_EQ(storedPeriod(), (std::vector<std::string>{"2025-06-01|2025-09-30"}));
  EXPECT_EQ(d.period()->from, D("2025-06-01"));  // read back from the unchanged 自期日
  EXPECT_EQ(session().adjustmentOption, 1);
  EXPECT_EQ(acct("11100", "残高合計"), "482000");  // the June totals are still there
}

TEST_F(PeriodDialogTest, AnInvertedPeriodIsNotRefused) {
  // A from after the to still runs. No voucher falls between the two dates, so 借方 is 0, while the
  // balances are still computed.
  run("2025-07-01", "2025-06-30");
  EXPECT_EQ(acct("11100", "借方"), "0");
  EXPECT_EQ(acct("11100", "前残高"), "482000");
  EXPECT_EQ(acct("35000", "残高合計"), "334000");
}

}  // namespace
}  // namespace y5::testing
