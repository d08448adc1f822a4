/*
 * Provides two grid editors over sub-account tables, each a TableGrid subclass wrapped by a screen
 * class. THojokamoku reads the account's name and FlgH from the given chart and edits its
 * hojokamoku rows through SubAccountGrid, which clears invalid codes and fills the account into
 * new rows. Tkamoku_hojo loads division names, settles on a current division and edits Mhojokamoku
 * names through DivisionNameGrid, rebuilding the grid when the division changes. Both screens
 * check RequireFullSession before writing and post pending edits on close.
 */
#include "master/sub_accounts.h"

#include <fmt/format.h>

#include "master/messages.h"
#include "master/picker_messages.h"
#include "session/access.h"
#include "shell/division_choice.h"

namespace y5::master {

using store::Folder;

namespace {

GridColumn column(std::string key, std::string caption, int width, CellKind kind, int maxLength,
                  bool readOnly = false) {
  return GridColumn::of(std::move(key), std::move(caption), width, kind, readOnly, maxLength);
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "001" gives 3, and a
// three-byte Japanese character counts once.
std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// hojokamoku of one account: a typed code outside 001..999 is cleared; Enter goes from the code
// to the name and from the name to the code of the next row. New rows take the account code.
class SubAccountGrid : public TableGrid {
 public:
  // Rows are those of hojokamoku whose kamoku_CD equals the account, in hojo_CD order; a duplicate
  // key on posting reports kMsgDuplicateSubAccount.
  SubAccountGrid(store::Store& chart, const session::Session& s, const std::string& account)
      : TableGrid(chart, s,
                  {Folder::Data,
                   "hojokamoku",
                   {column("kamoku_CD", "科目ｺｰﾄﾞ", 6, CellKind::Code,
                           5),  // read only but for new rows: see readOnly()
                    column("hojo_CD", "コード", 5, CellKind::Code, 3),
                    column("補助科目名", "補助科目名", 30, CellKind::Text, 20)},
                   {},
                   R"("kamoku_CD" = ?1)",
                   {store::Value(account)},
                   R"("hojo_CD")",
                   kMsgDuplicateSubAccount}),
        account_(account) {}

  // The account column is read-only except while insertRow writes the account into a new row,
  // which is why fillingKey_ is raised around that call.
  bool readOnly(int row, int column) const override {
    if (column == THojokamoku::kAccountColumn && !fillingKey_) return true;
    return TableGrid::readOnly(row, column);
  }
  // An invalid code is replaced by an empty entry instead of being refused, so no message comes
  // back for it; for example, "01" or "000" is cleared.
  std::string setText(int row, int column, const std::string& text) override {
    if (column == THojokamoku::kCodeColumn && !ValidSubAccountCode(text)) {
      return TableGrid::setText(row, column, "");
    }
    return TableGrid::setText(row, column, text);
  }
  std::string insertRow(int before) override {
    std::string refused = TableGrid::insertRow(before);
    if (!refused.empty() || !canInsertRows()) return refused;
    // Recomputes where the base placed the row. The base clamps to 0..old size, and with one more
    // row, 0..rowCount()-1 is the same range; for example, 3 rows and before 10 give position 3.
    const int at = std::min(std::max(before, 0), rowCount() - 1);
    fillingKey_ = true;
    refused = TableGrid::setText(at, THojokamoku::kAccountColumn, account_);
    fillingKey_ = false;
    return refused;
  }
  // Enter moves from code to name on the same row, then from name to the next row's code; from the
  // last row's name it goes nowhere.
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (column == THojokamoku::kCodeColumn) return CellPos{row, THojokamoku::kNameColumn};
    if (row + 1 < rowCount()) return CellPos{row + 1, THojokamoku::kCodeColumn};
    return std::nullopt;
  }

 protected:
  std::string checkRow(int row) const override {
    return store::isNull(value(row, "hojo_CD")) ? std::string(kMsgSubAccountCodeMissing) : std::string();
  }

 private:
  std::string account_;
  bool fillingKey_ = false;
};

// Mhojokamoku of one division and account: names only, Enter one row down.
class DivisionNameGrid : public TableGrid {
 public:
  // Rows are the Mhojokamoku names of one division (B_ID) and account. The code column is
  // read-only, so only names are edited.
  DivisionNameGrid(store::Store& st, const session::Session& s, int division, const std::string& account)
      : TableGrid(st, s,
                  {Folder::Data,
                   "Mhojokamoku",
                   {column("hojo_CD", "コード", 5, CellKind::Code, 3, true),
                    column("補助科目名", "補助科目名", 30, CellKind::Text, 20)},
                   {},
                   R"("B_ID" = ?1 AND "kamoku_CD" = ?2)",
                   {store::Value(std::int64_t{division}), store::Value(account)},
                   R"("hojo_CD")",
                   {},
                   false}) {}

  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (row + 1 < rowCount()) return CellPos{row + 1, column};
    return std::nullopt;
  }
};

}  // namespace

bool ValidSubAccountCode(std::string_view code) {
  // Length is counted in characters and the range is a text comparison: "01" and "0001" fail on
  // length, "000" fails on the range.
  return characterCount(code) == 3 && code >= "001" && code <= "999";
}

// ---- THojokamoku ----------------------------------------------------------------------------

THojokamoku::THojokamoku(session::Session& s, Ask& ask, store::Store& chart, std::string accountCode)
    : s_(s), ask_(ask), account_(std::move(accountCode)) {
  // When the account is missing from the chart, the name stays empty and flgH_ keeps its default,
  // so hint() gives the ordinary text.
  auto st = chart.db().prepare(fmt::format(R"(SELECT "科目名", "FlgH" FROM {} WHERE "code" = ?1)",
                                           chart.table(Folder::Data, "kamoku")));
  st.bind(1, account_);
  if (st.step()) {
    accountName_ = st.getText(0);
    flgH_ = st.getFlag(1);
  }
  grid_ = std::make_unique<SubAccountGrid>(chart, s_, account_);
}

THojokamoku::~THojokamoku() = default;

TableGrid& THojokamoku::grid() {
  return *grid_;
}

std::string THojokamoku::hint() const {
  return flagIs(flgH_, "210") || flagIs(flgH_, "220") ? kLenderSubAccountHint : kSubAccountHint;
}

bool THojokamoku::appendRow() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  // Pending rows are posted before the new row is added; a refusal is shown and no row is added.
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  grid_->insertRow(grid_->rowCount());
  return true;
}

bool THojokamoku::deleteRow(int row) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (row < 0 || row >= grid_->rowCount()) return false;
  // The row is deleted from the table at once, without confirmation; the text the grid returns is
  // not checked.
  grid_->deleteRow(row);
  return true;
}

bool THojokamoku::close() {
  if (!grid_->anyEdited()) return true;
  // A session that RequireFullSession rejects closes with true and nothing posted.
  if (!session::RequireFullSession(s_, ask_)) return true;
  return grid_->postEdits(ask_);
}

// ---- Tkamoku_hojo ---------------------------------------------------------------------------

Tkamoku_hojo::Tkamoku_hojo(session::Session& s, Ask& ask, std::string accountCode)
    : s_(s), ask_(ask), account_(std::move(accountCode)) {
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" BETWEEN 0 AND 20)");
  while (st.step()) names_[static_cast<std::size_t>(st.getInt(0))] = st.getText(1);
  // If no division is allowed, currentDivision stays kNoDivision and the grid opens for it.
  if (s_.currentDivision == session::kNoDivision) {
    // Division 1 as the screen always took it, unless the login may not open it.
    for (int d = 1; d <= session::kMaxDivision; ++d) {
      if (shell::DivisionRefusal(s_, d).empty()) {
        s_.currentDivision = d;
        s_.currentDivisionName = names_[static_cast<std::size_t>(d)];
        break;
      }
    }
  }
  openGrid();
}

Tkamoku_hojo::~Tkamoku_hojo() = default;

void Tkamoku_hojo::openGrid() {
  grid_ = std::make_unique<DivisionNameGrid>(s_.store(), s_, s_.currentDivision, account_);
}

TableGrid& Tkamoku_hojo::grid() {
  return *grid_;
}

// Range and refusal are checked before anything is posted; if posting the current names fails, the
// old division and grid stay.
bool Tkamoku_hojo::chooseDivision(int division) {
  if (division < 0 || division > session::kMaxDivision) return false;
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  if (!close()) return false;
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  openGrid();
  return true;
}

bool Tkamoku_hojo::close() {
  if (!grid_->anyEdited()) return true;
  if (!session::RequireFullSession(s_, ask_)) return true;
  return grid_->postEdits(ask_);
}

}  // namespace y5::master
