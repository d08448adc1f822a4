#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/date.h"
#include "core/flags.h"
#include "core/money.h"

namespace y5::journal {

inline constexpr int kVoucherLines = 20;
// Common vouchers of numbering mode 1 start above this; a division's own start at division × 10000.
inline constexpr int kCommonBase = 990000;
inline constexpr int kDivisionBlock = 10000;

// One side of a voucher line as the entry screen holds it.
struct Side {
  std::string code;      // account code, 5 characters or empty
  std::string subCode;   // sub-account code, 3 characters or empty
  Money amount;          // blank: no amount on this side
  std::string name;      // account name without spaces
  std::string subName;   // sub-account name without spaces
  Flag tax;              // consumption-tax category (LflgS / RflgS)
  std::string taxLabel;  // LkubunS / RkubunS
  Flag flgD;             // the account's FlgD: 1 = has sub-accounts
  Flag flgF;             // the account's FlgF: not blank = taxable account

  bool hasSubAccounts() const { return flagIs(flgD, "1"); }
  bool taxable() const { return flgF.has_value(); }
  bool empty() const { return code.empty() && amount.isBlank(); }
};

// One slot of the voucher buffer: line k of the voucher being edited.
struct VoucherSlot {
  int number = 0;  // SNo
  int line = 0;    // Sub_No
  std::optional<Date> date;
  Side debit;
  Side credit;
  std::string desc1;         // tekiyou1
  std::string desc2;         // tekiyou2
  std::string divisionCode;  // division as text ("0" for a common voucher)
  std::string divisionName;
  Flag flgU;
  Flag flgV;
  Flag flgW;

  bool hasAmount() const { return !debit.amount.isBlank() || !credit.amount.isBlank(); }
  bool hasCode() const { return !debit.code.empty() || !credit.code.empty(); }
  // Everything but number, line, date and the division cleared.
  void clearContent();
};

// The voucher being edited: slot k (0-based here) is line k + 1.
using VoucherBuffer = std::array<VoucherSlot, kVoucherLines>;

// Empties every slot, numbering the lines 1..20 under one voucher number and date.
void ResetBuffer(VoucherBuffer& b, int number, const std::optional<Date>& date,
                 const std::string& divisionCode, const std::string& divisionName);

}  // namespace y5::journal
