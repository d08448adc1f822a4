#include "totals/year_end.h"

#include <fmt/format.h>

#include "history/bulk_rows.h"
#include "history/history.h"
#include "journal/renumber.h"
#include "session/access.h"
#include "store/store.h"

namespace y5::totals {

using store::Folder;
using store::quoteId;

namespace {

constexpr std::string_view kPurgeCommand = "伝票の整理";

using Names = std::vector<const char*>;

Names concat(std::initializer_list<Names> groups) {
  Names out;
  for (const Names& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

const Names kOpeningToRatio{"期首繰越", "前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"};
const Names kRevisions{"補正額１", "補正額２", "補正額３", "補正額４", "補正額５"};

// "a = NULL, b = NULL, …" for the named columns.
std::string blanks(const Names& columns) {
  std::string out;
  for (const char* c : columns) out += fmt::format("{}{} = NULL", out.empty() ? "" : ", ", quoteId(c));
  return out;
}

}  // namespace

void CarryForward(session::Session& s) {
  auto& db = s.db();
  store::Transaction tx(db);
  // Sub-accounts first: they are chosen by their account's statement, which stays as it is.
  db.exec(fmt::format(R"(UPDATE "work"."hojokamoku" SET "期首繰越" = "残高合計", {}
                         WHERE "kamoku_CD" IN (SELECT "code" FROM "work"."kamoku" WHERE "FlgB" = 1))",
                      blanks({"予算", "前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"})));
  db.exec(fmt::format(R"(UPDATE "work"."hojokamoku" SET {}
                         WHERE "kamoku_CD" IN (SELECT "code" FROM "work"."kamoku" WHERE "FlgB" = 2))",
                      blanks(concat({{"予算"}, kOpeningToRatio}))));
  // Every right-hand side reads the row as it was, so a column can be read and blanked at once.
  db.exec(fmt::format(R"(UPDATE "work"."kamoku" SET "期首繰越" = "残高合計", {} WHERE "FlgB" = 1)",
                      blanks({"前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"})));
  db.exec(fmt::format(
      R"(UPDATE "work"."kamoku" SET "当初予算" = "残高合計", "予算" = "残高合計", "注記" = "注記２", {}
                         WHERE "FlgB" = 2)",
      blanks(concat({{"注記２"},
                     kRevisions,
                     {"次年度予算", "前年度予算", "予算増減額", "予算増減額２"},
                     kOpeningToRatio}))));
  db.exec(fmt::format(
      R"(UPDATE "work"."kamoku2" SET "前年度予算" = "予算", "当初予算" = "次年度予算",
                         "予算" = "次年度予算", "注記" = "注記２", {} WHERE "FlgB" = 2)",
      blanks(
          concat({{"注記２"}, kRevisions, {"次年度予算", "予算増減額", "予算増減額２"}, kOpeningToRatio}))));
  tx.commit();
}

std::string MsgPurgeBandFull(int division, std::int64_t vouchers) {
  return journal::MsgRenumberRefused({division, vouchers}, kPurgeCommand);
}

std::string MsgPurgeBadDivision(std::int64_t lines) {
  return journal::MsgRenumberRefused({-1, lines}, kPurgeCommand);
}

bool PurgeVouchers(session::Session& s, Ask& ask, const Date& cutoff) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto& db = s.db();
  const int mode = store::valueText(db.scalar(R"(SELECT "PM1" FROM "data"."Head" LIMIT 1)")) == "1" ? 1 : 0;
  // The history takes the purge as one row per division, then the renumbering's own rows.
  history::Change tx(s, history::Act::Deletion);
  history::LogPurge(s, cutoff);
  auto purge = db.prepare(R"(DELETE FROM "data"."denpyou1" WHERE "hizuke" <= ?1)");
  purge.bind(1, cutoff.iso()).run();
  tx.setAct(history::Act::Renumbering);
  // The remaining lines are checked: a refusal rolls the deletion back.
  if (auto refused = journal::RenumberVouchers(s, mode)) {
    ask.warn(journal::MsgRenumberRefused(*refused, kPurgeCommand));
    return false;
  }
  tx.commit();
  return true;
}

}  // namespace y5::totals
