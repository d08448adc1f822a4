#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::store {

// The folders whose tables are open at once. Each holds one database file. `Other` is a second
// data folder (its data.sqlite3), attached only while data are exchanged with it; its tables have
// the data folder's layouts.
enum class Folder { Program, Data, Work, Other };

inline constexpr const char* kProgramFile = "program.sqlite3";
inline constexpr const char* kDataFile = "data.sqlite3";
inline constexpr const char* kWorkFile = "work.sqlite3";

// Schema name of a folder on the store's one connection ("main", "data", "work", "other").
std::string_view schemaOf(Folder f);

// The catalogued layout of one of a folder's own tables, or null.
const TableDef* catalogued(Folder f, std::string_view name);

// The table store: one SQLite connection on the program folder's file, with the data and work
// folders' files attached (and, for an exchange, another data folder's), so that one statement can
// read one folder and write another and one transaction covers them all.
class Store {
 public:
  // Opens (creating when missing) the program folder's database. The folder must exist.
  explicit Store(const std::filesystem::path& programFolder);

  Database& db() { return db_; }
  const std::filesystem::path& programFolder() const { return programFolder_; }

  // Points a folder's schema at the database file in `folder` (creating the file). The folder must
  // exist. Throws StoreError for a file that is damaged or not a database.
  void attach(Folder f, const std::filesystem::path& folder);
  void detach(Folder f);
  bool isAttached(Folder f);

  // "schema"."table", quoted.
  std::string table(Folder f, std::string_view name) const;

  bool tableExists(Folder f, std::string_view name);
  // The table's layout as stored: fields in order with their declared types.
  std::vector<FieldDef> fields(Folder f, std::string_view table);
  std::optional<FieldDef> field(Folder f, std::string_view table, std::string_view name);
  // Layout read back from the file: fields and primary key (indexes are not read back).
  TableDef describe(Folder f, std::string_view table);
  bool isEmpty(Folder f, std::string_view table);

  // CREATE TABLE / INDEX IF NOT EXISTS.
  void create(Folder f, const TableDef& def);
  void createIndexes(Folder f, const TableDef& def);
  void drop(Folder f, std::string_view table);  // no error when missing
  // Renames a table. Its indexes are dropped first (their stored names carry the old table name);
  // the caller recreates the indexes the new name needs.
  void rename(Folder f, std::string_view from, std::string_view to);

 private:
  std::filesystem::path programFolder_;
  Database db_;
};

}  // namespace y5::store
