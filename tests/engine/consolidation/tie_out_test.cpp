/*
 * Checks that division 0's totals after consolidation equal the sums of the chosen divisions'
 * totals, on the demo corporation built from each shipped template. `snapshot` reads every money
 * column of three work tables into maps keyed by row. `totalsOf` runs the period totals for one
 * division and adjustment option, then takes a snapshot. `tieOut` marks the chosen divisions and
 * consolidates into division 0. For each of several periods and adjustments, it adds up the chosen
 * divisions' snapshots and compares them with division 0's, then checks division 0's check
 * figures.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../demo/template_folder.h"
#include "consolidation/consolidate.h"
#include "demo/demo_corporation.h"
#include "fixtures/session_fixture.h"
#include "store/catalogue.h"
#include "totals/line_selection.h"
#include "totals/totals_run.h"
#include "totals/trial_balance.h"

namespace y5::testing {
namespace {

// Every money column of a work table, by row key.
using Figures = std::map<std::string, std::vector<Money>>;
// A work table, with the SQL that yields a row's key; sub-accounts are keyed by account and
// sub-account joined by a hyphen, such as "11100-002".
struct Table {
  const char* name;
  const char* key;  // SQL giving a row's key
};
constexpr Table kTables[] = {
    {"kamoku", R"("code")"}, {"kamoku2", R"("SNo")"}, {"hojokamoku", R"("kamoku_CD" || '-' || "hojo_CD")"}};

// Columns come in catalogue order, so position i in a snapshot row matches `cols[i]` in `tieOut`.
std::vector<std::string> moneyColumns(const char* table) {
  std::vector<std::string> out;
  for (const store::FieldDef& f : store::catalogue::workTable(table).fields) {
    if (f.type == store::FieldType::Money) out.push_back(f.name);
  }
  return out;
}

std::map<std::string, Figures> snapshot(session::Session& s) {
  std::map<std::string, Figures> out;
  for (const Table& t : kTables) {
    const std::vector<std::string> cols = moneyColumns(t.name);
    std::string list;
    for (const std::string& c : cols) list += ", " + store::quoteId(c);
    // The key is selected first and the money columns follow from index 1; a null amount reads as
    // zero, so a blank and a 0 compare equal.
    auto st =
        s.db().prepare(fmt::format(R"(SELECT {}{} FROM "work".{})", t.key, list, store::quoteId(t.name)));
    Figures& f = out[t.name];
    while (st.step()) {
      std::vector<Money>& row = f[st.getText(0)];
      for (std::size_t i = 0; i < cols.size(); ++i)
        row.push_back(st.getMoney(static_cast<int>(i) + 1).orZero());
    }
  }
  return out;
}

// The totals run reads the session's current division and adjustment option, so both are set
// before it, and the session stays on that division afterwards.
std::map<std::string, Figures> totalsOf(session::Session& s, int division, const totals::Period& period,
                                        int adjustment) {
  s.currentDivision = division;
  s.adjustmentOption = adjustment;
  totals::RunPeriodTotals(s, period);
  return snapshot(s);
}

// After consolidating the chosen divisions, division 0's figures are the sums of theirs, for every
// account, fund line and sub-account and every money column; its check figures agree.
void tieOut(SessionFixture& fx, const std::vector<int>& chosen, const std::string& where) {
  session::Session& s = fx.session();
  // All marks are cleared first, so divisions chosen by an earlier call do not stay in the total.
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL WHERE "code" > 0)");
  for (int d : chosen)
    fx.db().prepare(R"(UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" = ?1)").bind(1, d).run();
  s.currentDivision = 0;
  consolidation::RunBuildingSteps(s);

  const Date start = demo::DemoFiscalStart(), end = demo::DemoFiscalEnd();
  struct Run {
    Date to;
    int adjustment;
  } runs[] = {{end, 0}, {end, 1}, {end, 2}, {*Date::fromYmd(start.year(), 9, 30), 0}};
  for (const Run& run : runs) {
    const totals::Period period{start, start, run.to};
    const std::string at = fmt::format("{} divisions {} to {} adjustment {}", where, fmt::join(chosen, "+"),
                                       run.to.iso(), run.adjustment);
    std::map<std::string, Figures> sum;
    for (int d : chosen) {
      for (const auto& [table, rows] : totalsOf(s, d, period, run.adjustment)) {
        for (const auto& [key, values] : rows) {
          std::vector<Money>& into = sum[table][key];
          // A key seen for the first time starts as zeros of the row's width; each division then
          // adds its amounts column by column.
          into.resize(values.size(), Money::zero());
          for (std::size_t i = 0; i < values.size(); ++i) into[i] += values[i];
        }
      }
    }
    // Division 0 runs last, so the check figures below are read from its totals.
    const std::map<std::string, Figures> total = totalsOf(s, 0, period, run.adjustment);
    for (const Table& t : kTables) {
      const std::vector<std::string> cols = moneyColumns(t.name);
      const Figures& got = total.at(t.name);
      ASSERT_FALSE(got.empty()) << at << " " << t.name;
      // Only keys present in the summed figures are checked; rows that exist only in the total are
      // not compared.
      for (const auto& [key, values] : sum.at(t.name)) {
        auto row = got.find(key);
        ASSERT_NE(row, got.end()) << at << " " << t.name << " " << key;
        for (std::size_t i = 0; i < cols.size(); ++i) {
          EXPECT_EQ(row->second[i].plainText(), values[i].plainText())
              << at << " " << t.name << " " << key << " " << cols[i];
        }
      }
    }
    const totals::CheckFigures f = totals::ComputeCheckFigures(s.db());
    EXPECT_EQ(f.closing110, f.closing111) << at;
    EXPECT_EQ(f.paymentFunds, f.closingFunds) << at;
    EXPECT_EQ(f.debitTotal, f.creditTotal) << at;
    // A nonzero debit total keeps the test from passing on empty totals.
    EXPECT_FALSE(f.debitTotal.isZero()) << at;
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ConsolidationTieOut, DemoCorporationOnEveryTemplate) {
  for (int item = 0; item < master::kTemplateCount; ++item) {
    // Each template gets a fresh fixture and demo corporation.
    SessionFixture fx;
    demo::BuildDemoCorporation(fx.session(), ShippedTemplate(fx.dir() / "templates", item), {item, 0, 7},
                               fx.ask());
    const std::string where = fmt::format("Data{}", item + 1);
    tieOut(fx, {1, 2, 3, 4}, where);
    // A second choice that leaves divisions out, so the total must ignore divisions 1 and 3.
    tieOut(fx, {2, 4}, where);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace y5::testing
