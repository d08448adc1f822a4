#pragma once

#include <span>

#include "totals/chart.h"

namespace y5::totals {

// The roll-up passes that fill header, total and net-difference rows from the posting rows around
// them. The account totals, the fund totals and the breakdown totals run the same passes with their
// own rules, over the work charts or over an in-memory matrix of division columns. Every pass
// writes a blank instead of a sum that is exactly 0. Levels are compared as text, so only one-digit
// levels take part ("10" restarts nothing).

enum class Sign {
  None,           // values are summed as they stand
  DebitNegative,  // debit-normal rows (FlgC 0) count negatively; a debit-normal header or total
                  // shows its sum turned back
};

// One row of a matrix walk: the flags the passes read and the columns they fill (a view into the
// caller's row, which outlives the walk).
struct MatrixRow {
  Flag flgA, flgC, flgE;
  std::span<Money> columns;
  Flag flgG = {};  // read only by the rules that count a 119 row negated
};
using MatrixWalk = std::vector<MatrixRow>;

// Levels 1–3, on rows walked from the last to the first: a header sums the posting rows that
// follow it up to the next header of its level or higher, or the next row of levels 4–8; a level-1
// header counts only the minor rows (FlgE 1).
void RollUpHeaders(const RowWalk& rows, Sign sign);
void RollUpHeaders(const MatrixWalk& rows, Sign sign);
// The same walk with variant rules. The monthly totals keep the level-1 sum S1 across level-3 and
// higher rows and count a row with FlgG 119 negated; the opening balances empty a level-9 row and
// restart the sums there while levels 4–8 restart nothing, and count every row marked minor
// (FlgE 1) in the level-1 sum whatever its level.
struct HeaderRules {
  Sign sign;
  bool highLevelsRestartS1 = true;        // levels 3–8 restart S1 as well as S2 and S3
  bool negate119 = false;                 // a posting row with FlgG 119 counts negated
  bool level9EmptiesAndRestarts = false;  // a level-9 row is emptied and restarts the sums
  bool highLevelsRestart = true;          // levels 4–8 restart the sums
  bool minorAtAnyLevel = false;           // a minor row of any level counts in S1
};
inline constexpr HeaderRules kMonthlyHeaders{Sign::None, false, true};
inline constexpr HeaderRules kMonthlyFundHeaders{Sign::DebitNegative, false, true};
inline constexpr HeaderRules kOpeningHeaders{Sign::None, true, false, true, false, true};
void RollUpHeaders(const MatrixWalk& rows, const HeaderRules& rules);

// Levels 4–5, walked from the first row: a total sums the posting rows above it.
struct TotalRules {
  Sign sign;
  bool fillLevel5;             // level 5 takes the grand total T5
  bool level5RestartsT5;       // after a level-5 row T5 starts again
  bool debitLevel4RestartsT5;  // a debit-side level-4 row restarts T5 (balance sheet)
  bool level5RestartsT4 = true;
  bool level5SumsCreditOnly = false;  // T5 counts only credit-side (FlgC 1) posting rows
  bool negate119 = false;             // a posting row with FlgG 119 counts negated
  bool level5KeepsTurnedSum = false;  // a debit-side level-5 row turns T5 itself, not a copy
};
inline constexpr TotalRules kActivityTotals{Sign::DebitNegative, true, true, false};
inline constexpr TotalRules kBalanceSheetTotals{Sign::None, true, false, true};
inline constexpr TotalRules kFundTotals{Sign::DebitNegative, false, false, false};
// The breakdown by division leaves the activity statement's level-5 rows unfilled, and its balance
// sheet restarts the grand total after each level-5 row (one per side) instead of the level-4 sum.
inline constexpr TotalRules kBreakdownActivityTotals{Sign::DebitNegative, false, false, false};
inline constexpr TotalRules kBreakdownBalanceSheetTotals{Sign::None, true, true, true, false};
inline constexpr TotalRules kBreakdownFundTotals = kBreakdownActivityTotals;
// The monthly totals walk both statements of the chart at once in (FlgC, FlgB, code) order: a
// level-5 row shows the running sum of every credit-side posting row before it.
inline constexpr TotalRules kMonthlyTotals{Sign::None, true, false, false, false, true, true, false};
inline constexpr TotalRules kMonthlyFundTotals{
    Sign::DebitNegative, true, false, false, false, true, false, true};
// The opening balance sheet: block totals since the previous one, level 5 the credit side's sum.
inline constexpr TotalRules kOpeningTotals{Sign::None, true, true, false, false, true};
void RollUpTotals(const RowWalk& rows, const TotalRules& rules);
void RollUpTotals(const MatrixWalk& rows, const TotalRules& rules);

// Levels 6–8, walked from the first row: level 6 takes the income minus expense since the last
// level-6 row, levels 7 and 8 the running figure. 借方 and 貸方 of a chart hold the plain sums of
// the posting rows' movements.
struct NetRules {
  bool fillLevel8;    // fund statement: level 8 runs like level 7
  bool countLevel10;  // fund statement: level-10 lines count as posting lines here
  bool level7Restarts = false;
};
inline constexpr NetRules kActivityNet{false, false};
inline constexpr NetRules kFundNet{true, true};
// By division the fund statement's level 7 takes the sum since the last level-7 line.
inline constexpr NetRules kBreakdownActivityNet = kActivityNet;
inline constexpr NetRules kBreakdownFundNet{false, false, true};
// The previous year's activity results: level 7 runs, level 6 restarts, no level 8, and only
// posting rows (not level 10) count.
inline constexpr NetRules kResultsNet{false, false};
void RollUpNetDifferences(const RowWalk& rows, const NetRules& rules);
void RollUpNetDifferences(const MatrixWalk& rows, const NetRules& rules);

// 残高 and 残高合計 on the row's normal side. Returns false (row untouched) when FlgC is neither
// 0 nor 1.
bool BalanceOnNormalSide(ChartRow& row);

// 比 := 残高合計 / 予算 × 100 on statement rows (FlgB 2) with a budget; blank above 1000.
// `skipLevel5` leaves level-5 rows out (fund statement).
void BudgetRatio(ChartRow& row, bool skipLevel5);

}  // namespace y5::totals
