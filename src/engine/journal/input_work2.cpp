/*
 * Sets up the maintenance window's fields from stored settings and runs its commands. The
 * constructor reads the learning scope from HeadM.PM15 and the numbering mode from Head.PM1, and
 * sets the bulk-tax period to run from the fiscal start up to today. Account entry either names a
 * 5-character code at once or sends other text to the picker. Each command button passes the
 * window's fields to its engine command, and `done` records any success and decides whether the
 * window closes. `close` writes the learning scope back.
 */
#include "journal/input_work2.h"

#include "session/access.h"
#include "store/sqlite.h"
#include "text/strings.h"

namespace y5::journal {

namespace {

constexpr std::size_t kCodeLength = 5;

}  // namespace

TInput_Work2::TInput_Work2(session::Session& s, Ask& ask, EntryDialogs& dialogs, std::optional<Date> today)
    : s_(s), ask_(ask), dialogs_(dialogs) {
  auto& db = s.db();
  auto scope = db.prepare(R"(SELECT "PM15" FROM "main"."HeadM" LIMIT 1)");
  // Only a stored 1 gives 1 and any other value gives 0; with no row the default 0 stays.
  if (scope.step()) learningScope = scope.getInt(0) == 1 ? 1 : 0;
  auto head = db.prepare(R"(SELECT "PM1", "会計期首" FROM "data"."Head" LIMIT 1)");
  std::optional<Date> start = s.fiscalStart;
  if (head.step()) {
    // A NULL or 1 in PM1 gives 1, and any other value, such as 0 or 2, gives 0; with no Head row
    // the default 1 stays.
    numbering = head.isNull(0) || head.getInt(0) == 1 ? 1 : 0;
    // The session's fiscal start wins over the stored 会計期首.
    if (!start) start = head.getDate(1);
  }
  const Date until = today.value_or(Date::today());
  // With no start from either source, the period shrinks to the single day `until`.
  tax.from = (start ? *start : until).iso();
  tax.to = until.iso();
}

std::string TInput_Work2::caption() const {
  return s_.currentDivisionName;
}

void TInput_Work2::enterAccount() {
  auto name = [this](const std::string& code) -> std::optional<std::pair<std::string, std::int64_t>> {
    auto st = s_.db().prepare(R"(SELECT "科目名", "FlgD" FROM "data"."kamoku" WHERE "code" = ?1)");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return std::pair{text::StripSpaces(st.getText(0)), st.getInt(1)};
  };
  // A code of exactly 5 characters is named directly, with no sub-account check; an unknown code
  // blanks the name.
  if (account.size() == kCodeLength) {
    auto found = name(account);
    accountName = found ? found->first : std::string();
    return;
  }
  // Empty text opens no picker and leaves both fields as they are.
  if (account.empty()) return;
  auto picked = dialogs_.pickAccount(account);
  if (!picked) return;
  auto found = name(*picked);
  // FlgD 1 on the picked account refuses it; an account missing from the chart is still taken,
  // with an empty name.
  if (found && found->second == 1) {
    ask_.warn(msg::kSubAccountNotSelectable);
    account.clear();
    accountName.clear();
    return;
  }
  account = *picked;
  accountName = found ? found->first : std::string();
}

TInput_Work2::After TInput_Work2::done(bool ok, After after) {
  // Once any command succeeds, `changed_` stays true for the rest of the window's life.
  changed_ = changed_ || ok;
  return ok ? after : After::Stay;
}

TInput_Work2::After TInput_Work2::renumber() {
  return done(RenumberByDate(s_, ask_, numbering), After::Close);
}
TInput_Work2::After TInput_Work2::rebuild() {
  return done(RebuildLearning(s_, ask_), After::Close);
}
TInput_Work2::After TInput_Work2::deleteRange() {
  return done(DeleteRange(s_, ask_, deleteFrom, deleteTo), After::Close);
}
TInput_Work2::After TInput_Work2::removeSubCodes() {
  // The result only feeds `changed_`; the window stays open whether or not the command succeeded.
  done(RemoveSubCodes(s_, ask_, account), After::Stay);
  return After::Stay;
}
TInput_Work2::After TInput_Work2::bulkSetTax() {
  return done(BulkSetTax(s_, ask_, tax), After::Close);
}
TInput_Work2::After TInput_Work2::replaceTax() {
  done(ReplaceTax(s_, ask_, replaceFrom, replaceTo), After::Stay);
  return After::Stay;
}

void TInput_Work2::close() {
  // A restricted session keeps the stored scope unchanged.
  if (s_.restricted) return;
  auto st = s_.db().prepare(R"(UPDATE "main"."HeadM" SET "PM15" = ?1)");
  st.bind(1, learningScope).run();
}

}  // namespace y5::journal
