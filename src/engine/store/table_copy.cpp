#include "store/table_copy.h"

#include <fmt/format.h>

#include "store/field_value.h"

namespace y5::store {

std::string TableRef::selectSql(const Store& store, const std::string& columns) const {
  std::string sql = fmt::format("SELECT {} FROM {}", columns, store.table(folder, name));
  if (!where.empty()) sql += " WHERE " + where;
  if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
  return sql;
}

void TableRef::bindParams(Statement& st, int first) const {
  for (std::size_t i = 0; i < params.size(); ++i) st.bind(first + static_cast<int>(i), params[i]);
}

namespace {

std::string placeholders(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

std::string insertSql(const Store& store, Folder f, const TableDef& def, std::size_t count) {
  return fmt::format("INSERT INTO {} ({}) VALUES ({})", store.table(f, def.name), def.fieldList(0, count),
                     placeholders(count));
}

}  // namespace

void insertRow(Store& store, Folder f, const TableDef& def, const std::vector<Value>& values) {
  Statement st = store.db().prepare(insertSql(store, f, def, def.fields.size()));
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    Value v = i < values.size() ? values[i] : Value{};
    try {
      st.bind(static_cast<int>(i) + 1, checkFieldValue(def.fields[i], v));
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("「{}」: {}", def.fields[i].name, e.what()));
    }
  }
  st.run();
}

void CopyTableInto(Store& store, const TableRef& source, Folder targetFolder, const std::string& target, int mode) {
  if (mode < 0 || mode > 3) throw StoreError(fmt::format("CopyTableInto: mode {} is not 0..3", mode));
  Transaction tx(store.db());
  TableDef src = store.describe(source.folder, source.name);
  if (!store.tableExists(targetFolder, target)) {
    TableDef def = src.renamed(target);
    if (const TableDef* known = catalogued(source.folder, source.name)) def.indexes = known->indexes;
    store.create(targetFolder, def);
  }
  TableDef dst = store.describe(targetFolder, target);
  const std::size_t n = std::min(src.fields.size(), dst.fields.size());
  const std::size_t keys = static_cast<std::size_t>(mode);
  if (keys > n) throw StoreError("CopyTableInto: more key fields than fields");

  std::string assignments;
  for (std::size_t i = 0; i < n; ++i) assignments += fmt::format("{}{} = ?", i ? ", " : "", quoteId(dst.fields[i].name));
  Statement update = store.db().prepare(
      fmt::format("UPDATE {} SET {} WHERE rowid = ?", store.table(targetFolder, target), assignments));
  Statement insert = store.db().prepare(insertSql(store, targetFolder, dst, n));
  std::string find = mode == 0 ? fmt::format("SELECT min(rowid) FROM {}", store.table(targetFolder, target))
                               : fmt::format("SELECT rowid FROM {} WHERE ", store.table(targetFolder, target));
  for (std::size_t k = 0; k < keys; ++k) find += fmt::format("{}{} IS ?", k ? " AND " : "", quoteId(dst.fields[k].name));
  Statement lookup = store.db().prepare(find);

  Statement rows = store.db().prepare(source.selectSql(store, src.fieldList()));
  source.bindParams(rows);
  std::vector<Value> values(n);
  while (rows.step()) {
    for (std::size_t i = 0; i < n; ++i) {
      try {
        values[i] = copyFieldValue(src.fields[i], dst.fields[i], rows.value(static_cast<int>(i)));
      } catch (const FieldError& e) {
        throw FieldError(fmt::format("「{}」: {}", dst.fields[i].name, e.what()));
      }
    }
    lookup.reset();
    for (std::size_t k = 0; k < keys; ++k) lookup.bind(static_cast<int>(k) + 1, values[k]);
    std::optional<std::int64_t> rowid;
    if (lookup.step()) rowid = lookup.getOptInt(0);
    lookup.reset();
    if (rowid) {
      update.reset();
      for (std::size_t i = 0; i < n; ++i) update.bind(static_cast<int>(i) + 1, values[i]);
      update.bind(static_cast<int>(n) + 1, *rowid);
      update.run();
    } else {
      insert.reset();
      for (std::size_t i = 0; i < n; ++i) insert.bind(static_cast<int>(i) + 1, values[i]);
      insert.run();
    }
  }
  tx.commit();
}

void RebuildByCopy(Store& store, Folder f, const std::string& oldName, const TableDef& newDef) {
  Transaction tx(store.db());
  TableDef bare = newDef;
  bare.indexes.clear();  // created under the final name below
  store.drop(f, newDef.name);
  store.create(f, bare);
  TableDef old = store.describe(f, oldName);

  // Fields present in both layouts, copied by name.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // old position, new position
  for (std::size_t i = 0; i < old.fields.size(); ++i) {
    if (auto j = newDef.fieldIndex(old.fields[i].name)) pairs.emplace_back(i, static_cast<std::size_t>(*j));
  }
  std::string cols, marks;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    cols += (k ? ", " : "") + quoteId(newDef.fields[pairs[k].second].name);
    marks += k ? ", ?" : "?";
  }
  if (!pairs.empty()) {
    Statement insert = store.db().prepare(
        fmt::format("INSERT INTO {} ({}) VALUES ({})", store.table(f, newDef.name), cols, marks));
    Statement rows = store.db().prepare(fmt::format("SELECT {} FROM {}", old.fieldList(), store.table(f, oldName)));
    while (rows.step()) {
      try {
        insert.reset();
        for (std::size_t k = 0; k < pairs.size(); ++k) {
          insert.bind(static_cast<int>(k) + 1,
                      copyFieldValue(old.fields[pairs[k].first], newDef.fields[pairs[k].second],
                                     rows.value(static_cast<int>(pairs[k].first))));
        }
        insert.run();
      } catch (const FieldError&) {
        // The row does not fit the new layout: it is skipped, as the rebuild always did.
      } catch (const ConstraintError&) {
        // A duplicate key under the new layout: skipped likewise. Any other failure of the store
        // (a full disk, a damaged page, a lock) ends the rebuild, and the old table stays.
      }
    }
  }
  store.drop(f, oldName);
  store.rename(f, newDef.name, oldName);
  store.createIndexes(f, newDef.renamed(oldName));
  tx.commit();
}

void CopyRowsByName(Store& store, Folder f, const std::string& source, const std::string& target, Ask& ask) {
  Transaction tx(store.db());
  TableDef src = store.describe(f, source);
  TableDef dst = store.describe(f, target);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < src.fields.size(); ++i) {
    if (auto j = dst.fieldIndex(src.fields[i].name)) pairs.emplace_back(i, static_cast<std::size_t>(*j));
  }
  std::string cols, marks;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    cols += (k ? ", " : "") + quoteId(dst.fields[pairs[k].second].name);
    marks += k ? ", ?" : "?";
  }
  std::string sql = pairs.empty() ? fmt::format("INSERT INTO {} DEFAULT VALUES", store.table(f, target))
                                  : fmt::format("INSERT INTO {} ({}) VALUES ({})", store.table(f, target), cols, marks);
  Statement insert = store.db().prepare(sql);
  Statement rows = store.db().prepare(fmt::format("SELECT {} FROM {}", src.fieldList(), store.table(f, source)));
  while (rows.step()) {
    insert.reset();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const FieldDef& to = dst.fields[pairs[k].second];
      try {
        insert.bind(static_cast<int>(k) + 1,
                    copyFieldValue(src.fields[pairs[k].first], to, rows.value(static_cast<int>(pairs[k].first))));
      } catch (const FieldError&) {
        ask.error(to.name);
        insert.bindNull(static_cast<int>(k) + 1);
      }
    }
    insert.run();
  }
  tx.commit();
}

void ReplaceTable(Store& store, Folder f, const std::string& fresh, const TableDef& def) {
  auto& db = store.db();
  const std::string schema = quoteId(schemaOf(f));
  std::vector<std::string> triggers;
  {
    auto st =
        db.prepare(fmt::format("SELECT sql FROM {}.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                               "COLLATE NOCASE AND sql IS NOT NULL ORDER BY name",
                               schema));
    st.bind(1, def.name);
    while (st.step()) triggers.push_back(st.getText(0));
  }
  Transaction tx(db);
  store.drop(f, def.name);
  store.rename(f, fresh, def.name);
  store.createIndexes(f, def);
  // SQLite keeps a trigger's text without its schema; it is made again in the table's one.
  constexpr std::string_view kCreate = "CREATE TRIGGER ";
  for (const std::string& sql : triggers) {
    if (sql.compare(0, kCreate.size(), kCreate) != 0) continue;
    db.exec(fmt::format("{}{}.{}", kCreate, schema, sql.substr(kCreate.size())));
  }
  tx.commit();
}

}  // namespace y5::store
