#pragma once

#include <vector>

#include "session/session.h"
#include "totals/chart.h"
#include "totals/line_scan.h"

namespace y5::totals {

// The account totals of the current division (TCalc1.CalcA, steps 1–16) as a pipeline of passes
// over the work chart held in memory. Each pass is a function of its own so that it can be tested
// alone; AccountTotals runs them in order and writes the work tables back in one transaction.

// Step 2: movements and results blank, 前残高 from 期首繰越; the 110/112/130 rules.
void ResetAccounts(std::vector<ChartRow>& accounts);
// Step 3.
void ResetSubAccounts(std::vector<SubAccountRow>& subs);
// Step 4 (chart part): each side of the selected lines on its account and sub-account.
void PostLines(std::vector<ChartRow>& accounts, std::vector<SubAccountRow>& subs,
               const VoucherLineTotals& lines);
// Step 5.
void AccountBalances(std::vector<ChartRow>& accounts);
// Steps 6–8: headers, totals and net differences of the activity statement.
void ActivityRollUps(std::vector<ChartRow>& accounts);
// Step 9: the balancing row (FlgG 110) gets the period's net movement and the opening difference.
void BalancingRow(std::vector<ChartRow>& accounts);
// Step 10: the 130 row takes the closing figure of the 131 row above it in descending code order.
void CurrentResultRow(std::vector<ChartRow>& accounts);
// Step 11. `statements`: 差異 against 期首繰越 (financial statements) instead of 前残高.
void BalanceSheetBalances(std::vector<ChartRow>& accounts, bool statements);
// Steps 12–13: headers and totals of the balance sheet, in (FlgC, FlgB, code) order.
void BalanceSheetRollUps(std::vector<ChartRow>& accounts);
// Step 14.
void AccountRatios(std::vector<ChartRow>& accounts);
// Step 15.
void SubAccountBalances(std::vector<SubAccountRow>& subs, const std::vector<ChartRow>& accounts);

// Steps 1–16 from lines already read (step 0, the preparation, is the caller's).
void AccountTotals(session::Session& s, const VoucherLineTotals& lines);

}  // namespace y5::totals
