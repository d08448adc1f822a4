/*
 * Edits rows of one store table in memory and writes them back one row at a time. Each row keeps
 * its rowid (none until inserted), the values as read, the values as edited, and an edited mark.
 * setText, setComputed and insertRow set the mark; postRow writes a marked row with UPDATE or
 * INSERT, then rereads the table and merges the rows still in edit. postAll and postEdits build on
 * postRow, and a restricted session can read but not write.
 */
#include "master/table_grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "session/access.h"
#include "store/field_value.h"

namespace y5::master {

using store::Value;

// fields_ lists the columns first and the extra fields after them, so a grid column index is also
// an index into fields_ and into each row's values.
TableGrid::TableGrid(store::Store& store, const session::Session& session, Setup setup)
    : store_(store), session_(session), setup_(std::move(setup)) {
  store::TableDef def = store_.describe(setup_.folder, setup_.table);
  auto add = [&](const std::string& name) { fields_.push_back(def.field(name)); };
  for (const GridColumn& c : setup_.columns) add(c.key);
  for (const std::string& f : setup_.extraFields) add(f);
  reload();
}

void TableGrid::reload() {
  rows_ = readRows();
  reset();
}

// rowid is selected first, so field i sits at result column i+1; params bind to ?1, ?2, ... in
// their order.
std::vector<TableGrid::Row> TableGrid::readRows() const {
  std::string cols = "rowid";
  for (const store::FieldDef& f : fields_) cols += ", " + store::quoteId(f.name);
  std::string sql = fmt::format("SELECT {} FROM {}", cols, store_.table(setup_.folder, setup_.table));
  if (!setup_.where.empty()) sql += " WHERE " + setup_.where;
  if (!setup_.orderBy.empty()) sql += " ORDER BY " + setup_.orderBy;
  store::Statement st = store_.db().prepare(sql);
  for (std::size_t i = 0; i < setup_.params.size(); ++i) st.bind(static_cast<int>(i) + 1, setup_.params[i]);
  std::vector<Row> rows;
  while (st.step()) {
    Row r;
    r.rowid = st.getInt(0);
    for (std::size_t i = 0; i < fields_.size(); ++i) r.stored.push_back(st.value(static_cast<int>(i) + 1));
    r.values = r.stored;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::size_t TableGrid::fieldPos(std::string_view field) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (store::sameName(fields_[i].name, field)) return i;
  }
  throw std::invalid_argument(fmt::format("grid over {} has no field {}", setup_.table, field));
}

const store::FieldDef& TableGrid::fieldDef(std::string_view field) const {
  return fields_[fieldPos(field)];
}

const Value& TableGrid::value(int row, std::string_view field) const {
  return rows_.at(static_cast<std::size_t>(row)).values[fieldPos(field)];
}

// An integer is returned as is and a real is truncated toward zero (2.9 gives 2); null or text
// gives no flag.
Flag TableGrid::flag(int row, std::string_view field) const {
  const Value& v = value(row, field);
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return std::nullopt;
}

std::string TableGrid::textOf(int row, std::string_view field) const {
  return store::fieldText(fieldDef(field), value(row, field));
}

std::string TableGrid::text(int row, int column) const {
  const auto c = static_cast<std::size_t>(column);
  return store::fieldText(fields_[c], rows_.at(static_cast<std::size_t>(row)).values[c]);
}

bool TableGrid::readOnly(int row, int column) const {
  return session_.restricted || GridSource::readOnly(row, column);
}

// An empty return means accepted. A parse error returns its message and leaves the row as it was;
// storing an equal value does not mark the row edited.
std::string TableGrid::setText(int row, int column, const std::string& text) {
  if (session_.restricted) return session::kMsgRestrictedSession;
  if (readOnly(row, column)) return {};
  const auto c = static_cast<std::size_t>(column);
  Value v;
  try {
    v = store::parseFieldText(fields_[c], text);
  } catch (const store::FieldError& e) {
    return e.what();
  }
  Row& r = rows_.at(static_cast<std::size_t>(row));
  if (r.values[c] != v) {
    r.values[c] = std::move(v);
    r.edited = true;
  }
  return {};
}

// Writes only the first setup_.columns.size() fields; extra fields are read with the rows but
// never written here. A checkRow refusal stops the post before any SQL runs.
std::string TableGrid::postRow(int row) {
  Row& r = rows_.at(static_cast<std::size_t>(row));
  if (!r.edited) return {};
  if (session_.restricted) return session::kMsgRestrictedSession;
  if (std::string refused = checkRow(row); !refused.empty()) return refused;

  const std::string table = store_.table(setup_.folder, setup_.table);
  std::optional<std::int64_t> rowid = r.rowid;
  try {
    if (rowid) {
      std::string sets;
      for (std::size_t i = 0; i < setup_.columns.size(); ++i) {
        // With fields code and name, the SET part reads "code" = ?1, "name" = ?2, and the rowid
        // binds to ?3.
        sets += fmt::format("{}{} = ?{}", i ? ", " : "", store::quoteId(fields_[i].name), i + 1);
      }
      store::Statement st = store_.db().prepare(fmt::format(
          "UPDATE {} SET {} WHERE rowid = ?{} RETURNING rowid", table, sets, setup_.columns.size() + 1));
      for (std::size_t i = 0; i < setup_.columns.size(); ++i) st.bind(static_cast<int>(i) + 1, r.values[i]);
      st.bind(static_cast<int>(setup_.columns.size()) + 1, *rowid);
      // A key that is SQLite's row id (kamoku2.SNo) changes the row id with it.
      if (st.step()) rowid = st.getInt(0);
      st.run();
    } else {
      std::string cols, marks;
      for (std::size_t i = 0; i < setup_.columns.size(); ++i) {
        cols += (i ? ", " : "") + store::quoteId(fields_[i].name);
        marks += fmt::format("{}?{}", i ? ", " : "", i + 1);
      }
      store::Statement st = store_.db().prepare(
          fmt::format("INSERT INTO {} ({}) VALUES ({}) RETURNING rowid", table, cols, marks));
      for (std::size_t i = 0; i < setup_.columns.size(); ++i) st.bind(static_cast<int>(i) + 1, r.values[i]);
      if (st.step()) rowid = st.getInt(0);
      st.run();
    }
  } catch (const store::StoreError& e) {
    std::string what = e.what();
    // An error whose text mentions UNIQUE becomes the table's duplicate-key message when one is
    // set; any other error text is returned as is. Either way the row stays edited.
    if (what.find("UNIQUE") != std::string::npos && !setup_.duplicateKeyMessage.empty()) {
      return setup_.duplicateKeyMessage;
    }
    return what;
  }
  // Key order may have changed: read the rows again and find the posted one. Rows still in edit
  // elsewhere keep their typed values.
  const std::size_t countBefore = rows_.size();
  // Rows in edit other than the posted one are copied before the reread. Stored ones replace their
  // fresh copy by rowid, and unstored ones go after the fresh rows.
  std::vector<Row> pending;
  for (const Row& other : rows_) {
    if (other.edited && &other != &r) pending.push_back(other);
  }
  std::vector<Row> fresh = readRows();
  for (Row& f : fresh) {
    for (const Row& p : pending) {
      if (p.rowid && f.rowid == p.rowid) f = p;
    }
  }
  for (const Row& p : pending) {
    if (!p.rowid) fresh.push_back(p);
  }
  rows_ = std::move(fresh);
  // Stays -1 when the posted row is not in the reread, for example when its new values fall
  // outside the grid's WHERE.
  lastPostedRow_ = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].rowid == rowid) lastPostedRow_ = static_cast<int>(i);
  }
  // A row that kept its place changes alone, so the grid keeps its cursor (and where Enter was
  // taking it); a row that moved, or rows not stored yet that went to the end, redraw the grid.
  const bool newRowsMoved =
      std::any_of(pending.begin(), pending.end(), [](const Row& p) { return !p.rowid; });
  if (lastPostedRow_ == row && rows_.size() == countBefore && !newRowsMoved) {
    rowChanged(row);
  } else {
    reset();
  }
  return {};
}

// Unlike setText, this skips parsing and the read-only and restricted checks, but it marks the row
// edited the same way when the value differs.
void TableGrid::setComputed(int row, std::string_view field, Value v) {
  Row& r = rows_.at(static_cast<std::size_t>(row));
  Value& cell = r.values[fieldPos(field)];
  if (cell != v) {
    cell = std::move(v);
    r.edited = true;
  }
}

// An unstored row is dropped from the grid; a stored one gets its read values back and loses its
// edited mark.
void TableGrid::cancelRow(int row) {
  Row& r = rows_.at(static_cast<std::size_t>(row));
  if (!r.rowid) {
    rows_.erase(rows_.begin() + row);
    reset();
    return;
  }
  r.values = r.stored;
  r.edited = false;
  rowChanged(row);
}

// The new row has one empty Value per field and is marked edited, so postAll inserts it. before is
// clamped: -5 gives 0, and 99 over 3 rows gives 3.
std::string TableGrid::insertRow(int before) {
  if (!canInsertRows()) return session_.restricted ? session::kMsgRestrictedSession : "";
  Row r;
  r.stored.assign(fields_.size(), Value{});
  r.values = r.stored;
  r.edited = true;
  const auto at = std::min(static_cast<std::size_t>(std::max(before, 0)), rows_.size());
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
  reset();
  return {};
}

// A stored row is deleted from the table immediately, whatever edits it holds; an unstored one
// only leaves the grid.
std::string TableGrid::deleteRow(int row) {
  if (!canDeleteRows()) return session_.restricted ? session::kMsgRestrictedSession : "";
  Row& r = rows_.at(static_cast<std::size_t>(row));
  if (r.rowid) {
    store::Statement st = store_.db().prepare(
        fmt::format("DELETE FROM {} WHERE rowid = ?1", store_.table(setup_.folder, setup_.table)));
    st.bind(1, *r.rowid).run();
  }
  rows_.erase(rows_.begin() + row);
  reset();
  return {};
}

// A refusal is shown through ask and reported as false; with no edits there is nothing to post.
bool TableGrid::postEdits(Ask& ask) {
  if (!anyEdited()) return true;
  if (std::string refused = postAll(); !refused.empty()) {
    ask.warn(refused);
    return false;
  }
  return true;
}

bool TableGrid::anyEdited() const {
  for (const Row& r : rows_) {
    if (r.edited) return true;
  }
  return false;
}

std::string TableGrid::postAll() {
  for (int i = 0; i < rowCount(); ++i) {
    if (!isEdited(i)) continue;
    if (std::string refused = postRow(i); !refused.empty()) return refused;
    i = -1;  // posting re-sorts the rows: start again
  }
  return {};
}

// Compares the field's shown text exactly, stepping one row at a time from `from`; a start outside
// the rows finds nothing.
std::optional<int> TableGrid::find(std::string_view field, std::string_view text, int from,
                                   bool backward) const {
  const std::size_t p = fieldPos(field);
  for (int i = from; i >= 0 && i < rowCount(); i += backward ? -1 : 1) {
    if (store::fieldText(fields_[p], rows_[static_cast<std::size_t>(i)].values[p]) == text) return i;
  }
  return std::nullopt;
}

}  // namespace y5::master
