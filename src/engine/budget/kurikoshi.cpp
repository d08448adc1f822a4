/*
 * Runs the opening-balance screens and the opening balance sheet print. Tkurikoshi edits the
 * opening amounts of one division's balance-sheet accounts. It posts pending edits and calls
 * RollUpOpening whenever it leaves or enters a division, and it consolidates when it recalculates
 * division 0. Tkurikoshi2 edits one account's sub-accounts and, on close, writes their sum into
 * that account within the same transaction. BuildOpeningSheet fills the work table WTBL9 with
 * debit and credit accounts side by side, and OpeningSheet then reads WTBL9 and lays out an A4
 * portrait report. The build must therefore come before the layout.
 */
#include "budget/kurikoshi.h"

#include <fmt/format.h>

#include <cmath>

#include "budget/division_screen.h"
#include "budget/tyosan.h"
#include "report/report_runner.h"
#include "report/table.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "statements/two_column_sheet.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::budget {

using master::TableGrid;
using store::Value;

namespace {

constexpr const char* kOpening = "期首繰越";

// The amount cell of an opening grid: "#,#" shown, the plain figure edited.
std::string shownAmount(const Value& v) {
  // AmountOf turns NULL into blank, and the "#,#" format shows zero as an empty cell.
  return text::FormatFloat("#,#", AmountOf(v));
}
std::string editedAmount(const Value& v) {
  const Money m = AmountOf(v);
  // Editing a zero or blank amount starts from an empty box instead of "0".
  return m.isZero() ? "" : m.plainText();
}

}  // namespace

bool OpeningTypable(int division, const Flag& flgA, const Flag& flgD, const Flag& flgE) {
  // Division 0 is never typed into. For example, FlgA "10" with FlgD unset and FlgE "1" in
  // division 3 is typable, while the same row in division 0, or with FlgE "10", is not.
  return division != 0 && (flagIs(flgA, "0") || flagIs(flgA, "10")) && !flgD && !flagIs(flgE, "10");
}

// The balance-sheet accounts of the current division.
class Tkurikoshi::Grid : public TableGrid {
 public:
  // Loads the current division's Mkamoku rows with FlgB = 1, ordered by FlgC, FlgB and code. The
  // listed flags are read for the row tests but not shown. The division is fixed at construction,
  // so a division change needs a new Grid.
  explicit Grid(session::Session& s)
      : TableGrid(s.store(), s,
                  Setup{store::Folder::Data,
                        "Mkamoku",
                        {GridColumn::of("code", "code", 6, CellKind::Code, true),
                         GridColumn::of("科目名", "科目名", 34, CellKind::Text, true),
                         AmountColumn(kOpening, kOpening)},
                        {"FlgA", "FlgC", "FlgD", "FlgE"},
                        R"("B_ID" = ?1 AND "FlgB" = 1)",
                        {Value{std::int64_t{s.currentDivision}}},
                        R"("FlgC", "FlgB", "code")",
                        {},
                        false}),
        division_(s.currentDivision) {}

  static constexpr int kAmount = 2;

  // Rows with FlgD "1" are drawn red and are the only ones subAccountsOf opens.
  bool hasSubAccounts(int row) const { return flagIs(flag(row, "FlgD"), "1"); }
  // Where users type a balance: posting rows without sub-accounts, not the total.
  bool typable(int row) const {
    return OpeningTypable(division_, flag(row, "FlgA"), flag(row, "FlgD"), flag(row, "FlgE"));
  }

  std::string text(int row, int column) const override {
    if (column != kAmount) return TableGrid::text(row, column);
    return shownAmount(value(row, kOpening));
  }
  std::string editText(int row, int column) const override {
    // The other columns edit from their displayed text.
    if (column != kAmount) return TableGrid::text(row, column);
    return editedAmount(value(row, kOpening));
  }
  bool readOnly(int row, int column) const override {
    if (TableGrid::readOnly(row, column)) return true;
    // The base class's read-only state comes first. Only the amount column is further locked on
    // rows that are not typable.
    return column == kAmount && !typable(row);
  }
  CellStyle style(int row, int /*column*/) const override {
    CellStyle st;
    // Red for accounts with sub-accounts wins over blue. Every other row whose FlgA is not "0" is
    // blue.
    if (hasSubAccounts(row)) {
      st.foreground = kSubAccountColour;
    } else if (!flagIs(flag(row, "FlgA"), "0")) {
      st.foreground = kSubtotalColour;
    }
    return st;
  }
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // Enter moves straight down in the same column and does not move from the last row.
    if (row + 1 >= rowCount()) return std::nullopt;
    return CellPos{row + 1, column};
  }

 private:
  int division_;
};

// The names are read once here. The starting division is made current and rolled up before the
// grid is built, so the grid loads what RollUpOpening leaves in Mkamoku.
Tkurikoshi::Tkurikoshi(session::Session& s, Ask& ask) : s_(s), ask_(ask), names_(DivisionNames(s)) {
  const int division = StartingDivision(s_);
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  RollUpOpening(s_, division);
  openGrid();
}

Tkurikoshi::~Tkurikoshi() = default;

std::string Tkurikoshi::divisionLabel() const {
  // Only division 0 has a label; every other division returns an empty string.
  return s_.currentDivision == 0 ? kTotalDivisionLabel : "";
}

void Tkurikoshi::openGrid() {
  grid_ = std::make_unique<Grid>(s_);
}

TableGrid& Tkurikoshi::grid() {
  return *grid_;
}

OpeningSides Tkurikoshi::sides() {
  return OpeningSideTotals(s_, s_.currentDivision);
}

std::optional<std::string> Tkurikoshi::subAccountsOf(int row) const {
  // Returns the account code for the sub-account dialog. It returns nullopt for a row out of range
  // or an account without sub-accounts.
  if (row < 0 || row >= grid_->rowCount() || !grid_->hasSubAccounts(row)) return std::nullopt;
  return grid_->textOf(row, "code");
}

// Returns true when the caller may go on. In a view-only session the edits are thrown away by the
// reload, not stored, and the result is still true. Otherwise a refused post returns false.
bool Tkurikoshi::postPending() {
  if (!grid_ || !grid_->anyEdited()) return true;
  if (!session::RequireFullSession(s_, ask_)) {
    grid_->reload();
    return true;
  }
  return grid_->postEdits(ask_);
}

void Tkurikoshi::reload() {
  grid_->reload();
}

bool Tkurikoshi::chooseDivision(int division) {
  // An out-of-range division is refused silently, with no message.
  if (division < 0 || division > session::kMaxDivision) return false;
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  // When the pending edits cannot be posted, the current division stays and its grid is kept.
  if (!postPending()) return false;
  // The division being left is rolled up with its newly posted edits, and the new one is rolled up
  // before its grid loads.
  RollUpOpening(s_, s_.currentDivision);
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  RollUpOpening(s_, division);
  openGrid();
  return true;
}

void Tkurikoshi::recalculate() {
  if (!postPending()) return;
  if (!session::RequireFullSession(s_, ask_)) return;
  // prepareSheet posts again, which does nothing once the edits above have gone through.
  prepareSheet();
}

void Tkurikoshi::prepareSheet() {
  if (!postPending()) return;
  // Division 0 is built from the other divisions by consolidation, not rolled up like a single
  // division.
  if (s_.currentDivision == 0) {
    ConsolidateOpenings(s_);
  } else {
    RollUpOpening(s_, s_.currentDivision);
  }
  grid_->reload();
}

void Tkurikoshi::close() {
  // The closed_ guard makes a second close a no-op. A refused post does not stop the close, and
  // the rollup still runs.
  if (closed_) return;
  closed_ = true;
  postPending();
  RollUpOpening(s_, s_.currentDivision);
}

// One account's sub-accounts in a division.
class Tkurikoshi2::Grid : public TableGrid {
 public:
  // Lists one account's sub-accounts in one division, ordered by hojo_CD. Amounts are read-only in
  // division 0.
  Grid(session::Session& s, int division, const std::string& account)
      : TableGrid(s.store(), s,
                  Setup{store::Folder::Data,
                        "Mhojokamoku",
                        {GridColumn::of("hojo_CD", "コード番号", 8, CellKind::Code, true),
                         GridColumn::of("補助科目名", "補助科目名", 26, CellKind::Text, true),
                         AmountColumn(kOpening, kOpening)},
                        {},
                        R"("B_ID" = ?1 AND "kamoku_CD" = ?2)",
                        {Value{std::int64_t{division}}, Value{account}},
                        R"("hojo_CD")",
                        {},
                        false}),
        division_(division) {}

  static constexpr int kAmount = 2;

  std::string text(int row, int column) const override {
    if (column != kAmount) return TableGrid::text(row, column);
    return shownAmount(value(row, kOpening));
  }
  std::string editText(int row, int column) const override {
    if (column != kAmount) return TableGrid::text(row, column);
    return editedAmount(value(row, kOpening));
  }
  bool readOnly(int row, int column) const override {
    return TableGrid::readOnly(row, column) || (column == kAmount && division_ == 0);
  }
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (row + 1 >= rowCount()) return std::nullopt;
    return CellPos{row + 1, column};
  }

 private:
  int division_;
};

// Replaces the account's opening amount with the sum of all its sub-accounts' amounts, so what was
// typed on the account itself is overwritten. For example, sub-accounts of 100000 and 250000 set
// the account to 350000. An account with no sub-account rows gets zero.
void SetOpeningToSubAccountSum(session::Session& s, int division, const std::string& account) {
  auto& db = s.db();
  Money sum = Money::zero();
  auto read =
      db.prepare(R"(SELECT "期首繰越" FROM "data"."Mhojokamoku" WHERE "B_ID" = ?1 AND "kamoku_CD" = ?2)");
  read.bind(1, division).bind(2, account);
  while (read.step()) sum = sum + read.getMoney(0);
  db.prepare(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = ?1 WHERE "B_ID" = ?2 AND "code" = ?3)")
      .bind(1, sum)
      .bind(2, division)
      .bind(3, account)
      .run();
}

Tkurikoshi2::Tkurikoshi2(session::Session& s, Ask& ask, int division, std::string account)
    : s_(s), ask_(ask), division_(division), account_(std::move(account)) {
  grid_ = std::make_unique<Grid>(s_, division_, account_);
}

Tkurikoshi2::~Tkurikoshi2() = default;

TableGrid& Tkurikoshi2::grid() {
  return *grid_;
}

bool Tkurikoshi2::close() {
  // A view-only session closes without writing either the sub-accounts or the account sum.
  if (s_.restricted) {
    // Nothing of a view-only session is stored; what was typed is dropped.
    grid_->reload();
    return true;
  }
  auto& db = s_.db();
  std::string refused;
  {
    store::Transaction tx(db);
    // postAll returns an empty string when every row posted, otherwise the refusal text. The sum
    // is written only after a full post, and both are committed together.
    refused = grid_->postAll();
    if (refused.empty()) {
      SetOpeningToSubAccountSum(s_, division_, account_);
      tx.commit();
      return true;
    }
  }
  // Refused: the rows posted before the refused one went back with the transaction; the grid
  // shows what is stored.
  grid_->reload();
  ask_.warn(refused);
  return false;
}

// Row spacing and font size must be whole numbers of at least 1, checked in that order, and the
// first bad box is the one named. A left margin that is not a whole number becomes 0 instead of
// being refused.
std::variant<OpeningSheetSizes, std::string> ReadOpeningSheetSizes(const OpeningSheetOptions& o) {
  OpeningSheetSizes sizes;
  const std::tuple<const char*, const std::string*, int*> boxes[] = {
      {"行間隔", &o.rowSpacing, &sizes.rowSpacing}, {"フォントサイズ", &o.fontSize, &sizes.fontSize}};
  for (const auto& [caption, text, out] : boxes) {
    const auto n = text::WholeNumberText(*text);
    if (!n || *n < 1) return fmt::format("「{}」には1以上の整数を入力してください。", caption);
    *out = *n;
  }
  sizes.leftMargin = text::WholeNumberText(o.leftMargin).value_or(0);
  return sizes;
}

const store::TableDef& OpeningSheetTableDef() {
  // WTBL9 has the two-column sheet's fields under its own name. It is built once, on the first
  // call.
  static const store::TableDef def = [] {
    store::TableDef d = statements::TwoColumnTableDef();
    d.name = "WTBL9";
    return d;
  }();
  return def;
}

namespace {

// One half of a WTBL9 line.
struct Half {
  std::string code, name;
  Money opening, before, difference;
  Flag a, b, c, d, e, f;
};

}  // namespace

void BuildOpeningSheet(session::Session& s, int division, const OpeningSheetOptions& o) {
  auto& db = s.db();
  std::string where = R"("B_ID" = ?1 AND "FlgB" = 1)";
  // Blank flags are kept: only rows marked minor are left out.
  if (o.minorRows == 1) where += R"( AND "FlgE" IS NOT 1 AND "FlgG" IS NOT 510)";
  auto read = db.prepare(fmt::format(
      R"(SELECT "code", "科目名", "期首繰越", "前残高", "差異", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF"
         FROM "data"."Mkamoku" WHERE {} ORDER BY "FlgC", "FlgB", "code")",
      where));
  read.bind(1, division);
  std::vector<Half> debit, credit;
  while (read.step()) {
    Half h{read.getText(0),  read.getText(1), read.getMoney(2), read.getMoney(3),
           read.getMoney(4), read.getFlag(5), read.getFlag(6),  read.getFlag(7),
           read.getFlag(8),  read.getFlag(9), read.getFlag(10)};
    // With zero rows hidden, a blank opening amount is dropped too, since AmountOf-style blanks
    // read as zero.
    if (o.zeroRows == 1 && h.opening.isZero()) continue;
    // Rows whose FlgA ranks above "5" are skipped, except FlgA "10".
    if (flagCompare(h.a, "5") > 0 && !flagIs(h.a, "10")) continue;
    // FlgC "0" rows go to the debit side and "1" rows to the credit side. Rows with any other FlgC
    // appear on neither.
    if (flagIs(h.c, "0")) debit.push_back(std::move(h));
    if (flagIs(h.c, "1")) credit.push_back(std::move(h));
  }

  const store::TableDef& def = OpeningSheetTableDef();
  store::Transaction tx(db);
  // WTBL9 is dropped and recreated inside the transaction, so no line from an earlier build or
  // another division survives.
  s.store().drop(store::Folder::Work, def.name);
  s.store().create(store::Folder::Work, def);
  std::string params;
  // Builds one placeholder per field. With 3 fields this gives "?1, ?2, ?3".
  for (std::size_t i = 1; i <= def.fields.size(); ++i) params += fmt::format("{}?{}", i > 1 ? ", " : "", i);
  auto insert =
      db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})",
                             s.store().table(store::Folder::Work, def.name), def.fieldList(), params));
  // Field positions: SNo, then per side code, name, kin1..kin4; then per side flgA..flgF.
  auto bindHalf = [&](const Half* h, int money, int flags) {
    // A missing half leaves its parameters at the NULLs bound just before.
    if (!h) return;
    insert.bind(money, h->code);
    insert.bind(money + 1, h->name);
    insert.bind(money + 2, h->opening);
    insert.bind(money + 3, h->before);
    insert.bind(money + 4, h->difference);
    int i = flags;
    for (const Flag& f : {h->a, h->b, h->c, h->d, h->e, h->f}) insert.bind(i++, store::flagValue(f));
  };
  const std::size_t lines = std::max(debit.size(), credit.size());
  for (std::size_t i = 0; i < lines; ++i) {
    insert.reset();
    // Every parameter is reset to NULL on each line, so a missing half cannot carry over the
    // previous line's bindings.
    for (std::size_t f = 1; f <= def.fields.size(); ++f) insert.bindNull(static_cast<int>(f));
    // SNo runs from 1 and is the order OpeningSheet reads the lines in.
    insert.bind(1, static_cast<std::int64_t>(i + 1));
    // The debit half uses parameters 2 to 6 with flags 14 to 19, and the credit half uses 8 to 12
    // with flags 20 to 25.
    bindHalf(i < debit.size() ? &debit[i] : nullptr, 2, 14);
    bindHalf(i < credit.size() ? &credit[i] : nullptr, 8, 20);
    insert.run();
  }
  tx.commit();
}

report::DisplayList OpeningSheetReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

OpeningSheetReport OpeningSheet(session::Session& s, const OpeningSheetSizes& sizes) {
  using report::Cell;
  using report::Fields;
  using report::Font;
  using report::Format;
  using report::kMincho;
  using report::Layout;
  OpeningSheetReport r;
  r.fields = Fields({"Lkamoku", "Lkin1", "Rkamoku", "Rkin1"});
  auto read =
      s.db().prepare(R"(SELECT "Lkamoku", "Lkin1", "Rkamoku", "Rkin1" FROM "work"."WTBL9" ORDER BY "SNo")");
  // A NULL amount stays an empty value, so a missing half prints blank, not 0.
  auto money = [&](int i) -> report::Value {
    if (read.isNull(i)) return {};
    return read.getMoney(i);
  };
  while (read.step()) r.rows.push_back({read.getText(0), money(1), read.getText(2), money(3)});

  Layout& l = r.layout;
  l.title = "開始貸借対照表";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  // Only the left margin comes from the dialog; the other margins are fixed.
  l.page.margins = {static_cast<double>(sizes.leftMargin), 10, 20, 5};
  const double w = l.page.contentWidth();

  // The line height is the spacing in whole screen pixels (96 per inch), as the layout was drawn.
  const double rowHeight = std::trunc(sizes.rowSpacing * 3.7795) / 3.7795;
  // The two name columns and two amount columns take 2 × 0.32 + 2 × 0.18, exactly the content
  // width.
  const double name = w * 0.32, amount = w * 0.18;

  report::CellStyle titleStyle;
  titleStyle.font = Font{kMincho, 16, true};
  titleStyle.align = report::Align::Center;
  report::CellStyle names;
  names.font = Font{kMincho, 10, false};
  names.align = report::Align::Right;
  l.pageHeader.height = 22;
  // The title is centred across the top, and the corporation and division names are right-aligned
  // in the right 45% below it.
  l.pageHeader.cells = {Cell::label({0, 0, w, 10}, l.title, titleStyle),
                        Cell::label({w * 0.55, 11, w * 0.45, 5}, s.corporationName, names),
                        Cell::label({w * 0.55, 16, w * 0.45, 5}, s.currentDivisionName, names)};

  report::TableSpec t;
  auto column = [](std::string heading, std::string field, double width, report::Align align,
                   Format format = {}) {
    report::TableColumn c;
    c.headings = {std::move(heading)};
    c.field = std::move(field);
    c.width = width;
    c.align = align;
    c.format = std::move(format);
    return c;
  };
  t.columns = {column("借　方　科　目", "Lkamoku", name, report::Align::Left),
               column("金　　　額", "Lkin1", amount, report::Align::Right, Format::number("#,0")),
               column("貸　方　科　目", "Rkamoku", name, report::Align::Left),
               column("金　　　額", "Rkin1", amount, report::Align::Right, Format::number("#,0"))};
  t.rowHeight = rowHeight;
  t.headingRowHeight = 7;
  t.headingFont = Font{kMincho, 10, false};
  t.font = Font{kMincho, static_cast<double>(sizes.fontSize), false};
  // Detail cells get only vertical rules. The heading cells are reframed on all sides just below.
  t.grid = report::kLeft | report::kRight;
  l.columnHeader = report::TableHeader(t);
  for (Cell& c : l.columnHeader.cells) {
    c.style.align = report::Align::Center;
    c.style.frame = report::kAllSides;
  }
  l.detail = report::TableDetail(t);
  // The names print as stored: their own leading blanks are the indentation.
  for (Cell& c : l.detail.cells) c.style.padding = 1.0;

  l.summary.height = 1;
  // The summary is a single 0.3-wide rule across the content width, closing the table on the last
  // page.
  l.summary.lines = {report::LineItem{0, 0, w, 0, 0.3, report::kBlack}};

  report::CellStyle page;
  page.font = Font{kMincho, 9, false};
  page.align = report::Align::Center;
  l.pageFooter.height = 6;
  // The footer is centred across the full content width, 1 below the footer's top.
  l.pageFooter.cells = {Cell::label({0, 1, w, 5}, "[PAGE]", page)};
  return r;
}

}  // namespace y5::budget
