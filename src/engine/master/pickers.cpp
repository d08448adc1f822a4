/*
 * Builds read-only pickers over the store. Each subclass runs one query and turns every result row
 * into a Row holding its cells, jump key, optional number, selectable and red marks, and the
 * PickedRow to hand back; it then passes the list to setRows. The Picker base owns the cursor, the
 * typed digits and the result, and enter and doubleClick read rows through rowAt to jump, choose
 * or move down. Only the account picker also reads and writes the display choice in settings row
 * 2, so its rows depend on that setting at load time.
 */
#include "master/pickers.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "store/field_value.h"
#include "store/settings_row.h"

namespace y5::master {

namespace {

constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

// Every picker column is a Text column created with the read-only argument of GridColumn::of set
// to true; callers vary only the alignment.
GridColumn column(std::string key, std::string caption, int width, Align align = Align::Left) {
  GridColumn c = GridColumn::of(std::move(key), std::move(caption), width, CellKind::Text, true);
  c.align = align;
  return c;
}

// Accepts the text only when from_chars consumes all of it as a signed 64-bit number: "015" gives
// 15, while "", "15a" or a value past the int64 range give nullopt.
std::optional<std::int64_t> wholeNumber(std::string_view digits) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

}  // namespace

// ---- Picker ---------------------------------------------------------------------------------

Picker::Picker(std::vector<GridColumn> columns, bool collectsDigits, bool jumpByNumber)
    : columns_(std::move(columns)), collectsDigits_(collectsDigits), jumpByNumber_(jumpByNumber) {}

std::string Picker::text(int row, int column) const {
  return rowAt(row).cells.at(static_cast<std::size_t>(column));
}

// Red is set after blue, so a row that can't be chosen but has FlgD 1 still shows red.
CellStyle Picker::style(int row, int) const {
  CellStyle st;
  const Row& r = rowAt(row);
  if (!r.selectable) st.foreground = kBlue;
  if (r.red) st.foreground = kRed;
  return st;
}

// With no rows the cursor stays at 0; otherwise it is clamped, so with 3 rows a request for 7
// lands on 2 and one for -1 lands on 0.
void Picker::setCurrentRow(int row) {
  if (rows_.empty()) {
    current_ = 0;
    return;
  }
  current_ = std::clamp(row, 0, rowCount() - 1);
}

// The cursor goes to the first row and reset() runs before the jump, so an empty keepKey leaves
// the cursor on row 0; typed digits and an earlier result are kept.
void Picker::setRows(std::vector<Row> rows, std::string_view keepKey) {
  rows_ = std::move(rows);
  current_ = 0;
  reset();
  if (!keepKey.empty()) jumpTo(keepKey);
}

bool Picker::typeDigit(char c) {
  if (!collectsDigits_ || c < '0' || c > '9') return false;
  digits_ += c;
  return true;
}

void Picker::eraseDigit() {
  if (!digits_.empty()) digits_.pop_back();
}

// The first match wins, so the rows must already be sorted by the compared value. When the picker
// jumps by number and the key parses, rows compare by their number, and rows without one never
// match. Otherwise keys compare as text, so over codes "2000" and "52100" the key "3" lands on
// "52100". A key that does not parse falls back to text even in a numeric picker.
void Picker::jumpTo(std::string_view key) {
  if (rows_.empty()) return;
  const std::optional<std::int64_t> n = jumpByNumber_ ? wholeNumber(key) : std::nullopt;
  for (int i = 0; i < rowCount(); ++i) {
    const Row& r = rowAt(i);
    const bool atOrAfter = n ? (r.number && *r.number >= *n) : r.key >= key;
    if (atOrAfter) {
      current_ = i;
      return;
    }
  }
  current_ = rowCount() - 1;
}

// Pending digits take precedence: Enter after typing only jumps and clears them, and it reports
// Jumped even when there are no rows. A second Enter then chooses.
Picker::Outcome Picker::enter() {
  if (!digits_.empty()) {
    jumpTo(digits_);
    digits_.clear();
    return Outcome::Jumped;
  }
  if (rows_.empty()) return Outcome::None;
  if (selectable(current_)) {
    result_ = rowAt(current_).picked;
    return Outcome::Chosen;
  }
  if (current_ + 1 < rowCount()) ++current_;
  return Outcome::MovedDown;
}

// The cursor follows the clicked row even when that row can't be chosen; an out-of-range row
// leaves both the cursor and the result unchanged.
Picker::Outcome Picker::doubleClick(int row) {
  if (row < 0 || row >= rowCount()) return Outcome::None;
  current_ = row;
  if (!selectable(row)) return Outcome::None;
  result_ = rowAt(row).picked;
  return Outcome::Chosen;
}

// ---- Display choice -------------------------------------------------------------------------

PickerDisplay ReadPickerDisplay(session::Session& s) {
  // Only the stored value 1 means Selected; 0, a missing value (read as 0) or any other number
  // means All.
  return store::SettingsRow::Load(s.db(), 2).integer("P1", 0) == 1 ? PickerDisplay::Selected
                                                                   : PickerDisplay::All;
}

// The whole row is loaded and stored back, so the row's other fields keep their values.
void WritePickerDisplay(session::Session& s, PickerDisplay display) {
  store::SettingsRow row = store::SettingsRow::Load(s.db(), 2);
  row.setInteger("P1", display == PickerDisplay::Selected ? 1 : 0);
  row.store(s.db());
}

// ---- Tkamoku_SEL ----------------------------------------------------------------------------

bool AccountSelectable(const Flag& flgA, const Flag& flgB, const Flag& flgG, const Flag& flgH) {
  // Each test refuses on its own. For example, FlgA 0, FlgB 1, FlgG 905 fails the last test, while
  // FlgB 2 with the same FlgG stays selectable.
  if (!flagIs(flgA, "0")) return false;
  for (const char* special : {"110", "112", "119", "120"}) {
    if (flagIs(flgG, special)) return false;
  }
  if (flagIs(flgH, "130")) return false;
  if (flagIs(flgB, "1") && flagBetween(flgG, "901", "919")) return false;
  return true;
}

bool PostingAccount(const Flag& flgA, const Flag& flgB, const Flag& flgH) {
  // For example, FlgA 0, FlgB 2, FlgH 30 is refused, but FlgH 4, or FlgB 1 with FlgH 30, is
  // allowed.
  return flagIs(flgA, "0") && !(flagIs(flgB, "2") && flagInRange(flgH, 21, 49));
}

Tkamoku_SEL::Tkamoku_SEL(session::Session& s, std::string_view startCode)
    : Picker({column("code", "コード", 7), column("科目名", "科目名", 34)}, true, false),
      s_(s),
      display_(ReadPickerDisplay(s)) {
  load(startCode);
}

void Tkamoku_SEL::load(std::string_view keepKey) {
  std::string sql = R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgD", "FlgG", "FlgH" FROM "work"."kamoku")";
  // "FlgA<>0 or FlgJ=1": header rows and the accounts selected for the division.
  if (display_ == PickerDisplay::Selected) sql += R"( WHERE "FlgA" <> 0 OR "FlgJ" = 1)";
  sql += R"( ORDER BY "code")";
  auto st = s_.db().prepare(sql);
  std::vector<Row> rows;
  while (st.step()) {
    Row r;
    r.key = st.getText(0);
    r.cells = {r.key, st.getText(1)};
    // Result columns are 0 code, 1 name, 2 FlgA, 3 FlgB, 4 FlgD, 5 FlgG, 6 FlgH; FlgD both marks
    // the row red and travels with the choice.
    r.selectable = AccountSelectable(st.getFlag(2), st.getFlag(3), st.getFlag(5), st.getFlag(6));
    r.red = flagIs(st.getFlag(4), "1");
    r.picked.code = r.key;
    r.picked.name = st.getText(1);
    r.picked.flgD = st.getFlag(4);
    rows.push_back(std::move(r));
  }
  setRows(std::move(rows), keepKey);
}

void Tkamoku_SEL::setDisplay(PickerDisplay display) {
  // The code under the cursor is taken before the reload. When the new filter hides it, the cursor
  // goes to the next remaining code, or to the last row.
  const std::string keep = rowCount() > 0 ? rowAt(currentRow()).key : std::string();
  display_ = display;
  load(keep);
}

void Tkamoku_SEL::close() {
  // A view-only login may look things up; the picker's own setting is simply not kept.
  if (s_.restricted) return;
  WritePickerDisplay(s_, display_);
}

// ---- Tkamoku2_SEL ---------------------------------------------------------------------------

bool FundAccountSelectable(const Flag& flgA, std::string_view code) {
  return flagIs(flgA, "0") && code != "#0020" && code != "#1020";
}

Tkamoku2_SEL::Tkamoku2_SEL(session::Session& s, std::optional<std::int64_t> startSno)
    : Picker({column("SNo", "連番", 7, Align::Right), column("code", "コード", 7),
              column("科目名", "科目名", 34)},
             true, true) {
  auto st = s.db().prepare(R"(SELECT "SNo", "code", "科目名", "FlgA" FROM "data"."kamoku2" ORDER BY "SNo")");
  std::vector<Row> rows;
  while (st.step()) {
    Row r;
    // SNo serves twice: as the number the jump compares, and as text for the key and first cell. A
    // row with a null SNo never matches a numeric jump.
    r.number = st.getOptInt(0);
    r.key = store::valueText(st.value(0));
    r.cells = {r.key, st.getText(1), st.getText(2)};
    r.selectable = FundAccountSelectable(st.getFlag(3), st.getText(1));
    r.picked.code = st.getText(1);
    r.picked.name = st.getText(2);
    r.picked.sno = r.number;
    rows.push_back(std::move(r));
  }
  // The start SNo goes through text and back: 15 becomes "15", which jumpTo parses again. No start
  // means no jump.
  setRows(std::move(rows), startSno ? std::to_string(*startSno) : std::string());
}

// ---- Thojo_SEL ------------------------------------------------------------------------------

Thojo_SEL::Thojo_SEL(session::Session& s, std::string_view accountCode, std::string_view startCode,
                     SubAccountScope scope)
    : Thojo_SEL(s, accountCode, startCode, false, scope) {}

namespace {

std::vector<GridColumn> subAccountColumns(SubAccountScope scope) {
  std::vector<GridColumn> c;
  if (scope == SubAccountScope::AllAccounts) c.push_back(column("kamoku_CD", "科目ｺｰﾄﾞ", 7));
  c.push_back(column("hojo_CD", "コード", 5));
  c.push_back(column("補助科目名", "補助科目名", 30));
  return c;
}

}  // namespace

Thojo_SEL::Thojo_SEL(session::Session& s, std::string_view accountCode, std::string_view startCode,
                     bool digits, SubAccountScope scope)
    : Picker(subAccountColumns(scope), digits, false) {
  const bool all = scope == SubAccountScope::AllAccounts;
  auto st = s.db().prepare(
      all ? R"(SELECT "hojo_CD", "補助科目名", "kamoku_CD" FROM "work"."hojokamoku" ORDER BY "kamoku_CD", "hojo_CD")"
          : R"(SELECT "hojo_CD", "補助科目名", "kamoku_CD" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1
               ORDER BY "hojo_CD")");
  if (!all) st.bind(1, accountCode);
  std::vector<Row> rows;
  while (st.step()) {
    Row r;
    const std::string code = st.getText(0);
    const std::string account = st.getText(2);
    // Unlimited, the rows of several accounts share their hojo_CD: the jump and the start compare
    // the account code too.
    r.key = all ? account + code : code;
    r.cells = all ? std::vector<std::string>{account, code, st.getText(1)}
                  : std::vector<std::string>{code, st.getText(1)};
    r.picked.code = code;
    r.picked.name = st.getText(1);
    r.picked.accountCode = account;
    rows.push_back(std::move(r));
  }
  // The start key is built like the row keys. Unlimited, account "52100" and start "003" give
  // "52100003". An empty start gives "52100", which text comparison puts before "52100001", so the
  // cursor lands on that account's first sub-account.
  setRows(std::move(rows), all ? std::string(accountCode) + std::string(startCode) : std::string(startCode));
}

}  // namespace y5::master
