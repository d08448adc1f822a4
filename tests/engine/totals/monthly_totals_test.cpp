#include "totals/monthly_totals.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "totals/period_dialog.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::MonthlyMode;

class MonthlyTotals : public TotalsFixture {
 public:
  // What TkikanD's "実    行" stores, then the screen's computation in `mode`.
  void runMonthly(const std::string& to, MonthlyMode mode, int adjustment = 0, int unsettled = 0) {
    totals::PeriodDialog dialog(session(), ask(), totals::PeriodDialogKind::TkikanD);
    dialog.activate();
    ASSERT_TRUE(dialog.setTo(D(to)));
    ASSERT_TRUE(dialog.setAdjustment(adjustment));
    ASSERT_TRUE(dialog.setUnsettled(unsettled));
    ASSERT_TRUE(dialog.execute()) << ask().last();
    totals::Ttukibetu(session()).Run(mode);
  }
  // The columns of one row, "|"-joined ("" for blank): tukibetu by code, tukibetu2 by SNo.
  std::string row(const std::string& code, const std::vector<std::string>& columns) {
    return joined(R"("work"."tukibetu" WHERE "code" = ')" + code + "'", columns);
  }
  std::string fundRow(std::int64_t sno, const std::vector<std::string>& columns) {
    return joined(R"("work"."tukibetu2" WHERE "SNo" = )" + std::to_string(sno), columns);
  }
  // M1..M12.
  static std::vector<std::string> months() {
    std::vector<std::string> out;
    for (int m = 1; m <= 12; ++m) out.push_back(fmt::format("M{}", m));
    return out;
  }

 private:
  std::string joined(const std::string& from, const std::vector<std::string>& columns) {
    std::string list;
    for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + store::quoteId(c);
    const std::vector<std::string> r = rows("SELECT " + list + " FROM " + from);
    EXPECT_EQ(r.size(), 1u) << from;
    return r.empty() ? "?" : r.front();
  }
};

TEST_F(MonthlyTotals, PeriodEndInTheFirstMonthGivesOnlyAprilABalance) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  // Cash: 100,000 opening, +100,000 on April 1; May's salary lies after the period end.
  runMonthly("2025-04-30", MonthlyMode::Cumulative);
  EXPECT_EQ(row("11100", {"前残高", "M1", "M2", "M3", "月合計", "M15"}), "100000|200000||||200000");
  EXPECT_EQ(row("12100", {"M1", "M2"}), "1000000|");
  runMonthly("2025-04-30", MonthlyMode::Change);
  EXPECT_EQ(row("11100", {"前残高", "M1", "M2", "月合計", "M15"}), "100000|100000||100000|100000");
  EXPECT_EQ(row("12100", {"M1", "月合計"}), "|");
}

TEST_F(MonthlyTotals, APaymentShowsOnBothRowsAndTheBalancingRowTakesTheDifference) {
  BuildSampleChart(*this);
  line({1, 1, "2025-04-10", "51100", "11100", 1000, 1000});
  runMonthly("2026-03-31", MonthlyMode::Change);
  EXPECT_EQ(row("51100", {"M1", "月合計"}), "1000|1000");
  EXPECT_EQ(row("11100", {"M1", "月合計"}), "-1000|-1000");
  // Debit-normal minus credit-normal balance-sheet rows: cash −1000. The other months are 0,
  // written and then blanked; M13 and M14 keep their 0.
  EXPECT_EQ(row("35000", {"M1", "M2", "M12", "M13", "M14", "M15"}), "-1000|||0|0|-1000");
  // Headers and totals on each side: the expense side, the assets.
  EXPECT_EQ(row("50100", {"M1"}), "1000");
  EXPECT_EQ(row("54000", {"M1"}), "1000");
  EXPECT_EQ(row("10100", {"M1"}), "-1000");
  EXPECT_EQ(row("19000", {"M1"}), "-1000");
  EXPECT_EQ(row("39000", {"M1"}), "-1000");
  EXPECT_EQ(row("39900", {"M1"}), "-1000");
  // Income minus expense.
  EXPECT_EQ(row("56000", {"M1"}), "-1000");
  EXPECT_EQ(row("58000", {"M1"}), "-1000");
}

TEST_F(MonthlyTotals, CumulativeOpeningBalanceRunsToThePeriodEndOnly) {
  BuildSampleChart(*this);
  runMonthly("2025-06-30", MonthlyMode::Cumulative);
  EXPECT_EQ(row("12100", months()), "1000000|1000000|1000000|||||||||");
  EXPECT_EQ(row("12100", {"月合計", "M15"}), "|3000000");
}

TEST_F(MonthlyTotals, MonthsThatNetToZeroLeaveM15BlankAndFractionsUnderHalfAYenShowBlank) {
  BuildSampleChart(*this);
  line({1, 1, "2025-04-10", "51100", "11100", 100, 100});
  line({2, 1, "2025-05-10", "11100", "51100", 100, 100});
  line({3, 1, "2025-06-10", "51200", "11100", 1, 1});
  db().exec(R"(UPDATE "data"."denpyou1" SET "Lkingaku" = 0.4, "Rkingaku" = 0.4 WHERE "SNo" = 3)");
  runMonthly("2026-03-31", MonthlyMode::Change);
  EXPECT_EQ(row("51100", {"M1", "M2", "M3", "月合計", "M15"}), "100|-100|||");
  EXPECT_EQ(row("51200", {"M3", "月合計", "M15"}), "||");
}

TEST_F(MonthlyTotals, FundLinesTakeTheTranslatedBookingsAndTheOpeningFunds) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  runMonthly("2025-06-30", MonthlyMode::Change);
  // 介護報酬収入: April 100,000 (the March line lies before the fiscal start, July's after the end).
  EXPECT_EQ(fundRow(300, {"M1", "M2", "M3", "M4", "月合計"}), "100000||||100000");
  // The opening funds: cash 100,000 + deposits 500,000 − payables 50,000, not cumulated here.
  EXPECT_EQ(fundRow(1500, {"前残高", "M1"}), "550000|");
  runMonthly("2025-06-30", MonthlyMode::Cumulative);
  EXPECT_EQ(fundRow(300, {"M1", "M2", "M3", "M4"}), "100000|100000|100000|");
  EXPECT_EQ(fundRow(1500, {"M1", "M2", "M3", "M4"}), "550000|550000|550000|");
}

// In "累　計" the month of the period end holds what the account totals give from the fiscal start
// to that day, for every row but captions, in both tables; with both options.
TEST_F(MonthlyTotals, PeriodEndMonthEqualsTheAccountTotals) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  for (int adjustment : {0, 1}) {
    for (int unsettled : {0, 1}) {
      const std::string where = fmt::format("adjustment {} unsettled {}", adjustment, unsettled);
      run("2025-04-01", "2025-06-30", adjustment, unsettled);
      const auto closing = rows(
          R"(SELECT "code", coalesce("残高合計", 0) FROM "work"."kamoku" WHERE "FlgA" <> 9 ORDER BY "code")");
      const auto fundClosing = rows(
          R"(SELECT "SNo", coalesce("残高合計", 0) FROM "work"."kamoku2" WHERE "FlgA" <> 9 AND "code" <> '#0020'
             ORDER BY "SNo")");
      runMonthly("2025-06-30", MonthlyMode::Cumulative, adjustment, unsettled);
      EXPECT_EQ(
          rows(
              R"(SELECT "code", coalesce("M3", 0) FROM "work"."tukibetu" WHERE "FlgA" <> 9 ORDER BY "code")"),
          closing)
          << where;
      EXPECT_EQ(rows(R"(SELECT "SNo", coalesce("M3", 0) FROM "work"."tukibetu2" WHERE "FlgA" <> 9
                        AND "code" <> '#0020' ORDER BY "SNo")"),
                fundClosing)
          << where;
    }
  }
}

TEST_F(MonthlyTotals, CurrentResultRowTakesTheActivityResultNotLastYearsOpening) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  // A second year: the row carries last year's figure as its opening balance.
  db().exec(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = 77777 WHERE "code" = '35100')");
  runMonthly("2025-06-30", MonthlyMode::Cumulative);
  EXPECT_EQ(row("35100", months()), row("58000", months()));
  EXPECT_NE(row("35100", {"M1"}), "77777");
  runMonthly("2025-06-30", MonthlyMode::Change);
  EXPECT_EQ(row("35100", months()), row("58000", months()));
}

TEST(MonthlyPeriod, LastMonthCountsYearsAndStaysWithinTheFiscalYear) {
  struct Case {
    const char *start, *end;
    int n;
  } cases[] = {
      {"2025-04-01", "2025-04-30", 0}, {"2025-04-01", "2026-03-31", 11}, {"2025-04-01", "2025-12-31", 8},
      {"2025-04-01", "2026-01-31", 9}, {"2025-04-01", "2026-06-30", 11},  // after the year: not July
      {"2025-04-01", "2025-03-31", 0}, {"2025-01-01", "2025-12-31", 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(totals::LastMonthIndex(D(c.start), D(c.end)), c.n) << c.start << " " << c.end;
}

TEST(MonthlyPeriod, CaptionsNameEachMonthWithItsYear) {
  const auto april = totals::MonthCaptions(D("2025-04-01"));
  ASSERT_EQ(april.size(), 12u);
  EXPECT_EQ(april[0], " 25年04月");
  EXPECT_EQ(april[8], " 25年12月");
  EXPECT_EQ(april[9], " 26年01月");
  EXPECT_EQ(april[11], " 26年03月");
  const auto january = totals::MonthCaptions(D("2024-01-01"));
  EXPECT_EQ(january[0], " 24年01月");
  EXPECT_EQ(january[11], " 24年12月");
}

}  // namespace
}  // namespace y5::testing
