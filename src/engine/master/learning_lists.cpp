/*
 * Keeps the recently used account lists of the work folder and shows them for picking. ListRef
 * supplies the table, the code column and the code1 filter that confines WKTBL1 to one debit
 * account. In every statement ?1 is the debit code and ?2 the account code, so the same fragments
 * compose freely. learn moves or adds a code to rank 1 and renumbers the list inside one
 * transaction. LearningList loads a list with chart names, tracks the current row and typed
 * digits, and hands back a PickedRow either from the list or from the account picker.
 */
#include "master/learning_lists.h"

#include <algorithm>

#include "master/picker_messages.h"
#include "session/access.h"

namespace y5::master {

namespace {

// The rows of one list (all of WKTBL0, or one debit code's rows of WKTBL1) in rank order.
struct ListRef {
  bool counter = false;
  std::string debitCode;

  std::string table() const { return counter ? R"("work"."WKTBL1")" : R"("work"."WKTBL0")"; }
  std::string codeField() const { return counter ? R"("code2")" : R"("code1")"; }
  // where starts a clause, while andWhere extends one that already tests ?2. Both are empty for
  // WKTBL0, whose statements never mention ?1.
  std::string where() const { return counter ? R"( WHERE "code1" = ?1)" : ""; }
  std::string andWhere() const { return counter ? R"( AND "code1" = ?1)" : ""; }
  // Only the counter list binds ?1, because WKTBL0 statements have no such parameter.
  void bind(store::Statement& st) const {
    if (counter) st.bind(1, debitCode);
  }
};

std::vector<std::int64_t> rowidsInRankOrder(store::Database& db, const ListRef& list) {
  // Rowids let renumber update each row separately while ranks are in flux.
  auto st = db.prepare("SELECT rowid FROM " + list.table() + list.where() + R"( ORDER BY "renNo")");
  list.bind(st);
  std::vector<std::int64_t> ids;
  while (st.step()) ids.push_back(st.getInt(0));
  return ids;
}

// Gives the rows ranks 1, 2, ... in the given order. Ranks are keys, so they pass through
// negative numbers first.
void renumber(store::Database& db, const ListRef& list, const std::vector<std::int64_t>& ids) {
  auto set = db.prepare("UPDATE " + list.table() + R"( SET "renNo" = ?1 WHERE rowid = ?2)");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Three rows first get -1, -2 and -3, then the flip makes them 1, 2 and 3. Writing positive
    // ranks directly could hit a rank another row still holds.
    set.bind(1, -static_cast<std::int64_t>(i + 1)).bind(2, ids[i]).run();
    // Reset lets the same statement be rebound for the next row.
    set.reset();
  }
  auto flip =
      db.prepare("UPDATE " + list.table() + R"( SET "renNo" = -"renNo" WHERE "renNo" < 0)" + list.andWhere());
  list.bind(flip);
  flip.run();
}

void learn(session::Session& s, const ListRef& list, std::string_view code) {
  store::Database& db = s.db();
  store::Transaction tx(db);
  auto find = db.prepare("SELECT rowid FROM " + list.table() + " WHERE " + list.codeField() + " = ?2" +
                         list.andWhere());
  list.bind(find);
  find.bind(2, code);
  std::optional<std::int64_t> used;
  if (find.step()) used = find.getInt(0);

  std::vector<std::int64_t> ids = rowidsInRankOrder(db, list);
  if (!used) {
    // A full list first drops its last row.
    if (static_cast<int>(ids.size()) >= kLearningListLimit) {
      // The last rowid in rank order is the highest rank, which is the least recently used row.
      db.prepare("DELETE FROM " + list.table() + " WHERE rowid = ?1").bind(1, ids.back()).run();
      ids.pop_back();
    }
    // The new row gets rank 0 for now; renumber then gives it rank 1.
    auto add =
        list.counter
            ? db.prepare(R"(INSERT INTO "work"."WKTBL1" ("code1", "renNo", "code2") VALUES (?1, 0, ?2))")
            : db.prepare(R"(INSERT INTO "work"."WKTBL0" ("renNo", "code1") VALUES (0, ?2))");
    list.bind(add);
    add.bind(2, code);
    add.run();
    // This yields the rowid of the row just inserted, so it can lead the new order.
    auto last = db.prepare("SELECT last_insert_rowid()");
    last.step();
    used = last.getInt(0);
  } else {
    // The used row leaves its place, so the others keep their order. With A, B, C and C used, the
    // list becomes C, A, B.
    ids.erase(std::remove(ids.begin(), ids.end(), *used), ids.end());
  }
  ids.insert(ids.begin(), *used);
  renumber(db, list, ids);
  tx.commit();
}

GridColumn column(std::string key, std::string caption, int width) {
  GridColumn c;
  c.key = std::move(key);
  c.caption = std::move(caption);
  c.width = width;
  c.readOnly = true;
  return c;
}

}  // namespace

void LearnDebitAccount(session::Session& s, std::string_view code) {
  learn(s, ListRef{false, {}}, code);
}

void LearnCounterAccount(session::Session& s, std::string_view debitCode, std::string_view creditCode) {
  learn(s, ListRef{true, std::string(debitCode)}, creditCode);
}

// ---- TWKTBL0 / TWKTBL1 ----------------------------------------------------------------------

LearningList::LearningList(session::Session& s, Ask& ask) : s_(s), ask_(ask), counter_(false) {
  load();
}

LearningList::LearningList(session::Session& s, Ask& ask, std::string debitCode)
    : s_(s), ask_(ask), counter_(true), debitCode_(std::move(debitCode)) {
  load();
}

std::string LearningList::caption() const {
  return counter_ ? kCreditLearningCaption : kDebitLearningCaption;
}

void LearningList::load() {
  columns_ = {column("code", "コード", 7), column("科目名", "科目名", 34)};
  const ListRef list{counter_, debitCode_};
  auto st = s_.db().prepare("SELECT l." + list.codeField() + R"(, k."科目名" FROM )" + list.table() +
                            " l LEFT JOIN \"work\".\"kamoku\" k ON k.\"code\" = l." + list.codeField() +
                            (counter_ ? R"( WHERE l."code1" = ?1)" : "") + R"( ORDER BY l."renNo")");
  list.bind(st);
  rows_.clear();
  while (st.step()) rows_.push_back({st.getText(0), st.getText(1)});
  // After a reload the current row stays within the new row count; an empty list gives 0.
  current_ = std::clamp(current_, 0, std::max(0, rowCount() - 1));
  reset();
}

std::string LearningList::text(int row, int column) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  return column == 0 ? r.code : r.name;
}

void LearningList::setCurrentRow(int row) {
  current_ = std::clamp(row, 0, std::max(0, rowCount() - 1));
}

bool LearningList::typeDigit(char c) {
  // A non-digit is refused and leaves the typed digits alone, so the caller can handle that key
  // some other way.
  if (c < '0' || c > '9') return false;
  digits_ += c;
  return true;
}

void LearningList::eraseDigit() {
  if (!digits_.empty()) digits_.pop_back();
}

LearningList::EnterAction LearningList::enter() {
  EnterAction a;
  // Typed digits take priority over the current row. They are cleared and passed on as the
  // picker's start code.
  if (!digits_.empty()) {
    a.pickerStart = digits_;
    digits_.clear();
    return a;
  }
  // With no digits and no rows, Enter asks for nothing: no result and no picker.
  if (rows_.empty()) return a;
  const Row& r = rows_.at(static_cast<std::size_t>(current_));
  PickedRow picked;
  picked.code = r.code;
  picked.name = r.name;
  result_ = picked;
  a.chosen = true;
  return a;
}

std::string LearningList::pickerStartForList() const {
  return rows_.empty() ? std::string() : rows_.at(static_cast<std::size_t>(current_)).code;
}

void LearningList::pickerClosed(const std::optional<PickedRow>& picked) {
  // A picker closed without a choice keeps any earlier result.
  if (picked) result_ = picked;
}

bool LearningList::deleteCurrent() {
  // If the session check refuses, nothing is deleted.
  if (rows_.empty() || !session::RequireFullSession(s_, ask_)) return false;
  const ListRef list{counter_, debitCode_};
  store::Database& db = s_.db();
  store::Transaction tx(db);
  auto del =
      db.prepare("DELETE FROM " + list.table() + " WHERE " + list.codeField() + " = ?2" + list.andWhere());
  list.bind(del);
  del.bind(2, rows_.at(static_cast<std::size_t>(current_)).code);
  del.run();
  // The ranks close up, so 1, 2, 4 become 1, 2, 3.
  renumber(db, list, rowidsInRankOrder(db, list));
  tx.commit();
  // Reloading makes the rows and the clamped current row match the table again.
  load();
  return true;
}

}  // namespace y5::master
