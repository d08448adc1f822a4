/*
 * Moves rows between tables of the store, possibly across folders, converting each value from the
 * source field's type to the target field's through copyFieldValue. CopyTableInto updates or
 * inserts row by row, matching on leading key fields; AppendRows runs one INSERT … SELECT whose
 * conversion is done by the SQL function ValueCopier registers; RebuildByCopy and ReplaceTable put
 * a table with a new layout or freshly built contents in place of an old one under the old name;
 * CopyRowsByName copies fields by name and reports values that do not fit to Ask. Each of these
 * runs inside one Transaction that it commits only at its end.
 */
#include "store/table_copy.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <optional>
#include <unordered_map>
#include <utility>

#include "core/date.h"
#include "store/field_value.h"
#include "store/sql_function.h"

namespace y5::store {

// where and orderBy are pasted in as SQL text; the values they refer to are bound separately from
// params.
std::string TableRef::selectSql(const Store& store, const std::string& columns) const {
  std::string sql = fmt::format("SELECT {} FROM {}", columns, store.table(folder, name));
  if (!where.empty()) sql += " WHERE " + where;
  if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
  return sql;
}

void TableRef::bindParams(Statement& st, int first) const {
  // params[i] goes to placeholder first + i; with first 1, params 0 and 1 fill ?1 and ?2.
  for (std::size_t i = 0; i < params.size(); ++i) st.bind(first + static_cast<int>(i), params[i]);
}

namespace {

std::string placeholders(std::size_t n) {
  std::string s;
  // n = 3 gives "?, ?, ?"; n = 0 gives an empty string.
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

std::string insertSql(const Store& store, Folder f, const TableDef& def, std::size_t count) {
  // The column list and the placeholders both cover count fields, so the same statement fits a
  // target that takes fewer than all of def's fields.
  return fmt::format("INSERT INTO {} ({}) VALUES ({})", store.table(f, def.name), def.fieldList(0, count),
                     placeholders(count));
}

}  // namespace

void insertRow(Store& store, Folder f, const TableDef& def, const std::vector<Value>& values) {
  Statement st = store.db().prepare(insertSql(store, f, def, def.fields.size()));
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    // A short values vector fills the remaining fields with an empty Value; values beyond the
    // layout are ignored.
    Value v = i < values.size() ? values[i] : Value{};
    try {
      st.bind(static_cast<int>(i) + 1, checkFieldValue(def.fields[i], v));
    } catch (const FieldError& e) {
      // Prefixing the field's name lets the message say which field was rejected.
      throw FieldError(fmt::format("「{}」: {}", def.fields[i].name, e.what()));
    }
  }
  st.run();
}

namespace {

// The layout a missing target is created with: the source's, with the catalogue's indexes for it.
TableDef targetLayout(const TableDef& src, const TableRef& source, const std::string& target) {
  TableDef def = src.renamed(target);
  // describe does not read indexes back, so they come from the catalogue entry for the source's
  // folder and name; an uncatalogued source gives a target without indexes.
  if (const TableDef* known = catalogued(source.folder, source.name)) def.indexes = known->indexes;
  return def;
}

}  // namespace

void CopyTableInto(Store& store, const TableRef& source, Folder targetFolder, const std::string& target, int mode) {
  // mode is the number of leading fields that make up the match key. With 0, every source row
  // updates the target's lowest rowid: on an empty target the first row is inserted and each later
  // row overwrites it.
  if (mode < 0 || mode > 3) throw StoreError(fmt::format("CopyTableInto: mode {} is not 0..3", mode));
  Transaction tx(store.db());
  TableDef src = store.describe(source.folder, source.name);
  if (!store.tableExists(targetFolder, target)) store.create(targetFolder, targetLayout(src, source, target));
  TableDef dst = store.describe(targetFolder, target);
  // Fields pair by position, not name: with 5 source fields and 3 target fields, fields 0 to 2 are
  // copied and the rest of the source is dropped.
  const std::size_t n = std::min(src.fields.size(), dst.fields.size());
  const std::size_t keys = static_cast<std::size_t>(mode);
  if (keys > n) throw StoreError("CopyTableInto: more key fields than fields");

  std::string assignments;
  // All n copied fields are set, so the rowid placeholder is number n + 1.
  for (std::size_t i = 0; i < n; ++i) assignments += fmt::format("{}{} = ?", i ? ", " : "", quoteId(dst.fields[i].name));
  Statement update = store.db().prepare(
      fmt::format("UPDATE {} SET {} WHERE rowid = ?", store.table(targetFolder, target), assignments));
  Statement insert = store.db().prepare(insertSql(store, targetFolder, dst, n));
  std::string find = mode == 0 ? fmt::format("SELECT min(rowid) FROM {}", store.table(targetFolder, target))
                               : fmt::format("SELECT rowid FROM {} WHERE ", store.table(targetFolder, target));
  // IS rather than = lets a NULL key value match a NULL field.
  for (std::size_t k = 0; k < keys; ++k) find += fmt::format("{}{} IS ?", k ? " AND " : "", quoteId(dst.fields[k].name));
  Statement lookup = store.db().prepare(find);

  // All source fields are selected in layout order, so column i lines up with src.fields[i].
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
    // min(rowid) returns one row even on an empty table, holding NULL; when no rowid comes back,
    // the row is inserted instead.
    if (lookup.step()) rowid = lookup.getOptInt(0);
    // Resetting as soon as the rowid is read ends the lookup before the update or insert writes to
    // the same table.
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

namespace {

// The per-value conversion of AppendRows as an SQL function, y5_copy_value(column, value): what
// copyFieldValue gives for the column's pair of fields. A value the conversion gives back
// unchanged is passed on as it is; other texts repeat (descriptions), so each distinct one is
// converted once.
class ValueCopier {
 public:
  static constexpr const char* kFunction = "y5_copy_value";

  // texts_ keeps one cache per column, indexed like fields_.
  explicit ValueCopier(std::vector<std::pair<FieldDef, FieldDef>> fields) : fields_(std::move(fields)), texts_(fields_.size()) {}

  Value copy(std::size_t column, const Value& v) {
    const auto& [from, to] = fields_[column];
    // Nulls, and whole numbers moving between whole-number fields within the target's range, come
    // back without any conversion.
    if (isNull(v)) return v;
    if (const auto* i = std::get_if<std::int64_t>(&v); i && wholeNumber(from)) {
      if (fitsWhole(to, *i)) return v;
    }
    if (const auto* text = std::get_if<std::string>(&v)) {
      auto& seen = texts_[column];
      if (auto it = seen.find(*text); it != seen.end()) return it->second;
      Value out = convert(column, v);
      // Each column's cache stops growing at kTextsKept entries; texts seen after that are still
      // converted, just not remembered. A text whose conversion throws is never cached.
      if (seen.size() < kTextsKept) seen.emplace(*text, out);
      return out;
    }
    return convert(column, v);
  }

  // The copier of the AppendRows running on this thread: the SQL function stays registered on the
  // connection (removing it is refused while any statement runs) and finds the copier here.
  static thread_local ValueCopier* current;

  static void call(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ValueCopier* self = current;
    if (!self) {
      sqlite3_result_error(ctx, "y5_copy_value is called by AppendRows only", -1);
      return;
    }
    // argv[0] is the pair's position in fields_, written into the SQL by AppendRows; argv[1] is
    // the source value.
    const auto column = static_cast<std::size_t>(sqlite3_value_int64(argv[0]));
    // A value that passes unchanged is handed back as the same SQLite value, without being copied
    // into a Value.
    if (self->unchanged(column, argv[1])) {
      sqlite3_result_value(ctx, argv[1]);
      return;
    }
    Value v;
    switch (sqlite3_value_type(argv[1])) {
      case SQLITE_INTEGER:
        v = static_cast<std::int64_t>(sqlite3_value_int64(argv[1]));
        break;
      case SQLITE_FLOAT:
        v = sqlite3_value_double(argv[1]);
        break;
      case SQLITE_NULL:
        break;
      // Blobs also land here and are read as text.
      default:
        v = std::string(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                        static_cast<std::size_t>(sqlite3_value_bytes(argv[1])));
    }
    try {
      const Value out = self->copy(column, v);
      if (const auto* i = std::get_if<std::int64_t>(&out)) {
        sqlite3_result_int64(ctx, *i);
      } else if (const auto* d = std::get_if<double>(&out)) {
        sqlite3_result_double(ctx, *d);
      } else if (const auto* t = std::get_if<std::string>(&out)) {
        // SQLITE_TRANSIENT makes SQLite copy the text, because out is destroyed when call returns.
        sqlite3_result_text(ctx, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_result_null(ctx);
      }
    } catch (const FieldError& e) {
      // SQLite reports the function's error to AppendRows as a StoreError; the kept message lets
      // AppendRows rethrow it as the FieldError it was.
      self->failure = e.what();
      sqlite3_result_error(ctx, e.what(), -1);
    }
  }

  std::optional<std::string> failure;  // the first value that did not fit, as FieldError names it

  // The values the copy as text gives back unchanged, told without leaving SQLite's value: blanks;
  // whole numbers between whole-number or money fields within the target's range; dates
  // "YYYY-MM-DD" that are real days; non-empty texts of printable ASCII within the target's size.
  bool unchanged(std::size_t column, sqlite3_value* v) const {
    const auto& [from, to] = fields_[column];
    switch (sqlite3_value_type(v)) {
      case SQLITE_NULL:
        return true;
      case SQLITE_INTEGER:
        return wholeNumber(from) && fitsWhole(to, sqlite3_value_int64(v));
      case SQLITE_TEXT:
        break;
      default:
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(v));
    if (from.type == FieldType::Date && to.type == FieldType::Date) {
      const std::string_view t(text, size);
      // Requiring 10 bytes with dashes at positions 4 and 7 rejects other forms before parsing;
      // the round trip through iso() then rejects days that do not exist and spellings that
      // Date::parse accepts but writes differently.
      if (size != 10 || t[4] != '-' || t[7] != '-') return false;
      const auto d = Date::parse(t);
      return d && d->iso() == t;
    }
    // Empty texts, and texts going to or from non-text fields, are left for copyFieldValue to
    // decide.
    if (!from.isText() || !to.isText() || size == 0) return false;
    // A size of 0 or less sets no limit.
    if (to.size > 0 && size > static_cast<std::size_t>(to.size)) return false;
    for (std::size_t k = 0; k < size; ++k) {
      // Every byte outside space to tilde sends the text through conversion, including each byte
      // of a multibyte UTF-8 character.
      if (text[k] < ' ' || text[k] > '~') return false;
    }
    return true;
  }

 private:
  // 65,536 distinct texts per column.
  static constexpr std::size_t kTextsKept = 1 << 16;

  // Fields that render a whole number as its plain digits.
  static bool wholeNumber(const FieldDef& f) {
    return f.type == FieldType::SmallInt || f.type == FieldType::Integer || f.type == FieldType::AutoInc ||
           f.type == FieldType::Money;
  }
  static bool fitsWhole(const FieldDef& to, std::int64_t v) {
    switch (to.type) {
      case FieldType::SmallInt:
        // The SmallInt range is 16-bit, the Integer and AutoInc range 32-bit, and the Money range
        // is bounded by kMaxEnteredYen.
        return v >= -32768 && v <= 32767;
      case FieldType::Integer:
      case FieldType::AutoInc:
        return v >= -2147483648LL && v <= 2147483647LL;
      case FieldType::Money:
        return v >= -kMaxEnteredYen && v <= kMaxEnteredYen;
      default:
        return false;
    }
  }
  Value convert(std::size_t column, const Value& v) const {
    const auto& [from, to] = fields_[column];
    try {
      return copyFieldValue(from, to, v);
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("「{}」: {}", to.name, e.what()));
    }
  }

  std::vector<std::pair<FieldDef, FieldDef>> fields_;
  std::vector<std::unordered_map<std::string, Value>> texts_;
};

thread_local ValueCopier* ValueCopier::current = nullptr;

}  // namespace

// Copies only the named fields, each of which must exist in both layouts; the target's other
// fields take their defaults.
void AppendRows(Store& store, const TableRef& source, Folder targetFolder, const std::string& target,
                const std::vector<std::string>& fields) {
  Transaction tx(store.db());
  const TableDef src = store.describe(source.folder, source.name);
  // A table made here gets its indexes once its rows are in: built in one pass, not row by row.
  std::optional<TableDef> made;
  if (!store.tableExists(targetFolder, target)) {
    made = targetLayout(src, source, target);
    TableDef bare = *made;
    // The indexes are held back in made and built after the insert.
    bare.indexes.clear();
    store.create(targetFolder, bare);
  }
  const TableDef dst = store.describe(targetFolder, target);
  std::vector<std::pair<FieldDef, FieldDef>> pairs;
  std::string names, values;
  for (const std::string& name : fields) {
    const auto i = src.fieldIndex(name);
    const auto j = dst.fieldIndex(name);
    if (!i || !j) throw StoreError(fmt::format("AppendRows: 「{}」 is not a field of both tables", name));
    // Each source column becomes y5_copy_value(k, column) with k its position in pairs; fields a
    // and b give y5_copy_value(0, "a"), y5_copy_value(1, "b").
    values += fmt::format("{}{}({}, {})", pairs.empty() ? "" : ", ", ValueCopier::kFunction, pairs.size(),
                          quoteId(name));
    names += (pairs.empty() ? "" : ", ") + quoteId(name);
    pairs.emplace_back(src.fields[static_cast<std::size_t>(*i)], dst.fields[static_cast<std::size_t>(*j)]);
  }
  ValueCopier copier(std::move(pairs));
  DefineFunction(store.db(), ValueCopier::kFunction, 2, &ValueCopier::call);
  struct Current {
    ValueCopier* previous;
    // Current saves this thread's previous copier and puts it back on every exit, including a
    // throw, so an AppendRows nested on the same thread returns the function to the outer copier.
    explicit Current(ValueCopier* c) : previous(ValueCopier::current) { ValueCopier::current = c; }
    ~Current() { ValueCopier::current = previous; }
  } current(&copier);

  Statement insert = store.db().prepare(
      fmt::format("INSERT INTO {} ({}) {}", store.table(targetFolder, target), names, source.selectSql(store, values)));
  source.bindParams(insert);
  try {
    insert.run();
  } catch (const StoreError&) {
    // A conversion failure reaches here as a StoreError and is rethrown as the FieldError the
    // copier kept; any other store error passes through unchanged.
    if (copier.failure) throw FieldError(*copier.failure);
    throw;
  }
  // Only a table created by this call gets indexes, built in one pass over the rows now in it.
  if (made) store.createIndexes(targetFolder, *made);
  tx.commit();
}

// newDef.name serves as a temporary name: any table already holding it is dropped, newDef's layout
// is built there and filled from oldName, and it then takes oldName's place.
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
    // Fields match by name: fields only in the old layout are lost, and fields only in the new one
    // take their defaults.
    if (auto j = newDef.fieldIndex(old.fields[i].name)) pairs.emplace_back(i, static_cast<std::size_t>(*j));
  }
  std::string cols, marks;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    cols += (k ? ", " : "") + quoteId(newDef.fields[pairs[k].second].name);
    marks += k ? ", ?" : "?";
  }
  // With no shared field, no rows are copied and the rebuilt table is empty.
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
  // rename drops indexes stored under the temporary name, so the indexes are created afterwards
  // under the final name through renamed(oldName).
  store.rename(f, newDef.name, oldName);
  store.createIndexes(f, newDef.renamed(oldName));
  tx.commit();
}

// Appends every row of source to target in the same folder, pairing fields by name. A value that
// does not convert is reported to ask by field name and stored as NULL, so the row is still
// inserted.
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
  // With no shared field, each source row still adds one row of defaults to the target.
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
    // A constraint failure here is not caught and ends the copy before commit.
    insert.run();
  }
  tx.commit();
}

// Puts the table fresh in place of def.name: the old table is dropped, fresh takes its name and
// def's indexes, and the old table's triggers are made again on it.
void ReplaceTable(Store& store, Folder f, const std::string& fresh, const TableDef& def) {
  auto& db = store.db();
  const std::string schema = quoteId(schemaOf(f));
  std::vector<std::string> triggers;
  {
    // The triggers are read before the drop, because dropping a table removes its triggers with
    // it; ORDER BY name recreates them in a fixed order.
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
  // rename dropped fresh's indexes, so def's indexes are built under the final name.
  store.createIndexes(f, def);
  // SQLite keeps a trigger's text without its schema; it is made again in the table's one.
  constexpr std::string_view kCreate = "CREATE TRIGGER ";
  for (const std::string& sql : triggers) {
    // Only texts that begin exactly with this prefix are recreated; any trigger whose text starts
    // otherwise is not made again.
    if (sql.compare(0, kCreate.size(), kCreate) != 0) continue;
    // The schema goes right after the keyword, so CREATE TRIGGER t … becomes CREATE TRIGGER
    // <schema>.t ….
    db.exec(fmt::format("{}{}.{}", kCreate, schema, sql.substr(kCreate.size())));
  }
  tx.commit();
}

}  // namespace y5::store
