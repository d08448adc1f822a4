#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/flags.h"
#include "core/money.h"
#include "session/session.h"
#include "store/sqlite.h"
#include "totals/chart.h"
#include "totals/line_selection.h"

namespace y5::totals {

// The monthly totals ("月別集計"): every account (work table tukibetu) and every fund line
// (tukibetu2) with one column per month of the fiscal year, as the month's change ("当月増減") or
// as the balance at each month end ("累　計"). The figures come from the voucher lines, not from
// the account totals: one scan sums them by account pair and month, the passes run over both
// tables in memory, and both are written back in one transaction.

// The money columns of both tables, in table order; every roll-up treats each one separately.
inline constexpr int kMonthlyColumns = 19;
enum MonthlyFixed : int {
  kMonthlyBudget = 0,
  kMonthlyBefore = 1,
  kMonthlyTotal = 2,
  kMonthlyBudgetDifference = 3
};
inline constexpr int kMonths = 12;
// Column of month column Mm (m 1..15).
constexpr int MonthColumn(int m) {
  return 3 + m;
}
const std::array<std::string, kMonthlyColumns>& MonthlyColumnNames();

enum class MonthlyMode : int { Change = 0, Cumulative = 1 };
inline constexpr const char* kModeChange = "当月増減";
inline constexpr const char* kModeCumulative = "累　計";
const char* ModeCaption(MonthlyMode mode);

struct MonthlyRow {
  std::string code;
  std::int64_t sno = 0;  // fund lines: the statement order and key
  std::string name;
  Flag flgA, flgB, flgC, flgE, flgG, flgH;
  std::array<Money, kMonthlyColumns> money{};

  Money& month(int m) { return money[static_cast<std::size_t>(MonthColumn(m))]; }
  Money month(int m) const { return money[static_cast<std::size_t>(MonthColumn(m))]; }
};

// The month of the period end counted from the fiscal-start month (0 = the first month), with the
// years: an end before the fiscal start gives 0, an end more than a year on gives 11.
int LastMonthIndex(const Date& fiscalStart, const Date& periodEnd);

// The titles of M1..M12: one blank and the first day of the month as "yy年mm月" (" 25年04月").
std::vector<std::string> MonthCaptions(const Date& fiscalStart);

// The voucher lines summed by (debit code, credit code, compound, month 0..11).
struct MonthlyLinePair {
  int debitCode = 0, creditCode = 0;  // ids in `codes`
  bool compound = false;
  int month = 0;
  Money debit, credit;
};
struct MonthlyLines {
  std::vector<std::string> codes;  // by id; "" included
  std::vector<MonthlyLinePair> pairs;
};
// One scan of the work denpyou1: the lines from the fiscal start to the period end that the
// options leave in, within the twelve months of the fiscal year.
MonthlyLines ScanMonthlyLines(store::Database& db, const Date& fiscalStart, const Date& periodEnd,
                              const VoucherOptions& options);

// The two computations over rows held in memory. `accounts` is the work chart (code order), read
// for 予算, 期首繰越 and the flags the fund translation needs.
struct MonthlyInputs {
  Date fiscalStart;
  Date periodEnd;
  MonthlyMode mode = MonthlyMode::Change;
};
void CalcAccounts(std::vector<MonthlyRow>& rows, const std::vector<ChartRow>& accounts,
                  const MonthlyLines& lines, const MonthlyInputs& in);
void CalcFunds(std::vector<MonthlyRow>& funds, const std::vector<ChartRow>& accounts,
               const MonthlyLines& lines, const MonthlyInputs& in);

std::vector<MonthlyRow> LoadMonthlyRows(store::Database& db, bool funds);
void StoreMonthlyRows(store::Database& db, bool funds, const std::vector<MonthlyRow>& rows);

// The screen's computations: Calc fills tukibetu after reloading both tables from the division
// masters (a real division's masters and lines are loaded into the work folder first; division 0
// takes the consolidation's, rebuilt when stale); Calc2 fills tukibetu2 and must follow Calc of
// the same run. The period end is 至期日 of the work header as TkikanD stored it; the voucher
// options are the session's.
class Ttukibetu {
 public:
  explicit Ttukibetu(session::Session& s) : s_(s) {}
  void Calc(MonthlyMode mode);
  void Calc2(MonthlyMode mode);
  // Both, as the screen runs them on opening and on each change of mode: the voucher lines are
  // read once and both tables written in one transaction.
  void Run(MonthlyMode mode);
  // The month captions of the last run (twelve, empty before a run).
  const std::vector<std::string>& captions() const { return captions_; }

 private:
  MonthlyInputs inputs(MonthlyMode mode);
  session::Session& s_;
  std::vector<std::string> captions_;
};

}  // namespace y5::totals
