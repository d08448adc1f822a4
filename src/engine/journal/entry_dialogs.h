#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "journal/voucher.h"

namespace y5::journal {

// The modal helpers the entry screen opens from a field. The desktop program shows the pickers and
// boxes (over master::Tkamoku_SEL, master::LearningList, Ttekiyou, TShiwakeMem3, TInput_Work3);
// tests answer from a script. Each returns what the user chose, nothing when cancelled.
class EntryDialogs {
 public:
  virtual ~EntryDialogs() = default;
  // `Tkamoku_SEL` opened near the typed text: the chosen account code.
  virtual std::optional<std::string> pickAccount(std::string_view near) = 0;
  // The sub-account picker limited to one account: the chosen sub-account code.
  virtual std::optional<std::string> pickSubAccount(std::string_view account) = 0;
  // The tax-category picker opened on the side's category: the chosen category.
  virtual std::optional<std::int64_t> pickTaxCategory(const Flag& current) = 0;
  // `TWKTBL0`: the debit learning list.
  virtual std::optional<std::string> pickLearntDebit() = 0;
  // `TWKTBL1`: the credit learning list of the debit account.
  virtual std::optional<std::string> pickLearntCredit(std::string_view debit) = 0;
  // `Ttekiyou` for the pair: the chosen description, empty when cancelled.
  virtual std::string pickDescription(std::string_view debit, std::string_view credit, int division) = 0;
  // `TShiwakeMem3` in the read (new mode) or register role over the voucher buffer; true when a
  // pattern was chosen or registered.
  virtual bool journalMemory(VoucherBuffer& buffer, bool registerRole, int division) = 0;
  // `TInput_Work3` for one account of a division.
  virtual void budgetInfo(int division, std::string_view code) = 0;
};

}  // namespace y5::journal
