#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "session/session.h"
#include "store/sqlite.h"

// The correction and deletion history of the voucher lines. Triggers on the data folder's
// `denpyou1` write one row of `rireki` for every line a write adds, changes or removes, in the
// writer's own transaction; they read the act, the login kind and the change id from the one-row
// context table `rireki_ctx`, which a `Change` fills at the start of each writing transaction and
// empties before its commit. A write with an empty context (another program on the file) is
// logged as "外部". The program seals the rows in order afterwards: each sealed row carries a
// SHA-256 over its content and the previous row's hash, so that a changed or removed row breaks the
// chain. Nothing in the program edits or deletes a history row.
namespace y5::history {

// What a change did to the lines. `text(act)` is the word stored in the history.
enum class Act {
  Entry,          // 登録: a new voucher, or lines added to one
  Correction,     // 訂正: a voucher saved again (also the search tab's "変更確定", the cash book's rows)
  Deletion,       // 削除
  Renumbering,    // 番号付替 (the renumbering, the year-end purge)
  Recode,         // 科目付替
  DivisionMove,   // 部門変更
  BulkSet,        // 一括設定 (the tax categories of a period)
  BulkChange,     // 一括変更 (one tax category replaced by another)
  SubCodeRemoval, // 補助コードの削除
  Import,         // 取込 (the CSV imports, the division data import, the conversion)
  Load,           // 読込 (lines read from another data folder)
  CheckClearing,  // 仕訳点検 (the check tab clears the categories of untaxed accounts)
  External,       // 外部: written with no context (never set by the program)
};
const char* text(Act act);

// The login of the session that made a change, as the history names it: "利用者" (the user or
// default password), "マスターコード" (the master code), "一括処理" (a y5cli run).
std::string LoginKind(const session::Session& s);

// One writing transaction as the history sees it. Opens a transaction holding the data folder's write lock
// from the start (a savepoint when the caller already holds one), takes a new change id, fills the context
// with the act and the login kind; the folder's change counter is raised once, at the commit of an outermost
// change that wrote anything (the per-row counter triggers stay quiet while a context is set). `commit()`
// empties the context (an outer Change's act is put back when nested) and commits; a change that opened the
// connection's transaction seals the new rows just before its commit, in that transaction (one commit per
// save: the rows are never left unsealed). Destroyed without `commit()`: everything rolls back, history rows
// included.
class Change {
 public:
  Change(session::Session& s, Act act);
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

  std::int64_t id() const { return id_; }
  // The act for the writes that follow in this change (a move of divisions followed by the
  // renumbering it requires): later rows carry the new act under the same change id.
  void setAct(Act act);
  void commit();

 private:
  session::Session& s_;
  std::optional<store::Transaction> tx_;
  std::int64_t id_ = 0;
  bool outermost_ = false;
  std::optional<std::string> previousAct_;  // the outer change's, when nested
  std::int64_t previousId_ = 0;
  std::string previousLogin_;
  std::int64_t writesAtStart_ = 0;  // the connection's count of written rows once the context was set
  bool ownsTransaction_ = false;    // opened the connection's transaction (not a savepoint of a caller's)
  bool committed_ = false;
};

// The fields a history row keeps of a line, in the order `before`/`after` hold them: the 17 fields
// of the voucher line, then "入力日".
const std::vector<std::string>& LineFields();
// A line as a history row keeps it (`Mae` or `Ato`: a JSON array of LineFields()), back as values.
// Throws StoreError when the text is no such array.
std::vector<store::Value> LineValues(const std::string& json);

struct Row {
  std::int64_t seq = 0;     // RID: the order of the chain
  std::int64_t change = 0;  // HenkouID; 0 for a write made with no context
  std::string when;         // local "YYYY-MM-DD HH:MM:SS"
  std::string act;          // text(Act)
  std::string login;        // LoginKind, empty for "外部"
  int division = 0;         // FlgT
  int number = 0;           // SNo
  int line = 0;             // Sub_No
  std::vector<store::Value> before;  // LineFields(); empty on 登録
  std::vector<store::Value> after;   // LineFields(); empty on 削除
  std::string hash;                  // hex; empty while unsealed
};

struct Filter {
  std::optional<int> division;
  std::optional<Date> from, to;  // the day of `when`, both ends included
  std::optional<Act> act;
  std::optional<int> number;  // the voucher number (before or after a renumbering)
};

// The conditions of a filter over the history rows, each " AND ...", on the table named `alias`
// (empty: unqualified); their values are appended to `params`, numbered after those already there.
// `act` is the stored act word to choose (empty: any act), so that a word no `Act` names ("繰越")
// can be chosen too. With `periodRowByRow` the period is tested on each row read instead of
// through the time index (for a reader walking the rows in chain order).
std::string FilterConditions(const Filter& f, std::string_view act, std::string_view alias,
                             std::vector<store::Value>& params, bool periodRowByRow = false);

// The rows chosen by the filter in chain order, one at a time (a year's history does not need to
// fit in memory).
void ForEachRow(session::Session& s, const Filter& f, const std::function<void(const Row&)>& fn);
std::vector<Row> Rows(session::Session& s, const Filter& f);

// Seals every unsealed row in chain order in one transaction; returns how many. Runs at open and
// after each Change; a view-only session seals nothing.
std::int64_t Seal(session::Session& s);

struct Verification {
  std::int64_t sealed = 0;                  // rows whose hash was recomputed
  std::optional<std::int64_t> firstBroken;  // RID of the first row whose hash does not hold
  std::vector<std::int64_t> unsealed;       // RIDs not yet sealed
};
Verification Verify(session::Session& s);

}  // namespace y5::history
