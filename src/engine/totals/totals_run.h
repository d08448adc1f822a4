#pragma once

#include <vector>

#include "consolidation/messages.h"
#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"
#include "totals/chart.h"
#include "totals/line_scan.h"
#include "totals/line_selection.h"

namespace y5::totals {

// The totals components as the screens call them. Each holds only the session; the options
// (adjustment and unsettled vouchers, statements flag) are read from it.

// Account totals.
class TCalc1 {
 public:
  explicit TCalc1(session::Session& s) : s_(s) {}
  // Step 0 (for divisions 1–20: the division masters and voucher lines into the work folder),
  // then the account, sub-account and description totals for the period.
  void CalcA(const Date& fiscalStart, const Date& from, const Date& to);
  // The same for a division 1–20 whose lines are already summed (ScanDivisionLines): its masters
  // into the work folder and the totals from `lines`, without copying the lines.
  void CalcA(const VoucherLineTotals& lines);
  // Finishing pass: blank money columns become 0, caption rows (FlgA 9 or blank) blank.
  void CalcC();
  // Year-end carry-forward of the work chart (after CalcA, without CalcC).
  void CalcB1();
  // Voucher purge and renumbering in the data folder; false when refused (message shown).
  bool CalcB2(const Date& cutoff, Ask& ask);

 private:
  session::Session& s_;
};

// Fund-statement totals.
class TCalc2 {
 public:
  explicit TCalc2(session::Session& s) : s_(s) {}
  void CalcA(const Date& fiscalStart, const Date& from, const Date& to);
  void CalcC();

 private:
  session::Session& s_;
};

// Division 0's totals need a choice of divisions to sum (合計処理); without one this is the
// message (NothingToConsolidate).
inline constexpr const char* kMsgNoConsolidation = consolidation::msg::kNoConsolidation;

// Step 0 of the account totals: for a real division (1–20) its division masters and its voucher
// lines (with its share of the common ones) go into the work folder, the lines only when the work
// copy does not hold them already. For division 0 the consolidation's building steps run over the
// stored choice, the merged lines again only when the work folder does not hold them for this data
// folder as it stands; without a chosen division it throws consolidation::NothingToConsolidate.
void PrepareDivision(session::Session& s);

// The voucher lines of each division in `divisions` (1–20) as its voucher build would copy them
// into the work folder (its own lines, its share of the common ones), selected and summed as
// ScanVoucherLines sums that copy; read in one scan of the data folder's lines. Indexed by division.
std::vector<VoucherLineTotals> ScanDivisionLines(session::Session& s, const LineSelection& selection,
                                                 const std::vector<int>& divisions);

// The session's voucher options, as the period dialog left them.
VoucherOptions OptionsOf(const session::Session& s);

// The finishing pass of TCalc1.CalcC / TCalc2.CalcC on one work chart. One transaction.
void FinishChart(store::Database& db, ChartTable table);

// What "実    行" of Tkikan and Tkikan1B runs: TCalc1.CalcA, TCalc2.CalcA, TCalc1.CalcC,
// TCalc2.CalcC in this order, the voucher lines read once for both computations. One transaction.
void RunPeriodTotals(session::Session& s, const Period& period);

}  // namespace y5::totals
