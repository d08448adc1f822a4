#include "totals/totals_run.h"

#include <fmt/format.h>

#include "consolidation/consolidate.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "session/work_copy.h"
#include "totals/account_totals.h"
#include "totals/fund_totals.h"
#include "totals/line_scan.h"
#include "totals/year_end.h"

namespace y5::totals {

namespace {

VoucherLineTotals readLines(session::Session& s, const Period& period) {
  return ScanVoucherLines(s.db(), LineSelection(period, OptionsOf(s)));
}

}  // namespace

VoucherOptions OptionsOf(const session::Session& s) {
  return {s.adjustmentOption, s.unsettledOption};
}

void PrepareDivision(session::Session& s) {
  if (s.currentDivision == 0) {
    consolidation::EnsureConsolidation(s);
    return;
  }
  if (s.currentDivision < 1 || s.currentDivision > session::kMaxDivision) return;
  session::CheckEnteredMasterAmounts(s, s.currentDivision);
  session::LoadDivisionMasters(s);
  session::EnsureDivisionVouchers(s);
}

void FinishChart(store::Database& db, ChartTable table) {
  const char* name = table == ChartTable::Accounts ? R"("work"."kamoku")" : R"("work"."kamoku2")";
  std::string zeros, blanks;
  for (const char* c : kMoneyColumnNames) {
    const std::string col = store::quoteId(c);
    zeros += fmt::format("{}{} = coalesce({}, 0)", zeros.empty() ? "" : ", ", col, col);
    blanks += fmt::format("{}{} = NULL", blanks.empty() ? "" : ", ", col);
  }
  store::Transaction tx(db);
  db.exec(fmt::format("UPDATE {} SET {}", name, zeros));
  db.exec(fmt::format(R"(UPDATE {} SET {} WHERE "FlgA" IS NULL OR "FlgA" = 9)", name, blanks));
  tx.commit();
}

void TCalc1::CalcA(const Date& fiscalStart, const Date& from, const Date& to) {
  store::Transaction tx(s_.db());
  PrepareDivision(s_);
  AccountTotals(s_, readLines(s_, {fiscalStart, from, to}));
  tx.commit();
}

void TCalc1::CalcC() {
  FinishChart(s_.db(), ChartTable::Accounts);
}

void TCalc1::CalcB1() {
  CarryForward(s_);
}

bool TCalc1::CalcB2(const Date& cutoff, Ask& ask) {
  return PurgeVouchers(s_, ask, cutoff);
}

void TCalc2::CalcA(const Date& fiscalStart, const Date& from, const Date& to) {
  FundTotals(s_, readLines(s_, {fiscalStart, from, to}));
}

void TCalc2::CalcC() {
  FinishChart(s_.db(), ChartTable::Funds);
}

void RunPeriodTotals(session::Session& s, const Period& period) {
  // One outer transaction: the work tables change together, and the run commits (and syncs the
  // work file) once.
  store::Transaction tx(s.db());
  PrepareDivision(s);
  const VoucherLineTotals lines = readLines(s, period);
  AccountTotals(s, lines);
  FundTotals(s, lines);
  FinishChart(s.db(), ChartTable::Accounts);
  FinishChart(s.db(), ChartTable::Funds);
  tx.commit();
}

}  // namespace y5::totals
