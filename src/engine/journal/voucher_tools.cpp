#include "journal/voucher_tools.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "history/history.h"
#include "journal/renumber.h"
#include "journal/tekiyou.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "store/sql_function.h"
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
  // Every line: grouped along the key's index, which holds each number's lines together, instead
  // of sorting the numbers apart; count("SNo") leaves out the group of lines with no number, as
  // count(DISTINCT "SNo") leaves out those lines.
  auto st = s.db().prepare(
      where == "1"
          ? R"(SELECT count("SNo"), sum("n") FROM (SELECT "SNo", count(*) AS "n" FROM "data"."denpyou1" GROUP BY "SNo"))"
          : fmt::format(R"(SELECT count(DISTINCT "SNo"), count(*) FROM "data"."denpyou1" WHERE {})", where));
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

namespace {

// The two halves of the lines' stamp (see LinesStamp).
std::int64_t ownWrites(store::Database& db) {
  return static_cast<std::int64_t>(sqlite3_total_changes64(db.handle()));
}
std::int64_t othersCommits(store::Database& db) {
  return std::get<std::int64_t>(db.scalar(R"(PRAGMA "data".data_version)"));
}

}  // namespace

LinesStamp CurrentLinesStamp(store::Database& db) {
  return {ownWrites(db), othersCommits(db)};
}

bool RenumberByDate(session::Session& s, Ask& ask, int mode) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto& db = s.db();
  const std::int64_t written = ownWrites(db), committed = othersCommits(db);
  auto t = CountRenumber(s, ask, mode);
  if (!t || !confirm(ask, *t, msg::kAskRenumber, Tone::Information)) return false;
  // The count's check still holds when nothing has been written to the file since it was read:
  // not by this program while the question was open, nor by another one until the write lock
  // was taken (after that nothing can be until the renumbering is done).
  const bool unchangedHere = ownWrites(db) == written;
  history::Change tx(s, history::Act::Renumbering);
  const bool unchanged = unchangedHere && othersCommits(db) == committed;
  if (auto refused = RenumberVouchers(s, mode, unchanged ? Check::Done : Check::Run)) {
    ask.warn(MsgRenumberRefused(*refused, msg::kRenumberCommand));
    return false;
  }
  tx.commit();
  return true;
}

// ---- learning rebuild ----

namespace {

// A line's place in (SNo, Sub_No) order as the store sorts the key: no value first, then numbers
// by value, then texts byte by byte; lines of the same key by their row.
struct LinePlace {
  store::Value number, line;
  std::int64_t row = 0;
};

int rankOf(const store::Value& v) {
  if (store::isNull(v)) return 0;
  return std::holds_alternative<std::string>(v) ? 2 : 1;
}

int compare(const store::Value& a, const store::Value& b) {
  const int ra = rankOf(a), rb = rankOf(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 2) return std::get<std::string>(a).compare(std::get<std::string>(b));
  const auto* ia = std::get_if<std::int64_t>(&a);
  const auto* ib = std::get_if<std::int64_t>(&b);
  if (ia && ib) return *ia < *ib ? -1 : *ia > *ib ? 1 : 0;
  const auto number = [](const store::Value& v, const std::int64_t* i) {
    return i ? static_cast<long double>(*i) : static_cast<long double>(std::get<double>(v));
  };
  const long double x = number(a, ia), y = number(b, ib);
  return x < y ? -1 : x > y ? 1 : 0;
}

bool operator<(const LinePlace& a, const LinePlace& b) {
  if (int c = compare(a.number, b.number)) return c < 0;
  if (int c = compare(a.line, b.line)) return c < 0;
  return a.row < b.row;
}

}  // namespace


std::optional<Touched> CountLearningRebuild(session::Session& s, Ask&) {
  return count(s, "1");
}

bool RebuildLearning(session::Session& s, Ask& ask) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto t = CountLearningRebuild(s, ask);
  if (!t || !confirm(ask, *t, msg::kAskRebuild, Tone::Information)) return false;

  // One pass over the lines in the order they are stored, one look-up per line: every distinct
  // (debit, credit, description) is kept with the first and the last line, in (SNo, Sub_No)
  // order, that carried it. The three lists follow from these in order of first appearance: a
  // pair first appears with its first description, a debit code with its first pair.
  struct Description {
    std::string code1, code2, text;
    LinePlace first, last;
    store::Value division;  // FlgT of the first line
  };
  std::vector<Description> descriptions;
  std::unordered_map<std::string, std::size_t> descriptionAt;
  auto& db = s.db();
  {
    auto lines = db.prepare(
        R"(SELECT "SNo", "Sub_No", rowid, "Lcode", "Rcode", "tekiyou1", "FlgT" FROM "data"."denpyou1")");
    std::string l, r, d, key;
    while (lines.step()) {
      LinePlace at{lines.value(0), lines.value(1), lines.getInt(2)};
      lines.readText(3, l);
      lines.readText(4, r);
      lines.readText(5, d);
      d.resize(UpToSlash(d).size());
      key.assign(l).append(1, '\x1f').append(r).append(1, '\x1f').append(d);
      if (auto found = descriptionAt.find(key); found != descriptionAt.end()) {
        Description& e = descriptions[found->second];
        if (at < e.first) {
          e.first = at;
          e.division = lines.value(6);
        } else if (e.last < at) {
          e.last = std::move(at);
        }
      } else {
        descriptionAt.emplace(key, descriptions.size());
        descriptions.push_back({l, r, d, at, at, lines.value(6)});
      }
    }
  }
  std::sort(descriptions.begin(), descriptions.end(),
            [](const Description& a, const Description& b) { return a.first < b.first; });

  // The debit list keeps the first 40 codes; rank 41 is the code of the last line whose code is
  // not among them.
  constexpr std::size_t kDebitKept = 40;
  std::vector<std::string> debit;
  std::unordered_set<std::string> debitKept;
  for (const Description& e : descriptions) {
    if (debit.size() < kDebitKept && debitKept.insert(e.code1).second) debit.push_back(e.code1);
  }
  const Description* debitLast = nullptr;
  for (const Description& e : descriptions) {
    if (!debitKept.count(e.code1) && (!debitLast || debitLast->last < e.last)) debitLast = &e;
  }
  if (debitLast) debit.push_back(debitLast->code1);
  // Each debit code's counter codes, and each pair's descriptions, ranked by first appearance.
  struct Counter {
    std::string code1, code2;
    int rank;
  };
  std::vector<Counter> counters;
  std::unordered_map<std::string, int> countersOf;  // debit code -> counter codes so far
  std::unordered_map<std::string, int> rankIn;      // pair -> descriptions so far
  std::vector<int> descriptionRank;
  descriptionRank.reserve(descriptions.size());
  for (const Description& e : descriptions) {
    int& ranked = rankIn[e.code1 + '\x1f' + e.code2];
    if (ranked == 0) counters.push_back({e.code1, e.code2, ++countersOf[e.code1]});
    descriptionRank.push_back(++ranked);
  }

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
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const Description& d = descriptions[i];
    box.reset();
    box.bind(1, d.code1).bind(2, d.code2).bind(3, descriptionRank[i]).bind(4, d.text).bind(5, d.division).run();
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

// The bulk tax setting's chart, and its rule for one side of a line as the SQL function the one
// UPDATE calls: (own code, counter code, simple pair, held category) -> the side's category.
struct TaxChart {
  struct Account {
    bool fund = false;     // a fund account (FlgG 1)
    bool inRange = false;  // its FlgF lies in lo..hi
    store::Value takes;    // the category a side of it then takes
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
  };
  std::unordered_map<std::string, Account, Hash, std::equal_to<>> accounts;

  static constexpr const char* kFunction = "y5_tax_side";

  // The chart the running setting uses: the function stays registered on the connection (removing
  // it is refused while any statement runs) and finds the chart here.
  static thread_local const TaxChart* current;
  class Use {
   public:
    Use(store::Database& db, const TaxChart& chart) : previous_(current) {
      store::DefineFunction(db, kFunction, 4, &call);
      current = &chart;
    }
    ~Use() { current = previous_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    const TaxChart* previous_;
  };

  const Account* find(sqlite3_value* code) const {
    if (sqlite3_value_type(code) == SQLITE_NULL) return nullptr;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(code));
    const std::string_view key(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(code)));
    auto it = accounts.find(key);
    return it == accounts.end() ? nullptr : &it->second;
  }

  // None on a simple pair (two equal amounts, two empty ones included) whose counter account is
  // not a fund account, else its account's when that lies in lo..hi, else the one it has.
  static void call(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const TaxChart* self = current;
    if (!self) {
      sqlite3_result_error(ctx, "y5_tax_side is called by the bulk tax setting only", -1);
      return;
    }
    const Account* own = self->find(argv[0]);
    const Account* other = self->find(argv[1]);
    if (sqlite3_value_int(argv[2]) != 0 && !(other && other->fund)) {
      sqlite3_result_null(ctx);
    } else if (own && own->inRange) {
      if (const auto* i = std::get_if<std::int64_t>(&own->takes)) {
        sqlite3_result_int64(ctx, *i);
      } else if (const auto* d = std::get_if<double>(&own->takes)) {
        sqlite3_result_double(ctx, *d);
      } else if (const auto* t = std::get_if<std::string>(&own->takes)) {
        sqlite3_result_text(ctx, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_result_null(ctx);
      }
    } else {
      sqlite3_result_value(ctx, argv[3]);
    }
  }
};
thread_local const TaxChart* TaxChart::current = nullptr;

constexpr const char* kInPeriod = R"("hizuke" >= ?1 AND "hizuke" <= ?2 AND {})";
constexpr const char* kInPeriodByScan = R"(+"hizuke" >= ?1 AND +"hizuke" <= ?2 AND {})";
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
  // Only the lines whose categories change are written: a line rewritten as it stands changes
  // nothing in the file, yet would raise the change counter and wake the triggers line by line.
  history::Change tx(s, history::Act::BulkSet);
  if (in.action == TaxAction::ClearAll) {
    auto st = db.prepare(fmt::format(
        R"(UPDATE "data"."denpyou1" SET "LflgS" = NULL, "RflgS" = NULL
           WHERE ("LflgS" IS NOT NULL OR "RflgS" IS NOT NULL) AND {})",
        fmt::format(kInPeriod, PermittedLinesCondition(s))));
    st.bind(1, p.from.iso()).bind(2, p.to.iso()).run();
  } else {
    // The chart held in memory: for each code whether it is a fund account (FlgG 1) and, when its
    // FlgF lies in lo..hi, the category a side of it takes (FlgF to set, none to clear). An
    // account not in the chart is no fund account and its sides keep their category.
    TaxChart chart;
    auto accounts = db.prepare(R"(SELECT "code", coalesce("FlgG" = 1, 0), coalesce("FlgF" BETWEEN ?1 AND ?2, 0),
                                         CASE WHEN ?3 = 1 THEN "FlgF" END
                                  FROM "data"."kamoku" WHERE "code" IS NOT NULL)");
    accounts.bind(1, c.lo).bind(2, c.hi).bind(3, in.action == TaxAction::Set ? 1 : 0);
    while (accounts.step()) {
      chart.accounts[accounts.getText(0)] = {accounts.getInt(1) != 0, accounts.getInt(2) != 0,
                                             accounts.value(3)};
    }
    // A period holding most of the lines is read in one pass over the table ("+" keeps the date
    // index out), which costs half of going through the index line by line; a short one through
    // the index. The table's highest row number stands for its size.
    const store::Value top = db.scalar(R"(SELECT max(rowid) FROM "data"."denpyou1")");
    const auto* rows = std::get_if<std::int64_t>(&top);
    const bool most = rows && t->lines * 2 >= *rows;
    // One statement over the lines, each side's category from the chart: a line is written only
    // when a category changes (compared as the store compares, so a value of another type, 3 and
    // 3.0, is left as it is). One statement rather than one per line: the triggers' rows are the
    // same, but the file's pages are set aside for a rollback once for the whole run, not once per
    // line.
    TaxChart::Use use(db, chart);
    const std::string left =
        fmt::format(R"({}("Lcode", "Rcode", "Lkingaku" IS "Rkingaku", "LflgS"))", TaxChart::kFunction);
    const std::string right =
        fmt::format(R"({}("Rcode", "Lcode", "Lkingaku" IS "Rkingaku", "RflgS"))", TaxChart::kFunction);
    auto write = db.prepare(fmt::format(
        R"(UPDATE "data"."denpyou1" SET "LflgS" = {0}, "RflgS" = {1}
           WHERE ({0} IS NOT "LflgS" OR {1} IS NOT "RflgS") AND {2})",
        left, right,
        fmt::format(fmt::runtime(most ? kInPeriodByScan : kInPeriod), PermittedLinesCondition(s))));
    write.bind(1, p.from.iso()).bind(2, p.to.iso()).run();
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
