#pragma once

#include <map>
#include <string>
#include <string_view>

#include "store/sqlite.h"

namespace y5::store {

// One row of the program folder's settings table Regist, found by its ID. Dialogs that keep their
// choices there read the row once when they show, change fields as the user clicks and write the
// whole row back when they close; a row that is not there yet is appended then. Fields that were
// never stored read as the caller's default.
class SettingsRow {
 public:
  // The row with this ID as stored now; a missing row reads as every field blank.
  static SettingsRow Load(Database& db, int id);

  int id() const { return id_; }
  bool exists() const { return exists_; }

  // P1..P20: the stored whole number, or `fallback` when the field is blank.
  int integer(std::string_view field, int fallback) const;
  // S1..S10: the stored text, or `fallback` when the field is blank.
  std::string text(std::string_view field, std::string_view fallback) const;

  void setInteger(std::string_view field, int value);
  void setText(std::string_view field, std::string_view value);

  // Writes the fields set since loading back to the row (appending it when missing), in one
  // statement. Fields never set keep what the row holds.
  void store(Database& db);

 private:
  explicit SettingsRow(int id) : id_(id) {}
  static void checkField(std::string_view field);
  int id_;
  bool exists_ = false;
  std::map<std::string, Value> values_;  // every field of the row as loaded, then as changed
  std::map<std::string, Value> changed_;
};

}  // namespace y5::store
