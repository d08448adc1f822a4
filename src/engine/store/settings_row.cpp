/*
 * Keeps one Regist row as a map from column name to value, loaded with SELECT * and read through
 * typed getters that fall back to a caller default. Setters record each change in a second map,
 * and store() upserts just those changed columns in one statement keyed on ID. Every field name is
 * checked against the catalogue's Regist definition before use, because store() splices the names
 * into SQL text.
 */
#include "store/settings_row.h"

#include <fmt/format.h>

#include <stdexcept>

#include "store/catalogue.h"

namespace y5::store {

void SettingsRow::checkField(std::string_view field) {
  // Field names come from the dialogs' own tables, never from outside; a misspelt one is a
  // programming fault that must not reach the SQL text.
  const TableDef& def = catalogue::programTable("Regist");
  // ID is refused as well, because store() always writes it itself as parameter 1.
  if (!def.fieldIndex(field) || sameName(field, "ID"))
    throw std::logic_error(fmt::format("Regist has no settings field {}", field));
}

SettingsRow SettingsRow::Load(Database& db, int id) {
  SettingsRow row(id);
  auto st = db.prepare(R"(SELECT * FROM "main"."Regist" WHERE "ID" = ?1)");
  st.bind(1, id);
  if (st.step()) {
    row.exists_ = true;
    // Keys are the column names as SQLite reports them; a missing row leaves values_ empty, so
    // every getter returns its fallback.
    for (int i = 0; i < st.columnCount(); ++i) row.values_[st.columnName(i)] = st.value(i);
  }
  return row;
}

int SettingsRow::integer(std::string_view field, int fallback) const {
  checkField(field);
  auto it = values_.find(std::string(field));
  if (it == values_.end() || isNull(it->second)) return fallback;
  if (const auto* n = std::get_if<std::int64_t>(&it->second)) return static_cast<int>(*n);
  // A real is cut toward zero: 3.9 reads as 3.
  if (const auto* d = std::get_if<double>(&it->second)) return static_cast<int>(*d);
  // A text in a number field (written by hand or by an older program) counts as not stored.
  try {
    std::size_t used = 0;
    const std::string& t = std::get<std::string>(it->second);
    const int n = std::stoi(t, &used);
    // Only a text that is wholly a number counts: "12" gives 12, while "12a" uses 2 of 3
    // characters and gives the fallback; stoi's invalid_argument and out_of_range land in the
    // catch.
    return used == t.size() ? n : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

std::string SettingsRow::text(std::string_view field, std::string_view fallback) const {
  checkField(field);
  auto it = values_.find(std::string(field));
  if (it == values_.end() || isNull(it->second)) return std::string(fallback);
  return valueText(it->second);
}

void SettingsRow::setInteger(std::string_view field, int value) {
  checkField(field);
  // Both maps take the value: values_ so later reads see it, changed_ so store() writes it.
  values_[std::string(field)] = changed_[std::string(field)] = static_cast<std::int64_t>(value);
}

void SettingsRow::setText(std::string_view field, std::string_view value) {
  checkField(field);
  values_[std::string(field)] = changed_[std::string(field)] = std::string(value);
}

void SettingsRow::store(Database& db) {
  // With changed_ holding P1 and S2 (in map order), this builds ("ID", "P1", "S2") VALUES (?1, ?2,
  // ?3) ... DO UPDATE SET "P1" = excluded."P1", "S2" = excluded."S2".
  std::string names = R"("ID")", params = "?1", updates;
  int n = 1;
  for (const auto& [field, value] : changed_) {
    ++n;
    names += ", " + quoteId(field);
    params += fmt::format(", ?{}", n);
    updates += fmt::format("{}{} = excluded.{}", updates.empty() ? "" : ", ", quoteId(field), quoteId(field));
  }
  // With nothing changed, the statement only appends a missing row and never touches an existing
  // one.
  const std::string sql =
      updates.empty()
          ? fmt::format(R"(INSERT INTO "main"."Regist" ({}) VALUES ({}) ON CONFLICT ("ID") DO NOTHING)",
                        names, params)
          : fmt::format(R"(INSERT INTO "main"."Regist" ({}) VALUES ({}) ON CONFLICT ("ID") DO UPDATE SET {})",
                        names, params, updates);
  auto st = db.prepare(sql);
  st.bind(1, id_);
  // Binding walks changed_ in the same map order as the SQL text, so parameter n matches the nth
  // column.
  n = 1;
  for (const auto& [field, value] : changed_) st.bind(++n, value);
  st.run();
  // changed_ is kept, so a later store() writes these fields again along with any new ones.
  exists_ = true;
}

}  // namespace y5::store
