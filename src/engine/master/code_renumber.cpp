#include "master/code_renumber.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "history/history.h"
#include "master/picker_messages.h"
#include "session/access.h"

namespace y5::master {

using store::Folder;

namespace {

struct Reference {
  Folder folder;
  const char* table;
  const char* field;
  // A code that stands for an account wherever it is read; the print range of the header holds
  // bounds, which follow an account that moves but never make a new code taken.
  bool namesAccount = true;
};

// The chart itself.
constexpr Reference kChart[] = {
    {Folder::Data, "kamoku", "code"},
    {Folder::Data, "kamoku2", "code"},
    {Folder::Data, "hojokamoku", "kamoku_CD"},
};

// Everything else that names an account by its code.
constexpr Reference kReferences[] = {
    {Folder::Data, "Mkamoku", "code"},
    {Folder::Data, "Mkamoku2", "code"},
    {Folder::Data, "Mhojokamoku", "kamoku_CD"},
    {Folder::Data, "kariire", "kamoku_CD"},
    {Folder::Data, "denpyou1", "Lcode"},
    {Folder::Data, "denpyou1", "Rcode"},
    {Folder::Data, "Head", "開始科目code", false},
    {Folder::Data, "Head", "終了科目code", false},
    {Folder::Data, "Head", "開始補助code1", false},
    {Folder::Data, "Head", "終了補助code1", false},
    {Folder::Work, "kamoku", "code"},
    {Folder::Work, "kamoku2", "code"},
    {Folder::Work, "hojokamoku", "kamoku_CD"},
    {Folder::Work, "Mkamoku", "code"},
    {Folder::Work, "Mkamoku2", "code"},
    {Folder::Work, "Mhojokamoku", "kamoku_CD"},
    {Folder::Work, "denpyou1", "Lcode"},
    {Folder::Work, "denpyou1", "Rcode"},
    {Folder::Work, "WKTBL0", "code1"},
    {Folder::Work, "WKTBL1", "code1"},
    {Folder::Work, "WKTBL1", "code2"},
    {Folder::Work, "TEKIYOU", "code1"},
    {Folder::Work, "TEKIYOU", "code2"},
    {Folder::Work, "DMem", "Lcode"},
    {Folder::Work, "DMem", "Rcode"},
    {Folder::Work, "Head", "開始科目code", false},
    {Folder::Work, "Head", "終了科目code", false},
    {Folder::Work, "Head", "開始補助code1", false},
    {Folder::Work, "Head", "終了補助code1", false},
};

bool present(store::Store& st, const Reference& r) {
  return st.isAttached(r.folder) && st.tableExists(r.folder, r.table) && st.field(r.folder, r.table, r.field);
}

// What the renumbering rewrites: the chart, and with `references` everything else that names an
// account.
std::vector<Reference> rewritten(bool references) {
  std::vector<Reference> refs(std::begin(kChart), std::end(kChart));
  if (references) refs.insert(refs.end(), std::begin(kReferences), std::end(kReferences));
  return refs;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

RenumberPlan PlanAccountRenumber(store::Store& chart, std::int64_t first, std::int64_t last,
                                 std::int64_t start, bool references) {
  RenumberPlan plan;
  // The accounts in the range, by the number their code is written as.
  std::vector<std::pair<std::int64_t, std::string>> inRange;
  auto st = chart.db().prepare(fmt::format(R"(SELECT "code" FROM {})", chart.table(Folder::Data, "kamoku")));
  while (st.step()) {
    std::string code = st.getText(0);
    auto n = wholeNumber(code);
    if (n && std::to_string(*n) == code && *n >= first && *n <= last)
      inRange.emplace_back(*n, std::move(code));
  }
  std::sort(inRange.begin(), inRange.end());
  if (inRange.empty()) {
    plan.refusal = kMsgRenumberEmpty;
    return plan;
  }
  std::set<std::string> moving;
  for (const auto& [n, code] : inRange) moving.insert(code);
  // A new code is taken when anything still names it: an account outside the range, but also a
  // voucher line, a fund line, a loan, a division master or a learning list holding a code the
  // chart no longer has; renumbering onto it would make those count as the renumbered account.
  std::set<std::string> outside;
  for (const Reference& r : rewritten(references)) {
    if (!r.namesAccount || !present(chart, r)) continue;
    auto keys = chart.db().prepare(
        fmt::format("SELECT DISTINCT {} FROM {}", store::quoteId(r.field), chart.table(r.folder, r.table)));
    while (keys.step()) {
      std::string code = keys.getText(0);
      if (!moving.count(code)) outside.insert(std::move(code));
    }
  }
  for (std::size_t i = 0; i < inRange.size(); ++i) {
    std::string to = std::to_string(start + 10 * static_cast<std::int64_t>(i));
    if (characterCount(to) != 5) {
      plan.refusal = fmt::format(fmt::runtime(kMsgRenumberLength), to);
    } else if (outside.count(to)) {
      plan.refusal = fmt::format(fmt::runtime(kMsgRenumberCollision), to);
    }
    if (!plan.refusal.empty()) {
      plan.moves.clear();
      return plan;
    }
    plan.moves.emplace_back(inRange[i].second, std::move(to));
  }
  return plan;
}

void ApplyAccountRenumber(store::Store& chart, const CodeMoves& moves, bool references) {
  store::Database& db = chart.db();
  store::Transaction tx(db);
  db.exec(R"(CREATE TEMP TABLE IF NOT EXISTS "renumber_map" ("old" TEXT PRIMARY KEY, "new" TEXT))");
  db.exec(R"(DELETE FROM "temp"."renumber_map")");
  auto add = db.prepare(R"(INSERT INTO "temp"."renumber_map" VALUES (?1, ?2))");
  for (const auto& [from, to] : moves) {
    add.bind(1, from).bind(2, to).run();
    add.reset();
  }
  // Keys pass through a marked form first, so that no new code meets an old one still in place.
  for (const Reference& r : rewritten(references)) {
    if (!present(chart, r)) continue;
    const std::string t = chart.table(r.folder, r.table), f = store::quoteId(r.field);
    db.exec(fmt::format(
        R"(UPDATE {0} SET {1} = char(1) || (SELECT "new" FROM "temp"."renumber_map" WHERE "old" = {0}.{1})
                           WHERE {1} IN (SELECT "old" FROM "temp"."renumber_map"))",
        t, f));
    db.exec(fmt::format("UPDATE {0} SET {1} = substr({1}, 2) WHERE substr({1}, 1, 1) = char(1)", t, f));
  }
  db.exec(R"(DELETE FROM "temp"."renumber_map")");
  tx.commit();
}

Tkamoku_Renumber::Tkamoku_Renumber(session::Session& s, Ask& ask, store::Store& chart)
    : s_(s), ask_(ask), chart_(chart) {}

bool Tkamoku_Renumber::run(std::string_view first, std::string_view last, std::string_view start) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  auto a = wholeNumber(first), b = wholeNumber(last), c = wholeNumber(start);
  if (!a || !b || !c) {
    ask_.warn(kMsgRenumberBadNumbers);
    return false;
  }
  if (ask_.yesNoCancel(kAskRenumber, Tone::Warning) != Answer::Yes) return false;
  // Only the data folder's chart carries the references along; a template chart moves alone.
  const bool references = &chart_ == &s_.store();
  RenumberPlan plan = PlanAccountRenumber(chart_, *a, *b, *c, references);
  if (!plan.refusal.empty()) {
    ask_.warn(plan.refusal);
    return false;
  }
  try {
    // The voucher lines' codes change with the chart's: the history is told in the same transaction.
    std::optional<history::Change> change;
    if (references) change.emplace(s_, history::Act::Recode);
    ApplyAccountRenumber(chart_, plan.moves, references);
    if (change) change->commit();
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
  return true;
}

}  // namespace y5::master
