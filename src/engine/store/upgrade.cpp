#include "store/upgrade.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>

#include "store/field_value.h"
#include "store/table_copy.h"
#include "text/comma_text.h"

namespace y5::store {

namespace {

const std::vector<TableDef>& tablesOf(Folder f) {
  return f == Folder::Program ? catalogue::programTables()
         : f == Folder::Data  ? catalogue::dataTables()
                              : catalogue::workTables();
}

bool hasField(Store& store, Folder f, std::string_view table, std::string_view field) {
  return store.field(f, table, field).has_value();
}

bool fieldHasSize(Store& store, Folder f, std::string_view table, std::string_view field, int size) {
  auto fd = store.field(f, table, field);
  return fd && fd->size == size;
}

// Renames `table` to "XXXX", recreates it from the folder's script and copies the rows back by
// name, in one transaction: when anything fails the old table keeps its name and rows. "XXXX"
// stays in the folder after success.
void rebuildThroughXXXX(Store& store, Folder f, const std::string& table, Ask& ask) {
  Transaction tx(store.db());
  store.drop(f, "XXXX");
  store.rename(f, table, "XXXX");
  RunFolderScript(store, f);
  CopyRowsByName(store, f, "XXXX", table, ask);
  tx.commit();
}

// The "data" schema's triggers, each made from its whole text: one whose stored text differs (an
// older version, one left on another table by a rebuild) is dropped and made again.
struct TriggerDef {
  std::string name;
  std::string table;
  std::string body;  // everything after the name: "AFTER INSERT ON ... END"
};


// The data folder's change counter (Head.ChangeCount) is raised by triggers in the data file on
// every row written to the tables the work copies are built from, so no writer (another program on
// the folder included) can forget it. While a history change is open (rireki_ctx holds its id) they
// stay quiet: the change raises the counter once for all its rows.
//
// The history triggers on denpyou1 write one rireki row per line and act, in the writer's own
// statement: the act, the change id and the login kind come from rireki_ctx ("外部" and change 0
// when it is empty, i.e. another program wrote). A deleted line and a line inserted under the same
// key within one change are one correction: the insert fills the deletion's Ato rather than adding
// a row, and the line keeps its 入力日 (blank for a line stored before the lines had one). Any other
// new line without one gets today's.
std::vector<TriggerDef> dataTriggers() {
  std::vector<TriggerDef> out;
  const TableDef& line = catalogue::dataTable("denpyou1");
  const std::string lineFields = line.fieldList(0, catalogue::kVoucherLineFields);
  constexpr const char* kQuiet = R"(WHEN (SELECT "HenkouID" FROM "rireki_ctx") IS NULL)";
  constexpr const char* kRaise = R"(UPDATE "Head" SET "ChangeCount" = coalesce("ChangeCount", 0) + 1;)";
  for (const char* table : {"denpyou1", "kamoku", "BUMON"}) {
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
      // 入力日 is not copied anywhere: setting it changes nothing a work copy holds.
      const std::string event = sameName(table, "denpyou1") && std::string_view(op) == "UPDATE"
                                    ? fmt::format("UPDATE OF {}", lineFields)
                                    : std::string(op);
      out.push_back({fmt::format("{}.changes.{}", table, op), table,
                     fmt::format("AFTER {} ON {} {} BEGIN {} END", event, quoteId(table), kQuiet, kRaise)});
    }
  }
  // The context as one row even when the table is empty.
  const std::string context = history_sql::Context("");
  // The deletion of the same line earlier in the open change still waiting for its after.
  constexpr const char* kPair = R"((SELECT r."RID" FROM "rireki" r WHERE r."HenkouID" = (SELECT "HenkouID" FROM "rireki_ctx")
        AND r."FlgT" IS NEW."FlgT" AND r."SNo" = NEW."SNo" AND r."Sub_No" = NEW."Sub_No"
        AND r."Ato" IS NULL AND r."Mae" IS NOT NULL ORDER BY r."RID" DESC LIMIT 1))";
  const std::string entryDate = quoteId(catalogue::kEntryDate);
  // The line's 入力日 as stored: the writer's own, else the one the first statement below gave it.
  const std::string stored =
      fmt::format(R"(CASE WHEN NEW.{0} IS NULL THEN (SELECT {0} FROM "denpyou1" WHERE rowid = NEW.rowid) ELSE NEW.{0} END)",
                  entryDate);
  // A writer that gives 入力日 itself (the program's own writers: a corrected line carries the date
  // it had) spares the line a second write; for any other writer the first statement sets it. A
  // correction fills the pending deletion's after in one look-up; a new line's row is added only
  // when there was none to fill (changes() counts the trigger's last statement).
  out.push_back(
      {"denpyou1.history.INSERT", "denpyou1",
       fmt::format(R"(AFTER INSERT ON "denpyou1" BEGIN
  UPDATE "denpyou1" SET {0} = CASE WHEN {2} IS NULL THEN date('now', 'localtime')
                                   ELSE (SELECT json_extract("Mae", '$[{1}]') FROM "rireki" WHERE "RID" = {2}) END
    WHERE rowid = NEW.rowid AND NEW.{0} IS NULL;
  UPDATE "rireki" SET "Ato" = {5} WHERE "RID" = {2};
  INSERT INTO "rireki" ({3}) SELECT {4}, NEW."FlgT", NEW."SNo", NEW."Sub_No", NULL, {5} FROM {6}
    WHERE changes() = 0;
END)",
                   entryDate, catalogue::kVoucherLineFields, kPair, history_sql::kColumns, history_sql::kWho,
                   history_sql::LineJson("NEW", stored), context)});
  std::string differs;
  for (std::size_t i = 0; i < catalogue::kVoucherLineFields; ++i) {
    const std::string f = quoteId(line.fields[i].name);
    differs += fmt::format("{}OLD.{} IS NOT NEW.{}", i ? " OR " : "", f, f);
  }
  out.push_back({"denpyou1.history.UPDATE", "denpyou1",
                 fmt::format(R"(AFTER UPDATE OF {} ON "denpyou1" WHEN {} BEGIN
  INSERT INTO "rireki" ({}) SELECT {}, NEW."FlgT", NEW."SNo", NEW."Sub_No", {}, {} FROM {};
END)",
                             lineFields, differs, history_sql::kColumns, history_sql::kWho,
                             history_sql::LineJson("OLD"), history_sql::LineJson("NEW"), context)});
  out.push_back({"denpyou1.history.DELETE", "denpyou1",
                 fmt::format(R"(AFTER DELETE ON "denpyou1" BEGIN
  INSERT INTO "rireki" ({}) SELECT {}, OLD."FlgT", OLD."SNo", OLD."Sub_No", {}, NULL FROM {};
END)",
                             history_sql::kColumns, history_sql::kWho, history_sql::LineJson("OLD"), context)});
  return out;
}

void ensureChangeTriggers(Store& store) {
  auto& db = store.db();
  std::map<std::string, std::pair<std::string, std::string>> on;  // trigger -> its table, its text
  auto st = db.prepare(R"(SELECT "name", "tbl_name", "sql" FROM "data".sqlite_master WHERE "type" = 'trigger')");
  while (st.step()) on[st.getText(0)] = {st.getText(1), st.getText(2)};
  std::optional<Transaction> tx;
  for (const TriggerDef& t : dataTriggers()) {
    auto it = on.find(t.name);
    const std::string_view text = it == on.end() ? std::string_view() : std::string_view(it->second.second);
    if (it != on.end() && sameName(it->second.first, t.table) && text.size() >= t.body.size() &&
        text.substr(text.size() - t.body.size()) == t.body)
      continue;
    if (!tx) tx.emplace(db);
    db.exec(fmt::format(R"(DROP TRIGGER IF EXISTS "data".{})", quoteId(t.name)));
    db.exec(fmt::format(R"(CREATE TRIGGER "data".{} {})", quoteId(t.name), t.body));
  }
  if (tx) tx->commit();
}

// The history's tables, the context's one row, the lines' 入力日 and the index that finds a line's
// history by its number before a renumbering.
void ensureHistoryTables(Store& store) {
  auto& db = store.db();
  for (const char* t : {"rireki", "rireki_ctx"}) {
    const TableDef& def = catalogue::dataTable(t);
    if (!store.tableExists(Folder::Data, t)) store.create(Folder::Data, def);
  }
  store.createIndexes(Folder::Data, catalogue::dataTable("rireki"));
  // Only the rows whose number changed (a renumbering's): every other row is found by its SNo, and
  // a save does not write this index. An older folder's index over every row is made again.
  const std::string renumbered = fmt::format(R"(ON "rireki" ({0}) WHERE {0} <> "SNo")", history_sql::NumberBefore());
  const store::Value made =
      db.scalar(R"(SELECT "sql" FROM "data".sqlite_master WHERE "type" = 'index' AND "name" = 'rireki.MaeSNo')");
  const auto* text = std::get_if<std::string>(&made);
  if (!text || text->size() < renumbered.size() || text->substr(text->size() - renumbered.size()) != renumbered) {
    Transaction tx(db);
    db.exec(R"(DROP INDEX IF EXISTS "data"."rireki.MaeSNo")");
    db.exec(fmt::format(R"(CREATE INDEX "data"."rireki.MaeSNo" {})", renumbered));
    tx.commit();
  }
  const auto rows = std::get<std::int64_t>(db.scalar(R"(SELECT count(*) FROM "data"."rireki_ctx")"));
  if (rows != 1) {
    Transaction tx(db);
    db.exec(R"(DELETE FROM "data"."rireki_ctx")");
    db.exec(R"(INSERT INTO "data"."rireki_ctx" DEFAULT VALUES)");
    tx.commit();
  }
  if (!hasField(store, Folder::Data, "denpyou1", catalogue::kEntryDate)) {
    db.exec(fmt::format(R"(ALTER TABLE "data"."denpyou1" ADD {} DATE)", quoteId(catalogue::kEntryDate)));
  }
}

// Journal patterns that share a number (the memory once let a number be used twice: its key's
// group field is never set, and SQLite lets such keys repeat) are told apart before the unique
// index can be built: the first keeps the number, each later one moves to the next free number of
// its division's block (or after the highest number) and takes a copy of the lines they shared, so
// every name still recalls what it recalled before. One transaction; nothing to do afterwards.
void separateRepeatedPatterns(Store& store) {
  constexpr std::int64_t kBlock = 10000;  // a division's pattern numbers: division × 10000 onwards
  auto& db = store.db();
  if (!store.tableExists(Folder::Work, "DMemH") || !store.tableExists(Folder::Work, "DMem")) return;
  auto later = db.prepare(R"(SELECT d.rowid, d."ID", d."GID" FROM "work"."DMemH" d
                             WHERE EXISTS (SELECT 1 FROM "work"."DMemH" e WHERE e.rowid < d.rowid
                                           AND e."ID" IS d."ID" AND ifnull(e."GID", '') = ifnull(d."GID", ''))
                             ORDER BY d.rowid)");
  struct Repeat {
    std::int64_t rowid;
    Value id, gid;
  };
  std::vector<Repeat> repeats;
  while (later.step()) repeats.push_back({later.getInt(0), later.value(1), later.value(2)});
  if (repeats.empty()) return;

  const TableDef lines = store.describe(Folder::Work, "DMem");
  std::string target, source;
  for (std::size_t i = 0; i < lines.fields.size(); ++i) {
    const std::string f = quoteId(lines.fields[i].name);
    target += (i ? ", " : "") + f;
    source += (i ? ", " : "") + (sameName(lines.fields[i].name, "SNo") ? std::string("?1") : f);
  }
  auto copy = db.prepare(fmt::format(
      R"(INSERT INTO "work"."DMem" ({}) SELECT {} FROM "work"."DMem" WHERE "SNo" IS ?2 AND ifnull("GID", '') = ifnull(?3, ''))",
      target, source));
  // Lines left without a pattern keep their number out of reach too.
  auto highestIn = db.prepare(R"(SELECT max(n) FROM (SELECT "ID" AS n FROM "work"."DMemH" UNION ALL
                                                     SELECT "SNo" FROM "work"."DMem")
                                 WHERE n >= ?1 AND n < ?2)");
  auto move = db.prepare(R"(UPDATE "work"."DMemH" SET "ID" = ?1 WHERE rowid = ?2)");
  Transaction tx(db);
  for (const Repeat& r : repeats) {
    const auto* id = std::get_if<std::int64_t>(&r.id);
    const std::int64_t from = id ? (*id / kBlock) * kBlock : 0;
    highestIn.reset();
    highestIn.bind(1, from).bind(2, from + kBlock);
    std::int64_t next = highestIn.step() && !highestIn.isNull(0) ? highestIn.getInt(0) + 1 : from + 1;
    if (next >= from + kBlock) {
      auto top =
          db.scalar(R"(SELECT ifnull(max(n), 0) + 1 FROM (SELECT "ID" AS n FROM "work"."DMemH" UNION ALL
                                                                  SELECT "SNo" FROM "work"."DMem"))");
      next = std::get<std::int64_t>(top);
    }
    move.reset();
    move.bind(1, next).bind(2, r.rowid).run();
    copy.reset();
    copy.bind(1, next).bind(2, r.id).bind(3, r.gid).run();
  }
  tx.commit();
}

// Inserts the comma-text rows of the tax-category table whose zeiID is not in `present`, in one
// transaction; rows already there are left as they are. A folder's table that lacks some of the
// fields (one made by hand) gets the fields it has.
void insertSyohizeiRows(Store& store, const std::vector<std::string>& rows,
                        const std::set<std::int64_t>& present) {
  const TableDef& def = catalogue::dataTable("syohizei");
  const TableDef held = store.describe(Folder::Data, "syohizei");
  std::optional<Transaction> tx;
  for (const std::string& line : rows) {
    auto items = text::SplitCommaText(line);
    std::vector<Value> values;
    for (const FieldDef& field : held.fields) {
      const auto at = def.fieldIndex(field.name);
      const auto i = at ? static_cast<std::size_t>(*at) : items.size();
      values.push_back(i < items.size() ? parseFieldText(def.fields[i], items[i]) : Value{});
    }
    const auto id = held.fieldIndex("zeiID");
    if (!id) return;  // without the number nothing tells which categories the table holds
    const auto* number = std::get_if<std::int64_t>(&values.at(static_cast<std::size_t>(*id)));
    if (number && present.count(*number)) continue;
    if (!tx) tx.emplace(store.db());
    insertRow(store, Folder::Data, held, values);
  }
  if (tx) tx->commit();
}

}  // namespace

namespace history_sql {

std::string Context(std::string_view schema) {
  const std::string table = schema.empty() ? quoteId("rireki_ctx") : fmt::format("{}.{}", quoteId(schema), quoteId("rireki_ctx"));
  return fmt::format(R"((SELECT 1) LEFT JOIN (SELECT "HenkouID", "Sousa", "Login" FROM {} LIMIT 1) c)", table);
}

std::string NumberBefore(std::string_view alias) {
  return fmt::format(R"(json_extract({}"Mae", '$[0]'))", alias.empty() ? std::string() : fmt::format("{}.", alias));
}

std::string LineJson(std::string_view alias, const std::string& entryDate) {
  const TableDef& def = catalogue::dataTable("denpyou1");
  std::string out = "json_array(";
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const bool entry = i == catalogue::kVoucherLineFields && !entryDate.empty();
    out += (i ? ", " : "") + (entry ? entryDate : fmt::format("{}.{}", alias, quoteId(def.fields[i].name)));
  }
  return out + ")";
}

}  // namespace history_sql

void EnsureChangeTriggers(Store& store) {
  ensureHistoryTables(store);
  ensureChangeTriggers(store);
}

void RunFolderScript(Store& store, Folder f) {
  for (const TableDef& t : tablesOf(f)) {
    store.db().exec(t.createSql(schemaOf(f)));
    for (const std::string& ix : t.indexSql(schemaOf(f))) {
      try {
        store.db().exec(ix);
      } catch (const StoreError&) {
        // A table of an older layout may lack an indexed field; its rebuild adds the index.
      }
    }
  }
}

const std::vector<std::string>& SyohizeiSeed() {
  static const std::vector<std::string> seed = {
      R"(0,"非課税科目",1.05,0,105,4,25,100)",
      R"(1,"課税科目",1.05,1,105,4,25,100)",
      R"(2,"課税個別対応科目",1.05,2,105,4,25,100)",
      R"(3,"使途特定の特定収入",1.05,3,105,4,25,100)",
      R"(4,"使途不特定の特定収入",1.05,4,105,4,25,100)",
      R"(10,"非課税科目",1.08,0,108,6.3,17,63)",
      R"(11,"課税科目",1.08,1,108,6.3,17,63)",
      R"(12,"課税個別対応科目",1.08,2,108,6.3,17,63)",
      R"(13,"使途特定の特定収入",1.08,3,108,6.3,17,63)",
      R"(14,"使途不特定の特定収入",1.08,4,108,6.3,17,63)",
      R"(20,"非課税科目",1.1,0,110,7.8,22,78)",
      R"(21,"課税科目",1.1,1,110,7.8,22,78)",
      R"(22,"課税個別対応科目",1.1,2,110,7.8,22,78)",
      R"(23,"使途特定の特定収入",1.1,3,110,7.8,22,78)",
      R"(24,"使途不特定の特定収入",1.1,4,110,7.8,22,78)",
  };
  return seed;
}

const std::vector<std::string>& KoujoSeed() {
  // As revised by the 2026 tax reform (before it: 80 / 50 / 0 from 2023-10, 2026-10, 2029-10).
  static const std::vector<std::string> rows = {
      "2023-10-01,80", "2026-10-01,70", "2028-10-01,50", "2030-10-01,30", "2031-10-01,0",
  };
  return rows;
}

const std::vector<std::string>& SyohizeiAdditions() {
  static const std::vector<std::string> rows = {
      R"(7,"課税科目（軽減）",1.08,1,108,6.24,22,78)",    R"(8,"課税個別対応（軽減）",1.08,2,108,6.24,22,78)",
      R"(15,"課税（非適格）",1.1,1,110,7.8,22,78)",       R"(16,"課税個別（非適格）",1.1,2,110,7.8,22,78)",
      R"(17,"課税軽減（非適格）",1.08,1,108,6.24,22,78)", R"(18,"個別軽減（非適格）",1.08,2,108,6.24,22,78)",
      R"(25,"第一種事業（軽減）",1.08,1,108,6.24,22,78)", R"(26,"第二種事業（軽減）",1.08,1,108,6.24,22,78)",
      R"(27,"第三種事業（軽減）",1.08,1,108,6.24,22,78)", R"(28,"第四種事業（軽減）",1.08,1,108,6.24,22,78)",
      R"(29,"第五種事業（軽減）",1.08,1,108,6.24,22,78)", R"(30,"第六種事業（軽減）",1.08,1,108,6.24,22,78)",
  };
  return rows;
}

void UpgradeProgramFolder(Store& store, Ask&) {
  const Folder f = Folder::Program;
  store.create(f, catalogue::programTable("HeadM"));
  store.create(f, catalogue::programRegistNarrow());
  if (!hasField(store, f, "HeadM", "PathName3")) {
    store.db().exec(R"(ALTER TABLE "main"."HeadM" ADD "PathName3" CHARACTER(100))");
  }
  if (!hasField(store, f, "HeadM", "UserPassHash")) {
    Transaction tx(store.db());
    const TableDef& headM = catalogue::programTable("HeadM");
    for (std::size_t i = static_cast<std::size_t>(*headM.fieldIndex("UserPassHash")); i < headM.fields.size();
         ++i) {
      store.db().exec(fmt::format(R"(ALTER TABLE "main"."HeadM" ADD {} {})", quoteId(headM.fields[i].name),
                                  headM.fields[i].declType()));
    }
    tx.commit();
  }
  if (fieldHasSize(store, f, "Regist", "S1", 50)) {
    RebuildByCopy(store, f, "Regist", catalogue::programTable("Regist").renamed("Regist$"));
  }
  if (!store.tableExists(f, "PathRec")) store.create(f, catalogue::programTable("PathRec"));
}

void UpgradeDataFolder(Store& store, Ask& ask) {
  const Folder f = Folder::Data;
  for (const char* t : {"kamoku", "kamoku2", "Mkamoku", "Mkamoku2", "hojokamoku", "Mhojokamoku", "head",
                        "denpyou1", "BUMON", "kariire", "syohizei", "koujo"}) {
    if (!store.tableExists(f, t)) {
      RunFolderScript(store, f);
      break;
    }
  }
  if (fieldHasSize(store, f, "Head", "職印１", 6)) {
    RebuildByCopy(store, f, "Head", catalogue::workTable("Head").renamed("Head$"));
  }
  if (fieldHasSize(store, f, "BUMON", "Path", 50)) {
    RebuildByCopy(store, f, "BUMON", catalogue::dataBumonNarrow());
  }
  if (!hasField(store, f, "Mkamoku", "前年実績")) {
    Transaction tx(store.db());
    store.db().exec(R"(ALTER TABLE "data"."Mkamoku" ADD "前年実績" MONEY)");
    store.db().exec(R"(ALTER TABLE "data"."Mkamoku" ADD "差異２" MONEY)");
    store.db().exec(R"(ALTER TABLE "data"."Mkamoku" ADD "実績比" FLOAT)");
    tx.commit();
  }
  if (!hasField(store, f, "kamoku", "B01")) {
    Transaction tx(store.db());
    for (int i = 0; i <= 25; ++i)
      store.db().exec(fmt::format(R"(ALTER TABLE "data"."kamoku" ADD "B{:02}" Integer)", i));
    tx.commit();
  }
  if (!hasField(store, f, "kamoku2", "FlgI")) {
    RebuildByCopy(store, f, "kamoku2", catalogue::dataTable("kamoku2").renamed("kamoku2$$"));
  }
  if (!hasField(store, f, "BUMON", "F4")) rebuildThroughXXXX(store, f, "BUMON", ask);
  if (store.isEmpty(f, "syohizei")) insertSyohizeiRows(store, SyohizeiSeed(), {});
  {
    std::set<std::int64_t> present;
    auto ids = store.db().prepare(R"(SELECT "zeiID" FROM "data"."syohizei" WHERE "zeiID" IS NOT NULL)");
    while (ids.step()) present.insert(ids.getInt(0));
    insertSyohizeiRows(store, SyohizeiAdditions(), present);
  }
  if (store.isEmpty(f, "koujo")) {
    const TableDef& def = catalogue::dataTable("koujo");
    Transaction tx(store.db());
    for (const std::string& line : KoujoSeed()) {
      auto items = text::SplitCommaText(line);
      insertRow(store, f, def,
                {parseFieldText(def.fields[0], items[0]), parseFieldText(def.fields[1], items[1])});
    }
    tx.commit();
  }
  // Folders made before the voucher lines had their division index get it once (built in one
  // pass; afterwards this finds it in the schema and does nothing).
  store.createIndexes(f, catalogue::dataTable("denpyou1"));
  if (!hasField(store, f, "Head", "FolderID")) {
    Transaction tx(store.db());
    store.db().exec(R"(ALTER TABLE "data"."Head" ADD "FolderID" CHARACTER(32))");
    store.db().exec(R"(ALTER TABLE "data"."Head" ADD "ChangeCount" INTEGER)");
    tx.commit();
  }
  ensureHistoryTables(store);
  ensureChangeTriggers(store);
}

void UpgradeWorkFolder(Store& store, Ask& ask) {
  const Folder f = Folder::Work;
  RunFolderScript(store, f);
  // The pattern list's unique number could not be built over numbers used twice (the script
  // passes over it then): they are told apart, and the index built.
  separateRepeatedPatterns(store);
  if (store.tableExists(f, "DMemH")) store.createIndexes(f, catalogue::workTable("DMemH"));
  if (!hasField(store, f, "kamoku", "前年実績") || hasField(store, f, "kamoku", "B00")) {
    rebuildThroughXXXX(store, f, "kamoku", ask);
  }
  if (!hasField(store, f, "TEKIYOU", "BMNFlg")) {
    store.db().exec(R"(ALTER TABLE "work"."TEKIYOU" ADD "BMNFlg" SMALLINT)");
  }
  if (fieldHasSize(store, f, "Head", "職印１", 6)) {
    RebuildByCopy(store, f, "Head", catalogue::workTable("Head").renamed("Head$"));
  }
  if (fieldHasSize(store, f, "Head", "法人名", 40)) {
    RebuildByCopy(store, f, "Head", catalogue::workTable("Head").renamed("Head$"));
  }
}

}  // namespace y5::store
