#include "journal/voucher_tools.h"

#include <fmt/format.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "history/history.h"
#include "journal/renumber.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "text/strings.h"

namespace y5::journal {

std::string PermittedLinesCondition(const session::Session& s) {
  if (s.accessCodesEnforced != 1) return "1";
  std::string list;
  for (int d = 0; d < session::kDivisionCount; ++d) {
    if (shell::DivisionRefusal(s, d).empty()) list += (list.empty() ? "" : ", ") + std::to_string(d);
  }
  return list.empty() ? "0" : fmt::format(R"("FlgT" IN ({}))", list);
}

namespace {

// Vouchers and lines of denpyou1 under `where` (parameters bound by `bind`).
Touched count(session::Session& s, const std::string& where,
              const std::function<void(store::Statement&)>& bind = {}) {
  auto st = s.db().prepare(
      fmt::format(R"(SELECT count(DISTINCT "SNo"), count(*) FROM "data"."denpyou1" WHERE {})", where));
  if (bind) bind(st);
  st.step();
  return {st.getInt(0), st.getInt(1)};
}

// Stops on nothing to touch, else asks the question with the counts; true to go on.
bool confirm(Ask& ask, const Touched& t, const std::string& question, Tone tone) {
  if (t.lines == 0) {
    ask.info(msg::kNothingTouched);
    return false;
  }
  return ask.yesNo(question + fmt::format(msg::kTouched, t.vouchers, t.lines), tone);
}

std::optional<int> wholeNumber(Ask& ask, const std::string& text, const char* field) {
  auto n = text::WholeNumberText(text);
  if (!n) ask.warn(fmt::format(msg::kNotWholeNumber, field));
  return n;
}

std::optional<Date> date(Ask& ask, const std::string& text, const char* field) {
  auto d = Date::parse(text);
  if (!d) ask.warn(fmt::format(msg::kNotDate, field));
  return d;
}

constexpr const char* kRangeField = "伝票番号の範囲";
constexpr const char* kPeriodField = "期間範囲";
constexpr const char* kCategoryField = "消費税区分コード";
constexpr std::string_view kSlash = "／";

struct Period {
  Date from, to;
};
std::optional<Period> period(Ask& ask, const BulkTax& in) {
  auto from = date(ask, in.from, kPeriodField);
  if (!from) return std::nullopt;
  auto to = date(ask, in.to, kPeriodField);
  if (!to) return std::nullopt;
  return Period{*from, *to};
}

struct Categories {
  int lo = 0, hi = 0;
};
std::optional<Categories> categories(Ask& ask, const BulkTax& in) {
  if (in.action == TaxAction::ClearAll) return Categories{};
  auto lo = wholeNumber(ask, in.lo, kCategoryField);
  if (!lo) return std::nullopt;
  auto hi = wholeNumber(ask, in.hi, kCategoryField);
  if (!hi) return std::nullopt;
  return Categories{*lo, *hi};
}

}  // namespace

// ---- renumbering ----

std::optional<Touched> CountRenumber(session::Session& s, Ask& ask, int mode) {
  if (mode != 0 && mode != 1) {
    ask.warn(msg::kBadMode);
    return std::nullopt;
  }
  if (auto refused = CheckRenumber(s, mode)) {
    ask.warn(MsgRenumberRefused(*refused, msg::kRenumberCommand));
    return std::nullopt;
  }
  return count(s, "1");
}

bool RenumberByDate(session::Session& s, Ask& ask, int mode) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountRenumber(s, ask, mode);
  if (!t || !confirm(ask, *t, msg::kAskRenumber, Tone::Information)) return false;
  if (auto refused = RenumberVouchers(s, mode)) {
    ask.warn(MsgRenumberRefused(*refused, msg::kRenumberCommand));
    return false;
  }
  return true;
}

// ---- learning rebuild ----

std::optional<Touched> CountLearningRebuild(session::Session& s, Ask&) {
  return count(s, "1");
}

bool RebuildLearning(session::Session& s, Ask& ask) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountLearningRebuild(s, ask);
  if (!t || !confirm(ask, *t, msg::kAskRebuild, Tone::Information)) return false;

  constexpr std::size_t kDebitKept = 40;  // ranks 1..40 stay; rank 41 is the last further code met
  std::vector<std::string> debit;
  std::unordered_set<std::string> debitSeen;
  std::optional<std::string> debitLast;
  struct Counter {
    std::string code1, code2;
    int rank;
  };
  std::vector<Counter> counters;
  std::unordered_set<std::string> counterSeen;
  std::unordered_map<std::string, int> countersOf;
  struct Description {
    std::string code1, code2;
    int rank;
    std::string text;
    store::Value division;
  };
  std::vector<Description> descriptions;
  std::unordered_set<std::string> descriptionSeen;
  std::unordered_map<std::string, int> descriptionsOf;

  auto& db = s.db();
  auto lines = db.prepare(
      R"(SELECT "Lcode", "Rcode", "tekiyou1", "FlgT" FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  while (lines.step()) {
    std::string l = lines.getText(0), r = lines.getText(1), d = lines.getText(2);
    if (auto cut = d.find(kSlash); cut != std::string::npos) d.resize(cut + kSlash.size());
    if (!debitSeen.count(l)) {
      if (debit.size() < kDebitKept) {
        debit.push_back(l);
        debitSeen.insert(l);
      } else {
        debitLast = l;
      }
    }
    std::string pair = l + '\x1f' + r;
    if (counterSeen.insert(pair).second) counters.push_back({l, r, ++countersOf[l]});
    if (descriptionSeen.insert(pair + '\x1f' + d).second)
      descriptions.push_back({l, r, ++descriptionsOf[pair], d, lines.value(3)});
  }
  if (debitLast) debit.push_back(*debitLast);

  store::Transaction tx(db);
  db.exec(R"(DELETE FROM "work"."WKTBL0"; DELETE FROM "work"."WKTBL1"; DELETE FROM "work"."TEKIYOU")");
  auto first = db.prepare(R"(INSERT INTO "work"."WKTBL0" ("renNo", "code1") VALUES (?1, ?2))");
  for (std::size_t i = 0; i < debit.size(); ++i) {
    first.reset();
    first.bind(1, static_cast<std::int64_t>(i + 1)).bind(2, debit[i]).run();
  }
  auto second = db.prepare(R"(INSERT INTO "work"."WKTBL1" ("code1", "renNo", "code2") VALUES (?1, ?2, ?3))");
  for (const Counter& c : counters) {
    second.reset();
    second.bind(1, c.code1).bind(2, c.rank).bind(3, c.code2).run();
  }
  auto box = db.prepare(
      R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES (?1, ?2, ?3, ?4, ?5))");
  for (const Description& d : descriptions) {
    box.reset();
    box.bind(1, d.code1).bind(2, d.code2).bind(3, d.rank).bind(4, d.text).bind(5, d.division).run();
  }
  tx.commit();
  return true;
}

// ---- range delete ----

namespace {
constexpr const char* kInRange = R"("SNo" BETWEEN ?1 AND ?2 AND {})";
}

std::optional<Touched> CountRangeDelete(session::Session& s, Ask& ask, const std::string& from,
                                        const std::string& to) {
  auto lo = wholeNumber(ask, from, kRangeField);
  if (!lo) return std::nullopt;
  auto hi = wholeNumber(ask, to, kRangeField);
  if (!hi) return std::nullopt;
  return count(s, fmt::format(kInRange, PermittedLinesCondition(s)),
               [&](store::Statement& st) { st.bind(1, *lo).bind(2, *hi); });
}

bool DeleteRange(session::Session& s, Ask& ask, const std::string& from, const std::string& to) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountRangeDelete(s, ask, from, to);
  if (!t || !confirm(ask, *t, msg::kAskDeleteRange, Tone::Information)) return false;
  auto& db = s.db();
  history::Change tx(s, history::Act::Deletion);
  auto del = db.prepare(fmt::format(R"(DELETE FROM "data"."denpyou1" WHERE {})",
                                    fmt::format(kInRange, PermittedLinesCondition(s))));
  del.bind(1, *text::WholeNumberText(from)).bind(2, *text::WholeNumberText(to)).run();
  tx.commit();
  return true;
}

// ---- sub-code removal ----

namespace {
constexpr const char* kCarriesSubCode =
    R"((("Lcode" = ?1 AND coalesce("LHcode", '') <> '') OR ("Rcode" = ?1 AND coalesce("RHcode", '') <> '')) AND {})";
}

std::optional<Touched> CountSubCodeRemoval(session::Session& s, Ask& ask, const std::string& code) {
  if (code.empty()) {
    ask.warn(msg::kNoAccount);
    return std::nullopt;
  }
  auto flag = s.db().prepare(R"(SELECT "FlgD" FROM "data"."kamoku" WHERE "code" = ?1)");
  flag.bind(1, code);
  if (flag.step() && !flag.isNull(0) && flag.getInt(0) == 1) {
    ask.warn(msg::kAccountHasSubAccounts);
    return std::nullopt;
  }
  return count(s, fmt::format(kCarriesSubCode, PermittedLinesCondition(s)),
               [&](store::Statement& st) { st.bind(1, code); });
}

bool RemoveSubCodes(session::Session& s, Ask& ask, const std::string& code) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountSubCodeRemoval(s, ask, code);
  if (!t) return false;
  auto& db = s.db();
  auto name = db.prepare(R"(SELECT "科目名" FROM "data"."kamoku" WHERE "code" = ?1)");
  name.bind(1, code);
  const std::string label = name.step() ? text::StripSpaces(name.getText(0)) : std::string();
  if (!confirm(ask, *t, label + msg::kAskRemoveSubCodes, Tone::Warning)) return false;
  history::Change tx(s, history::Act::SubCodeRemoval);
  auto clear = db.prepare(fmt::format(R"(UPDATE "data"."denpyou1"
                                         SET "LHcode" = CASE WHEN "Lcode" = ?1 THEN NULL ELSE "LHcode" END,
                                             "RHcode" = CASE WHEN "Rcode" = ?1 THEN NULL ELSE "RHcode" END
                                         WHERE {})",
                                      fmt::format(kCarriesSubCode, PermittedLinesCondition(s))));
  clear.bind(1, code).run();
  tx.commit();
  return true;
}

// ---- bulk tax setting ----

namespace {
constexpr const char* kInPeriod = R"("hizuke" >= ?1 AND "hizuke" <= ?2 AND {})";
}

std::optional<Touched> CountBulkSetTax(session::Session& s, Ask& ask, const BulkTax& in) {
  auto p = period(ask, in);
  if (!p || !categories(ask, in)) return std::nullopt;
  return count(s, fmt::format(kInPeriod, PermittedLinesCondition(s)),
               [&](store::Statement& st) { st.bind(1, p->from.iso()).bind(2, p->to.iso()); });
}

bool BulkSetTax(session::Session& s, Ask& ask, const BulkTax& in) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountBulkSetTax(s, ask, in);
  if (!t || !confirm(ask, *t, msg::kAskBulkSetTax, Tone::Information)) return false;
  const Period p = *period(ask, in);
  const Categories c = *categories(ask, in);
  auto& db = s.db();
  history::Change tx(s, history::Act::BulkSet);
  if (in.action == TaxAction::ClearAll) {
    auto st =
        db.prepare(fmt::format(R"(UPDATE "data"."denpyou1" SET "LflgS" = NULL, "RflgS" = NULL WHERE {})",
                               fmt::format(kInPeriod, PermittedLinesCondition(s))));
    st.bind(1, p.from.iso()).bind(2, p.to.iso()).run();
  } else {
    // One side: `own` its account, `other` the counter account, `flag` its category. ?3..?4 the
    // range, ?5 1 to set and 0 to clear.
    auto side = [](const char* own, const char* other, const char* flag) {
      return fmt::format(
          R"(CASE WHEN "Lkingaku" IS "Rkingaku"
                       AND coalesce((SELECT "FlgG" = 1 FROM "data"."kamoku" k WHERE k."code" = d.{1}), 0) = 0
                    THEN NULL
                  WHEN (SELECT "FlgF" FROM "data"."kamoku" k WHERE k."code" = d.{0}) BETWEEN ?3 AND ?4
                    THEN CASE WHEN ?5 = 1 THEN (SELECT "FlgF" FROM "data"."kamoku" k WHERE k."code" = d.{0}) END
                  ELSE {2} END)",
          store::quoteId(own), store::quoteId(other), store::quoteId(flag));
    };
    auto st =
        db.prepare(fmt::format(R"(UPDATE "data"."denpyou1" AS d SET "LflgS" = {}, "RflgS" = {} WHERE {})",
                               side("Lcode", "Rcode", "LflgS"), side("Rcode", "Lcode", "RflgS"),
                               fmt::format(kInPeriod, PermittedLinesCondition(s))));
    st.bind(1, p.from.iso()).bind(2, p.to.iso()).bind(3, c.lo).bind(4, c.hi);
    st.bind(5, in.action == TaxAction::Set ? 1 : 0).run();
  }
  tx.commit();
  return true;
}

// ---- tax category replacement ----

namespace {
constexpr const char* kCarriesCategory = R"(("LflgS" = ?1 OR "RflgS" = ?1) AND {})";

std::optional<std::pair<int, int>> taxCodes(Ask& ask, const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) {
    ask.warn(msg::kNoTaxCode);
    return std::nullopt;
  }
  auto x = wholeNumber(ask, from, kCategoryField);
  if (!x) return std::nullopt;
  auto y = wholeNumber(ask, to, kCategoryField);
  if (!y) return std::nullopt;
  return std::pair{*x, *y};
}
}  // namespace

std::optional<Touched> CountTaxReplace(session::Session& s, Ask& ask, const std::string& from,
                                       const std::string& to) {
  auto codes = taxCodes(ask, from, to);
  if (!codes) return std::nullopt;
  return count(s, fmt::format(kCarriesCategory, PermittedLinesCondition(s)),
               [&](store::Statement& st) { st.bind(1, codes->first); });
}

bool ReplaceTax(session::Session& s, Ask& ask, const std::string& from, const std::string& to) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountTaxReplace(s, ask, from, to);
  if (!t || !confirm(ask, *t, msg::kAskReplaceTax, Tone::Warning)) return false;
  const auto codes = *taxCodes(ask, from, to);
  auto& db = s.db();
  history::Change tx(s, history::Act::BulkChange);
  auto st = db.prepare(fmt::format(R"(UPDATE "data"."denpyou1"
                                      SET "LflgS" = CASE WHEN "LflgS" = ?1 THEN ?2 ELSE "LflgS" END,
                                          "RflgS" = CASE WHEN "RflgS" = ?1 THEN ?2 ELSE "RflgS" END
                                      WHERE {})",
                                   fmt::format(kCarriesCategory, PermittedLinesCondition(s))));
  st.bind(1, codes.first).bind(2, codes.second).run();
  tx.commit();
  return true;
}

}  // namespace y5::journal
