/*
 * Controller of the selection dialog. activate loads divisions 1..kMaxDivision from BUMON into the
 * grid, with F1 and F3 as text. setText checks each edit cell by cell, and ok checks every row
 * again before storing. ok then writes the marks, row 0 and the header name in one transaction,
 * and copies the kinds into the session's rowKind. In a restricted session the choice columns are
 * read-only and ok writes nothing, but it still sets the current name.
 */
#include "consolidation/theigou.h"

#include "consolidation/messages.h"
#include "store/sqlite.h"
#include "text/strings.h"

namespace y5::consolidation {

namespace {

// One division as the grid holds it. Kind and hidden stay text so that a blank stays apart from 0.
struct Row {
  int code = 0;
  std::string name;
  std::string kind;    // as typed: "" or a digit
  std::string hidden;  // as typed: "" or a digit
};

// Removes only ASCII spaces at both ends; text made only of spaces gives "".
std::string trimmed(const std::string& t) {
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

// Accepts a blank or one digit between lo and hi: "3" passes for 0..5, while "10" and "a" are
// refused.
bool oneOf(const std::string& t, char lo, char hi) {
  return t.empty() || (t.size() == 1 && t[0] >= lo && t[0] <= hi);
}

// NULL shows as blank and a number as its decimal text; a stored 12 becomes "12", which ok then
// refuses.
std::string stored(store::Statement& st, int i) {
  return st.isNull(i) ? std::string() : std::to_string(st.getInt(i));
}

// A blank becomes NULL and a digit its value ("3" gives 3); it is called only on text that oneOf
// has passed.
store::Value mark(const std::string& t) {
  return t.empty() ? store::Value() : store::Value(std::int64_t{t[0] - '0'});
}

}  // namespace

class Theigou::Grid : public GridSource {
 public:
  // The name column is always read-only; choice and hidden are read-only when readOnly is set, and
  // take one character each.
  explicit Grid(bool readOnly) {
    columns_ = {GridColumn::of("Bumonmei", "部門名", 30, CellKind::Text, true),
                GridColumn::of("F1", "選択", 6, CellKind::Integer, readOnly, 1),
                GridColumn::of("F3", "非表示", 6, CellKind::Integer, readOnly, 1)};
  }
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows.size()); }
  // Any column other than the name and kind columns shows the hidden mark.
  std::string text(int row, int column) const override {
    const Row& r = rows.at(static_cast<std::size_t>(row));
    switch (column) {
      case kNameColumn:
        return r.name;
      case kKindColumn:
        return r.kind;
      default:
        return r.hidden;
    }
  }
  // Text is trimmed, so " 1 " is taken as "1". An edit of the name column is ignored yet reported
  // as taken.
  std::string setText(int row, int column, const std::string& typed) override {
    Row& r = rows.at(static_cast<std::size_t>(row));
    const std::string t = trimmed(typed);
    if (column == kKindColumn) {
      if (!oneOf(t, '0', '5')) return msg::kBadKind;
      r.kind = t;
    } else if (column == kHiddenColumn) {
      if (!oneOf(t, '0', '1')) return msg::kBadHidden;
      r.hidden = t;
    }
    return {};
  }
  // Enter goes down the same column.
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // On the last row Enter moves nowhere.
    if (row + 1 >= rowCount()) return std::nullopt;
    return CellPos{row + 1, column};
  }
  // reset tells the grid widget that every row changed.
  void load(std::vector<Row> r) {
    rows = std::move(r);
    reset();
  }

  std::vector<Row> rows;

 private:
  std::vector<GridColumn> columns_;
};

Theigou::Theigou(session::Session& s, Ask& ask)
    : s_(s), ask_(ask), grid_(std::make_unique<Grid>(s.restricted)) {}
Theigou::~Theigou() = default;

int Theigou::divisionAt(int row) const {
  // at throws for a row outside the grid.
  return grid_->rows.at(static_cast<std::size_t>(row)).code;
}

GridSource& Theigou::grid() {
  return *grid_;
}

void Theigou::activate() {
  std::vector<Row> rows;
  auto st = s_.db().prepare(
      R"(SELECT "code", "Bumonmei", "F1", "F3" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND ?1 ORDER BY "code")");
  // Row 0 (the total itself) and codes above kMaxDivision are not shown.
  st.bind(1, session::kMaxDivision);
  while (st.step())
    rows.push_back({static_cast<int>(st.getInt(0)), st.getText(1), stored(st, 2), stored(st, 3)});
  grid_->load(std::move(rows));
  // The total's own row always counts as a plain row; it is stored with the choice.
  s_.rowKind[0] = 1;
  // Preset the name from the session; a double click replaces it through pickName.
  name = s_.currentDivisionName;
}

void Theigou::pickName(int row) {
  // A row outside the grid (such as -1 for the heading) leaves the name unchanged.
  if (row < 0 || row >= grid_->rowCount()) return;
  name = grid_->rows[static_cast<std::size_t>(row)].name;
}

bool Theigou::ok() {
  bool plain = false;
  // Marks stored before (by another screen or an older program) are checked as typed ones are.
  for (const Row& r : grid_->rows) {
    if (!oneOf(r.kind, '0', '5')) {
      ask_.warn(msg::kBadKind);
      return false;
    }
    if (!oneOf(r.hidden, '0', '1')) {
      ask_.warn(msg::kBadHidden);
      return false;
    }
    // At least one row must hold kind "1"; a choice of only kinds 2..5 is refused.
    plain = plain || r.kind == "1";
  }
  if (!plain) {
    ask_.warn(msg::kNothingChosen);
    return false;
  }
  // A restricted session writes nothing and leaves rowKind unchanged, but the name still becomes
  // the current one below.
  if (!s_.restricted) {
    auto& db = s_.db();
    store::Transaction tx(db);
    auto marks = db.prepare(R"(UPDATE "data"."BUMON" SET "F1" = ?1, "F3" = ?2 WHERE "code" = ?3)");
    for (const Row& r : grid_->rows) {
      marks.reset();
      marks.bind(1, mark(r.kind)).bind(2, mark(r.hidden)).bind(3, r.code).run();
    }
    // Row 0 always takes kind 1 and the chosen name.
    db.prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?1, "F1" = 1 WHERE "code" = 0)")
        .bind(1, store::textValue(name))
        .run();
    // Sets the name, with spaces stripped by text::StripSpaces, on every Head row.
    db.prepare(R"(UPDATE "work"."Head" SET "施設名" = ?1)")
        .bind(1, store::textValue(text::StripSpaces(name)))
        .run();
    tx.commit();
    // rowKind changes only after commit, so a failed write leaves the session as it was; a blank
    // kind counts as 0.
    for (const Row& r : grid_->rows)
      s_.rowKind[static_cast<std::size_t>(r.code)] = r.kind.empty() ? 0 : r.kind[0] - '0';
  }
  s_.currentDivisionName = name;
  return true;
}

}  // namespace y5::consolidation
