#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"
#include "totals/line_selection.h"

namespace y5::totals {

// The period dialogs ("集計期間"): one controller, configured per dialog. The desktop form lays out
// the spin boxes and radio groups and forwards to this; y5cli drives it the same way.
enum class PeriodDialogKind {
  Tkikan,    // before the financial statements
  Tkikan1B,  // before the general ledger, the trial balance and the fund ledger
  TkikanD,   // before the monthly totals: stores the end date only, computes nothing
  Tkikan3C,  // "部門集計", before the breakdown by division: runs the computation it is given
  // Before the consumption-tax worksheet: no voucher options, runs the computation it is given.
  Tsyohizei,
};

struct PeriodDialogConfig {
  PeriodDialogKind kind;
  std::vector<std::string> adjustmentItems;  // "整理伝票の扱い"
  bool fromShowsFiscalStart;  // the from-date fields start at the fiscal start, not at 自期日
  bool storesFrom;            // "実    行" writes 自期日 as well as 至期日
  bool runsTotals;            // "実    行" runs the account and fund totals
};
const PeriodDialogConfig& ConfigOf(PeriodDialogKind kind);

inline constexpr const char* kPeriodCaption = "集計期間";
inline constexpr const char* kBreakdownPeriodCaption = "部門集計";
inline constexpr const char* kRunCaption = "実    行";
inline constexpr const char* kAdjustmentGroup = "整理伝票の扱い";
inline constexpr const char* kUnsettledGroup = "未決済伝票の扱い";
inline constexpr const char* kMsgNoFiscalStart =
    "会計期首が設定されていません。会計期首の設定で確認してください。";
// A date box whose text names no date within the spin boxes' years (typed by hand); {} is 自 or 至.
inline constexpr const char* kMsgDateText =
    "{}の日付が正しくありません。1990年から2999年までの日付を入力してください。";
const std::vector<std::string>& UnsettledItems();  // "含める", "未決済伝票は除く"

// The year, month and day spin boxes of one date.
struct DateFields {
  int year = 0, month = 0, day = 0;
  std::optional<Date> date() const { return Date::fromYmd(year, month, day); }
};
enum class DateField { FromYear, FromMonth, FromDay, ToYear, ToMonth, ToDay };
inline constexpr int kMinYear = 1990, kMaxYear = 2999;

class PeriodDialog {
 public:
  // What "実    行" runs besides the dialog's own totals, with the period read back; the breakdown
  // totals live above the totals and hand theirs in this way.
  using Computation = std::function<void(const Period&)>;

  PeriodDialog(session::Session& s, Ask& ask, PeriodDialogKind kind, Computation computation = {});
  const PeriodDialogConfig& config() const { return config_; }

  // On activation: the fiscal start from the data header and the stored period from the work
  // header (a period never stored starts as the fiscal year). The first item of each group is
  // chosen.
  void activate();
  // "会計期首　" + the fiscal start in the short date form.
  std::string fiscalStartLabel() const;

  const DateFields& from() const { return from_; }
  const DateFields& to() const { return to_; }
  // A spin box takes a value within its range (year 1990–2999, month 1–12, day 1–31); a value
  // outside it is refused (false) and the field keeps its value.
  bool set(DateField field, int value);
  bool setFrom(const Date& d);
  bool setTo(const Date& d);
  // While a field combination is not a calendar date (2月30日), the message the form shows beside
  // the fields; empty when both dates exist. Typing never raises an error.
  std::string dateProblem() const;

  const std::vector<std::string>& adjustmentItems() const { return config_.adjustmentItems; }
  int adjustment() const { return adjustment_; }
  bool setAdjustment(int index);
  int unsettled() const { return unsettled_; }
  bool setUnsettled(int index);

  // "実    行": stores the period in the work header, sets the session's voucher options and runs
  // the dialog's computations. Returns true when the dialog closes with OK; false, with the
  // message shown and nothing stored or computed, for an impossible date or a missing fiscal start.
  bool execute();
  // The period as read back from the work header by the last execute().
  const std::optional<Period>& period() const { return period_; }

 private:
  session::Session& s_;
  Ask& ask_;
  const PeriodDialogConfig& config_;
  Computation computation_;
  std::optional<Date> fiscalStart_;
  DateFields from_{kMinYear, 1, 1}, to_{kMinYear, 1, 1};
  int adjustment_ = 0;
  int unsettled_ = 0;
  std::optional<Period> period_;
};

// 自期日 and 至期日 of the work header (blank when never stored).
struct StoredPeriod {
  std::optional<Date> from, to;
};
StoredPeriod ReadStoredPeriod(store::Database& db);

}  // namespace y5::totals
