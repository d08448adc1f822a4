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

// The program's own triggers on the lines (named after the table), dropped inside the caller's
// transaction so that a rollback brings them back; any other trigger stays and fires. Returns
// their names.
std::vector<std::string> DropLineTriggers(store::Database& db) {
  std::vector<std::string> names;
  auto found = db.prepare(
      R"(SELECT "name" FROM "data".sqlite_master WHERE "type" = 'trigger' AND "tbl_name" = 'denpyou1'
           AND substr("name", 1, 9) = 'denpyou1.' ORDER BY "name")");
  while (found.step()) names.push_back(found.getText(0));
  for (const std::string& t : names) db.exec(fmt::format(R"(DROP TRIGGER "data".{})", quoteId(t)));
  return names;
}

// Makes the line triggers again and checks that every one dropped is back.
void RestoreLineTriggers(session::Session& s, const std::vector<std::string>& dropped) {
  store::EnsureChangeTriggers(s.store());
  auto back = s.db().prepare(R"(SELECT 1 FROM "data".sqlite_master WHERE "type" = 'trigger' AND "name" = ?1)");
  for (const std::string& t : dropped) {
    back.reset();
    back.bind(1, t);
    if (!back.step()) throw std::logic_error("a trigger of the voucher lines was not made again: " + t);
  }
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
  triggers_ = DropLineTriggers(db);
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
  RestoreLineTriggers(s_, triggers_);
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

namespace {

// "?1, ?2, ..." for the divisions, bound by bindDivisions.
std::string divisionList(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += fmt::format("{}?{}", i ? ", " : "", i + 1);
  return out;
}
void bindDivisions(store::Statement& st, const std::vector<int>& divisions) {
  for (std::size_t i = 0; i < divisions.size(); ++i) st.bind(static_cast<int>(i) + 1, divisions[i]);
}

}  // namespace

const std::string& LineReplacement::staged() {
  static const std::string name = "denpyou1$new";
  return name;
}

LineReplacement::LineReplacement(session::Session& s, const std::vector<int>& divisions)
    : s_(s), divisions_(divisions) {
  triggers_ = DropLineTriggers(s.db());
  store::TableDef layout = s.store().describe(store::Folder::Data, "denpyou1");
  layout.name = staged();
  layout.indexes.clear();
  s.store().drop(store::Folder::Data, staged());
  s.store().create(store::Folder::Data, layout);
}

std::int64_t LineReplacement::finish() {
  auto& db = s_.db();
  const std::string stage = fmt::format(R"("data".{})", quoteId(staged()));
  const std::string in = divisionList(divisions_.size());
  const std::string entryDate = quoteId(store::catalogue::kEntryDate);
  const std::string today = "date('now', 'localtime')";
  constexpr const char* kSameKey = R"(o."FlgT" = n."FlgT" AND o."SNo" = n."SNo" AND o."Sub_No" = n."Sub_No")";
  db.exec(fmt::format(R"(CREATE INDEX "data".{} ON {} ("FlgT", "SNo", "Sub_No"))",
                      quoteId(staged() + ".key"), quoteId(staged())));
  const store::TableDef& line = store::catalogue::dataTable("denpyou1");
  std::string fields, set, differs;
  for (std::size_t i = 0; i < store::catalogue::kVoucherLineFields; ++i) {
    const std::string f = quoteId(line.fields[i].name);
    fields += (i ? ", " : "") + f;
    set += fmt::format("{}{} = n.{}", i ? ", " : "", f, f);
    differs += fmt::format("{0}o.{1} IS NOT n.{1} OR typeof(o.{1}) <> typeof(n.{1})", i ? " OR " : "", f);
  }
  std::int64_t rows = 0;
  // The old lines as the deletion visits them (by the division-and-number index, a voucher's lines
  // in their stored order), each with the new line the insertion would have paired it with; a line
  // that comes back as it was leaves no row, as the seal drops the triggers' row of such a line.
  auto old = db.prepare(fmt::format(
      R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, o."FlgT", o."SNo", o."Sub_No", {2},
           CASE WHEN n.rowid IS NULL THEN NULL ELSE {3} END
         FROM {4}, "data"."denpyou1" o LEFT JOIN {5} n ON {6}
         WHERE o."FlgT" IN ({7}) AND (n.rowid IS NULL OR {8}) ORDER BY o."FlgT", o."SNo", o.rowid)",
      kColumns, kWho, lineJson("o"), store::history_sql::LineJson("n", "o." + entryDate), context(), stage,
      kSameKey, in, differs));
  bindDivisions(old, divisions_);
  old.run();
  rows += db.changes();
  const std::string unpaired = fmt::format(
      R"(NOT EXISTS (SELECT 1 FROM "data"."denpyou1" o WHERE {} AND o."FlgT" IN ({})))", kSameKey, in);
  auto added = db.prepare(fmt::format(
      R"(INSERT INTO "data"."rireki" ({0}) SELECT {1}, n."FlgT", n."SNo", n."Sub_No", NULL, {2}
         FROM {3}, {4} n WHERE {5} ORDER BY n.rowid)",
      kColumns, kWho, store::history_sql::LineJson("n", today), context(), stage, unpaired));
  bindDivisions(added, divisions_);
  added.run();
  rows += db.changes();

  // The lines: the old ones without a new one go, the changed ones take the new fields (their
  // 入力日 stays), the new ones without an old one come last in their staged order.
  auto gone = db.prepare(fmt::format(
      R"(DELETE FROM "data"."denpyou1" AS o WHERE o."FlgT" IN ({}) AND NOT EXISTS (SELECT 1 FROM {} n WHERE {}))", in,
      stage, kSameKey));
  bindDivisions(gone, divisions_);
  gone.run();
  auto changed = db.prepare(fmt::format(
      R"(UPDATE "data"."denpyou1" AS o SET {} FROM {} n WHERE {} AND o."FlgT" IN ({}) AND ({}))", set, stage, kSameKey,
      in, differs));
  bindDivisions(changed, divisions_);
  changed.run();
  auto appended = db.prepare(fmt::format(
      R"(INSERT INTO "data"."denpyou1" ({0}, {1}) SELECT {2}, {3} FROM {4} n WHERE {5} ORDER BY n.rowid)", fields,
      entryDate, [&] {
        std::string out;
        for (std::size_t i = 0; i < store::catalogue::kVoucherLineFields; ++i)
          out += (i ? ", n." : "n.") + quoteId(line.fields[i].name);
        return out;
      }(),
      today, stage, unpaired));
  bindDivisions(appended, divisions_);
  appended.run();

  s_.store().drop(store::Folder::Data, staged());
  RestoreLineTriggers(s_, triggers_);
  return rows;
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
