/*
 * Implements the entry screen's helper interface with the desktop's modal forms. Each call
 * forwards to a picker or window opened over parent_, using the shared session and Ask. The
 * pickers return a chosen row, which codeOf reduces to its code, and a cancelled form gives an
 * empty optional. parent_ is a QPointer, so it reads as null once that window is destroyed.
 */
#include "journal/desktop_entry_dialogs.h"

#include <string>

#include "journal/budget_info_dialog.h"
#include "journal/shiwake_mem_dialog.h"
#include "journal/tax_category_picker.h"
#include "journal/tekiyou_dialog.h"
#include "master/picker_dialogs.h"
#include "ui/qt_text.h"

namespace y5::app {

namespace {
// An empty row, meaning the picker was cancelled, becomes an empty result. Otherwise only the
// row's code is kept.
std::optional<std::string> codeOf(const std::optional<master::PickedRow>& row) {
  if (!row) return std::nullopt;
  return row->code;
}
}  // namespace

std::optional<std::string> DesktopEntryDialogs::pickAccount(std::string_view near) {
  return codeOf(PickAccount(parent_, s_, std::string(near)));
}

std::optional<std::string> DesktopEntryDialogs::pickSubAccount(std::string_view account) {
  return codeOf(PickSubAccount(parent_, s_, std::string(account)));
}

// The tax category picker starts from the current flag. It gives an empty result when the dialog
// is not accepted or when no row was chosen.
std::optional<std::int64_t> DesktopEntryDialogs::pickTaxCategory(const Flag& current) {
  journal::TaxCategoryPicker picker(s_, current);
  PickerDialog dialog(picker, ui::qs(journal::kTaxCategoryPickerCaption), {}, nullptr, parent_);
  if (dialog.exec() != QDialog::Accepted || !picker.result()) return std::nullopt;
  return std::stoll(picker.result()->code);  // the row's code is the category's number
}

std::optional<std::string> DesktopEntryDialogs::pickLearntDebit() {
  return codeOf(PickFromLearningList(parent_, s_, ask_));
}

// The same learning list as for the debit side, this time given the chosen debit code.
std::optional<std::string> DesktopEntryDialogs::pickLearntCredit(std::string_view debit) {
  return codeOf(PickFromLearningList(parent_, s_, ask_, std::string(debit)));
}

std::string DesktopEntryDialogs::pickDescription(std::string_view debit, std::string_view credit,
                                                 int division) {
  return PickDescription(s_, ask_, std::string(debit), std::string(credit), division, parent_);
}

// Returns whatever the journal memory form reports; the voucher buffer is passed by reference to
// that form.
bool DesktopEntryDialogs::journalMemory(journal::VoucherBuffer& buffer, bool registerRole, int division) {
  return RunJournalMemory(s_, ask_, buffer, registerRole, division, parent_);
}

void DesktopEntryDialogs::budgetInfo(int division, std::string_view code) {
  ShowBudgetInfo(s_, division, std::string(code), parent_);
}

}  // namespace y5::app
