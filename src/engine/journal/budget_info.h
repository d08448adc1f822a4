#pragma once

#include <string>

#include "core/money.h"
#include "session/session.h"

namespace y5::journal {

// `TInput_Work3` ("予算・累計額等の情報"): for one account of a division, its budget (or, for a
// balance-sheet account, its opening balance), the amount posted so far over the whole year and
// the difference. Read only; Enter closes it.
struct TInput_Work3 {
  TInput_Work3(session::Session& s, int division, const std::string& code);

  std::string divisionLabel;  // "%3d %S": number and name
  std::string accountLabel;   // "%5s %s": code and name
  std::string captions[3] = {"予　　　算", "累　計　額", "予 算 差 異"};
  Money amounts[3] = {Money::zero(), Money::zero(), Money::zero()};
  std::string amountText(int i) const;  // "%.0n"
};

}  // namespace y5::journal
