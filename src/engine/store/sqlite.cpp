/*
 * Wraps the SQLite C library. Free functions convert money, dates, flags and text to and from the
 * Value variant. Statement owns one prepared statement, Database owns one connection and adds
 * attaching, backup and a write guard, and Transaction maps nesting onto BEGIN IMMEDIATE or
 * savepoints. Failures become StoreError, with ConstraintError for constraint codes, WriteRefused
 * for authorizer denials and FileError for files that cannot be used. The write guard is an SQLite
 * authorizer that asks a caller predicate each time a statement is compiled, so a refusal surfaces
 * from prepare or exec.
 */
#include "store/sqlite.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>

#include "store/sql_function.h"

namespace y5::store {

std::string valueText(const Value& v) {
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    // Integral reals below 1e15 print without a point, so 1234.0 gives "1234"; the rest use up to
    // 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e15) {
      return std::to_string(static_cast<std::int64_t>(*d));
    }
    return fmt::format("{:.15g}", *d);
  }
  if (auto s = std::get_if<std::string>(&v)) return *s;
  // NULL reads as the empty string.
  return {};
}

Value moneyValue(Money m) {
  if (m.isBlank()) return {};
  // An amount whose units divide evenly by Money::kScale is whole yen and is stored as an integer;
  // any other amount is stored as a real.
  if (m.units() % Money::kScale == 0) return m.wholeYen();
  return m.toDouble();
}

Value dateValue(const std::optional<Date>& d) {
  if (!d) return {};
  return d->iso();
}

Value flagValue(const Flag& f) {
  if (!f) return {};
  return *f;
}

Value textValue(std::string_view s) {
  if (s.empty()) return {};
  return std::string(s);
}

std::string quoteId(std::string_view name) {
  // Doubling each embedded double quote is SQL's escape: a"b becomes "a""b".
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// ---- Statement -------------------------------------------------------------------------------

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // Only the first statement in sql is compiled; the rest of the text is ignored.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  // SQLITE_AUTH means the authorizer denied an action; the SQL text is appended to the message so
  // the failing statement can be seen.
  if (rc == SQLITE_AUTH) throw WriteRefused(fmt::format("{} [{}]", sqlite3_errmsg(db), sql));
  if (rc != SQLITE_OK) {
    throw StoreError(fmt::format("{} [{}]", sqlite3_errmsg(db), sql), rc);
  }
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) {
  // The moved-from object's destructor then finalizes a null pointer, which SQLite treats as a
  // no-op.
  o.stmt_ = nullptr;
}

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) throw StoreError(sqlite3_errmsg(db_), rc);
}

Statement& Statement::bind(int index, const Value& v) {
  if (auto i = std::get_if<std::int64_t>(&v)) return bind(index, *i);
  if (auto d = std::get_if<double>(&v)) return bind(index, *d);
  if (auto s = std::get_if<std::string>(&v)) return bind(index, std::string_view(*s));
  return bindNull(index);
}

Statement& Statement::bind(int index, std::int64_t v) {
  check(sqlite3_bind_int64(stmt_, index, v));
  return *this;
}

Statement& Statement::bind(int index, double v) {
  check(sqlite3_bind_double(stmt_, index, v));
  return *this;
}

Statement& Statement::bind(int index, std::string_view v) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away right after
  // binding.
  check(sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is taken before reset; resetting after a failure leaves the statement usable again
  // once the caller catches the error.
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  if ((rc & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(msg, rc);
  throw StoreError(msg, rc);
}

void Statement::run() {
  while (step()) {
  }
  // Rows are discarded and the statement is reset for another run, but its bindings stay.
  sqlite3_reset(stmt_);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // Unlike run(), this also sets every parameter back to NULL.
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
  return sqlite3_column_count(stmt_);
}
std::string Statement::columnName(int i) const {
  return sqlite3_column_name(stmt_, i);
}
std::string Statement::columnDeclType(int i) const {
  const char* t = sqlite3_column_decltype(stmt_, i);
  return t ? t : "";
}
bool Statement::isNull(int i) const {
  return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

Value Statement::value(int i) const {
  // The choice follows the type stored in this row, so a text '12' in a number column stays text;
  // a BLOB also falls to the default case and is read as text.
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, i);
    case SQLITE_NULL:
      return {};
    default:
      return getText(i);
  }
}

std::int64_t Statement::getInt(int i) const {
  return sqlite3_column_int64(stmt_, i);
}

std::optional<std::int64_t> Statement::getOptInt(int i) const {
  if (isNull(i)) return std::nullopt;
  return sqlite3_column_int64(stmt_, i);
}

double Statement::getDouble(int i) const {
  return sqlite3_column_double(stmt_, i);
}

std::string Statement::getText(int i) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  if (!p) return {};
  // The byte count is read after the text, as SQLite requires when it converts a value, and the
  // copy uses that count so embedded NUL bytes are kept.
  return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

void Statement::readText(int i, std::string& out) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  if (!p) {
    out.clear();
    return;
  }
  out.assign(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

Money Statement::getMoney(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
      return Money();
    case SQLITE_INTEGER:
      // An integer is whole yen and a real goes through fromDouble; a text that Money::parse
      // rejects reads as blank.
      return Money::yen(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
      return Money::fromDouble(sqlite3_column_double(stmt_, i));
    default: {
      auto m = Money::parse(getText(i));
      return m ? *m : Money();
    }
  }
}

namespace {
// The rule for an amount a user entered, whichever form SQLite holds it in.
std::optional<Money> enteredYen(std::int64_t v) {
  // The bounds are checked on the integer itself, before any Money is built.
  if (v > kMaxEnteredYen || v < -kMaxEnteredYen) return std::nullopt;
  return Money::yen(v);
}
std::optional<Money> enteredReal(double v) {
  // Written as !(x <= max) so that NaN, which fails every comparison, also counts as out of range.
  if (!(std::fabs(v) <= static_cast<double>(kMaxEnteredYen))) return std::nullopt;
  return Money::fromDouble(v);
}
std::optional<Money> enteredText(const std::string& t) {
  bool tooLarge = false;
  auto m = ParseEnteredAmount(t, tooLarge);
  // Only overflow is out of range; a text that fails to parse for any other reason reads as blank.
  if (tooLarge) return std::nullopt;
  return m ? *m : Money();
}
}  // namespace

std::optional<Money> Statement::getEnteredMoney(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return enteredYen(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
      return enteredReal(sqlite3_column_double(stmt_, i));
    case SQLITE_NULL:
      // NULL is a blank amount, not an error; nullopt is kept for out-of-range values only.
      return Money();
    default:
      return enteredText(getText(i));
  }
}

std::optional<Money> EnteredMoney(const Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return enteredYen(*n);
  if (const auto* d = std::get_if<double>(&v)) return enteredReal(*d);
  if (const auto* t = std::get_if<std::string>(&v)) return enteredText(*t);
  return Money();
}

StoreError AmountOutOfRange(std::string_view table, std::string_view row) {
  return StoreError(fmt::format(
      "{}の{}の金額が999,999,999,999円を超えています。データが壊れていないか確認してください。", table, row));
}

StoreError VoucherAmountOutOfRange(std::int64_t number, std::int64_t line) {
  return AmountOutOfRange("denpyou1", fmt::format("伝票番号{}-{}", number, line));
}

std::optional<Date> Statement::getDate(int i) const {
  if (isNull(i)) return std::nullopt;
  // A date is read as text whatever type the column holds, so an integer is parsed from its
  // decimal form.
  return Date::parse(getText(i));
}

// ---- Database --------------------------------------------------------------------------------

namespace {
void configure(Database& db, std::string_view schema) {
  db.exec(fmt::format("PRAGMA {}.journal_mode=DELETE; PRAGMA {}.synchronous=FULL;", schema, schema));
}
}  // namespace

// Owned by the Database and passed to SQLite as the authorizer's user data.
struct Database::WriteGuard {
  std::vector<std::string> schemas;
  std::function<bool()> active;
  std::string refusal;

  bool refuses(const char* schema) const {
    // A null schema name is never refused. A listed schema, compared without regard to case as
    // SQLite compares names, is refused only while active() answers true at compile time.
    if (!schema) return false;
    for (const std::string& s : schemas) {
      if (sqlite3_stricmp(s.c_str(), schema) == 0) return active();
    }
    return false;
  }

  // SQLite's authorizer: asked for every action while a statement is compiled.
  static int authorize(void* data, int action, const char* arg1, const char*, const char* schema,
                       const char*) {
    const auto* guard = static_cast<const WriteGuard*>(data);
    switch (action) {
      case SQLITE_UPDATE:
        // SQLite itself asks to update the schema table when a statement first uses one of its
        // built-in table functions (pragma_database_list); real schema changes come as the CREATE,
        // DROP and ALTER actions below.
        if (arg1 &&
            (sqlite3_stricmp(arg1, "sqlite_master") == 0 || sqlite3_stricmp(arg1, "sqlite_schema") == 0))
          return SQLITE_OK;
        return guard->refuses(schema) ? SQLITE_DENY : SQLITE_OK;
      case SQLITE_INSERT:
      case SQLITE_DELETE:
      case SQLITE_CREATE_TABLE:
      case SQLITE_CREATE_INDEX:
      case SQLITE_CREATE_TRIGGER:
      case SQLITE_CREATE_VIEW:
      case SQLITE_CREATE_VTABLE:
      case SQLITE_DROP_TABLE:
      case SQLITE_DROP_INDEX:
      case SQLITE_DROP_TRIGGER:
      case SQLITE_DROP_VIEW:
      case SQLITE_DROP_VTABLE:
      case SQLITE_REINDEX:
      case SQLITE_ANALYZE:
        return guard->refuses(schema) ? SQLITE_DENY : SQLITE_OK;
      case SQLITE_ALTER_TABLE:  // names its schema first
        return guard->refuses(arg1) ? SQLITE_DENY : SQLITE_OK;
      // Every other action, reads included, is allowed.
      default:
        return SQLITE_OK;
    }
  }
};

Database::Database(const std::filesystem::path& file, Access access) {
  // A connection belongs to the one thread that opened it (the program runs its work on the GUI
  // thread and starts no others), so it is opened without its own mutex: the library is built
  // serialized, and taking that mutex on every bind and column read costs a tenth of a long scan.
  const int flags =
      (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // On failure SQLite usually still returns a handle that holds the message and must be closed;
    // a null handle means it could not allocate one.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw FileError(ClassifyFileFault(file, rc), file, msg, rc);
  }
  sqlite3_busy_timeout(db_, 1500);
  // Extended codes give ClassifyFileFault and the constraint checks codes such as
  // SQLITE_CONSTRAINT_UNIQUE; the low byte still holds the primary code.
  sqlite3_extended_result_codes(db_, 1);
  try {
    // Reading the schema fails at once on a damaged or foreign file, and on one another program
    // holds locked.
    scalar("SELECT count(*) FROM main.sqlite_master");
    if (access == Access::ReadWrite) configure(*this, "main");
  } catch (const StoreError& e) {
    const std::string msg = sqlite3_errmsg(db_);  // SQLite's own words, without our statement
    sqlite3_close(db_);
    db_ = nullptr;
    throw FileError(ClassifyFileFault(file, e.code()), file, msg, e.code());
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
  char* err = nullptr;
  std::string text(sql);
  // sqlite3_exec runs each statement of the text in turn and stops at the first failure;
  // statements before it stay done.
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    // A guard denial carries the guard's refusal text instead of SQLite's message.
    if (rc == SQLITE_AUTH && guard_) throw WriteRefused(guard_->refusal);
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
      throw ConstraintError(fmt::format("{} [{}]", msg, sql.substr(0, 200)), rc);
    throw StoreError(fmt::format("{} [{}]", msg, sql.substr(0, 200)), rc);
  }
}

Statement Database::prepare(std::string_view sql) {
  try {
    return Statement(db_, sql);
  } catch (const WriteRefused&) {
    // Statement cannot see the guard, so the refusal text is put in here; without a guard SQLite's
    // text is kept.
    if (guard_) throw WriteRefused(guard_->refusal);
    throw;
  }
}

void Database::guardWrites(std::vector<std::string> schemas, std::function<bool()> active,
                           std::string refusal) {
  guard_ =
      std::make_unique<WriteGuard>(WriteGuard{std::move(schemas), std::move(active), std::move(refusal)});
  // SQLite keeps the raw pointer; guard_ owns the object, and a later call replaces both the
  // object and the registration.
  sqlite3_set_authorizer(db_, &WriteGuard::authorize, guard_.get());
}

bool Database::writesRefused(std::string_view schema) const {
  // The copy gives refuses() a NUL-terminated name.
  return guard_ && guard_->refuses(std::string(schema).c_str());
}

Value Database::scalar(std::string_view sql) {
  Statement st = prepare(sql);
  if (!st.step()) return {};
  return st.value(0);
}

std::int64_t Database::changes() const {
  return sqlite3_changes64(db_);
}

void DefineFunction(Database& db, const char* name, int args, SqlFunction call) {
  sqlite3* handle = db.handle();
  const int rc = sqlite3_create_function_v2(handle, name, args, SQLITE_UTF8, nullptr, call, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) throw StoreError(sqlite3_errmsg(handle), rc);
}

void Database::backupInto(Database& target) {
  // Destination comes first: target's main is overwritten with this connection's main.
  sqlite3_backup* b = sqlite3_backup_init(target.db_, "main", db_, "main");
  if (!b) throw StoreError(sqlite3_errmsg(target.db_), sqlite3_extended_errcode(target.db_));
  // One step of all pages: the source stays read-locked for the whole copy, so no other writer's
  // change can slip in half-way and force the copy to start again.
  const int step = sqlite3_backup_step(b, -1);
  // Finish is called even after a failed step, to release the backup object and its locks; the
  // step's code is checked first because it is the cause.
  const int rc = sqlite3_backup_finish(b);
  if (step != SQLITE_DONE) throw StoreError(sqlite3_errstr(step), step);
  if (rc != SQLITE_OK) throw StoreError(sqlite3_errmsg(target.db_), rc);
}

void Database::attach(const std::filesystem::path& file, std::string_view schema) {
  // Attaching a name that is already in use replaces the old file instead of failing.
  if (isAttached(schema)) detach(schema);
  // Attaching creates a missing file: a folder whose writes are refused gets none.
  if (writesRefused(schema) && !std::filesystem::is_regular_file(file)) throw WriteRefused(guard_->refusal);
  // The path is bound as a parameter, so it needs no quoting; only the schema name is quoted into
  // the text.
  Statement st = prepare(fmt::format("ATTACH DATABASE ?1 AS {}", quoteId(schema)));
  st.bind(1, file.string());
  try {
    st.run();
  } catch (const StoreError& e) {
    throw FileError(ClassifyFileFault(file, e.code()), file, sqlite3_errmsg(db_), e.code());
  }
  try {
    // Reading sqlite_master proves the file is a database; on any failure the schema is detached
    // again, so no half-usable attachment is left.
    scalar(fmt::format("SELECT count(*) FROM {}.sqlite_master", quoteId(schema)));
    configure(*this, quoteId(schema));
  } catch (const StoreError& e) {
    const std::string msg = sqlite3_errmsg(db_);
    detach(schema);
    throw FileError(ClassifyFileFault(file, e.code()), file, msg, e.code());
  }
}

void Database::detach(std::string_view schema) {
  exec(fmt::format("DETACH DATABASE {}", quoteId(schema)));
}

bool Database::isAttached(std::string_view schema) {
  // Names are compared exactly as bound, so a different letter case reads as not attached.
  Statement st = prepare("SELECT 1 FROM pragma_database_list WHERE name = ?1");
  st.bind(1, schema);
  return st.step();
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Database& db, Start start) : db_(db) {
  // BEGIN IMMEDIATE is used only when no transaction is open; inside one, an Immediate request
  // falls through to a savepoint as Deferred does.
  if (start == Start::Immediate && sqlite3_get_autocommit(db_.handle())) {
    db_.exec("BEGIN IMMEDIATE");
    began_ = true;
    return;
  }
  // The counter gives each savepoint its own name (y5_tx1, y5_tx2 and so on), so a nested rollback
  // reaches only its own savepoint.
  static std::atomic<int> counter{0};
  name_ = "y5_tx" + std::to_string(++counter);
  // Read before the SAVEPOINT, because a savepoint opened outside any transaction starts one and
  // turns autocommit off.
  outermost_ = sqlite3_get_autocommit(db_.handle()) != 0;
  db_.exec("SAVEPOINT " + name_);
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    // The outermost one rolls back for real: rolling back to the savepoint and releasing it would
    // commit an empty transaction, which still rewrites the files' change counters, so a refused
    // change would not leave the data folder as it was to the byte.
    db_.exec(began_ || outermost_ ? std::string("ROLLBACK") : "ROLLBACK TO " + name_ + "; RELEASE " + name_);
  } catch (...) {
    // A failed rollback leaves SQLite's own recovery to the journal; nothing more to do here.
  }
}

void Transaction::commit() {
  // RELEASE of an outermost savepoint commits the transaction it opened, while a nested one merges
  // its changes into the caller's. done_ is set only after exec succeeds, so a failed commit still
  // rolls back in the destructor.
  db_.exec(began_ ? std::string("COMMIT") : "RELEASE " + name_);
  done_ = true;
}

}  // namespace y5::store
