#pragma once

#include <string>
#include <vector>

#include "core/ask.h"
#include "store/store.h"

namespace y5::store {

// A table, or the rows of it that a fixed filter selects. `where` is SQL text written in the code
// (never typed by a user) with ?1, ?2 ... bound from `params`.
struct TableRef {
  Folder folder = Folder::Data;
  std::string name;
  std::string where;
  std::vector<Value> params;
  std::string orderBy;  // SQL text; empty keeps the stored order

  bool filtered() const { return !where.empty(); }
  // SELECT <columns> FROM the table [WHERE ...] [ORDER BY ...]
  std::string selectSql(const Store& store, const std::string& columns = "*") const;
  void bindParams(Statement& st, int first = 1) const;
};

// Appends one row given as values in field order (missing trailing values are NULL); each value is
// checked against its field first. Throws FieldError naming the field.
void insertRow(Store& store, Folder f, const TableDef& def, const std::vector<Value>& values);

// Copies every row of `source` into `target` field by field by position, as text. The target table
// is created with the source's layout when it does not exist. Modes: 0 overwrites the target's one
// row (a one-row table such as the header; an empty target gets its first row); 1, 2, 3 update the
// target row whose first 1, 2 or 3 fields equal the source row's, or append it. One transaction.
void CopyTableInto(Store& store, const TableRef& source, Folder targetFolder, const std::string& target, int mode);

// Appends the rows of `source` to `target` in one INSERT ... SELECT of the named `fields` (which
// both tables must have; a missing target is created as CopyTableInto creates it, its indexes
// made once the rows are in), each value
// copied as CopyTableInto copies it: rendered by the source's field, read by the target's (a value
// that does not fit throws FieldError naming the field, and nothing is appended). For a target
// holding none of the rows' keys, which the caller has made sure of: where a key is held,
// CopyTableInto would update that row and this fails on the key. One transaction.
void AppendRows(Store& store, const TableRef& source, Folder targetFolder, const std::string& target,
                const std::vector<std::string>& fields);

// Rebuilds `oldName` in the layout `newDef` (whose name is the temporary one, such as "Head$"):
// copies each row's fields by name as text (a row that does not fit the new layout or its key is
// skipped), then drops the old table and gives the new one the old name, with the new layout's
// indexes. One transaction: any other store failure throws and leaves the old table as it was.
void RebuildByCopy(Store& store, Folder f, const std::string& oldName, const TableDef& newDef);

// Puts the filled table `fresh` in the place of `def.name`: drops the old table, renames the fresh
// one, creates `def`'s indexes and makes the triggers that were on the old table again (dropping a
// table drops its triggers, and the file's change counter and history hang on them). One
// transaction (a savepoint inside the caller's).
void ReplaceTable(Store& store, Folder f, const std::string& fresh, const TableDef& def);

// Appends every row of `source` to `target`, copying the fields whose names both have, as text. A
// field that cannot be copied is reported by its name and left empty; copying goes on.
void CopyRowsByName(Store& store, Folder f, const std::string& source, const std::string& target, Ask& ask);

}  // namespace y5::store
