#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace y5::store {

enum class FieldType { Character, Varchar, SmallInt, Integer, AutoInc, Money, Float, Date, Boolean };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Integer;
  int size = 0;  // CP932 bytes of a text field

  // The declared type SQLite keeps ("CHARACTER(5)", "MONEY" ...), so a folder's layout can be
  // read back from PRAGMA table_info.
  std::string declType() const;
  bool isText() const { return type == FieldType::Character || type == FieldType::Varchar; }
  // Numbers are written bare in CSV files; everything else is quoted.
  bool isNumber() const;
  // Reads a declared type back; unknown types are treated as text of no fixed size.
  static FieldDef fromDeclared(std::string name, std::string_view declType);
};

struct IndexDef {
  std::string name;  // the index's own name ("FlgCBcode"); stored as "<table>.<name>"
  std::vector<std::string> fields;
  // No two rows share the fields' values, a blank (NULL) counting as one value of its own: SQLite
  // lets keys with a NULL repeat, so a key field that is never set would keep nothing apart.
  bool unique = false;
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;
  std::vector<std::string> primaryKey;
  std::vector<IndexDef> indexes;

  std::optional<int> fieldIndex(std::string_view field) const;  // case-insensitive for ASCII
  const FieldDef& field(std::string_view name) const;          // throws when missing
  TableDef renamed(std::string newName) const;
  std::string createSql(std::string_view schema) const;  // CREATE TABLE IF NOT EXISTS
  std::vector<std::string> indexSql(std::string_view schema) const;  // CREATE [UNIQUE] INDEX IF NOT EXISTS
  // The comma-separated quoted field names from position `from` up to (not including) `to`.
  std::string fieldList(std::size_t from = 0, std::size_t to = SIZE_MAX) const;
};

// Table and field names compare without regard to ASCII case, as SQL names do.
bool sameName(std::string_view a, std::string_view b);

// SQLite index names are global to a database, so each index is stored under its table's name.
std::string storedIndexName(std::string_view table, std::string_view index);

// The tables of the three folders, as the system lays them out.
namespace catalogue {

const std::vector<TableDef>& programTables();
const std::vector<TableDef>& dataTables();
const std::vector<TableDef>& workTables();

// Looks up a table of a folder by name (case-insensitive); throws when it is not catalogued.
const TableDef& programTable(std::string_view name);
const TableDef& dataTable(std::string_view name);
const TableDef& workTable(std::string_view name);

// The data folder's voucher lines end with "入力日", the date a line was first entered (set by the
// history's triggers). Every other copy of the lines (the work copy, the patterns, the exchange
// file, the edition export) has only the first kVoucherLineFields fields.
inline constexpr const char* kEntryDate = "入力日";
inline constexpr std::size_t kVoucherLineFields = 17;
// dataTable("denpyou1") cut to the shared kVoucherLineFields fields (same name, key and indexes).
const TableDef& voucherLines();

// Layouts of older folders that the upgrade steps rebuild from or into.
TableDef programRegistNarrow();  // Regist with S1..S10 VARCHAR(50), as the first script creates it
TableDef dataBumonNarrow();      // BUMON$: code, Bumonmei, Path CHARACTER(200), F1..F3

}  // namespace catalogue
}  // namespace y5::store
