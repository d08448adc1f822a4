#include "history/bulk_rows.h"

#include <fmt/format.h>

#include <stdexcept>

#include "history/history.h"
#include "store/catalogue.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "store/upgrade.h"

namespace y5::history {

namespace {

using store::quoteId;

using store::history_sql::kColumns;
using store::history_sql::kWho;

// The open change's context, and a line of `alias` as the history keeps it.
const std::string& context() {
  static const std::string c = store::history_sql::Context("data");
  return c;
}
std::string lineJson(std::string_view alias) { return store::history_sql::LineJson(alias); }

// A JSON array the shape of a line, all null except the given positions (texts).
std::string shapedJson(const std::vector<std::pair<std::string, std::string>>& set) {
  std::string out = "json_array(";
  bool first = true;
  for (const std::string& f : LineFields()) {
    std::string v = "NULL";
    for (const auto& [name, sql] : set)
      if (name == f) v = sql;
    out += (first ? "" : ", ") + v;
    first = false;
  }
  return out + ")";
}

std::size_t fieldAt(const std::string& name) {
  const auto& f = LineFields();
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f[i] == name) return i;
  throw std::logic_error("no voucher line field " + name);
}

}  // namespace

std::int64_t LogLineSwap(session::Session& s, const std::string& fresh) {
  auto& db = s.db();
  db.exec(fmt::format(
      R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, n."FlgT", n."SNo", n."Sub_No", {2}, {3}
         FROM "data"."denpyou1" o JOIN "data".{4} n ON n.rowid = o.rowid, {5}
         WHERE o."FlgT" IS NOT n."FlgT" OR o."SNo" IS NOT n."SNo" OR o."Sub_No" IS NOT n."Sub_No")",
      kColumns, kWho, lineJson("o"), lineJson("n"), quoteId(fresh), context()));
  return db.changes();
}

std::int64_t LogLoadedLines(session::Session& s) {
  auto& db = s.db();
  db.exec(fmt::format(R"(UPDATE "data"."denpyou1" SET {0} = date('now', 'localtime') WHERE {0} IS NULL)",
                      quoteId(store::catalogue::kEntryDate)));
  db.exec(fmt::format(R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, d."FlgT", d."SNo", d."Sub_No", NULL, {2}
                         FROM "data"."denpyou1" d, {3} ORDER BY d.rowid)",
                      kColumns, kWho, lineJson("d"), context()));
  return db.changes();
}

AppendedLines::AppendedLines(session::Session& s) : s_(s) {
  auto& db = s.db();
  auto waiting = db.prepare(R"(SELECT 1 FROM "data"."rireki" WHERE "HenkouID" = (SELECT "HenkouID" FROM "data"."rireki_ctx")
                               AND "Ato" IS NULL AND "Mae" IS NOT NULL LIMIT 1)");
  if (waiting.step()) throw std::logic_error("lines added after a deletion of the same change need the triggers");
  top_ = std::get<std::int64_t>(db.scalar(R"(SELECT coalesce(max(rowid), 0) FROM "data"."denpyou1")"));
  auto found = db.prepare(
      R"(SELECT "name" FROM "data".sqlite_master WHERE "type" = 'trigger' AND "tbl_name" = 'denpyou1')");
  while (found.step()) triggers_.push_back(found.getText(0));
  for (const std::string& t : triggers_) db.exec(fmt::format(R"(DROP TRIGGER "data".{})", quoteId(t)));
}

std::int64_t AppendedLines::finish() {
  auto& db = s_.db();
  auto date = db.prepare(fmt::format(
      R"(UPDATE "data"."denpyou1" SET {0} = date('now', 'localtime') WHERE rowid > ?1 AND {0} IS NULL)",
      quoteId(store::catalogue::kEntryDate)));
  date.bind(1, top_).run();
  auto rows = db.prepare(fmt::format(R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, d."FlgT", d."SNo", d."Sub_No", NULL, {2}
                                        FROM "data"."denpyou1" d, {3} WHERE d.rowid > ?1 ORDER BY d.rowid)",
                                     kColumns, kWho, lineJson("d"), context()));
  rows.bind(1, top_).run();
  const std::int64_t written = db.changes();
  store::EnsureChangeTriggers(s_.store());
  for (const std::string& t : triggers_) {
    auto back = db.prepare(R"(SELECT 1 FROM "data".sqlite_master WHERE "type" = 'trigger' AND "name" = ?1)");
    back.bind(1, t);
    if (!back.step()) throw std::logic_error("a trigger of the voucher lines was not made again: " + t);
  }
  return written;
}

std::int64_t LogPurge(session::Session& s, const Date& cutoff) {
  auto& db = s.db();
  // Per division: its number in FlgT, the cut-off date as the lines' date, the count in the
  // description.
  const std::string before = shapedJson({{"hizuke", "?1"},
                                         {"tekiyou1", R"(printf('%s以前の仕訳%d行を年度更新で削除', ?1, p.n))"},
                                         {"FlgT", R"(p."FlgT")"}});
  auto st = db.prepare(fmt::format(
      R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, p."FlgT", 0, 0, {2}, NULL
         FROM (SELECT "FlgT", count(*) AS n FROM "data"."denpyou1" WHERE "hizuke" <= ?1 GROUP BY "FlgT" ORDER BY "FlgT") p,
              {3})",
      kColumns, kWho, before, context()));
  st.bind(1, cutoff.iso()).run();
  return db.changes();
}

std::string LastHash(session::Session& s) {
  if (!s.store().tableExists(store::Folder::Data, "rireki")) return {};
  auto st = s.db().prepare(
      R"(SELECT "Hash" FROM "data"."rireki" WHERE "Hash" IS NOT NULL ORDER BY "RID" DESC LIMIT 1)");
  return st.step() ? st.getText(0) : std::string();
}

void StartNewYear(session::Session& s, const Date& cutoff, const std::string& oldLastHash) {
  auto& db = s.db();
  store::Transaction tx(db, store::Transaction::Start::Immediate);
  const std::size_t date = fieldAt("hizuke");
  // Kept: a row showing a line dated after the cut-off, before or after.
  db.exec(R"(DROP TABLE IF EXISTS "temp"."rireki$")");
  auto keep = db.prepare(fmt::format(
      R"(CREATE TEMP TABLE "rireki$" AS SELECT {0} FROM "data"."rireki"
         WHERE json_extract("Mae", '$[{1}]') > ?1 OR json_extract("Ato", '$[{1}]') > ?1
         ORDER BY "RID")",
      kColumns, date));
  keep.bind(1, cutoff.iso()).run();
  db.exec(R"(DELETE FROM "data"."rireki")");
  // The first row: the old folder's last hash, in the description field of a line-shaped before.
  auto first = db.prepare(fmt::format(
      R"(INSERT INTO "data"."rireki" ("RID", {0}) VALUES (1, 0, datetime('now', 'localtime'), ?1, ?2, 0, 0, 0, {1}, NULL))",
      kColumns, shapedJson({{"hizuke", "?3"}, {"tekiyou1", "?4"}, {"tekiyou2", "?5"}})));
  first.bind(1, kNewYearAct).bind(2, LoginKind(s)).bind(3, cutoff.iso());
  first.bind(4, kNewYearText).bind(5, oldLastHash).run();
  db.exec(fmt::format(R"(INSERT INTO "data"."rireki" ({0}) SELECT {0} FROM "temp"."rireki$" ORDER BY rowid)",
                      kColumns));
  db.exec(R"(DROP TABLE "temp"."rireki$")");
  Seal(s);
  tx.commit();
}

}  // namespace y5::history
