/*
 * Moves table rows to and from CP932 CSV files. Both exports prepare a SELECT, bind its values and
 * pass the statement to writeRows, which renders each column through fieldText and picks bare or
 * quoted items. ImportCsv reads every line first. Then, inside one Transaction, it optionally
 * empties the target, looks up each line's key fields to get a rowid, and updates that row or
 * inserts a new one, converting each item with parseFieldText. Failures from the reader, splitter,
 * field parser and SQLite come back as StoreError or CsvImportError, with the file line number
 * where one is known.
 */
#include "store/csv_exchange.h"

#include <fmt/format.h>

#include <stdexcept>

#include "store/field_value.h"
#include "text/comma_text.h"
#include "text/cp932.h"
#include "text/csv.h"

namespace y5::store {

namespace fs = std::filesystem;

namespace {

// Writes the rows of a prepared statement; `fields` gives each column's type (a computed column
// with no declared type is written bare when it holds a number).
void writeRows(Statement& rows, const std::vector<FieldDef>& fields, const std::vector<bool>& declared,
               const fs::path& path) {
  // Streamed row by row: a year's vouchers need not fit in memory. Nothing replaces `path` until
  // the last row is written.
  try {
    text::CsvFileWriter csv(path);
    std::vector<text::CsvValue> line;
    for (const FieldDef& f : fields) line.push_back(text::CsvValue::quote(f.name));
    csv.addLine(line);
    std::vector<bool> number;  // a declared number field's values are written bare
    for (const FieldDef& f : fields) number.push_back(f.isNumber());
    while (rows.step()) {
      line.clear();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        Value v = rows.value(static_cast<int>(i));
        // A declared column follows its field type on every row. A computed column decides value
        // by value, so one column may hold bare 3 on one row and quoted "abc" on the next.
        bool bare = declared[i]
                        ? number[i]
                        : (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v));
        std::string t = declared[i] ? fieldText(fields[i], v) : valueText(v);
        line.push_back(bare ? text::CsvValue::bare(std::move(t)) : text::CsvValue::quote(std::move(t)));
      }
      csv.addLine(line);
    }
    csv.commit();
  } catch (const StoreError&) {
    throw;  // the query's own failure, as it is
  } catch (const text::EncodingError& e) {
    throw StoreError(e.what());
  } catch (const std::runtime_error& e) {
    throw StoreError(e.what());
  }
}

}  // namespace

std::string MsgQuoteNotClosed(std::size_t lineNo) {
  return fmt::format("{}行目: 引用符（\"）が閉じていません。", lineNo);
}

bool ExportTableCsv(Store& store, const TableRef& table, const fs::path& path, Ask& ask) {
  if (fs::exists(path) && ask.yesNoCancel(kAskOverwriteFile, Tone::Warning) != Answer::Yes) return false;
  TableDef def = store.describe(table.folder, table.name);
  // fieldList() with no arguments names every field, so the columns come in the order of
  // def.fields, which writeRows indexes by position.
  Statement rows = store.db().prepare(table.selectSql(store, def.fieldList()));
  table.bindParams(rows);
  writeRows(rows, def.fields, std::vector<bool>(def.fields.size(), true), path);
  return true;
}

void ExportQueryCsv(Store& store, const std::string& sql, const std::vector<Value>& params,
                    const fs::path& path) {
  Statement rows = store.db().prepare(sql);
  for (std::size_t i = 0; i < params.size(); ++i) rows.bind(static_cast<int>(i) + 1, params[i]);
  std::vector<FieldDef> fields;
  std::vector<bool> declared;
  for (int i = 0; i < rows.columnCount(); ++i) {
    std::string decl = rows.columnDeclType(i);
    // SQLite gives an expression column no declared type, so such a column is written by its
    // runtime value instead.
    declared.push_back(!decl.empty());
    fields.push_back(FieldDef::fromDeclared(rows.columnName(i), decl));
  }
  writeRows(rows, fields, declared, path);
}

int ImportCsv(Store& store, const fs::path& path, const TableRef& table, int mode) {
  if (mode < 0 || mode > 3) throw StoreError(fmt::format("ImportCsv: mode {} is not 0..3", mode));
  if (!fs::exists(path)) return 0;
  std::vector<std::string> lines;
  try {
    lines = text::ReadCp932Lines(path);
  } catch (const std::runtime_error& e) {
    throw CsvImportError(e.what());
  }

  TableDef def = store.describe(table.folder, table.name);
  // The catalogued layout replaces the described one only when the field counts match. This picks
  // up field 0's AutoInc type; a table with a different column count keeps what describe returned.
  if (const TableDef* known = catalogued(table.folder, table.name)) {
    // The catalogue knows which first field numbers itself.
    if (known->fields.size() == def.fields.size()) def = *known;
  }
  const std::size_t first = def.fields.front().type == FieldType::AutoInc ? 1 : 0;
  const std::size_t keys = static_cast<std::size_t>(mode);
  const std::string target = store.table(table.folder, table.name);

  // Every change below runs inside tx, which is committed only after the last line, so any throw
  // skips the commit.
  Transaction tx(store.db());
  if (mode == 0) {
    Statement del = store.db().prepare(
        fmt::format("DELETE FROM {}{}", target, table.where.empty() ? "" : " WHERE " + table.where));
    table.bindParams(del);
    del.run();
  }
  // The filter's own parameters come first (?1 ...), the key values after them.
  const std::size_t p = table.params.size();
  // IS rather than = lets a NULL key item match a NULL key. With one filter parameter (p = 1) and
  // mode 2, this builds: WHERE "A" IS ?2 AND "B" IS ?3 AND (filter).
  std::string find = fmt::format("SELECT rowid FROM {} WHERE ", target);
  for (std::size_t k = 0; k < keys; ++k) {
    find += fmt::format("{}{} IS ?{}", k ? " AND " : "", quoteId(def.fields[k].name), p + k + 1);
  }
  if (table.filtered()) find += " AND (" + table.where + ")";

  int stored = 0;
  for (std::size_t ln = 1; ln < lines.size(); ++ln) {
    const std::size_t lineNo = ln + 1;
    if (lines[ln].empty()) continue;
    std::vector<std::string> items;
    try {
      items = text::SplitCommaText(lines[ln]);
    } catch (const std::invalid_argument&) {
      throw CsvImportError(MsgQuoteNotClosed(lineNo));
    }
    if (items.size() > def.fields.size()) {
      throw CsvImportError(fmt::format("{}行目: 項目が{}個あります。テーブルの項目は{}個です。", lineNo,
                                       items.size(), def.fields.size()));
    }
    std::vector<std::pair<std::size_t, Value>> values;  // field position, value
    for (std::size_t j = first; j < items.size(); ++j) {
      std::string item;
      // Every comma is dropped, even inside quoted text, so 5,678 becomes 5678 and a,b becomes ab.
      for (char c : items[j]) {
        if (c != ',') item += c;
      }
      try {
        values.emplace_back(j, parseFieldText(def.fields[j], item));
      } catch (const FieldError& e) {
        throw CsvImportError(fmt::format("{}行目の「{}」: {}", lineNo, def.fields[j].name, e.what()));
      }
    }

    std::optional<std::int64_t> rowid;
    if (mode > 0) {
      // A line must carry every key item; with mode 3, a line of two items stops the import here.
      if (items.size() < keys) throw CsvImportError(fmt::format("{}行目: キーの項目がありません。", lineNo));
      Statement look = store.db().prepare(find);
      table.bindParams(look);
      for (std::size_t k = first; k < keys; ++k)
        look.bind(static_cast<int>(p + k) + 1, values[k - first].second);
      if (look.step()) rowid = look.getInt(0);
      // In a filtered table, a line whose key is not found within the filter is skipped and not
      // counted.
      if (!rowid && table.filtered()) continue;
    }
    try {
      if (rowid) {
        std::string sets;
        for (std::size_t k = 0; k < values.size(); ++k) {
          sets += fmt::format("{}{} = ?", k ? ", " : "", quoteId(def.fields[values[k].first].name));
        }
        // A line that gives no field values (only the skipped AutoInc item) changes nothing and is
        // not counted.
        if (sets.empty()) continue;
        Statement up = store.db().prepare(fmt::format("UPDATE {} SET {} WHERE rowid = ?", target, sets));
        for (std::size_t k = 0; k < values.size(); ++k) up.bind(static_cast<int>(k) + 1, values[k].second);
        // The rowid placeholder follows the SET ones: three values bind positions 1 to 3, and
        // rowid takes position 4.
        up.bind(static_cast<int>(values.size()) + 1, *rowid);
        up.run();
      } else {
        std::string cols, marks;
        for (std::size_t k = 0; k < values.size(); ++k) {
          cols += (k ? ", " : "") + quoteId(def.fields[values[k].first].name);
          marks += k ? ", ?" : "?";
        }
        // With no values, the new row takes every column's default.
        std::string sql = values.empty()
                              ? fmt::format("INSERT INTO {} DEFAULT VALUES", target)
                              : fmt::format("INSERT INTO {} ({}) VALUES ({})", target, cols, marks);
        Statement ins = store.db().prepare(sql);
        for (std::size_t k = 0; k < values.size(); ++k) ins.bind(static_cast<int>(k) + 1, values[k].second);
        ins.run();
      }
    } catch (const StoreError& e) {
      throw CsvImportError(fmt::format("{}行目: {}", lineNo, e.what()));
    }
    ++stored;
  }
  tx.commit();
  return stored;
}

}  // namespace y5::store
