/*
 * Runs the period totals. PrepareDivision readies the current division's data: consolidation for
 * division 0, masters and vouchers for divisions 1–20. The voucher lines are then scanned with the
 * session's voucher options and fed to AccountTotals and FundTotals, and FinishChart normalizes
 * the money columns of both work charts. TCalc1 and TCalc2 expose these steps one by one, and
 * RunPeriodTotals chains them in one transaction. ScanDivisionLines reads every voucher line once
 * and feeds a totaller per requested division, spreading each common line (FlgT 0) by the
 * allocation ratios.
 */
#include "totals/totals_run.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>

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

// The scan takes its options from the session, so they must be set before any totals are read.
VoucherOptions OptionsOf(const session::Session& s) {
  return {s.adjustmentOption, s.unsettledOption};
}

namespace {

// Step 0 for a division 1–20 without its lines: its masters into the work folder.
void prepareDivisionMasters(session::Session& s) {
  session::CheckEnteredMasterAmounts(s, s.currentDivision);
  session::LoadDivisionMasters(s);
}

}  // namespace

void PrepareDivision(session::Session& s) {
  if (s.currentDivision == 0) {
    consolidation::EnsureConsolidation(s);
    return;
  }
  // A division outside 0–20 gets no preparation at all.
  if (s.currentDivision < 1 || s.currentDivision > session::kMaxDivision) return;
  prepareDivisionMasters(s);
  session::EnsureDivisionVouchers(s);
}

std::vector<VoucherLineTotals> ScanDivisionLines(session::Session& s, const LineSelection& selection,
                                                 const std::vector<int>& divisions) {
  // The vector is indexed by division number; a division that was not asked for, and index 0, keep
  // default totals.
  std::vector<VoucherLineTotals> out(session::kDivisionCount);
  if (divisions.empty()) return out;
  std::vector<std::unique_ptr<LineTotaller>> lines(session::kDivisionCount);
  for (int d : divisions) {
    // Every division is checked before any voucher is read, so a bad list throws without scanning.
    if (d < 1 || d > session::kMaxDivision) throw std::invalid_argument("ScanDivisionLines: division out of 1..20");
    lines[static_cast<std::size_t>(d)] = std::make_unique<LineTotaller>(selection);
  }
  const auto ratios = session::LoadAllocationRatios(s);
  auto st = s.db().prepare(
      R"(SELECT "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku", "tekiyou1",
                "FlgU", "FlgV", "SNo", "Sub_No", "FlgT" FROM "data"."denpyou1")");
  // The exception is built from this row's SNo and Sub_No, read when it is thrown.
  const auto outOfRange = [&] { return store::VoucherAmountOutOfRange(st.getInt(10), st.getInt(11)); };
  while (st.step()) {
    const Flag flgT = st.getFlag(12);
    // A blank FlgT, or one outside 0–20, puts the line in no division.
    if (!flgT || *flgT < 0 || *flgT > session::kMaxDivision) continue;
    LineTotaller* own = *flgT == 0 ? nullptr : lines[static_cast<std::size_t>(*flgT)].get();
    // A division's own line counts only for that division, and only when that division was asked
    // for.
    if (*flgT != 0 && !own) continue;
    const std::string hizuke = st.getText(0);
    const std::optional<Money> lEntered = st.getEnteredMoney(5), rEntered = st.getEnteredMoney(6);
    if (own) {
      // The division's own line, as its copy holds it.
      const LineTiming timing = own->timing(hizuke, st.getFlag(8), st.getFlag(9));
      if (timing == LineTiming::Ignored) continue;
      // The amounts are checked only after the timing test, so an ignored own line never throws.
      if (!lEntered || !rEntered) throw outOfRange();
      own->add(timing, hizuke, st.getText(1), st.getText(2), st.getText(3), st.getText(4), *lEntered, *rEntered,
               st.getText(7));
      continue;
    }
    // A common line: the voucher build checks its amounts before sharing it.
    if (!lEntered || !rEntered) throw outOfRange();
    const std::string lcode = st.getText(1), rcode = st.getText(2);
    const session::CommonLineCopies copies(ratios, lcode, rcode, *lEntered, *rEntered);
    const LineTiming timing = selection.timing(hizuke, st.getFlag(8), st.getFlag(9));
    if (timing == LineTiming::Ignored) continue;
    const std::string lhcode = st.getText(3), rhcode = st.getText(4), tekiyou1 = st.getText(7);
    for (int d = 1; d <= session::kMaxDivision; ++d) {
      if (!lines[static_cast<std::size_t>(d)]) continue;
      const auto amounts = copies.amounts(d);
      // A division that takes no share of this common line receives nothing from it.
      if (!amounts) continue;
      Money l = *lEntered, r = *rEntered;
      if (copies.shared()) {
        // A share is stored as a new amount and read back as an entered one.
        const std::optional<Money> ls = store::EnteredMoney(store::moneyValue(amounts->first));
        const std::optional<Money> rs = store::EnteredMoney(store::moneyValue(amounts->second));
        if (!ls || !rs) throw outOfRange();
        l = *ls;
        r = *rs;
      }
      lines[static_cast<std::size_t>(d)]->add(timing, hizuke, lcode, rcode, lhcode, rhcode, l, r, tekiyou1);
    }
  }
  for (std::size_t d = 0; d < lines.size(); ++d) {
    // Each requested division's totals are moved out of its totaller.
    if (lines[d]) out[d] = std::move(lines[d]->totals());
  }
  return out;
}

void FinishChart(store::Database& db, ChartTable table) {
  // Sets every blank money column to 0, then blanks all money columns again on rows with no FlgA
  // or FlgA 9. This order lets those rows end blank while every other row ends with numbers; both
  // updates commit together.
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

// This overload scans the lines itself after a full PrepareDivision. The one below takes lines
// that were already scanned and only loads the division's masters.
void TCalc1::CalcA(const Date& fiscalStart, const Date& from, const Date& to) {
  store::Transaction tx(s_.db());
  PrepareDivision(s_);
  AccountTotals(s_, readLines(s_, {fiscalStart, from, to}));
  tx.commit();
}

void TCalc1::CalcA(const VoucherLineTotals& lines) {
  store::Transaction tx(s_.db());
  prepareDivisionMasters(s_);
  AccountTotals(s_, lines);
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

// Unlike TCalc1::CalcA, this neither prepares the division nor opens a transaction of its own.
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
  // The division is prepared before the scan, so the lines are read only after its vouchers are
  // ensured.
  PrepareDivision(s);
  const VoucherLineTotals lines = readLines(s, period);
  AccountTotals(s, lines);
  FundTotals(s, lines);
  // Both charts are finished only after both totals have run over the same scanned lines.
  FinishChart(s.db(), ChartTable::Accounts);
  FinishChart(s.db(), ChartTable::Funds);
  tx.commit();
}

}  // namespace y5::totals
