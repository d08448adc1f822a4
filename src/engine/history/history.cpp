#include "history/history.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <charconv>
#include <stdexcept>

#include "session/history_seal.h"
#include "store/catalogue.h"
#include "store/upgrade.h"

namespace y5::history {

const char* text(Act act) {
  switch (act) {
    case Act::Entry:
      return "登録";
    case Act::Correction:
      return "訂正";
    case Act::Deletion:
      return "削除";
    case Act::Renumbering:
      return "番号付替";
    case Act::Recode:
      return "科目付替";
    case Act::DivisionMove:
      return "部門変更";
    case Act::BulkSet:
      return "一括設定";
    case Act::BulkChange:
      return "一括変更";
    case Act::SubCodeRemoval:
      return "補助コードの削除";
    case Act::Import:
      return "取込";
    case Act::Load:
      return "読込";
    case Act::CheckClearing:
      return "仕訳点検";
    case Act::External:
      return "外部";
  }
  return "";
}

std::string LoginKind(const session::Session& s) {
  return s.loginKind.empty() ? "利用者" : s.loginKind;
}

// ---- the change ---------------------------------------------------------------------------------

Change::Change(session::Session& s, Act act) : s_(s) {
  auto& db = s.db();
  // A context found outside any transaction was left by another program: it is no outer change.
  const bool inTransaction = !sqlite3_get_autocommit(db.handle());
  ownsTransaction_ = !inTransaction;
  // Deferred, with the context's update below as its first statement: that takes the data
  // folder's write lock at once (waiting out the busy timeout), so what the change reads cannot
  // change under it, while the other attached files stay unlocked. BEGIN IMMEDIATE would lock them
  // all, and a commit over several locked files goes through a super-journal: three more disk
  // syncs on every save.
  tx_.emplace(db, store::Transaction::Start::Deferred);
  if (inTransaction) {
    auto ctx = db.prepare(R"(SELECT "HenkouID", "Sousa", "Login" FROM "data"."rireki_ctx" LIMIT 1)");
    if (ctx.step() && !ctx.isNull(0)) {
      previousId_ = ctx.getInt(0);
      previousAct_ = ctx.getText(1);
      previousLogin_ = ctx.getText(2);
    }
  }
  outermost_ = !previousAct_;
  // The next id after every one the history holds or an open outer change took, and the context
  // filled, in one statement.
  auto start = db.prepare(
      R"(UPDATE "data"."rireki_ctx"
         SET "HenkouID" = max(coalesce((SELECT max("HenkouID") FROM "data"."rireki"), 0), coalesce("HenkouID", 0)) + 1,
             "Sousa" = ?1, "Login" = ?2
         RETURNING "HenkouID")");
  start.bind(1, text(act)).bind(2, LoginKind(s));
  if (!start.step()) throw store::StoreError("履歴の変更番号が取れません");
  id_ = start.getInt(0);
  start.run();
  writesAtStart_ = sqlite3_total_changes64(db.handle());
}

Change::~Change() = default;  // an uncommitted transaction rolls back, the context with it

void Change::setAct(Act act) {
  s_.db().prepare(R"(UPDATE "data"."rireki_ctx" SET "Sousa" = ?1)").bind(1, text(act)).run();
}

void Change::commit() {
  if (committed_) return;
  auto& db = s_.db();
  if (outermost_) {
    // The per-row counter triggers are quiet while the context is set: the change counts once, when
    // it wrote anything (rows of other tables included; triggers' rows too).
    if (sqlite3_total_changes64(db.handle()) != writesAtStart_)
      db.exec(R"(UPDATE "data"."Head" SET "ChangeCount" = coalesce("ChangeCount", 0) + 1)");
    db.exec(R"(UPDATE "data"."rireki_ctx" SET "HenkouID" = NULL, "Sousa" = NULL, "Login" = NULL)");
    // Sealed with the change's own commit: a second commit would cost a save as much again (the
    // commit's writes to the disk are most of it). A change inside a caller's transaction leaves
    // its rows to the next change or opening, which seal every row after the last sealed one.
    if (ownsTransaction_) {
      try {
        Seal(s_);
      } catch (const store::StoreError&) {
        // Left unsealed (the seal's savepoint rolled back): the next change or opening seals them.
      }
    }
  } else {
    db.prepare(R"(UPDATE "data"."rireki_ctx" SET "HenkouID" = ?1, "Sousa" = ?2, "Login" = ?3)")
        .bind(1, previousId_)
        .bind(2, *previousAct_)
        .bind(3, store::textValue(previousLogin_))
        .run();
  }
  tx_->commit();
  committed_ = true;
}

// ---- the rows -----------------------------------------------------------------------------------

const std::vector<std::string>& LineFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> out;
    for (const store::FieldDef& f : store::catalogue::dataTable("denpyou1").fields) out.push_back(f.name);
    return out;
  }();
  return fields;
}

// The JSON array SQLite's json_array() wrote: numbers, texts and nulls.
std::vector<store::Value> LineValues(const std::string& json) {
  std::vector<store::Value> out;
  std::size_t i = 0;
  auto fail = [&]() -> std::vector<store::Value> {
    throw store::StoreError(fmt::format("履歴の行の値が読めません: {}", json));
  };
  auto skip = [&] {
    while (i < json.size() && (json[i] == ' ' || json[i] == '\n' || json[i] == '\t' || json[i] == '\r')) ++i;
  };
  auto appendUtf8 = [](std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  skip();
  if (i >= json.size() || json[i] != '[') return fail();
  ++i;
  skip();
  if (i < json.size() && json[i] == ']') return out;
  while (i < json.size()) {
    skip();
    if (json.compare(i, 4, "null") == 0) {
      out.emplace_back();
      i += 4;
    } else if (json[i] == '"') {
      std::string s;
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') {
          s += json[i];
          continue;
        }
        if (++i >= json.size()) return fail();
        switch (json[i]) {
          case 'n': s += '\n'; break;
          case 't': s += '\t'; break;
          case 'r': s += '\r'; break;
          case 'b': s += '\b'; break;
          case 'f': s += '\f'; break;
          case 'u': {
            auto hex = [&](std::size_t at) {
              unsigned v = 0;
              if (at + 4 > json.size() || std::from_chars(json.data() + at, json.data() + at + 4, v, 16).ptr !=
                                               json.data() + at + 4)
                fail();
              return v;
            };
            unsigned cp = hex(i + 1);
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && json.compare(i + 1, 2, "\\u") == 0) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (hex(i + 3) - 0xDC00);
              i += 6;
            }
            appendUtf8(s, cp);
            break;
          }
          default: s += json[i];
        }
      }
      if (i >= json.size()) return fail();
      ++i;
      out.emplace_back(std::move(s));
    } else {
      const std::size_t start = i;
      while (i < json.size() && json[i] != ',' && json[i] != ']' && json[i] != ' ') ++i;
      const std::string_view n(json.data() + start, i - start);
      if (n.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t v = 0;
        if (std::from_chars(n.data(), n.data() + n.size(), v).ptr != n.data() + n.size()) return fail();
        out.emplace_back(v);
      } else {
        double v = 0;
        if (std::from_chars(n.data(), n.data() + n.size(), v).ptr != n.data() + n.size()) return fail();
        out.emplace_back(v);
      }
    }
    skip();
    if (i < json.size() && json[i] == ',') {
      ++i;
      continue;
    }
    if (i < json.size() && json[i] == ']') return out;
    return fail();
  }
  return fail();
}

std::string FilterConditions(const Filter& f, std::string_view act, std::string_view alias,
                             std::vector<store::Value>& params, bool periodRowByRow) {
  auto column = [&](const char* name) {
    return alias.empty() ? store::quoteId(name) : fmt::format("{}.{}", alias, store::quoteId(name));
  };
  std::string where;
  auto add = [&](const std::string& condition, store::Value v) {
    params.push_back(std::move(v));
    where += fmt::format(" AND {}", fmt::format(fmt::runtime(condition), params.size()));
  };
  const std::string when = (periodRowByRow ? "+" : "") + column("Nitiji");
  if (f.division) add(column("FlgT") + " = ?{}", std::int64_t{*f.division});
  if (f.from) add(when + " >= ?{}", f.from->iso());
  // Every time of the last day sorts before the day followed by "~".
  if (f.to) add(when + " < ?{}", f.to->iso() + "~");
  if (!act.empty()) add(column("Sousa") + " = ?{}", std::string(act));
  // The number after the act, or before it (a renumbering: a row whose number changed, which the
  // index of numbers before holds).
  if (f.number) {
    const std::string before = store::history_sql::NumberBefore(alias);
    add(fmt::format("({0} = ?{{0}} OR ({1} = ?{{0}} AND {1} <> {0}))", column("SNo"), before),
        std::int64_t{*f.number});
  }
  return where;
}

void ForEachRow(session::Session& s, const Filter& f, const std::function<void(const Row&)>& fn) {
  std::vector<store::Value> params;
  const std::string where = FilterConditions(f, f.act ? text(*f.act) : "", "", params);
  auto st = s.db().prepare(fmt::format(
      R"(SELECT "RID", "HenkouID", "Nitiji", "Sousa", "Login", "FlgT", "SNo", "Sub_No", "Mae", "Ato", "Hash"
         FROM "data"."rireki" WHERE 1 = 1{} ORDER BY "RID")",
      where));
  for (std::size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i) + 1, params[i]);
  Row row;
  while (st.step()) {
    row.seq = st.getInt(0);
    row.change = st.getInt(1);
    row.when = st.getText(2);
    row.act = st.getText(3);
    row.login = st.getText(4);
    row.division = static_cast<int>(st.getInt(5));
    row.number = static_cast<int>(st.getInt(6));
    row.line = static_cast<int>(st.getInt(7));
    row.before = st.isNull(8) ? std::vector<store::Value>{} : LineValues(st.getText(8));
    row.after = st.isNull(9) ? std::vector<store::Value>{} : LineValues(st.getText(9));
    row.hash = st.getText(10);
    fn(row);
  }
}

std::vector<Row> Rows(session::Session& s, const Filter& f) {
  std::vector<Row> out;
  ForEachRow(s, f, [&](const Row& r) { out.push_back(r); });
  return out;
}

// ---- the seal -----------------------------------------------------------------------------------

std::int64_t Seal(session::Session& s) {
  return session::SealHistory(s);
}

Verification Verify(session::Session& s) {
  Verification v;
  auto st = s.db().prepare(
      fmt::format(R"(SELECT {}, "Hash" FROM "data"."rireki" ORDER BY "RID")", session::SealedFieldList()));
  const int hashAt = static_cast<int>(session::kSealedFields.size());
  std::string previous;
  std::optional<std::int64_t> gap;  // the first unsealed row since the last sealed one
  while (st.step()) {
    const std::int64_t rid = st.getInt(0);
    if (st.isNull(hashAt)) {
      v.unsealed.push_back(rid);
      if (!gap) gap = rid;
      continue;
    }
    // Rows are sealed in order: an unsealed row before a sealed one lost its hash afterwards.
    if (gap && !v.firstBroken) v.firstBroken = gap;
    gap.reset();
    ++v.sealed;
    std::string stored = st.getText(hashAt);
    if (!v.firstBroken && session::HistoryRowHash(previous, st, 0) != stored) v.firstBroken = rid;
    previous = std::move(stored);
  }
  return v;
}

}  // namespace y5::history
