#pragma once

#include <QPointer>
#include <QWidget>

#include "core/ask.h"
#include "journal/entry_dialogs.h"
#include "session/session.h"

namespace y5::app {

// The entry screen's helpers as the desktop's modal forms: the account and sub-account pickers, the
// two learning lists, the description learning box, the journal memory and the budget window.
class DesktopEntryDialogs : public journal::EntryDialogs {
 public:
  DesktopEntryDialogs(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}
  // The window the forms open over.
  void setParent(QWidget* parent) { parent_ = parent; }

  std::optional<std::string> pickAccount(std::string_view near) override;
  std::optional<std::string> pickSubAccount(std::string_view account) override;
  std::optional<std::int64_t> pickTaxCategory(const Flag& current) override;
  std::optional<std::string> pickLearntDebit() override;
  std::optional<std::string> pickLearntCredit(std::string_view debit) override;
  std::string pickDescription(std::string_view debit, std::string_view credit, int division) override;
  bool journalMemory(journal::VoucherBuffer& buffer, bool registerRole, int division) override;
  void budgetInfo(int division, std::string_view code) override;

 private:
  session::Session& s_;
  Ask& ask_;
  QPointer<QWidget> parent_;
};

}  // namespace y5::app
