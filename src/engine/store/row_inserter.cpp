/*
 * Binds each row's values into one persistent prepared statement and steps it, then resets and
 * unbinds it so the same statement serves the next row. Bind and step failures become StoreError,
 * and constraint failures become ConstraintError.
 */
#include "store/row_inserter.h"

#include <sqlite3.h>

#include <string>

namespace y5::store {

RowInserter::RowInserter(Database& db, std::string_view sql) : db_(db) {
  // The store's own statement first: it refuses, and names, what this connection may not write.
  db.prepare(sql);
  // The checking statement is a temporary, finalized at once; the persistent flag tells SQLite
  // this one will be reused many times.
  if (sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt_, nullptr) != SQLITE_OK) {
    throw StoreError(sqlite3_errmsg(db.handle()), sqlite3_extended_errcode(db.handle()));
  }
}

RowInserter::~RowInserter() {
  sqlite3_finalize(stmt_);
}

void RowInserter::check(int rc) const {
  if (rc != SQLITE_OK) throw StoreError(sqlite3_errmsg(db_.handle()), rc);
}

RowInserter& RowInserter::integer(int index, std::int64_t v) {
  check(sqlite3_bind_int64(stmt_, index, v));
  return *this;
}

RowInserter& RowInserter::text(int index, std::string_view v) {
  // Returning without binding leaves the parameter NULL, as every parameter is after construction
  // and after each insert().
  return v.empty() ? *this : textAsIs(index, v);
}

RowInserter& RowInserter::textAsIs(int index, std::string_view v) {
  check(sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
  return *this;
}

RowInserter& RowInserter::money(int index, Money v) {
  const Value stored = moneyValue(v);
  if (const auto* i = std::get_if<std::int64_t>(&stored)) return integer(index, *i);
  if (const auto* d = std::get_if<double>(&stored)) {
    check(sqlite3_bind_double(stmt_, index, *d));
    return *this;
  }
  // A blank amount falls through unbound, so the parameter stays NULL.
  return *this;
}

void RowInserter::insert() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return;
  }
  // The message is copied before reset, because reset can replace the connection's error text.
  std::string msg = sqlite3_errmsg(db_.handle());
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // Extended codes keep the primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE (2067) masks to
  // SQLITE_CONSTRAINT (19).
  if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(msg, rc);
  throw StoreError(msg, rc);
}

}  // namespace y5::store
