#pragma once

#include <cstdint>
#include <string_view>

#include "core/money.h"
#include "store/sqlite.h"

struct sqlite3_stmt;

namespace y5::store {

// One INSERT run for many rows of a work table, as cheaply as the library allows (one statement
// may hold several rows' VALUES, each row's parameters after the previous row's). Texts are bound
// where they lie, without a copy of their own, so they must stay unchanged until insert(); a
// Statement copies every text into memory it allocates and frees again for each row. After each
// row every parameter is NULL again, so a row binds only the values it holds. Preparing checks the
// statement as Database::prepare does (a refused write throws the same WriteRefused).
class RowInserter {
 public:
  RowInserter(Database& db, std::string_view sql);
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  RowInserter& integer(int index, std::int64_t v);
  // "" stays NULL, as textValue stores it.
  RowInserter& text(int index, std::string_view v);
  // "" is bound as an empty text.
  RowInserter& textAsIs(int index, std::string_view v);
  // As moneyValue stores it: blank stays NULL, whole yen is an integer.
  RowInserter& money(int index, Money v);
  // Writes the row or rows (StoreError, ConstraintError as Statement::step) and unbinds every
  // parameter.
  void insert();

 private:
  void check(int rc) const;
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace y5::store
