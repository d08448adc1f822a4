/*
 * Checks that the monthly tables tie out with the trial balance. For each template's demo
 * corporation, divisions 1 to 4, three period ends and both adjustment settings, tieOut compares
 * the cumulative period-end month column with every account's and fund line's Tkikan1B closing. It
 * also checks that the two balance-sheet sides agree in each month, and that in change mode the
 * opening balance plus the month total gives the cumulative figure. A second test consolidates
 * divisions 1 to 4 into division 0 and checks that division 0's figures are their sum. Each query
 * reads the work tables left by the run just before it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../demo/template_folder.h"
#include "consolidation/consolidate.h"
#include "demo/demo_corporation.h"
#include "fixtures/session_fixture.h"
#include "totals/monthly_totals.h"
#include "totals/period_dialog.h"

namespace y5::testing {
namespace {

using totals::MonthlyMode;

// key -> value texts of a query's rows "key|value".
std::map<std::string, std::string> keyed(SessionFixture& fx, const std::string& sql) {
  std::map<std::string, std::string> out;
  // Each row splits at its first '|', so any later '|' stays in the value. A repeated key keeps
  // the last row's value.
  for (const std::string& r : fx.rows(sql)) out[r.substr(0, r.find('|'))] = r.substr(r.find('|') + 1);
  return out;
}

// The TkikanD dialog stores the end and the adjustment, then Ttukibetu fills the work monthly
// tables in mode. Its ASSERTs only leave this function, which is why callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void runMonthly(SessionFixture& fx, const Date& to, int adjustment, MonthlyMode mode) {
  totals::PeriodDialog dialog(fx.session(), fx.ask(), totals::PeriodDialogKind::TkikanD);
  dialog.activate();
  ASSERT_TRUE(dialog.setTo(to));
  ASSERT_TRUE(dialog.setAdjustment(adjustment));
  ASSERT_TRUE(dialog.execute());
  totals::Ttukibetu(fx.session()).Run(mode);
}

// The money columns compared, as text with blank read as 0.
std::string num(const std::string& column) {
  // For the column M3 this gives coalesce("M3", 0), so a blank cell compares equal to a
  // trial-balance 0.
  return fmt::format(R"(coalesce("{}", 0))", column);
}

void tieOut(SessionFixture& fx, int division, const Date& to, int adjustment, const std::string& where) {
  session::Session& s = fx.session();
  s.currentDivision = division;
  const int n = totals::LastMonthIndex(demo::DemoFiscalStart(), to);
  // LastMonthIndex counts from 0 and the month columns from 1. A start of April 1 and an end of
  // June 30 give n = 2 and the column M3.
  const std::string last = fmt::format("M{}", n + 1);

  // The trial balance from the fiscal start to the month end.
  {
    totals::PeriodDialog dialog(s, fx.ask(), totals::PeriodDialogKind::Tkikan1B);
    dialog.activate();
    ASSERT_TRUE(dialog.setFrom(demo::DemoFiscalStart()) && dialog.setTo(to));
    ASSERT_TRUE(dialog.setAdjustment(adjustment));
    ASSERT_TRUE(dialog.execute()) << where;
  }
  // Both closings are read before the monthly run starts.
  const auto closing =
      keyed(fx, "SELECT \"code\", " + num("残高合計") + R"( FROM "work"."kamoku" WHERE "FlgA" <> 9)");
  const auto fundClosing =
      keyed(fx, "SELECT \"SNo\", " + num("残高合計") + R"( FROM "work"."kamoku2" WHERE "FlgA" <> 9)");

  ASSERT_NO_FATAL_FAILURE(runMonthly(fx, to, adjustment, MonthlyMode::Cumulative));
  const auto monthly = keyed(fx, "SELECT \"code\", " + num(last) +
                                     R"( FROM "work"."tukibetu" WHERE "FlgA" <> 9 AND "FlgB" IN (1, 2))");
  const auto fundMonthly =
      keyed(fx, "SELECT \"SNo\", " + num(last) + R"( FROM "work"."tukibetu2" WHERE "FlgA" <> 9)");
  // The lower bound on the row count keeps an empty or filtered-out table from passing the loop
  // below.
  ASSERT_GT(monthly.size(), 50u) << where;
  for (const auto& [code, value] : monthly)
    EXPECT_EQ(value, closing.at(code)) << where << " account " << code;
  ASSERT_FALSE(fundMonthly.empty()) << where;
  for (const auto& [sno, value] : fundMonthly)
    EXPECT_EQ(value, fundClosing.at(sno)) << where << " fund line " << sno;

  // Both sides of the balance sheet agree in every month up to the period end.
  for (int m = 1; m <= n + 1; ++m) {
    // Picks the FlgA 4 row with FlgC 0 and the FlgA 5 row, ordered by FlgC. Exactly two must exist
    // for each month M1 to M{n+1}, holding the same figure.
    const auto sides = fx.rows(fmt::format(
        R"(SELECT {} FROM "work"."tukibetu" WHERE "FlgB" = 1 AND (("FlgA" = 4 AND "FlgC" = 0) OR "FlgA" = 5)
           ORDER BY "FlgC")",
        num(fmt::format("M{}", m))));
    ASSERT_EQ(sides.size(), 2u) << where;
    EXPECT_EQ(sides[0], sides[1]) << where << " month " << m;
  }

  // Month by month, each posting row's changes add up, with its opening balance, to its balance.
  const std::string posting = R"( WHERE "FlgA" = 0 AND "FlgB" IN (1, 2) AND coalesce("FlgG", 0) <> 112)";
  // The cumulative figures must be read before the change run refills tukibetu.
  const auto cumulative = keyed(fx, "SELECT \"code\", " + num(last) + R"( FROM "work"."tukibetu")" + posting);
  ASSERT_NO_FATAL_FAILURE(runMonthly(fx, to, adjustment, MonthlyMode::Change));
  const auto changes = keyed(fx, "SELECT \"code\", " + num("前残高") + " + " + num("月合計") +
                                     R"( FROM "work"."tukibetu")" + posting);
  EXPECT_EQ(changes, cumulative) << where;
}

TEST(MonthlyTieOut, DemoCorporationOnEveryTemplate) {
  const Date start = demo::DemoFiscalStart();
  // The three ends are the fiscal end, the 30th of the start month, and the last day of the month
  // before the one 200 days after the start. For a start of 2025-04-01, 200 days gives 2025-10-18;
  // that is cut to 2025-10-01, and one day back gives 2025-09-30.
  const std::vector<Date> ends{demo::DemoFiscalEnd(), *Date::fromYmd(start.year(), start.month(), 30),
                               Date::parse(start.addDays(200).iso().substr(0, 8) + "01")->addDays(-1)};
  for (int item = 0; item < master::kTemplateCount; ++item) {
    SessionFixture fx;
    demo::BuildDemoCorporation(fx.session(), ShippedTemplate(fx.dir() / "templates", item), {item, 0, 7},
                               fx.ask());
    // A transfer into the other reserves (the last debit-side activity row) against a liability:
    // a walk over both statements must not carry it into the liabilities' total.
    fx.db().exec(R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku",
                                                   "Rkingaku", "FlgT")
                    SELECT 999901, 1, '2025-04-15', '90050', min("code"), 4321, 4321, 1 FROM "data"."kamoku"
                    WHERE "FlgB" = 1 AND "FlgC" = 1 AND "FlgA" = 0 AND coalesce("FlgG", 0) = 0)");
    for (int division = 1; division <= 4; ++division) {
      for (const Date& to : ends) {
        for (int adjustment : {0, 1}) {
          tieOut(fx, division, to, adjustment,
                 fmt::format("Data{} division {} to {} adjustment {}", item + 1, division, to.iso(),
                             adjustment));
          // Stops at the first failing combination. Because tieOut's ASSERTs only leave tieOut,
          // this check keeps one failure from repeating over the remaining divisions, ends and
          // templates.
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Division 0 after consolidating divisions 1 to 4: its monthly tables tie out with its own trial
// balance as any division's do, and in "累　計" the period-end month of every row is the sum of the
// four divisions' figures.
TEST(MonthlyTieOut, ConsolidatedDivisionIsTheSumOfItsDivisions) {
  SessionFixture fx;
  demo::BuildDemoCorporation(fx.session(), ShippedTemplate(fx.dir() / "templates", 0), {0, 0, 7}, fx.ask());
  session::Session& s = fx.session();
  // F1 is cleared on every division above 0 and set to 1 only on divisions 1 to 4 before the
  // consolidation runs in division 0.
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL WHERE "code" > 0)");
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" BETWEEN 1 AND 4)");
  s.currentDivision = 0;
  consolidation::RunBuildingSteps(s);

  const Date start = demo::DemoFiscalStart();
  const std::vector<Date> ends{demo::DemoFiscalEnd(), *Date::fromYmd(start.year(), start.month(), 30)};
  for (const Date& to : ends) {
    for (int adjustment : {0, 1}) {
      const std::string where = fmt::format("division 0 to {} adjustment {}", to.iso(), adjustment);
      tieOut(fx, 0, to, adjustment, where);
      if (::testing::Test::HasFailure()) return;

      const std::string last = fmt::format("M{}", totals::LastMonthIndex(start, to) + 1);
      const std::string accounts = "SELECT \"code\", " + num(last) +
                                   R"( FROM "work"."tukibetu" WHERE "FlgA" <> 9 AND "FlgB" IN (1, 2))";
      const std::string funds =
          "SELECT \"SNo\", " + num(last) + R"( FROM "work"."tukibetu2" WHERE "FlgA" <> 9)";
      // Each row's figure keyed "a" + code or "f" + SNo, summed over the divisions run.
      std::map<std::string, Money> sum;
      auto add = [&](const std::string& key, const std::string& value) {
        const auto yen = Money::parse(value);
        ASSERT_TRUE(yen.has_value()) << where << " " << key << " " << value;
        // A new key starts from Money::zero. The a/f prefix keeps account codes and fund SNo
        // apart.
        sum.try_emplace(key, Money::zero()).first->second += *yen;
      };
      auto collect = [&] {
        for (const auto& [code, value] : keyed(fx, accounts)) add("a" + code, value);
        for (const auto& [sno, value] : keyed(fx, funds)) add("f" + sno, value);
      };
      for (int division = 1; division <= 4; ++division) {
        s.currentDivision = division;
        ASSERT_NO_FATAL_FAILURE(runMonthly(fx, to, adjustment, MonthlyMode::Cumulative));
        collect();
      }
      std::map<std::string, Money> divisions;
      // The swap keeps the four divisions' sums aside and leaves sum empty for division 0's own
      // figures.
      divisions.swap(sum);
      s.currentDivision = 0;
      ASSERT_NO_FATAL_FAILURE(runMonthly(fx, to, adjustment, MonthlyMode::Cumulative));
      collect();
      ASSERT_GT(sum.size(), 100u) << where;
      for (const auto& [key, value] : sum) {
        const auto found = divisions.find(key);
        ASSERT_NE(found, divisions.end()) << where << " " << key;
        EXPECT_EQ(value.plainText(), found->second.plainText()) << where << " " << key;
      }
      // Together with the find above, equal sizes mean both maps hold the same keys.
      EXPECT_EQ(divisions.size(), sum.size()) << where;
    }
  }
}

}  // namespace
}  // namespace y5::testing
