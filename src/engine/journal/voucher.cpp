/*
 * Clears one voucher line's content while keeping its identity, and resets all twenty slots of the
 * buffer under one voucher number, date and division.
 */
#include "journal/voucher.h"

namespace y5::journal {

void VoucherSlot::clearContent() {
  debit = {};
  credit = {};
  desc1.clear();
  desc2.clear();
  flgU.reset();
  flgV.reset();
  flgW.reset();
}

void ResetBuffer(VoucherBuffer& b, int number, const std::optional<Date>& date,
                 const std::string& divisionCode, const std::string& divisionName) {
  for (int k = 0; k < kVoucherLines; ++k) {
    VoucherSlot& s = b[static_cast<std::size_t>(k)];
    s = {};
    s.number = number;
    s.line = k + 1;
    s.date = date;
    s.divisionCode = divisionCode;
    s.divisionName = divisionName;
    s.flgW = 0;  // a new voucher of the entry screen stores 0
  }
}

}  // namespace y5::journal
