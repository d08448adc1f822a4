/*
 * Edits, for each account whose FlgB is 2, an integer share for each division in fields A01
 * onward, with their total kept in A00. The constructor loads the division names and the F1 flags
 * that decide which divisions may be edited. RatioGrid asks this screen whether each row and
 * division may be edited, and it rewrites A00 after every typed ratio. recalc checks that each
 * open account's shares total 0 or 100. autoSet copies one row's shares to every open account, and
 * the CSV import writes nothing unless every share lies in 0..100.
 */
#include "master/allocation_ratios.h"

#include <fmt/format.h>

#include <charconv>

#include "master/picker_messages.h"
#include "session/access.h"
#include "session/init.h"
#include "store/csv_exchange.h"
#include "text/strings.h"

namespace y5::master {

using store::Folder;

namespace {

constexpr std::uint32_t kGrey = 0xC0C0C0;
constexpr std::uint32_t kBlue = 0x0000FF;
// The last grid column of the division ratios, one column per division after the first ratio
// column.
constexpr int kLastRatioColumn = Tanbunsette::kFirstRatioColumn + session::kMaxDivision - 1;

std::string ratioField(int k) {
  // Gives the ratio field name, for example k = 3 gives "A03" and k = 12 gives "A12".
  return fmt::format("A{:02}", k);
}

GridColumn column(std::string key, std::string caption, int width, CellKind kind, bool readOnly) {
  return GridColumn::of(std::move(key), std::move(caption), width, kind, readOnly, kind == CellKind::Integer ? 3 : 0);
}

// A typed ratio: empty (blank) or a whole number 0..100.
bool validRatio(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // A blank ratio is accepted after trimming. For example, " 50 " gives true, while "101", "-1"
  // and "5a" give false because of the range or the trailing text.
  if (text.empty()) return true;
  int n = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() && n >= 0 && n <= 100;
}

class RatioGrid : public TableGrid {
 public:
  RatioGrid(store::Store& st, const session::Session& s, std::vector<GridColumn> cols,
            const Tanbunsette& screen)
      : TableGrid(
            st, s,
            {Folder::Data, "kamoku", std::move(cols), {"FlgA"}, R"("FlgB" = 2)", {}, R"("code")", {}, false}),
        screen_(screen) {}

  bool readOnly(int row, int column) const override {
    // The sum column accepts a write only while setText is updating it.
    if (column == Tanbunsette::kSumColumn && keepingSum_) return false;
    // The code, name and sum columns are read only, and so is every column of an account row that
    // is not editable.
    if (column < Tanbunsette::kFirstRatioColumn || !screen_.rowEditable(row)) return true;
    if (!screen_.divisionEditable(column - Tanbunsette::kFirstRatioColumn + 1)) return true;
    return TableGrid::readOnly(row, column);
  }
  CellStyle style(int row, int column) const override {
    CellStyle st;
    // The sum column and the columns of locked divisions are shaded grey. Rows that are not
    // editable get blue text.
    if (column >= Tanbunsette::kSumColumn &&
        (column == Tanbunsette::kSumColumn ||
         !screen_.divisionEditable(column - Tanbunsette::kFirstRatioColumn + 1))) {
      st.background = kGrey;
    }
    if (!screen_.rowEditable(row)) st.foreground = kBlue;
    return st;
  }
  std::string setText(int row, int column, const std::string& text) override {
    if (readOnly(row, column)) return {};
    if (!validRatio(text)) return kMsgRatioRange;
    std::string refused = TableGrid::setText(row, column, text);
    if (!refused.empty()) return refused;
    // The sum follows every ratio typed.
    int sum = 0;
    for (int k = 1; k <= session::kMaxDivision; ++k) {
      const Flag f = flag(row, ratioField(k));
      sum += f ? static_cast<int>(*f) : 0;
    }
    keepingSum_ = true;
    refused = TableGrid::setText(row, Tanbunsette::kSumColumn, std::to_string(sum));
    keepingSum_ = false;
    return refused;
  }
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // On a locked row, Enter moves straight down, and on the last row it stops.
    if (!screen_.rowEditable(row)) {
      return row + 1 < rowCount() ? std::optional<CellPos>(CellPos{row + 1, column}) : std::nullopt;
    }
    // From the last ratio column, Enter wraps to the next row's sum column.
    if (column >= kLastRatioColumn) {
      return row + 1 < rowCount() ? std::optional<CellPos>(CellPos{row + 1, Tanbunsette::kSumColumn})
                                  : std::nullopt;
    }
    // From the code or name column, Enter jumps to the first ratio column, and otherwise it moves
    // one column right.
    return CellPos{row, std::max(column + 1, Tanbunsette::kFirstRatioColumn)};
  }

 private:
  const Tanbunsette& screen_;
  bool keepingSum_ = false;
};

}  // namespace

Tanbunsette::Tanbunsette(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  auto st =
      s_.db().prepare(R"(SELECT "code", "Bumonmei", "F1" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND 20)");
  while (st.step()) {
    const auto k = static_cast<std::size_t>(st.getInt(0));
    names_[k] = text::StripSpaces(st.getText(1));
    // Only a division whose F1 is 1 may be edited before unlock.
    white_[k] = st.getOptInt(2) == 1;
  }
  std::vector<GridColumn> cols = {column("code", "コード", 6, CellKind::Code, true),
                                  column("科目名", "科目名", 24, CellKind::Text, true),
                                  column("A00", "合計", 5, CellKind::Integer, true)};
  for (int k = 1; k <= session::kMaxDivision; ++k) {
    cols.push_back(column(ratioField(k), names_[static_cast<std::size_t>(k)], 5, CellKind::Integer, false));
  }
  grid_ = std::make_unique<RatioGrid>(s_.store(), s_, std::move(cols), *this);
}

Tanbunsette::~Tanbunsette() = default;

std::string Tanbunsette::windowCaption() const {
  return session::DataPathLabel(s_);
}

TableGrid& Tanbunsette::grid() {
  return *grid_;
}

bool Tanbunsette::divisionEditable(int division) const {
  if (division < 1 || division > session::kMaxDivision) return false;
  // Out-of-range divisions are never editable. After unlock, every division in range is editable.
  return unlocked_ || white_[static_cast<std::size_t>(division)];
}

bool Tanbunsette::rowEditable(int row) const {
  const Flag a = grid_->flag(row, "FlgA");
  // Only accounts whose FlgA is "0" or "10" can be edited on this screen.
  return flagIs(a, "0") || flagIs(a, "10");
}

void Tanbunsette::unlock() {
  unlocked_ = true;
  // Lets the grid redraw its read-only states and colours.
  if (grid_->onReset) grid_->onReset();
}

std::string Tanbunsette::divisionNameOf(int column) const {
  if (column < kFirstRatioColumn || column > kLastRatioColumn) return {};
  return names_[static_cast<std::size_t>(column - kFirstRatioColumn + 1)];
}

session::Ratios Tanbunsette::ratios(int row) const {
  session::Ratios r{};
  for (int k = 1; k <= session::kMaxDivision; ++k) {
    const Flag f = grid_->flag(row, ratioField(k));
    r[static_cast<std::size_t>(k)] = f ? static_cast<int>(*f) : 0;
  }
  return r;
}

bool Tanbunsette::postPending() {
  return grid_->postEdits(ask_);
}

bool Tanbunsette::recalc() {
  if (!postPending()) return false;
  std::optional<int> stopped;
  {
    store::Database& db = s_.db();
    store::Transaction tx(db);
    auto put = db.prepare(R"(UPDATE "data"."kamoku" SET "A00" = ?1 WHERE "code" = ?2)");
    for (int row = 0; row < grid_->rowCount(); ++row) {
      // Only accounts with FlgA "0" are checked, so "10" rows may be edited but are never totalled
      // here.
      if (!flagIs(grid_->flag(row, "FlgA"), "0")) continue;
      int sum = 0;
      for (int share : ratios(row)) sum += share;
      // A restricted session checks the totals without storing A00.
      if (!s_.restricted) {
        put.bind(1, sum).bind(2, grid_->textOf(row, "code")).run();
        put.reset();
      }
      // Stops at the first total that is neither 0 nor 100, after storing that row's total. The
      // earlier rows stay committed. For example, 30 + 30 = 60 stops here.
      if (sum != 0 && sum != 100) {
        stopped = row;
        break;
      }
    }
    tx.commit();
  }
  // The code is read before the reload, and the row is then found again by code because the reload
  // may change row positions.
  const std::string code = stopped ? grid_->textOf(*stopped, "code") : std::string();
  grid_->reload();
  if (!stopped) return true;
  if (auto at = grid_->find("code", code, 0, false)) cursorRow = *at;
  ask_.warn(kMsgTotalNot100);
  return false;
}

bool Tanbunsette::autoSet() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (cursorRow < 0 || cursorRow >= grid_->rowCount()) return false;
  if (ask_.yesNoCancel(kAskAutoSet, Tone::Warning) != Answer::Yes) return false;
  if (!postPending()) return false;
  const session::Ratios from = ratios(cursorRow);
  std::vector<store::Value> values;
  std::string sets;
  int sum = 0;
  for (int k = 1; k <= session::kMaxDivision; ++k) {
    const store::Value& v = grid_->value(cursorRow, ratioField(k));
    // Each division adds a clause such as `, "A01" = ?2`, and A00 takes placeholder 1.
    sets += fmt::format(", {} = ?{}", store::quoteId(ratioField(k)), k + 1);
    values.push_back(v);
    sum += from[static_cast<std::size_t>(k)];
  }
  store::Database& db = s_.db();
  store::Transaction tx(db);
  auto put = db.prepare(
      fmt::format(R"(UPDATE "data"."kamoku" SET "A00" = ?1{} WHERE "FlgB" = 2 AND "FlgA" = 0)", sets));
  put.bind(1, sum);
  for (std::size_t i = 0; i < values.size(); ++i) put.bind(static_cast<int>(i) + 2, values[i]);
  put.run();
  tx.commit();
  grid_->reload();
  return true;
}

bool Tanbunsette::exportCsv(const std::filesystem::path& file) {
  // Posts pending edits first so the file holds what was typed.
  if (!postPending()) return false;
  store::TableRef ref{Folder::Data, "kamoku", R"("FlgB" = 2)", {}, R"("code")"};
  try {
    return store::ExportTableCsv(s_.store(), ref, file, ask_);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

bool Tanbunsette::importCsv(const std::filesystem::path& file) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!postPending()) return false;
  store::TableRef ref{Folder::Data, "kamoku", R"("FlgB" = 2)", {}, {}};
  try {
    store::Database& db = s_.db();
    store::Transaction tx(db);
    store::ImportCsv(s_.store(), file, ref, 1);
    std::string outside;
    for (int k = 1; k <= session::kMaxDivision; ++k) {
      // Builds one OR condition over all ratio fields. A NULL field makes NOT BETWEEN give NULL,
      // so blank ratios pass the check.
      outside +=
          fmt::format("{}{} NOT BETWEEN 0 AND 100", k > 1 ? " OR " : "", store::quoteId(ratioField(k)));
    }
    auto bad = db.prepare(fmt::format(
        R"(SELECT "code" FROM "data"."kamoku" WHERE "FlgB" = 2 AND ({}) ORDER BY "code")", outside));
    if (bad.step()) {
      // Names the first out-of-range account in code order and returns before the commit.
      ask_.warn(fmt::format(fmt::runtime(kMsgRatioRangeInFile), bad.getText(0)));
      return false;  // the transaction rolls back
    }
    tx.commit();
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  grid_->reload();
  return true;
}

bool Tanbunsette::close() {
  // A restricted session closes without totals being checked or stored.
  if (s_.restricted) return true;
  return recalc();
}

}  // namespace y5::master
