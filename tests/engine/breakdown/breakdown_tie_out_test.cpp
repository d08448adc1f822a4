/*
 * For every shipped template, builds the demo corporation, marks a set of divisions and
 * consolidates them. It then runs the breakdown for the full year with and without adjustments and
 * for a short period, plus one run with only divisions 2 and 4. Each breakdown column is compared
 * with the chosen division's own 残高合計 over the same period, and 部門合計 with division 0's.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../demo/template_folder.h"
#include "breakdown/breakdown_totals.h"
#include "consolidation/consolidate.h"
#include "demo/demo_corporation.h"
#include "fixtures/session_fixture.h"
#include "totals/period_dialog.h"

namespace y5::testing {
namespace {

// code (accounts) or "#" + SNo (fund lines) -> one money column, as text.
using Column = std::map<std::string, std::string>;

// Each row is split at its first '|' into key and value. Fund lines are keyed with "#" so they
// cannot clash with account codes, and a repeated key keeps the last row read.
Column read(SessionFixture& fx, const std::string& accounts, const std::string& funds) {
  Column out;
  for (const std::string& r : fx.rows(accounts)) out[r.substr(0, r.find('|'))] = r.substr(r.find('|') + 1);
  for (const std::string& r : fx.rows(funds)) out["#" + r.substr(0, r.find('|'))] = r.substr(r.find('|') + 1);
  return out;
}

// Rows the breakdown compares: the levels it fills (not the activity statement's level 5, which it
// leaves unfilled, nor captions).
std::string comparedRows() {
  // Level 9 and other captions are excluded, and so is level 5 on the activity statement (FlgB 2).
  return R"(("FlgA" BETWEEN 0 AND 8 OR "FlgA" = 10) AND NOT ("FlgB" = 2 AND "FlgA" = 5))";
}

struct Period {
  std::string to;
  int adjustment;
};

// After consolidating the chosen divisions, each 部門k of the breakdown equals its division's own
// 残高合計 and 部門合計 equals the total's, for every account and fund line the breakdown fills.
void tieOut(SessionFixture& fx, const std::vector<int>& chosen, const Period& run, const std::string& where) {
  session::Session& s = fx.session();
  std::string marks = "NULL";
  // Builds a nested CASE. For {2, 4} it yields CASE code 4 THEN 1 ELSE (CASE code 2 THEN 1 ELSE
  // NULL END) END, so only the chosen divisions get F1 = 1.
  for (int d : chosen) marks = fmt::format("CASE WHEN \"code\" = {} THEN 1 ELSE {} END", d, marks);
  fx.db().exec(fmt::format(R"(UPDATE "data"."BUMON" SET "F1" = {}, "F3" = NULL WHERE "code" > 0)", marks));
  // The consolidation runs with division 0 current.
  s.currentDivision = 0;
  consolidation::RunBuildingSteps(s);
  {
    // The dialog lives in its own scope so it is gone before the work tables are read.
    breakdown::Tkikan3C dialog(s, fx.ask());
    dialog.activate();
    ASSERT_TRUE(dialog.setTo(*Date::parse(run.to)));
    ASSERT_TRUE(dialog.setAdjustment(run.adjustment));
    ASSERT_TRUE(dialog.execute()) << where;
  }
  const std::string where1 = " WHERE " + comparedRows();
  std::vector<Column> own;
  // Breakdown column k, counted from 1, holds the k-th chosen division, not division k.
  for (std::size_t k = 1; k <= chosen.size(); ++k) {
    const std::string col =
        breakdown::ColumnNames()[static_cast<std::size_t>(breakdown::DivisionColumn(0, static_cast<int>(k)))];
    own.push_back(read(fx, fmt::format(R"(SELECT "code", "{}" FROM "work"."Bumonbetu"{})", col, where1),
                       fmt::format(R"(SELECT "SNo", "{}" FROM "work"."Bumonbetu2"{})", col, where1)));
  }
  const Column total = read(fx, R"(SELECT "code", "部門合計" FROM "work"."Bumonbetu")" + where1,
                            R"(SELECT "SNo", "部門合計" FROM "work"."Bumonbetu2")" + where1);

  // Each call runs the period dialog from the fiscal start for one division and overwrites
  // work.kamoku, so the result is read at once.
  auto divisionTotals = [&](int division) {
    s.currentDivision = division;
    totals::PeriodDialog dialog(s, fx.ask(), totals::PeriodDialogKind::Tkikan1B);
    dialog.activate();
    EXPECT_TRUE(dialog.setFrom(demo::DemoFiscalStart()) && dialog.setTo(*Date::parse(run.to)));
    EXPECT_TRUE(dialog.setAdjustment(run.adjustment));
    EXPECT_TRUE(dialog.execute()) << where << " division " << division;
    return read(fx, R"(SELECT "code", "残高合計" FROM "work"."kamoku")",
                R"(SELECT "SNo", "残高合計" FROM "work"."kamoku2")");
  };
  auto compare = [&](const Column& breakdownColumn, const Column& closing, const std::string& what) {
    // An empty column fails the test, so a run that fills nothing cannot pass. Only keys in the
    // breakdown are checked; extra closing rows are ignored.
    ASSERT_FALSE(breakdownColumn.empty()) << where;
    for (const auto& [key, value] : breakdownColumn) {
      auto it = closing.find(key);
      ASSERT_NE(it, closing.end()) << where << " " << what << " " << key;
      EXPECT_EQ(value, it->second) << where << " " << what << " row " << key;
    }
  };
  for (std::size_t k = 0; k < chosen.size(); ++k)
    compare(own[k], divisionTotals(chosen[k]), fmt::format("部門{} (division {})", k + 1, chosen[k]));
  compare(total, divisionTotals(0), "部門合計");
}

TEST(BreakdownTieOut, DemoCorporationOnEveryTemplate) {
  for (int item = 0; item < master::kTemplateCount; ++item) {
    SessionFixture fx;
    demo::BuildDemoCorporation(fx.session(), ShippedTemplate(fx.dir() / "templates", item), {item, 0, 7},
                               fx.ask());
    const std::string year = demo::DemoFiscalEnd().iso();
    // Takes the date 60 days after the fiscal start and puts day 31 on its month. A start of
    // 2025-04-01 would give 2025-05-31.
    const std::string month = demo::DemoFiscalStart().addDays(60).iso().substr(0, 8) + "31";
    for (const Period& run : {Period{year, 0}, Period{year, 1}, Period{month, 0}}) {
      tieOut(fx, {1, 2, 3, 4}, run,
             fmt::format("Data{} to {} adjustment {}", item + 1, run.to, run.adjustment));
    }
    tieOut(fx, {2, 4}, {year, 0}, fmt::format("Data{} divisions 2 and 4", item + 1));
    // Stops after the first template that fails, so one fault does not repeat for every template.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace y5::testing
