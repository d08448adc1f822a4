#include "store/store.h"

#include <fmt/format.h>

namespace y5::store {

std::string_view schemaOf(Folder f) {
  switch (f) {
    case Folder::Program:
      return "main";
    case Folder::Data:
      return "data";
    case Folder::Work:
      return "work";
    case Folder::Other:
      return "other";
  }
  // Reached only for a value outside the enumerators, which falls back to the program schema.
  return "main";
}

const TableDef* catalogued(Folder f, std::string_view name) {
  // Other shares the data catalogue because its tables have the data folder's layouts; Work, the
  // remaining case, takes the work catalogue.
  const auto& tables = f == Folder::Program                      ? catalogue::programTables()
                       : f == Folder::Data || f == Folder::Other ? catalogue::dataTables()
                                                                 : catalogue::workTables();
  for (const TableDef& t : tables) {
    if (sameName(t.name, name)) return &t;
  }
  return nullptr;
}

Store::Store(const std::filesystem::path& programFolder)
    : programFolder_(programFolder), db_(programFolder / kProgramFile) {}

void Store::attach(Folder f, const std::filesystem::path& folder) {
  if (f == Folder::Program) throw StoreError("the program folder is the store's own database");
  // Data and Other both open data.sqlite3, each in its own folder and under its own schema; Work
  // opens work.sqlite3.
  db_.attach(folder / (f == Folder::Work ? kWorkFile : kDataFile), schemaOf(f));
  // The work folder's tables are dropped and rebuilt all day. Zeroing every freed page (the
  // library's build does it by default) would write, and journal, a whole old table each time it
  // is rebuilt; the pages hold copies of the data folder's lines, so nothing is gained by it.
  // Journal and synchronous settings stay as for the other folders.
  if (f == Folder::Work) db_.exec("PRAGMA work.secure_delete = FAST");
}

void Store::detach(Folder f) {
  // Detaching a folder that is not attached does nothing, and the program schema is never
  // detached.
  if (f != Folder::Program && db_.isAttached(schemaOf(f))) db_.detach(schemaOf(f));
}

bool Store::isAttached(Folder f) { return f == Folder::Program || db_.isAttached(schemaOf(f)); }

std::string Store::table(Folder f, std::string_view name) const {
  return quoteId(schemaOf(f)) + "." + quoteId(name);
}

bool Store::tableExists(Folder f, std::string_view name) {
  Statement st = db_.prepare(
      fmt::format("SELECT 1 FROM {}.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                  quoteId(schemaOf(f))));
  st.bind(1, name);
  return st.step();
}

std::vector<FieldDef> Store::fields(Folder f, std::string_view table) {
  // Ordering by cid gives declaration order; an unknown table yields no rows, so the result is
  // empty.
  Statement st = db_.prepare("SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid");
  st.bind(1, table).bind(2, schemaOf(f));
  std::vector<FieldDef> out;
  while (st.step()) out.push_back(FieldDef::fromDeclared(st.getText(0), st.getText(1)));
  return out;
}

std::optional<FieldDef> Store::field(Folder f, std::string_view table, std::string_view name) {
  TableDef t{std::string(table), fields(f, table), {}, {}};
  auto i = t.fieldIndex(name);
  if (!i) return std::nullopt;
  return t.fields[static_cast<std::size_t>(*i)];
}

TableDef Store::describe(Folder f, std::string_view table) {
  TableDef t{std::string(table), fields(f, table), {}, {}};
  // An empty field list is taken to mean the table is missing.
  if (t.fields.empty()) throw StoreError(fmt::format("テーブル {} がありません", table));
  // pk is a column's position in the primary key (1, 2, ...) and 0 for other columns, so this
  // gives key order; a table without a declared key gets an empty primaryKey.
  Statement st = db_.prepare("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk");
  st.bind(1, table).bind(2, schemaOf(f));
  while (st.step()) t.primaryKey.push_back(st.getText(0));
  return t;
}

bool Store::isEmpty(Folder f, std::string_view t) {
  return !db_.prepare(fmt::format("SELECT 1 FROM {} LIMIT 1", table(f, t))).step();
}

void Store::create(Folder f, const TableDef& def) {
  db_.exec(def.createSql(schemaOf(f)));
  createIndexes(f, def);
}

void Store::createIndexes(Folder f, const TableDef& def) {
  for (const std::string& sql : def.indexSql(schemaOf(f))) db_.exec(sql);
}

void Store::drop(Folder f, std::string_view t) { db_.exec(fmt::format("DROP TABLE IF EXISTS {}", table(f, t))); }

void Store::rename(Folder f, std::string_view from, std::string_view to) {
  Statement st = db_.prepare(fmt::format(
      "SELECT name FROM {}.sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL",
      quoteId(schemaOf(f))));
  st.bind(1, from);
  std::vector<std::string> indexes;
  while (st.step()) indexes.push_back(st.getText(0));
  for (const std::string& ix : indexes) {
    db_.exec(fmt::format("DROP INDEX {}.{}", quoteId(schemaOf(f)), quoteId(ix)));
  }
  db_.exec(fmt::format("ALTER TABLE {} RENAME TO {}", table(f, from), quoteId(to)));
}

}  // namespace y5::store
