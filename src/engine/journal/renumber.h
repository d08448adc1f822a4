#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace y5::journal {

inline constexpr int kVouchersPerDivision = 9999;  // numbers n×10000+1 … n×10000+9999

// Why the voucher lines cannot be numbered anew; nothing has changed when one is returned.
struct RenumberRefusal {
  // The division whose vouchers would leave its number band, or -1: lines of no division 0..20
  // (in the per-division numbering no walk would visit them, and they would be lost).
  int division = -1;
  std::int64_t count = 0;  // that division's vouchers, or the lines of no division
};

// The refusal as the command that ran into it says it: "<command>を中止しました。…".
std::string MsgRenumberRefused(const RenumberRefusal& r, std::string_view command);

// Whether the renumbering in `mode` can refuse anything at all: only the per-division numbering
// has number bands to leave and divisions to walk.
bool RenumberMayRefuse(int mode);

// What `RenumberVouchers` would refuse in `mode`, or nullopt. Reads only.
std::optional<RenumberRefusal> CheckRenumber(session::Session& s, int mode);

// Numbers the data folder's voucher lines anew in date order and makes `mode` the year's numbering
// mode (head.PM1 and the session's): a voucher is a run of lines with one date and one number in
// (hizuke, SNo, Sub_No) order; vouchers become 1, 2, … (mode 0) or, per division in mode 1,
// d×10000 + k and 990000 + k for the common division; lines become 1..n within a voucher. The
// lines are copied into a fresh table that takes the place of `denpyou1` with its indexes and the
// file's triggers on it. Checks first (`CheckRenumber`) and returns the refusal without changing
// anything. One transaction (a savepoint inside the caller's): throws StoreError with nothing
// changed when the store fails. `Check::Done`: the caller holds the write transaction and knows
// that `CheckRenumber(s, mode)` found nothing to refuse in the lines as they now stand.
enum class Check { Run, Done };
std::optional<RenumberRefusal> RenumberVouchers(session::Session& s, int mode, Check check = Check::Run);

}  // namespace y5::journal
