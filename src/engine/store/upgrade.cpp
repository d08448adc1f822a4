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

// The data folder's change counter (Head.ChangeCount) is raised by triggers in the data file on
// every row written to the tables the work copies are built from, so no writer (another program on
// the folder included) can forget it. A trigger follows its table through a rename, so one found on
// another table (left behind by a rebuild) is made again.
void ensureChangeTriggers(Store& store) {
  auto& db = store.db();
  std::map<std::string, std::string> on;  // trigger -> its table
  auto st = db.prepare(R"(SELECT "name", "tbl_name" FROM "data".sqlite_master WHERE "type" = 'trigger')");
  while (st.step()) on[st.getText(0)] = st.getText(1);
  std::optional<Transaction> tx;
  for (const char* table : {"denpyou1", "kamoku", "BUMON"}) {
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string name = fmt::format("{}.changes.{}", table, op);
      auto it = on.find(name);
      if (it != on.end() && sameName(it->second, table)) continue;
      if (!tx) tx.emplace(db);
      db.exec(fmt::format(R"(DROP TRIGGER IF EXISTS "data".{})", quoteId(name)));
      db.exec(fmt::format(R"(CREATE TRIGGER "data".{} AFTER {} ON {} BEGIN
                               UPDATE "Head" SET "ChangeCount" = coalesce("ChangeCount", 0) + 1; END)",
                          quoteId(name), op, quoteId(table)));
    }
  }
  if (tx) tx->commit();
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

void EnsureChangeTriggers(Store& store) {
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
