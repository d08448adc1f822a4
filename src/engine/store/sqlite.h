#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/flags.h"
#include "core/money.h"

struct sqlite3;
struct sqlite3_stmt;

namespace y5::store {

// Failure of the table store: a file that is not a database, a constraint, a lock held too long.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A statement that would change a folder the connection keeps read-only (see guardWrites).
class WriteRefused : public StoreError {
 public:
  using StoreError::StoreError;
};

// A stored value as SQLite holds it: NULL, integer, real or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }
// The value's text form: "" for NULL, decimal text for numbers (reals with up to 15 significant
// digits, as the original float-to-text conversion gave).
std::string valueText(const Value& v);
Value moneyValue(Money m);                    // blank -> NULL; whole yen -> integer
Value dateValue(const std::optional<Date>& d);  // NULL or "YYYY-MM-DD"
Value flagValue(const Flag& f);
Value textValue(std::string_view s);  // "" -> NULL: an empty text is stored as NULL

// Quotes an identifier for SQL ("code" -> "\"code\""); table and field names are Japanese or hold
// full-width digits, so every identifier is always quoted.
std::string quoteId(std::string_view name);

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& o) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;

  // Parameters are 1-based, as in SQL.
  Statement& bind(int index, const Value& v);
  Statement& bind(int index, std::int64_t v);
  Statement& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
  Statement& bind(int index, double v);
  Statement& bind(int index, std::string_view v);  // bound as given (an empty text stays empty)
  Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
  Statement& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
  Statement& bind(int index, Money v) { return bind(index, moneyValue(v)); }
  Statement& bind(int index, const std::optional<Date>& v) { return bind(index, dateValue(v)); }
  Statement& bind(int index, const Date& v) { return bind(index, dateValue(v)); }
  Statement& bindNull(int index);

  // Advances to the next row; false when done.
  bool step();
  // Runs a statement that returns no rows (or ignores them) to completion.
  void run();
  void reset();

  int columnCount() const;
  std::string columnName(int i) const;
  std::string columnDeclType(int i) const;  // "" for computed columns
  bool isNull(int i) const;
  Value value(int i) const;
  std::int64_t getInt(int i) const;  // NULL -> 0
  std::optional<std::int64_t> getOptInt(int i) const;
  double getDouble(int i) const;
  std::string getText(int i) const;  // NULL -> ""
  Money getMoney(int i) const;       // NULL -> blank
  std::optional<Date> getDate(int i) const;
  Flag getFlag(int i) const { return getOptInt(i); }

 private:
  void check(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection. Busy timeout 1500 ms; journal mode DELETE with synchronous FULL, so data
// folders on network shares stay safe.
class Database {
 public:
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);
  Statement prepare(std::string_view sql);
  // Runs a query and returns the first column of its first row (NULL when there is none).
  Value scalar(std::string_view sql);
  std::int64_t changes() const;
  sqlite3* handle() { return db_; }

  // Attaches a database file under a schema name, creating the file; checks it is a database.
  // While the schema's writes are refused (below) a missing file is refused, not created.
  void attach(const std::filesystem::path& file, std::string_view schema);
  void detach(std::string_view schema);
  bool isAttached(std::string_view schema);

  // From now on, whenever `active` answers true, every statement that would change the named
  // schemas (insert, update, delete, create, alter, drop) is refused before it runs: preparing or
  // running it throws WriteRefused with `refusal` as its text. Reading them, and writing other
  // schemas, goes on as before. The check is made by SQLite itself as each statement is compiled,
  // so no write path can pass by it.
  void guardWrites(std::vector<std::string> schemas, std::function<bool()> active, std::string refusal);
  // Whether writes to the schema are refused at this moment.
  bool writesRefused(std::string_view schema) const;

 private:
  struct WriteGuard;
  sqlite3* db_ = nullptr;
  std::unique_ptr<WriteGuard> guard_;
};

// Groups writes: everything between construction and commit() happens, or nothing does. Nests
// (savepoints), so a routine that writes in one transaction can run inside a caller's.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  std::string name_;
  bool done_ = false;
};

}  // namespace y5::store
