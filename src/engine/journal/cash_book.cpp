/*
 * Runs the cash book: the stored voucher lines of a division that put one account (and its
 * sub-account) on a side with a single amount, within a date period, shown as receipt or payment
 * rows that can be edited, added to and deleted. Tinput4 reads the stored lines through a paged
 * query and describes the visible rows as a list of pieces. Each piece is either a run of stored
 * rows by query index or one added row; edited stored rows are copied into edited_, keyed by that
 * index. CashBookGrid is the grid's view and passes every cell call to Tinput4. Nothing is written
 * until save(), which every selector and command calls first. When a write moves stored rows,
 * resync() counts them again and puts back the rows that are still unwritten. The balance figures
 * are computed on first use and cached until the next load.
 */
#include "journal/cash_book.h"

#include <fmt/format.h>

#include <cstdlib>
#include <limits>

#include "journal/input3.h"
#include "journal/messages.h"
#include "master/pickers.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "shell/division_choice.h"
#include "store/sqlite.h"
#include "text/cp932.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::journal {

namespace {

// Descriptions are kept in CP932 form and cut to this many bytes.
constexpr std::size_t kDescriptionBytes = 40;
// The period shown on opening ends today and starts this many days earlier.
constexpr int kBookPeriodDays = 60;
// The longest period whose book rows are counted through the date index: the opening 60 days
// with room for a calendar month or two.
constexpr int kDateIndexDays = 62;
// The highest line number a voucher may reach. addLine opens a new voucher once it is reached.
constexpr int kMaxLines = 20;

int col(BookColumn c) {
  return static_cast<int>(c);
}

// An amount as typed: grouping commas allowed; empty text is a blank amount.
std::string parseAmount(const std::string& typed, Money& out) {
  std::string t;
  for (char c : typed) {
    if (c != ',') t += c;
  }
  if (t.empty()) {
    out = Money::blank();
    return {};
  }
  bool tooLarge = false;
  auto m = ParseEnteredAmount(t, tooLarge);
  if (!m) return tooLarge ? kMsgAmountTooLarge : msg::kAmountNotNumber;
  out = *m;
  return {};
}

std::string rowId(const CashBookRow& r) {
  return fmt::format("{}-{}", r.number, r.line);
}

// A stored line belongs to the book when the book account with the book's sub-account (none when
// it has none) stands on one of its sides and it carries one amount: compound lines are not shown.
// `account` and `sub` name the parameters.
std::string BookLine(int account, int sub) {
  // account and sub are parameter numbers, not values: setStoredRows passes 2 and 5,
  // computeBalances passes 1 and 8. "IS" also keeps a line whose two amounts are both NULL.
  // coalesce lets a missing sub-account match the empty sub-account code.
  return fmt::format(
      R"("Lkingaku" IS "Rkingaku" AND (("Lcode" = ?{0} AND coalesce("LHcode", '') = ?{1})
                                        OR ("Rcode" = ?{0} AND coalesce("RHcode", '') = ?{1})))",
      account, sub);
}

// A real is truncated, text is read by atoi (text that is not a number gives 0), and any other
// value gives 0.
int IntOf(const store::Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<int>(*n);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int>(*d);
  if (const auto* t = std::get_if<std::string>(&v)) return std::atoi(t->c_str());
  return 0;
}

}  // namespace

// ---- the grid ---------------------------------------------------------------------------------

CashBookGrid::CashBookGrid(Tinput4& book) : book_(book) {
  using K = CellKind;
  // The grid's column index is cast straight to BookColumn, so this order has to match that enum's
  // values.
  columns_ = {
      GridColumn::of("SNo", "伝票番号", 8, K::Integer, true),
      GridColumn::of("Sub_No", "枝番", 4, K::Integer, true),
      GridColumn::of("hizuke", "日付", 10, K::Date),
      GridColumn::of("BCode", "相手科目", 6, K::Code, false, 5),
      GridColumn::of("BName", "科目名", 16, K::Text, true),
      GridColumn::of("BHcode", "補助", 4, K::Code, false, 3),
      GridColumn::of("BHName", "補助科目", 12, K::Text, true),
      GridColumn::of("Ikingaku", "収入金額", 12, K::Amount),
      GridColumn::of("Okingaku", "支出金額", 12, K::Amount),
      GridColumn::of("tekiyou1", "摘要名１", 24, K::Text, false, 40),
      GridColumn::of("tekiyou2", "摘要名２", 24, K::Text, false, 40),
  };
}

int CashBookGrid::rowCount() const {
  return book_.rowCount();
}

std::string CashBookGrid::text(int row, int column) const {
  return book_.cellText(row, static_cast<BookColumn>(column));
}

std::string CashBookGrid::editText(int row, int column) const {
  return editText(book_.row(row), column);
}

// Amounts are edited as plain whole yen with no grouping, and a blank amount as empty text. Every
// other column edits the text it shows.
std::string CashBookGrid::editText(const BookRow& b, int column) {
  const CashBookRow& r = b.row;
  if (column == col(BookColumn::Receipt))
    return r.receipt.isBlank() ? "" : std::to_string(r.receipt.wholeYen());
  if (column == col(BookColumn::Payment))
    return r.payment.isBlank() ? "" : std::to_string(r.payment.wholeYen());
  return Tinput4::cellText(b, static_cast<BookColumn>(column));
}

// Goes through one pass of Tinput4::forEachRow rather than row() for each index. The cell function
// holds b by reference, so it is valid only during visit.
void CashBookGrid::forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const {
  int row = 0;
  book_.forEachRow([&](const BookRow& b) { visit(row++, [&b](int column) { return editText(b, column); }); });
}

// The row is refreshed whether or not the typed text was refused. The refusal, or empty, goes back
// to the grid.
std::string CashBookGrid::setText(int row, int column, const std::string& t) {
  std::string refused = book_.setField(row, static_cast<BookColumn>(column), t);
  rowChanged(row);
  return refused;
}

std::string CashBookGrid::postRow(int row) {
  std::string refused = book_.postRow(row);
  rowChanged(row);
  return refused;
}

// enter can insert rows, open a voucher or add a line, not only move the cursor, so reset()
// follows.
std::optional<CellPos> CashBookGrid::nextOnEnter(int row, int column) const {
  CellPos to = book_.enter(row, static_cast<BookColumn>(column));
  reset();
  return to;
}

// ---- opening ----------------------------------------------------------------------------------

Tinput4::Tinput4(session::Session& s, Ask& ask, EntryDialogs& dialogs, std::optional<Date> today)
    : s_(s), ask_(ask), dialogs_(dialogs), store_(s), today_(today.value_or(Date::today())) {
  // The grid keeps a reference back to this book.
  grid_ = std::make_unique<CashBookGrid>(*this);
  // The query is set later, by setStoredRows in load.
  stored_ = std::make_unique<PagedGrid>(s_.db(), std::vector<GridColumn>{});
  // 1.
  from_ = today_.addDays(-kBookPeriodDays);
  to_ = today_;
  // 2.
  divisionItems_.assign(1, msg::kCommonDivision);
  {
    auto st =
        s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" > 0 ORDER BY "code")");
    while (st.step()) divisionItems_.push_back(st.getText(1));
  }
  // A session with no current division opens on division 1.
  division_ = s_.currentDivision < 0 ? 1 : s_.currentDivision;
  // 3.–4.
  setDivision(division_);
  // 5.
  load();
}

std::string Tinput4::caption() const {
  return session::DataPathLabel(s_);
}

std::string Tinput4::divisionName() const {
  return DivisionName(s_, division_);
}

std::string Tinput4::accountName() const {
  for (const BookAccount& a : accounts_) {
    if (a.code == account_) return a.name;
  }
  return {};
}

std::string Tinput4::subAccountName() const {
  for (const BookAccount& a : subAccounts_) {
    if (a.code == subAccount_) return a.name;
  }
  return {};
}

// The chart and sub-account name caches are read from the work tables. They are emptied only after
// those tables are rebuilt for the new division.
void Tinput4::setDivision(int division) {
  division_ = division;
  s_.currentDivision = division;
  s_.currentDivisionName = divisionName();
  {
    // The division's work chart in one commit: each write on its own would wait for the disk.
    store::Transaction tx(s_.db());
    session::LoadDivisionMasters(s_);
    session::RefreshSubAccountNames(s_);
    MarkPickerAccounts(s_, division);
    tx.commit();
  }
  chart_.clear();
  subNames_.clear();
  loadAccounts();
}

// The book accounts are the work chart's accounts with FlgG 1. The chosen account stays if it is
// still one of them. Otherwise the first becomes current (empty when there are none) and its
// sub-account is cleared.
void Tinput4::loadAccounts() {
  accounts_.clear();
  auto st =
      s_.db().prepare(R"(SELECT "code", "科目名" FROM "work"."kamoku" WHERE "FlgG" = 1 ORDER BY "code")");
  while (st.step()) accounts_.push_back({st.getText(0), text::StripSpaces(st.getText(1))});
  const bool kept = std::any_of(accounts_.begin(), accounts_.end(),
                                [&](const BookAccount& a) { return a.code == account_; });
  if (!kept) {
    account_ = accounts_.empty() ? std::string() : accounts_.front().code;
    subAccount_.clear();
  }
  loadSubAccounts();
}

void Tinput4::loadSubAccounts() {
  subAccounts_.clear();
  // Sub-accounts are listed only for an account with FlgD 1. The chosen one stays if it is still
  // listed, otherwise the first or empty is chosen.
  if (lookup(account_).flgD == Flag(1)) {
    auto st = s_.db().prepare(
        R"(SELECT "hojo_CD", "補助科目名" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 ORDER BY "hojo_CD")");
    st.bind(1, account_);
    while (st.step()) subAccounts_.push_back({st.getText(0), text::StripSpaces(st.getText(1))});
  }
  const bool kept = std::any_of(subAccounts_.begin(), subAccounts_.end(),
                                [&](const BookAccount& a) { return a.code == subAccount_; });
  if (!kept) subAccount_ = subAccounts_.empty() ? std::string() : subAccounts_.front().code;
}

// ---- the chart --------------------------------------------------------------------------------

const Tinput4::Account& Tinput4::lookup(const std::string& code) const {
  // Every code asked for is cached, including one that is not found (found stays false), so a miss
  // is not read again. The cache is emptied by setDivision.
  auto it = chart_.find(code);
  if (it != chart_.end()) return it->second;
  Account a;
  auto st = s_.db().prepare(
      R"(SELECT w."科目名", w."FlgA", w."FlgB", w."FlgC", w."FlgD", w."FlgH", d."A00",
                EXISTS (SELECT 1 FROM "work"."hojokamoku" h WHERE h."kamoku_CD" = w."code")
         FROM "work"."kamoku" w LEFT JOIN "data"."kamoku" d ON d."code" = w."code" WHERE w."code" = ?1)");
  st.bind(1, code);
  if (st.step()) {
    a.found = true;
    a.name = text::StripSpaces(st.getText(0));
    a.flgA = st.getFlag(1);
    a.flgB = st.getFlag(2);
    a.flgC = st.getFlag(3);
    a.flgD = st.getFlag(4);
    a.flgH = st.getFlag(5);
    a.a00 = st.getFlag(6);
    // Sub-accounts are required only when FlgD is 1 and at least one sub-account row exists for
    // the account.
    a.hasSubs = a.flgD == Flag(1) && st.getInt(7) != 0;
  }
  return chart_.emplace(code, a).first->second;
}

std::optional<std::string> Tinput4::subName(const std::string& account, const std::string& sub) const {
  // All names are read once. The ("", "") entry keeps the cache non-empty, so an empty cache
  // always means not yet read.
  if (subNames_.empty()) {
    auto st = s_.db().prepare(R"(SELECT "kamoku_CD", "hojo_CD", "補助科目名" FROM "work"."hojokamoku")");
    while (st.step()) subNames_[{st.getText(0), st.getText(1)}] = text::StripSpaces(st.getText(2));
    // Marks the cache filled even for a chart without sub-accounts.
    subNames_[{"", ""}] = "";
  }
  // The empty account is refused here, so the marker entry is never returned as a name.
  if (account.empty()) return std::nullopt;
  auto it = subNames_.find({account, sub});
  if (it == subNames_.end()) return std::nullopt;
  return it->second;
}

std::string Tinput4::counterRefusal(const std::string& code) {
  return CashBookCounterRefusal(s_, code, division_);
}

// ---- loading ----------------------------------------------------------------------------------

void Tinput4::load() {
  // The rows first: the figures wait until they are asked for.
  setStoredRows(countBookRows());
  // Only the rows are counted now. computeBalances runs when a figure is first asked for.
  balancesDue_ = true;
  // An empty book shows one empty row, where Enter asks for a new voucher or line.
  if (rowCount() == 0) insertRow(0, BookRow{});
  const int last = rowCount() - 1;
  // The cursor goes to the last row: to its number column when the row is empty (Enter there
  // offers a new voucher or line), otherwise to its date.
  cursor_ = {last, row(last).empty() ? col(BookColumn::Number) : col(BookColumn::Date)};
  grid_->changed();
}

// The parameters follow the query's numbers: ?1 division, ?2 account, ?3 from, ?4 to, ?5
// sub-account, as BookLine(2, 5) expects. Every added row and pending edit is dropped here, so a
// caller must have saved them or, like resync, kept copies. All stored rows start as one piece.
void Tinput4::setStoredRows(int count) {
  PagedGrid::Query q;
  q.fields = R"("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku",
                "tekiyou1", "tekiyou2", "FlgT")";
  q.from =
      fmt::format(R"(FROM "data"."denpyou1" WHERE "FlgT" = ?1 AND "hizuke" >= ?3 AND "hizuke" <= ?4 AND {})",
                  BookLine(2, 5));
  q.orderBy = R"("SNo", "Sub_No")";
  q.reverseOrderBy = R"("SNo" DESC, "Sub_No" DESC)";
  q.params = {store::Value(std::int64_t{division_}), store::Value(account_), store::dateValue(from_),
              store::dateValue(to_), store::Value(subAccount_)};
  stored_->setQuery(std::move(q), count);
  storedCount_ = count;
  pieces_.clear();
  added_.clear();
  edited_.clear();
  if (count > 0) pieces_.push_back({0, count, -1});
}

int Tinput4::countBookRows() {
  // computeBalances records the count of its pass from passFrom to the period's end. It is reused
  // only when every key matches and the lines stamp shows that no line was written since. Example:
  // a period that starts at the fiscal start, loaded again after its figures were shown.
  if (const auto& k = knownCount_; k && k->division == division_ && k->account == account_ &&
                                    k->subAccount == subAccount_ && k->from == from_ && k->to == to_ &&
                                    k->stamp == CurrentLinesStamp(s_.db())) {
    return k->count;
  }
  // A short period reads the lines of its days through the date index, a long one the division's
  // lines through the division index: the division holds fewer lines than a long period of the
  // year, but more than a short one unless it is small. Left to itself the planner takes the
  // division index for every period ("+" keeps it off that index).
  const bool shortPeriod = to_ <= from_.addDays(kDateIndexDays);
  auto st = s_.db().prepare(fmt::format(
      R"(SELECT COUNT(*) FROM "data"."denpyou1" WHERE {}"FlgT" = ?1 AND "hizuke" >= ?3 AND "hizuke" <= ?4 AND {})",
      shortPeriod ? "+" : "", BookLine(2, 5)));
  // The binds follow the same numbering as setStoredRows.
  st.bind(1, division_).bind(2, account_).bind(3, from_).bind(4, to_).bind(5, subAccount_);
  return st.step() ? static_cast<int>(st.getInt(0)) : 0;
}

// The values come in setStoredRows' field order. Fewer than 12 values give an empty row. An amount
// outside the accepted range throws, naming the voucher number and line.
BookRow Tinput4::fromStored(const std::vector<store::Value>& v) const {
  BookRow b;
  if (v.size() < 12) return b;
  const std::optional<Money> debit = store::EnteredMoney(v[7]), credit = store::EnteredMoney(v[8]);
  if (!debit || !credit) throw store::VoucherAmountOutOfRange(IntOf(v[0]), IntOf(v[1]));
  const std::string lcode = store::valueText(v[3]), rcode = store::valueText(v[4]);
  const std::string lsub = store::valueText(v[5]), rsub = store::valueText(v[6]);
  // The book account's side: by account, and by sub-account when the line moves money between
  // two sub-accounts of the book account.
  const bool receipt = lcode != rcode ? lcode == account_ : lsub == subAccount_;
  CashBookRow& r = b.row;
  r.number = IntOf(v[0]);
  r.line = IntOf(v[1]);
  r.date = Date::parse(store::valueText(v[2]));
  r.aCode = receipt ? lcode : rcode;
  r.aSubCode = receipt ? lsub : rsub;
  r.bCode = receipt ? rcode : lcode;
  r.bSubCode = receipt ? rsub : lsub;
  (receipt ? r.receipt : r.payment) = *debit;
  r.desc1 = store::valueText(v[9]);
  r.desc2 = store::valueText(v[10]);
  r.division = IntOf(v[11]);
  b.counterName = lookup(r.bCode).name;
  b.counterSubName = subName(r.bCode, r.bSubCode).value_or("");
  return b;
}

// ---- the rows as shown ------------------------------------------------------------------------

int Tinput4::rowCount() const {
  int n = 0;
  for (const Piece& p : pieces_) n += p.count;
  return n;
}

// Example: with pieces {stored 0–4}, {added 0}, {stored 5–9}, index 5 is added row 0 and index 6
// is stored row 5. A negative index, or one past the end, gives a default Source.
Tinput4::Source Tinput4::source(int index) const {
  if (index < 0) return {};
  for (const Piece& p : pieces_) {
    if (index < p.count) return p.added >= 0 ? Source{-1, p.added} : Source{p.first + index, -1};
    index -= p.count;
  }
  return {};
}

// Returns a copy. An added row comes first, then a pending edit, then the stored row read fresh.
BookRow Tinput4::row(int index) const {
  const Source at = source(index);
  if (at.added >= 0) return added_[static_cast<std::size_t>(at.added)];
  if (at.stored < 0) return {};
  if (auto it = edited_.find(at.stored); it != edited_.end()) return it->second;
  return fromStored(stored_->row(at.stored));
}

// The first edit of a stored row copies it into edited_. Later reads then show the copy. Callers
// check the index before calling.
BookRow& Tinput4::edit(int index) {
  const Source at = source(index);
  if (at.added >= 0) return added_[static_cast<std::size_t>(at.added)];
  auto it = edited_.find(at.stored);
  if (it == edited_.end()) it = edited_.emplace(at.stored, fromStored(stored_->row(at.stored))).first;
  return it->second;
}

// at counts shown rows. Example: at 2 inside the piece {first 10, count 5} gives {10, 2}, the new
// row, then {12, 3}. An at past the end appends the row.
void Tinput4::insertRow(int at, BookRow b) {
  added_.push_back(std::move(b));
  const Piece row{0, 1, static_cast<int>(added_.size()) - 1};
  for (auto it = pieces_.begin(); it != pieces_.end(); ++it) {
    if (at == 0) {
      pieces_.insert(it, row);
      return;
    }
    if (at < it->count) {
      // Inside a run of stored rows: the run is split around the new row.
      const Piece tail{it->first + at, it->count - at, -1};
      it->count = at;
      auto next = pieces_.insert(it + 1, row);
      pieces_.insert(next + 1, tail);
      return;
    }
    at -= it->count;
  }
  pieces_.push_back(row);
}

// Only the view changes; the database is untouched here. Example: removing at 2 from {10, 5}
// leaves {10, 2} and {13, 2}, and removing at 0 turns the piece into {11, 4}.
void Tinput4::removeRow(int at) {
  for (auto it = pieces_.begin(); it != pieces_.end(); ++it) {
    if (at >= it->count) {
      at -= it->count;
      continue;
    }
    if (it->added >= 0 || it->count == 1) {
      if (it->added < 0) edited_.erase(it->first);
      pieces_.erase(it);
      return;
    }
    edited_.erase(it->first + at);
    const Piece tail{it->first + at + 1, it->count - at - 1, -1};
    it->count = at;
    if (tail.count > 0) {
      if (it->count == 0) {
        *it = tail;
      } else {
        pieces_.insert(it + 1, tail);
      }
    } else if (it->count == 0) {
      pieces_.erase(it);
    }
    return;
  }
}

// Relies on pieces_ listing stored indexes in increasing order, which insertRow and removeRow
// keep.
void Tinput4::forEachRow(const std::function<void(const BookRow&)>& visit) const {
  // The pieces hold the stored rows in stored order: one pass over the stored rows, with the added
  // rows given where they stand and the changed rows instead of their stored values.
  std::size_t p = 0;
  // Visits the added rows in front of stored row `stored`. Stored pieces that end before `stored`
  // are stepped over. It stops at the piece that contains or follows `stored`.
  auto passAdded = [&](int stored) {
    while (p < pieces_.size()) {
      const Piece& piece = pieces_[p];
      if (piece.added >= 0) {
        visit(added_[static_cast<std::size_t>(piece.added)]);
      } else if (piece.first + piece.count > stored) {
        return;
      }
      ++p;
    }
  };
  if (storedCount_ > 0) {
    stored_->forEachRow([&](int i, const std::vector<store::Value>& values) {
      // Rows the query returns beyond the count taken at setStoredRows are not shown.
      if (i >= storedCount_) return;
      passAdded(i);
      if (p >= pieces_.size() || pieces_[p].first > i) return;  // deleted here
      if (auto it = edited_.find(i); it != edited_.end()) {
        visit(it->second);
      } else {
        visit(fromStored(values));
      }
    });
  }
  // Flushes the added rows that stand after the last stored row, or all of them when nothing is
  // stored.
  passAdded(std::numeric_limits<int>::max());
}

bool Tinput4::reshapes() const {
  for (const Piece& p : pieces_) {
    // Any changed added row counts as moving rows, because writing it adds a stored line.
    if (p.added >= 0 && added_[static_cast<std::size_t>(p.added)].changed) return true;
  }
  for (const auto& [at, b] : edited_) {
    if (!b.changed) continue;
    const BookRow was = fromStored(stored_->row(at));
    // A new date may leave the period; a counter account equal to the book's changes the sides.
    if (b.row.date != was.row.date || b.row.bCode != was.row.bCode) return true;
  }
  return false;
}

// Keeps the changed rows that are not yet written, such as those after a refused save, and the
// number of empty added rows. It then reloads the stored rows and puts each kept row back by its
// number and line.
void Tinput4::resync() {
  // Rows not yet written (in book order, which is number order) and the empty rows at the end.
  std::vector<BookRow> keep;
  int empties = 0;
  for (const Piece& p : pieces_) {
    if (p.added >= 0) {
      const BookRow& b = added_[static_cast<std::size_t>(p.added)];
      if (b.empty()) {
        ++empties;
      } else if (b.changed) {
        keep.push_back(b);
      }
      continue;
    }
    for (auto it = edited_.lower_bound(p.first); it != edited_.end() && it->first < p.first + p.count; ++it) {
      if (it->second.changed) keep.push_back(it->second);
    }
  }
  setStoredRows(countBookRows());
  int inserted = 0;
  for (BookRow& b : keep) {
    // The stored rows before the row's number and line: counted from the end, where new lines are.
    const int after = stored_->countWhere(
        R"("SNo" > ? OR ("SNo" = ? AND "Sub_No" >= ?))",
        {store::Value(std::int64_t{b.row.number}), store::Value(std::int64_t{b.row.number}),
         store::Value(std::int64_t{b.row.line})});
    // Example: 10 stored rows, 3 of them at or after the row's number and line, give rank 7.
    const int rank = storedCount_ - after;
    const auto& at = stored_->row(rank);
    // When that number and line are now stored, the pending row stays as that stored row's edit.
    // Otherwise it is inserted, shifted by the rows inserted before it.
    if (at.size() > 1 && IntOf(at.at(0)) == b.row.number && IntOf(at.at(1)) == b.row.line) {
      edited_[rank] = std::move(b);
    } else {
      insertRow(rank + inserted++, std::move(b));
    }
  }
  // The empty rows go back at the end.
  for (int i = 0; i < empties; ++i) insertRow(rowCount(), BookRow{});
  if (cursor_.row >= rowCount()) cursor_.row = std::max(0, rowCount() - 1);
  grid_->changed();
}

// The query's parameters are ?1 account, ?2 division, ?3 the day before the period, ?4 the
// period's start, ?5 the pass's start, ?6 the period's end, ?7 the sub-account for the side tests,
// and ?8 the sub-account for BookLine. Its columns, in order: debit before the period, debit
// within it, count of debits within it, the same three for credit, book rows within it, and book
// rows over the whole pass.
BookBalances Tinput4::computeBalances() {
  BookBalances b;
  const bool sub = !subAccount_.empty();
  // 1. The opening balance of the division's master.
  {
    auto st = s_.db().prepare(
        sub ? R"(SELECT "期首繰越" FROM "data"."Mhojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?3 AND "B_ID" = ?2)"
            : R"(SELECT "期首繰越" FROM "data"."Mkamoku" WHERE "code" = ?1 AND "B_ID" = ?2)");
    st.bind(1, account_).bind(2, division_);
    if (sub) st.bind(3, subAccount_);
    if (st.step() && !st.isNull(0)) b.broughtForward = st.getMoney(0);
  }
  // 2.–3. One pass over the book account's lines from the fiscal start to the period's end sums
  // each side before the period and within it, and counts the rows the book shows.
  const std::optional<Date> start = store_.fiscalStart();
  // With no fiscal start, or a period starting on or before it, the pass is the period alone and
  // both "before" sums are NULL.
  const bool earlier = start && *start < from_;
  const std::string lsub = sub ? R"( AND "LHcode" = ?7)" : "", rsub = sub ? R"( AND "RHcode" = ?7)" : "";
  auto st = s_.db().prepare(fmt::format(
      R"(SELECT {3}, SUM(CASE WHEN "Lcode" = ?1{0}{5} THEN "Lkingaku" END),
                COUNT(CASE WHEN "Lcode" = ?1{0}{5} THEN 1 END),
                {4}, SUM(CASE WHEN "Rcode" = ?1{1}{5} THEN "Rkingaku" END),
                COUNT(CASE WHEN "Rcode" = ?1{1}{5} THEN 1 END),
                COUNT(CASE WHEN {2}{5} THEN 1 END), COUNT(CASE WHEN {2} THEN 1 END)
         FROM "data"."denpyou1"
         WHERE "FlgT" = ?2 AND "hizuke" >= ?5 AND "hizuke" <= ?6 AND ("Lcode" = ?1 OR "Rcode" = ?1))",
      lsub, rsub, BookLine(1, 8),
      // Every line scanned lies in the period when it starts at the fiscal start: the pass does
      // less for each of them.
      earlier ? fmt::format(R"(SUM(CASE WHEN "Lcode" = ?1{} AND "hizuke" <= ?3 THEN "Lkingaku" END))", lsub)
              : std::string("NULL"),
      earlier ? fmt::format(R"(SUM(CASE WHEN "Rcode" = ?1{} AND "hizuke" <= ?3 THEN "Rkingaku" END))", rsub)
              : std::string("NULL"),
      earlier ? R"( AND "hizuke" >= ?4)" : ""));
  st.bind(1, account_).bind(2, division_).bind(3, from_.addDays(-1)).bind(4, from_);
  // The sums before the period start at the fiscal start.
  const Date passFrom = earlier ? *start : from_;
  st.bind(5, passFrom).bind(6, to_);
  const LinesStamp stamp = CurrentLinesStamp(s_.db());
  if (sub) st.bind(7, subAccount_);
  st.bind(8, subAccount_);
  Money kl = Money::zero(), kr = Money::zero();
  if (st.step()) {
    if (earlier && !st.isNull(0)) kl = st.getMoney(0);
    if (!st.isNull(1)) b.receipts = st.getMoney(1);
    if (earlier && !st.isNull(3)) kr = st.getMoney(3);
    if (!st.isNull(4)) b.payments = st.getMoney(4);
    // A line with the book account on both sides is counted once for each side.
    b.count = st.getInt(2) + st.getInt(5);
    b.bookRows = st.getInt(6);
    // The whole pass's book rows: the count of a load from the fiscal start to the period's end.
    knownCount_ = KnownCount{division_, account_, subAccount_, passFrom, to_, stamp, static_cast<int>(st.getInt(7))};
  }
  // 4.
  b.broughtForward = b.broughtForward + kl - kr;
  b.balance = b.broughtForward + b.receipts - b.payments;
  return b;
}

// Computed on first use after load, then kept until load or recalculate.
const BookBalances& Tinput4::balances() {
  if (balancesDue_) {
    balances_ = computeBalances();
    balancesDue_ = false;
  }
  return balances_;
}

// Each figure is cut to whole yen and formatted to a width of 10.
std::string Tinput4::broughtForwardText() {
  return text::FormatN(Money::yen(balances().broughtForward.wholeYen()), 10);
}
std::string Tinput4::receiptsText() {
  return text::FormatN(Money::yen(balances().receipts.wholeYen()), 10);
}
std::string Tinput4::paymentsText() {
  return text::FormatN(Money::yen(balances().payments.wholeYen()), 10);
}
std::string Tinput4::balanceText() {
  return text::FormatN(Money::yen(balances().balance.wholeYen()), 10);
}
// Empty added rows are not counted. Stored pieces count in full.
std::string Tinput4::countText() const {
  int n = 0;
  for (const Piece& p : pieces_) {
    n += p.added >= 0 ? (added_[static_cast<std::size_t>(p.added)].empty() ? 0 : 1) : p.count;
  }
  return std::to_string(n);
}

// ---- selectors --------------------------------------------------------------------------------

bool Tinput4::chooseDivision(int division) {
  // Out-of-range divisions and divisions whose rowKind is 2 or more are refused with no change. A
  // failed save keeps the current division and its unwritten rows.
  if (division == division_) return true;
  if (division < 0 || division >= session::kDivisionCount) return false;
  if (s_.rowKind[static_cast<std::size_t>(division)] >= 2) {
    ask_.warn(msg::kBookSubtotal);
    return false;
  }
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  if (!save()) return false;
  setDivision(division);
  load();
  return true;
}

bool Tinput4::chooseAccount(const std::string& code) {
  if (code == account_) return true;
  if (!save()) return false;
  // The new account's sub-account is chosen again by loadSubAccounts, which takes the first one
  // when it has any.
  account_ = code;
  subAccount_.clear();
  loadSubAccounts();
  load();
  return true;
}

bool Tinput4::chooseSubAccount(const std::string& code) {
  if (code == subAccount_) return true;
  if (!save()) return false;
  subAccount_ = code;
  load();
  return true;
}

bool Tinput4::choosePeriod(const Date& from, const Date& to) {
  // The dates are taken as given; nothing here checks that from is not after to.
  if (from == from_ && to == to_) return true;
  if (!save()) return false;
  from_ = from;
  to_ = to;
  load();
  return true;
}

// ---- cells ------------------------------------------------------------------------------------

std::string Tinput4::cellText(int index, BookColumn column) const {
  return cellText(row(index), column);
}

// Number and line are blank on an empty row. Amounts show in their grouped display form.
std::string Tinput4::cellText(const BookRow& b, BookColumn column) {
  const CashBookRow& r = b.row;
  switch (column) {
    case BookColumn::Number:
      return b.empty() ? std::string() : std::to_string(r.number);
    case BookColumn::Line:
      return b.empty() ? std::string() : std::to_string(r.line);
    case BookColumn::Date:
      return r.date ? r.date->iso() : std::string();
    case BookColumn::Counter:
      return r.bCode;
    case BookColumn::CounterName:
      return b.counterName;
    case BookColumn::Sub:
      return r.bSubCode;
    case BookColumn::SubName:
      return b.counterSubName;
    case BookColumn::Receipt:
      return text::FormatN(r.receipt);
    case BookColumn::Payment:
      return text::FormatN(r.payment);
    case BookColumn::Desc1:
      return r.desc1;
    case BookColumn::Desc2:
      return r.desc2;
  }
  return {};
}

// Returns a refusal, or empty. The row is marked changed only when the text is accepted. Column
// kinds without a case here, and indexes out of range, are ignored.
std::string Tinput4::setField(int index, BookColumn column, const std::string& typed) {
  if (index < 0 || index >= rowCount()) return {};
  BookRow& b = edit(index);
  CashBookRow& r = b.row;
  switch (column) {
    case BookColumn::Date: {
      auto d = Date::parse(text::StripSpaces(typed));
      if (!d) return std::string(msg::kErrorPrefix) + msg::kNoSuchDay;
      if (auto start = store_.fiscalStart(); start && *d < *start) return msg::kBeforeFiscalStart;
      r.date = d;
      break;
    }
    case BookColumn::Counter: {
      const std::string code = text::StripSpaces(typed);
      if (code == r.bCode) return {};
      // Only a full five-character code is checked and named. Other text is kept with an empty
      // name, for enter to complete through the picker.
      if (code.size() == 5) {
        if (std::string refused = counterRefusal(code); !refused.empty()) return refused;
        b.counterName = lookup(code).name;
      } else {
        b.counterName.clear();
      }
      r.bCode = code;
      break;
    }
    case BookColumn::Sub:
      r.bSubCode = text::StripSpaces(typed);
      b.counterSubName = subName(r.bCode, r.bSubCode).value_or("");
      break;
    case BookColumn::Receipt:
    case BookColumn::Payment: {
      Money m;
      if (std::string refused = parseAmount(typed, m); !refused.empty()) return refused;
      (column == BookColumn::Receipt ? r.receipt : r.payment) = m;
      break;
    }
    case BookColumn::Desc1:
    case BookColumn::Desc2: {
      // The text is turned into CP932 form and refused at its first character that has none. It is
      // then cut to kDescriptionBytes.
      const std::string desc = text::ToCp932Form(typed);
      if (!text::fitsCp932(desc))
        return fmt::format("「{}」は入力できない文字です。", text::firstNonCp932(desc));
      (column == BookColumn::Desc1 ? r.desc1 : r.desc2) = text::cutToBytes(desc, kDescriptionBytes);
      break;
    }
    default:
      return {};
  }
  b.changed = true;
  return {};
}

// Moves the cursor to the cell, handles Enter there and returns the next cell.
CellPos Tinput4::enter(int index, BookColumn column) {
  const int here = col(column);
  if (index < 0 || index >= rowCount()) return cursor_;
  cursor_ = {index, here};
  BookRow& b = edit(index);
  CashBookRow& r = b.row;
  switch (column) {
    case BookColumn::Number:
      // Enter on an empty row asks whether to add a line. Yes adds a line to the voucher above; no
      // opens a new voucher.
      if (b.empty()) {
        if (ask_.yesNo(msg::kAskAddLine)) {
          addLine();
        } else {
          newVoucher();
        }
        return cursor_;
      }
      break;
    case BookColumn::Counter: {
      if (b.empty()) break;
      std::string code = r.bCode;
      if (code.size() != 5) {
        // The picker starts from the typed code, or from the last counter account when nothing was
        // typed. Cancelling keeps the cursor where it is.
        auto picked = dialogs_.pickAccount(code.empty() ? lastCounter_ : code);
        if (!picked) return cursor_;
        code = *picked;
      }
      lastCounter_ = code;
      if (std::string refused = counterRefusal(code); !refused.empty()) {
        ask_.warn(refused);
        // A refused counter account is cleared, and the row marked changed, so it cannot stay in
        // place unseen.
        r.bCode.clear();
        b.counterName.clear();
        b.changed = true;
        return cursor_;
      }
      const Account& a = lookup(code);
      // A different counter account clears the old sub-account, which belongs to the old account.
      if (code != r.bCode) {
        r.bCode = code;
        r.bSubCode.clear();
        b.counterSubName.clear();
      }
      b.counterName = a.name;
      b.changed = true;
      if (a.flgD == Flag(1)) {
        if (auto sub = dialogs_.pickSubAccount(code)) {
          r.bSubCode = *sub;
          b.counterSubName = subName(code, *sub).value_or("");
        }
      }
      // Example: a counter account with FlgC 1 sends the cursor to the receipt column, and any
      // other to the payment column.
      return cursor_ = {index, col(a.flgC == Flag(1) ? BookColumn::Receipt : BookColumn::Payment)};
    }
    case BookColumn::Sub:
      if (r.bSubCode.empty() && !r.bCode.empty() && lookup(r.bCode).hasSubs) {
        auto sub = dialogs_.pickSubAccount(r.bCode);
        if (!sub) return cursor_;
        r.bSubCode = *sub;
        b.counterSubName = subName(r.bCode, *sub).value_or("");
        b.changed = true;
      }
      return cursor_ = {index, col(BookColumn::Receipt)};
    case BookColumn::Desc1:
      if (r.desc1.empty() && !r.bCode.empty()) {
        // A payment row passes the book account and counter account to the description picker in
        // the opposite order to a receipt row.
        const bool payment = r.receipt.isBlank() && !r.payment.isBlank();
        r.desc1 = payment ? dialogs_.pickDescription(r.bCode, r.aCode, division_)
                          : dialogs_.pickDescription(r.aCode, r.bCode, division_);
        if (!r.desc1.empty()) b.changed = true;
      }
      break;
    case BookColumn::Desc2:
      // The next row's first column; past the last row a new empty row, where Enter asks again.
      if (index + 1 >= rowCount()) insertRow(rowCount(), BookRow{});
      return cursor_ = {index + 1, col(BookColumn::Number)};
    default:
      break;
  }
  return cursor_ = {index, here + 1};
}

// The check made when the cursor leaves a row. Date and counter problems are refused, prefixed
// with the row's id; sub-account and date mismatches are corrected in the row with a warning
// instead.
std::string Tinput4::postRow(int index) {
  if (index < 0 || index >= rowCount()) return {};
  if (row(index).empty()) return {};
  BookRow& b = edit(index);
  CashBookRow& r = b.row;
  const std::string id = rowId(r);
  if (auto start = store_.fiscalStart(); r.date && start && *r.date < *start)
    return id + " " + msg::kBeforeFiscalStart;
  if (r.bCode.empty()) return {};
  if (std::string refused = counterRefusal(r.bCode); !refused.empty()) return id + " " + refused;
  const Account& a = lookup(r.bCode);
  // 1.
  if (a.flgD != Flag(1) && !r.bSubCode.empty()) {
    ask_.warn(id + msg::kBookSubCleared);
    r.bSubCode.clear();
    b.counterSubName.clear();
    b.changed = true;
  }
  // 2.
  if (a.hasSubs && !subName(r.bCode, r.bSubCode)) {
    ask_.warn(id + msg::kBookSubInvalid);
    // A sub-account code that is not on file is replaced by this value with a warning, not
    // refused.
    r.bSubCode = "???";
    b.counterSubName.clear();
    b.changed = true;
  }
  // 3. One date per voucher: the first stored line's.
  auto st = s_.db().prepare(R"(SELECT "hizuke" FROM "data"."denpyou1" WHERE "SNo" = ?1 ORDER BY "Sub_No")");
  st.bind(1, r.number);
  std::optional<Date> first;
  // Counts the stored lines under this number in every division, since the query does not filter
  // by division.
  int stored = 0;
  while (st.step()) {
    if (stored++ == 0) first = st.getDate(0);
  }
  // Only a voucher with two or more stored lines is forced onto the first line's date.
  if (stored >= 2 && first && r.date != first) {
    ask_.warn(id + msg::kBookSameDate);
    r.date = first;
    b.changed = true;
    cursor_ = {index, col(BookColumn::Date)};
  }
  return {};
}

// ---- commands ---------------------------------------------------------------------------------

void Tinput4::dropEmptyRows() {
  // A row the grid appended and nobody typed into is dropped, never refused: refusing it would
  // lock the book.
  const auto before = pieces_.size();
  std::erase_if(pieces_, [&](const Piece& p) {
    return p.added >= 0 && added_[static_cast<std::size_t>(p.added)].empty();
  });
  if (pieces_.size() != before) {
    if (cursor_.row >= rowCount()) cursor_.row = std::max(0, rowCount() - 1);
    grid_->changed();
  }
}

bool Tinput4::save() {
  dropEmptyRows();
  // The changed rows in book order: the rows before a refused one are written.
  std::vector<CashBookRow> changed;
  // Pointers to the rows being written, in the same order as `changed`. Nothing is inserted into
  // added_ or edited_ before they are used.
  std::vector<BookRow*> at;
  for (const Piece& p : pieces_) {
    if (p.added >= 0) {
      BookRow& b = added_[static_cast<std::size_t>(p.added)];
      if (!b.changed) continue;
      changed.push_back(b.row);
      at.push_back(&b);
      continue;
    }
    for (auto it = edited_.lower_bound(p.first); it != edited_.end() && it->first < p.first + p.count; ++it) {
      if (!it->second.changed) continue;
      changed.push_back(it->second.row);
      at.push_back(&it->second);
    }
  }
  // With nothing to write the save succeeds and clears any earlier failure.
  if (changed.empty()) {
    failed_ = false;
    return true;
  }
  // The figures stay those of the book as loaded.
  balances();
  // Only a written line that moves stored rows needs them counted again: a changed description or
  // amount keeps every row where it was.
  const bool moves = reshapes();
  const bool saved = store_.saveCashBook(changed, ask_);
  if (saved) {
    // Only a successful write clears the changed flags. After a failure resync keeps the rows as
    // still unwritten.
    for (BookRow* b : at) b->changed = false;
  }
  failed_ = !saved;
  if (moves) resync();
  return saved;
}

// The date of the last non-empty dated row, or today when there is none.
Date Tinput4::lastDate() {
  for (int i = rowCount() - 1; i >= 0; --i) {
    const BookRow b = row(i);
    if (!b.empty() && b.row.date) return *b.row.date;
  }
  return today_;
}

void Tinput4::appendRow(int number, int line, const std::optional<Date>& date, int at) {
  BookRow b;
  b.row.number = number;
  b.row.line = line;
  b.row.date = date;
  b.row.division = division_;
  b.row.aCode = account_;
  b.row.aSubCode = subAccount_;
  // Marked changed, so save writes it even if nothing is typed into it.
  b.changed = true;
  insertRow(std::clamp(at, 0, rowCount()), std::move(b));
}

bool Tinput4::newVoucher() {
  if (!save()) return false;
  const Date date = lastDate();
  // The new voucher's number comes from the store. Its date is the last date in the book, and its
  // row goes at the end.
  appendRow(store_.cashBookNumber(division_), 1, date, rowCount());
  cursor_ = {rowCount() - 1, col(BookColumn::Date)};
  grid_->changed();
  return true;
}

bool Tinput4::addLine() {
  // 1. The voucher of the row under the cursor, or of the row above an empty row.
  int at = std::clamp(cursor_.row, 0, std::max(0, rowCount() - 1));
  if (at < rowCount() && row(at).empty() && at > 0) --at;
  std::optional<int> target;
  std::optional<Date> date;
  if (at < rowCount()) {
    const BookRow b = row(at);
    if (!b.empty()) {
      target = b.row.number;
      date = b.row.date;
    }
  }
  // 2.
  if (!save()) return false;
  // 3.
  if (rowCount() == 0 || !target) {
    ask_.warn(msg::kBookEmpty);
    return false;
  }
  // 4.
  const int highest = store_.addedLineNumber(*target) - 1;
  // 5.
  if (highest >= kMaxLines) {
    ask_.warn(msg::kBookTooManyLines);
    return newVoucher();
  }
  // 6. After the voucher's highest line; the book is in number order, so the voucher's rows stand
  // together around the row the cursor was on.
  int pos = rowCount();
  // When the last row belongs to the target, the new line goes at the end. Otherwise the search
  // runs up and down from the cursor's row while the number holds, and places the line after the
  // row whose line is highest.
  if (row(rowCount() - 1).row.number != *target) {
    const int from = std::min(at, rowCount() - 1);
    pos = from + 1;
    for (int i = from; i >= 0; --i) {
      const BookRow b = row(i);
      if (b.row.number != *target) break;
      if (b.row.line == highest) pos = i + 1;
    }
    for (int i = from + 1; i < rowCount(); ++i) {
      const BookRow b = row(i);
      if (b.row.number != *target) break;
      if (b.row.line == highest) pos = i + 1;
    }
  }
  appendRow(*target, highest + 1, date, pos);
  cursor_ = {pos, col(BookColumn::Counter)};
  grid_->changed();
  return true;
}

bool Tinput4::deleteRow() {
  if (cursor_.row < 0 || cursor_.row >= rowCount()) return false;
  // Only a non-empty row under the cursor can be deleted, and only after the user confirms.
  const BookRow b = row(cursor_.row);
  if (b.empty()) return false;
  const CashBookRow& r = b.row;
  if (!ask_.yesNo(rowId(r) + msg::kAskBookDelete)) return false;
  // Taken out of the view first. The figures are fixed before the line is deleted, so they stay
  // those of the book as loaded.
  removeRow(cursor_.row);
  // Only the book division's line: another division's line under the same number stays.
  balances();
  store_.deleteLine(r.number, r.line, division_);
  failed_ = false;
  // The stored rows after it move up (an added row, too, may have been written by a refused save).
  resync();
  if (rowCount() == 0) insertRow(0, BookRow{});
  if (cursor_.row >= rowCount()) cursor_.row = std::max(0, rowCount() - 1);
  grid_->changed();
  return true;
}

bool Tinput4::recalculate() {
  if (!save()) return false;
  // Unlike balances(), this always reads the figures again after the save, including what was just
  // written.
  balances_ = computeBalances();
  balancesDue_ = false;
  return true;
}

bool Tinput4::close() {
  return save();
}

bool Tinput4::toTransferScreen(const std::function<void()>& open) {
  if (!save()) return false;
  open();
  // The transfer screen may have changed the current division and its work chart.
  const int division = division_;
  setDivision(division);
  load();
  return true;
}

std::optional<report::DisplayList> Tinput4::print() {
  // The report is built only after a successful save and fresh figures. It gives nothing when the
  // save fails.
  if (!recalculate()) return std::nullopt;
  return CashBookReport(*this);
}

}  // namespace y5::journal
