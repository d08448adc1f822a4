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
// `code` is SQLite's (extended) result code when SQLite reported the failure, else 0.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// What is wrong with a database file that could not be used.
enum class FileFault {
  Missing,     // no such file
  Busy,        // another program holds it (still locked when the busy timeout ran out)
  Damaged,     // a database file whose pages are broken (cut short, header overwritten ...)
  Foreign,     // a file of another kind, or a folder, where the database should be
  Unreadable,  // the system refuses to open it (permissions, a broken medium ...)
};

// A database file that cannot be used, with the cause named in the user's language and the file's
// path; the library's own text (English) stays on a detail line below.
class FileError : public StoreError {
 public:
  FileError(FileFault fault, std::filesystem::path file, std::string detail, int code = 0);
  FileFault fault() const { return fault_; }
  const std::filesystem::path& file() const { return file_; }
  // The message without the detail line.
  const std::string& message() const { return message_; }
  const std::string& detail() const { return detail_; }

 private:
  FileFault fault_;
  std::filesystem::path file_;
  std::string message_;
  std::string detail_;
};

// The cause of a failure SQLite reported with `code` on `file`, read from the file itself where
// the code alone does not tell (SQLite calls a damaged header and a text file alike "not a
// database").
FileFault ClassifyFileFault(const std::filesystem::path& file, int code);
// True for a result code saying that a file is in use by another program, damaged or no database.
bool IsBusyOrDamage(int code);
// The user's message for a fault of `file` (no detail line).
std::string FileFaultMessage(FileFault fault, const std::filesystem::path& file);

// A stored amount a user entered (a voucher line, a budget, an opening balance) that lies beyond
// what can be entered: a damaged or foreign file. The message names the table and the row.
StoreError AmountOutOfRange(std::string_view table, std::string_view row);
// The same for a voucher line, named by its number and line number.
StoreError VoucherAmountOutOfRange(std::int64_t number, std::int64_t line);

// A row the table refuses by one of its rules: a duplicate key, a NOT NULL or CHECK rule, a trigger's
// refusal. Unlike other store failures it leaves the transaction usable.
class ConstraintError : public StoreError {
 public:
  using StoreError::StoreError;
};

// A statement that would change a folder the connection keeps read-only (see guardWrites).
class WriteRefused : public StoreError {
 public:
  using StoreError::StoreError;
};

// A stored value as SQLite holds it: NULL, integer, real or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& v) {
  return std::holds_alternative<std::monostate>(v);
}
// The value's text form: "" for NULL, decimal text for numbers (reals with up to 15 significant
// digits, as the original float-to-text conversion gave).
std::string valueText(const Value& v);
Value moneyValue(Money m);                      // blank -> NULL; whole yen -> integer
Value dateValue(const std::optional<Date>& d);  // NULL or "YYYY-MM-DD"
Value flagValue(const Flag& f);
Value textValue(std::string_view s);  // "" -> NULL: an empty text is stored as NULL
// A stored amount a user entered, as Statement::getEnteredMoney reads it from a column.
std::optional<Money> EnteredMoney(const Value& v);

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
  // The same into `out`, reusing its storage: a scan reading a text per row allocates nothing.
  void readText(int i, std::string& out) const;
  Money getMoney(int i) const;  // NULL -> blank; MoneyOverflow beyond the count
  // An amount a user entered: nullopt when it lies beyond ±kMaxEnteredYen (the caller names the
  // table and row with AmountOutOfRange).
  std::optional<Money> getEnteredMoney(int i) const;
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
  enum class Access { ReadWrite, ReadOnly };
  // Opens (creating when missing, unless read-only) a database file. Throws FileError when the file
  // is in use, damaged or not a database.
  explicit Database(const std::filesystem::path& file, Access access = Access::ReadWrite);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);
  Statement prepare(std::string_view sql);
  // Runs a query and returns the first column of its first row (NULL when there is none).
  Value scalar(std::string_view sql);
  std::int64_t changes() const;
  sqlite3* handle() { return db_; }

  // Copies this connection's main database, page by page, over the main database of `target` in
  // one step, as a consistent snapshot: inside a read transaction of this connection the copy is
  // of what that transaction sees. Throws StoreError when the copy fails.
  void backupInto(Database& target);

  // Attaches a database file under a schema name, creating the file; checks it is a database
  // (FileError when it is in use, damaged or not a database). While the schema's writes are
  // refused (below) a missing file is refused, not created.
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
  // Deferred: the write lock is taken by the first write. Immediate: an outermost transaction takes
  // it at once (waiting out the busy timeout), so what it reads before writing cannot change under
  // it; nested in a caller's transaction it is a savepoint of that one.
  enum class Start { Deferred, Immediate };
  explicit Transaction(Database& db, Start start = Start::Deferred);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  std::string name_;
  bool outermost_ = false;  // a savepoint that opened the connection's transaction
  bool began_ = false;      // opened with BEGIN IMMEDIATE rather than a savepoint
  bool done_ = false;
};

}  // namespace y5::store
