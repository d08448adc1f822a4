#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/money.h"
#include "session/session.h"

namespace y5::session {

// Ratios A01..A20 (whole percent) of an activity account; index 0 is unused.
using Ratios = std::array<int, kDivisionCount>;
using Shares = std::array<Money, kDivisionCount>;

// Shares of x by ratios: each division gets x × ratio / 100 truncated to whole yen; the whole
// difference between x and the truncated shares (including any part the ratios leave uncovered
// because they add up to less than 100) goes to the division with the largest ratio, the first of
// equal ratios. With no ratio above 0 every share is 0.
Shares AllocationShares(Money x, const Ratios& ratios);

// The allocation ratios of every activity account (FlgB = 2), by code.
std::map<std::string, Ratios> LoadAllocationRatios(Session& s);

// Which ratios share a common line between the divisions. A division's voucher build and the
// consolidation both decide it here, so that a line is never shared one way for a division and
// another way for the total.
struct CommonLineRatios {
  // The debit account's ratios when it carries any (some A01..A20 above 0), else the credit
  // account's when it carries any; null when neither does.
  const Ratios* ratios = nullptr;
  bool byDebit = false;  // the debit account's ratios apply
  // Neither account carries ratios but one of them is an activity account (listed with every
  // ratio blank or 0): such a line gives no division a share.
  bool listed = false;

  // The line's shares by `ratios` (which must be set): of its debit amount when the debit
  // account's ratios apply, else of its credit amount.
  Shares shares(Money debitAmount, Money creditAmount) const;
};
CommonLineRatios ChooseCommonLineRatios(const std::map<std::string, Ratios>& ratios, const std::string& lcode,
                                        const std::string& rcode);

// What each division's copy of one common line (FlgT = 0) holds: both amounts the division's share
// when ChooseCommonLineRatios finds ratios, the line's own amounts when neither account is an
// activity account; nothing when the line is dropped (an activity account without ratios, or both
// amounts zero). The division's voucher build, the carry's one scan of every division's lines and
// the single voucher print all copy common lines by this.
class CommonLineCopies {
 public:
  CommonLineCopies(const std::map<std::string, Ratios>& ratios, const std::string& lcode, const std::string& rcode,
                   Money debitAmount, Money creditAmount);
  // True when the amounts are shares (new values), false when they are the line's own.
  bool shared() const { return by_.ratios != nullptr; }
  // Division d's debit and credit amounts; nullopt when its copy leaves the line out.
  std::optional<std::pair<Money, Money>> amounts(int d) const;

 private:
  CommonLineRatios by_;
  Shares shares_{};
  Money debit_, credit_;
};

// Builds the current division's voucher lines in the work folder: its own lines as they are and
// its share of every common line (FlgT = 0), shared as ChooseCommonLineRatios decides; both
// amounts become the share. A common line whose accounts carry no ratios keeps its amounts when
// neither is an activity account and is dropped when one is; a common line whose amounts are both
// zero is dropped. Division 0 takes every line of every division unallocated, tagged 0. One
// transaction.
void BuildDivisionVouchers(Session& s);

}  // namespace y5::session
