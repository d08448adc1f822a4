#pragma once

#include <vector>

#include "session/session.h"
#include "totals/chart.h"
#include "totals/line_scan.h"

namespace y5::totals {

// The fund-statement totals (TCalc2.CalcA) as passes over the work fund chart held in memory; the
// accounts (work kamoku) are read for their flags and opening balances.

// Step 1: a link number above 200 (other than 999) becomes the line's special mark (FlgG), for
// good; results blank. A fund line's own 期首繰越 never reaches its 前残高.
void ResetFunds(std::vector<ChartRow>& funds);
// Step 2: every group of selected lines booked through TranslateLine.
void BookLines(std::vector<ChartRow>& funds, const std::vector<ChartRow>& accounts,
               const VoucherLineTotals& lines);
// Step 3: the opening payment funds on the "#1020" line.
void OpeningFunds(std::vector<ChartRow>& funds, const std::vector<ChartRow>& accounts);
// Step 4.
void FundBalances(std::vector<ChartRow>& funds);
// Steps 5–7: headers, level-4 totals and the net lines 6–8, in SNo order.
void FundRollUps(std::vector<ChartRow>& funds);
// Step 8.
void FundRatios(std::vector<ChartRow>& funds);

// Steps 1–8 from lines already read; the work kamoku2 is written back in one transaction.
void FundTotals(session::Session& s, const VoucherLineTotals& lines);

}  // namespace y5::totals
