/*
 * Describes five schedules (loans, transfers between divisions, endowment, subsidy reserve,
 * retirement allowance) by a table of RegisterDefs giving each its data-folder table, screen name,
 * heading, fields and legend. RegisterGrid edits a register through a RegisterTable over that
 * table and adds a read-only name column after each division code, looked up in data.BUMON.
 * MakeRegisterReport reads the stored rows in ID order and lays them out as a tabular schedule or,
 * for the retirement allowance, as a card per row. CalculateRetirement derives three retirement
 * amounts in the table, and RegisterScreen posts grid edits before it prints or calculates.
 */
#include "statements/registers.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "report/report_runner.h"
#include "session/access.h"
#include "session/init.h"
#include "session/period_format.h"
#include "store/catalogue.h"
#include "store/field_value.h"
#include "text/csv.h"
#include "text/era_date.h"
#include "text/number_format.h"

namespace y5::statements {

using report::Align;
using report::Cell;
using report::CellStyle;
using report::Font;
using report::RectMm;

namespace {

// One mask serves the grid's amount text, the printed amount and sum cells, and the spreadsheet's
// amount columns.
constexpr const char* kAmountMask = "#,###";

// Amounts are stored as whole yen, or as a real when they carry fractions.
Money moneyOf(const store::Value& v) {
  // Any other stored value, such as NULL or text, gives a blank amount, which the grid shows as an
  // empty cell.
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i);
  if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
  return Money::blank();
}

// A non-empty name caption makes the grid add a division name column after this code column.
RegisterField Int(std::string f, std::string caption, int width = 6, std::string nameCaption = {}) {
  return {std::move(f), std::move(caption), width, CellKind::Integer, 0, std::move(nameCaption)};
}
// Without a width the column is as wide as the length, capped at 30: Txt("sito", …, 20) gives 20
// and a length of 50 would give 30.
RegisterField Txt(std::string f, std::string caption, int length, int width = 0) {
  return {std::move(f), std::move(caption), width ? width : std::min(length, 30), CellKind::Text, length, {}};
}
RegisterField Amt(std::string f, std::string caption, int width = 14) {
  return {std::move(f), std::move(caption), width, CellKind::Amount, 0, {}};
}
RegisterField Dat(std::string f, std::string caption) {
  return {std::move(f), std::move(caption), 12, CellKind::Date, 0, {}};
}

// A missing code or one not in the list gives an empty string, e.g. LoanKindText(4) is "".
std::string codeText(std::optional<std::int64_t> code,
                     std::initializer_list<std::pair<int, const char*>> list) {
  if (!code) return {};
  for (const auto& [c, text] : list) {
    if (c == *code) return text;
  }
  return {};
}

}  // namespace

std::string LoanKindText(std::optional<std::int64_t> k) {
  return codeText(k, {{1, "設備資金借入金"}, {2, "長期運営資金借入金"}, {3, "短期運営資金借入金"}});
}
std::string EndowmentNumberText(std::optional<std::int64_t> k) {
  return codeText(k, {{0, "前期繰越額"},
                      {1, "第1号基本金"},
                      {2, "第2号基本金"},
                      {3, "第3号基本金"},
                      {4, "第4号基本金"},
                      {10, "当期末残高"}});
}
std::string EndowmentKindText(std::optional<std::int64_t> k) {
  return codeText(k, {{1, "当期組入額"}, {2, "当期取崩額"}, {3, "計"}});
}
std::string SubsidyReserveKindText(std::optional<std::int64_t> k) {
  return codeText(k, {{1, "前期繰越額"}, {2, "当期積立額"}, {3, "当期取崩額"}, {4, "当期末残高"}});
}
std::string TransferKindText(std::optional<std::int64_t> k) {
  return codeText(k, {{1, "事業区分間繰入"}, {2, "拠点区分間繰入"}});
}

// Built once on first use. The field order sets the grid's column order, and
// RegisterGrid::insertRow writes the new ID into column 0, so "ID" stays the first field of every
// register.
const std::vector<RegisterDef>& RegisterDefs() {
  using enum RegisterKind;
  static const std::vector<RegisterDef> defs = {
      {Loans,
       "kariireB",
       "Tmeisaikariire",
       "借入金",
       {Int("ID", "ID"), Int("kubun1", "区分", 4), Txt("saki", "借入先", 50, 24),
        Int("kubun2", "拠点区分", 6, "拠点区分名"), Amt("kisyu", "期首残高①"), Amt("touki", "当期借入金②"),
        Amt("toukihen", "当期償還額③"), Amt("zandaka", "差引期末残高"), Amt("hojo", "元金償還補助金"),
        Txt("riritu", "利率％", 5, 7), Amt("risoku", "支払利息当期支出額"),
        Amt("risokuhojo", "支払利息補助金収入"), Txt("kigen", "返済期限", 20, 12), Txt("sito", "使途", 20),
        Txt("tanpo", "担保種類", 20), Txt("tanpobutu", "担保の内容", 40, 24),
        Amt("tanpogaku", "担保帳簿価額")},
       "区分　１：設備資金借入金　２：長期運営資金借入金　３：短期運営資金借入金"},
      {Transfers,
       "kuriire",
       "Tmeisaikuriire",
       "経理区分間",
       {Int("ID", "ID"), Int("kubun", "種類", 4), Int("kubun1", "区分１", 6, "異動元経理区分"),
        Int("kubun2", "区分２", 6, "異動先経理区分"), Txt("zaigen", "異動した経費の種類（注）", 40, 26),
        Amt("kin", "異動額"), Dat("date", "異動年月日"), Txt("sito", "使　　　途", 40, 26)},
       "種類　１：事業区分間繰入　２：拠点区分間繰入"},
      {Endowment,
       "kihonkin",
       "Tmeisaikihonkin",
       "基本金",
       {Int("ID", "ID"), Int("gou", "基本金号", 8), Int("kubun", "区分", 4), Txt("ziyu", "事由", 50, 30),
        Dat("date", "年月日"), Amt("kin", "合計額"), Int("bumon", "区分", 6, "経理区分")},
       "基本金号　０：前期繰越額　１：第1号基本金　２：第2号基本金　３：第3号基本金　４：第4号基本金　"
       "１０：当期末残高　　区分　１：当期組入額　２：当期取崩額　３：計"},
      {SubsidyReserve,
       "kokuho",
       "Tmeisaikokuho",
       "国補積立",
       {Int("ID", "ID"), Int("kubun", "区分", 4), Txt("ziyu", "事由", 50, 30), Dat("date", "年月日"),
        Amt("kuni", "国庫補助金"), Amt("tihou", "地方公共団体補助金"), Amt("hoka", "その他の団体補助金"),
        Amt("goukei", "合計"), Int("bumon", "部門コード", 6, "部門名")},
       "区分　１：前期繰越額　２：当期積立額　３：当期取崩額　４：当期末残高"},
      {Retirement,
       "taisyoku",
       "Tmeisaitaisyoku",
       "退職引当金",
       {Int("ID", "ID"), Int("kubun1", "拠点区分", 6, "拠点区分名"), Int("kubun2", "区分２", 6),
        Amt("gaku5", "５"), Amt("gaku6", "６"), Amt("gaku7", "７"), Amt("gaku8", "８"), Amt("gaku9", "９"),
        Amt("gaku10", "１０")},
       "５：当年度末退職給与引当金の要計上額　６：５の計　７：前年度末退職給与引当金の要計上額　"
       "８：当年度の退職者に係る要取崩額　９：７－８　１０：６－９"},
  };
  return defs;
}

// Throws std::invalid_argument for a kind the table does not hold.
const RegisterDef& Register(RegisterKind kind) {
  for (const RegisterDef& d : RegisterDefs()) {
    if (d.kind == kind) return d;
  }
  throw std::invalid_argument("unknown register");
}

// Null when no register uses that table.
const RegisterDef* FindRegisterByTable(std::string_view table) {
  for (const RegisterDef& d : RegisterDefs()) {
    if (d.table == table) return &d;
  }
  return nullptr;
}

// Null when no register has that screen name.
const RegisterDef* FindRegisterByScreen(std::string_view screen) {
  for (const RegisterDef& d : RegisterDefs()) {
    if (d.screen == screen) return &d;
  }
  return nullptr;
}

// ---- The grid -----------------------------------------------------------------------------------

namespace {
// Columns follow the fields one to one, over the data folder's table, ordered by ID.
master::TableGrid::Setup tableSetup(const RegisterDef& def) {
  master::TableGrid::Setup setup;
  setup.folder = store::Folder::Data;
  setup.table = def.table;
  for (const RegisterField& f : def.fields)
    setup.columns.push_back(GridColumn::of(f.field, f.caption, f.width, f.kind, false, f.maxLength));
  setup.orderBy = R"("ID")";
  setup.duplicateKeyMessage = "同じIDの行があります。";
  return setup;
}
}  // namespace

RegisterTable::RegisterTable(session::Session& s, const RegisterDef& def)
    : TableGrid(s.store(), s, tableSetup(def)) {}

// A row whose ID is blank or not an integer is refused with a message.
std::string RegisterTable::checkRow(int row) const {
  if (!std::holds_alternative<std::int64_t>(value(row, "ID"))) return "IDを入力してください。";
  return {};
}

// columns_ and map_ run in parallel: each entry gives the field index and whether it is the name
// column. Example for the loans: kubun2 is field 3, so grid columns 3 and 4 are its code and name,
// and every later field sits one column further right than in table_.
RegisterGrid::RegisterGrid(session::Session& s, const RegisterDef& def) : def_(def), s_(s), table_(s, def) {
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const RegisterField& f = def.fields[i];
    columns_.push_back(table_.columns()[i]);
    map_.push_back({static_cast<int>(i), false});
    if (!f.divisionNameCaption.empty()) {
      columns_.push_back(GridColumn::of(f.field + ":name", f.divisionNameCaption, 20, CellKind::Text, true));
      map_.push_back({static_cast<int>(i), true});
    }
  }
  // Names are reloaded before the reset, so the redrawn rows show divisions added or renamed since
  // the grid opened.
  table_.onReset = [this] {
    loadNames();
    reset();
  };
  table_.onRowChanged = [this](int row) { rowChanged(row); };
  loadNames();
}

// Read fresh from data.BUMON in code order; with a code listed twice, the lookups take the first.
void RegisterGrid::loadNames() {
  names_.clear();
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
  while (st.step()) names_.emplace_back(st.getInt(0), st.getText(1));
}

void RegisterGrid::reload() {
  table_.reload();
}

// A name column shows the name for the row's code, or nothing; amounts are formatted with the
// mask, blank amounts shown empty; other columns show the table's own text.
std::string RegisterGrid::text(int row, int column) const {
  const Column& c = map_.at(static_cast<std::size_t>(column));
  const RegisterField& f = def_.fields[static_cast<std::size_t>(c.field)];
  if (c.name) {
    const Flag code = table_.flag(row, f.field);
    if (!code) return {};
    for (const auto& [k, name] : names_) {
      if (k == *code) return name;
    }
    return {};  // a division that is not registered has no name
  }
  if (f.kind == CellKind::Amount) {
    const Money m = moneyOf(table_.value(row, f.field));
    return m.isBlank() ? std::string() : text::FormatFloat(kAmountMask, m);
  }
  return table_.text(row, c.field);
}

// Editing an amount starts from the table's text, not the masked text of the display.
std::string RegisterGrid::editText(int row, int column) const {
  const Column& c = map_.at(static_cast<std::size_t>(column));
  return c.name ? text(row, column) : table_.text(row, c.field);
}

// Name columns can never be edited; other columns follow the table's rule.
bool RegisterGrid::readOnly(int row, int column) const {
  const Column& c = map_.at(static_cast<std::size_t>(column));
  return c.name || table_.readOnly(row, c.field);
}

// Text typed into a name column is dropped and reports no refusal.
std::string RegisterGrid::setText(int row, int column, const std::string& text) {
  const Column& c = map_.at(static_cast<std::size_t>(column));
  if (c.name) return {};
  std::string refused = table_.setText(row, c.field, text);
  // The division's name follows a typed code at once.
  if (refused.empty() && !def_.fields[static_cast<std::size_t>(c.field)].divisionNameCaption.empty())
    rowChanged(row);
  return refused;
}

// The new ID is one above the largest ID among the grid's rows and the stored table, so unposted
// rows and stored ones both count. Example: grid IDs 3 and 7 with a stored maximum of 5 give 8.
std::string RegisterGrid::insertRow(int before) {
  std::int64_t largest = 0;
  for (int i = 0; i < table_.rowCount(); ++i) {
    if (const Flag id = table_.flag(i, "ID")) largest = std::max(largest, *id);
  }
  auto st = s_.db().prepare(
      fmt::format(R"(SELECT max("ID") FROM {})", s_.store().table(store::Folder::Data, def_.table)));
  if (st.step()) largest = std::max(largest, st.getInt(0));
  if (std::string refused = table_.insertRow(before); !refused.empty()) return refused;
  // The inserted row's index; a position past the end lands on the last row.
  const int row = std::clamp(before, 0, table_.rowCount() - 1);
  return table_.setText(row, 0, std::to_string(largest + 1));
}

// Moves right to the next column that is not a name column; after the last one to the first column
// of the next row, and on the last row back to its own first column.
std::optional<CellPos> RegisterGrid::nextOnEnter(int row, int column) const {
  for (int c = column + 1; c < static_cast<int>(columns_.size()); ++c) {
    if (!map_[static_cast<std::size_t>(c)].name) return CellPos{row, c};
  }
  if (row + 1 < rowCount()) return CellPos{row + 1, 0};
  return CellPos{row, 0};
}

// ---- The print ----------------------------------------------------------------------------------

namespace {

// One printed column: a heading of one or two lines (an empty second line: the first spans both),
// its width in mm, and the report field it prints.
struct PrintColumn {
  std::string head1, head2;
  double width;
  std::string field;
  // Chooses the detail cell's alignment and mask: amounts right with the mask, dates centred, text
  // left.
  enum class Kind { Text, Amount, Date } kind = Kind::Text;
  // Read only when the schedule prints sums; such a column gets a sum cell in the group footer and
  // the summary.
  bool summed = false;
};

// A heading spanning several columns on the first heading line, theirs on the second.
struct PrintSpan {
  // First is the index of the first column covered, count the number of columns.
  std::string text;
  std::size_t first, count;
};

struct RegisterHeader {
  std::string corporation, from, to;
};

// Reads the first row of work.Head; with no row every text stays empty and the period line prints
// blank. The period is formatted only when both dates are present; fullTo is passed on to the
// period formats, and only the retirement card sets it.
RegisterHeader headerOf(session::Session& s, bool fullTo) {
  RegisterHeader h;
  auto st =
      s.db().prepare(R"(SELECT "法人名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (!st.step()) return h;
  h.corporation = st.getText(0);
  const std::optional<Date> from = st.getDate(1), to = st.getDate(2);
  if (from && to) {
    const session::PeriodDisplayFormats f = session::SetPeriodDisplayFormats(s, *from, *to, fullTo);
    h.from = text::FormatDateTime(f.from, *from);
    h.to = text::FormatDateTime(f.to, *to);
  }
  return h;
}

// The same lookup as the grid's name column: no code or an unregistered one gives an empty name.
std::string divisionName(const std::vector<std::pair<std::int64_t, std::string>>& names, const Flag& code) {
  if (!code) return {};
  for (const auto& [k, n] : names) {
    if (k == *code) return n;
  }
  return {};
}

// The register's rows in ID order, each field read through `field(name)`.
struct StoredRow {
  // Every row carries its own copy of the field names, in the same order as its values.
  std::vector<std::string> names;
  std::vector<store::Value> values;
  // Linear search by name; a field the register does not select throws.
  const store::Value& operator()(std::string_view f) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == f) return values[i];
    }
    throw std::invalid_argument(fmt::format("register has no field {}", f));
  }
  // A real is cut toward zero, so 2.9 reads as code 2; anything else reads as no code.
  Flag flag(std::string_view f) const {
    const store::Value& v = (*this)(f);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return std::nullopt;
  }
  std::string text(std::string_view f) const {
    const store::Value& v = (*this)(f);
    if (const auto* t = std::get_if<std::string>(&v)) return *t;
    return {};
  }
  report::Value money(std::string_view f) const { return moneyOf((*this)(f)); }
  // Dates are stored as text; an empty text gives no date.
  std::optional<Date> date(std::string_view f) const {
    const std::string t = text(f);
    return t.empty() ? std::nullopt : Date::parse(t);
  }
};

// Selects the register's fields in definition order, so each row's values line up with the names.
std::vector<StoredRow> readRegister(session::Session& s, const RegisterDef& def) {
  std::vector<StoredRow> rows;
  std::vector<std::string> names;
  std::string cols;
  for (const RegisterField& f : def.fields) {
    names.push_back(f.field);
    cols += (cols.empty() ? "" : ", ") + store::quoteId(f.field);
  }
  auto st = s.db().prepare(fmt::format(R"(SELECT {} FROM {} ORDER BY "ID")", cols,
                                       s.store().table(store::Folder::Data, def.table)));
  while (st.step()) {
    StoredRow r{names, {}};
    for (std::size_t i = 0; i < names.size(); ++i) r.values.push_back(st.value(static_cast<int>(i)));
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<std::pair<std::int64_t, std::string>> divisionNames(session::Session& s) {
  std::vector<std::pair<std::int64_t, std::string>> names;
  auto st = s.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
  while (st.step()) names.emplace_back(st.getInt(0), st.getText(1));
  return names;
}

CellStyle styleOf(double size, Align align = Align::Left, bool bold = false) {
  CellStyle c;
  c.font = Font{report::kMincho, size, bold};
  c.align = align;
  return c;
}

// The tabular schedules: page header with title, period and corporation; a two-line column
// heading; a group header with the group's text; detail rows; optionally the group's and the
// report's sums of the amount columns; the note below the list.
struct TableSchedule {
  std::string title;
  report::Orientation orientation;
  double fontSize;
  std::vector<PrintColumn> columns;
  std::vector<PrintSpan> spans;
  std::string groupSumLabel, totalLabel;  // empty: no sums
  std::string note;
};

// Centres the table on the page: left is half the width the columns leave over, and never
// negative. Example: a content width of 190 with columns of 180 leaves 5 on each side; columns
// wider than the page start at 0.
void layOutTable(RegisterReport& r, const TableSchedule& t, const RegisterHeader& h) {
  report::Layout& l = r.layout;
  l.title = t.title;
  l.page.paper = report::Paper::A4;
  l.page.orientation = t.orientation;
  l.page.margins = {10, 12, 10, 12};
  const double w = l.page.contentWidth();
  double tableWidth = 0;
  for (const PrintColumn& c : t.columns) tableWidth += c.width;
  const double left = std::max(0.0, (w - tableWidth) / 2);

  const CellStyle title = styleOf(15, Align::Center, true);
  const CellStyle centre = styleOf(t.fontSize, Align::Center);
  const CellStyle plain = styleOf(t.fontSize);
  const CellStyle right = styleOf(t.fontSize, Align::Right);
  const CellStyle small = styleOf(9);
  l.pageHeader.height = 24;
  // The corporation prints at the table's left and the unit at its right, both on the same line
  // above the headings.
  l.pageHeader.cells = {
      Cell::label({0, 0, w, 9}, t.title, title),
      Cell::label({0, 11, w, 5}, h.from.empty() ? "" : h.from + "　" + h.to, styleOf(9, Align::Center)),
      Cell::label({left, 17, tableWidth / 2, 5}, h.corporation, small),
      Cell::label({left, 17, tableWidth, 5}, "（単位：円）", styleOf(9, Align::Right))};

  // Headings: a column with two lines prints both; one line spans the heading's height; a span
  // takes the first line over its columns.
  const double lineH = 5.5;
  l.columnHeader.height = 2 * lineH;
  std::vector<double> xs;
  double x = left;
  for (const PrintColumn& c : t.columns) {
    xs.push_back(x);
    x += c.width;
  }
  auto spanOf = [&](std::size_t i) -> const PrintSpan* {
    for (const PrintSpan& sp : t.spans) {
      if (i >= sp.first && i < sp.first + sp.count) return &sp;
    }
    return nullptr;
  };
  // A spanned column prints its first heading line in the lower half under the span's text, and
  // its second line is not printed. The loans span covers columns 11 to 13 (種類, 地番・内容, 帳簿価額); the
  // subsidy span covers the three subsidy amounts.
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const PrintColumn& c = t.columns[i];
    const PrintSpan* sp = spanOf(i);
    if (sp) {
      if (i == sp->first) {
        double spanW = 0;
        for (std::size_t k = sp->first; k < sp->first + sp->count; ++k) spanW += t.columns[k].width;
        Cell top = Cell::label({xs[i], 0, spanW, lineH}, sp->text, centre);
        top.style.frame = report::kAllSides;
        l.columnHeader.cells.push_back(top);
      }
      Cell bottom = Cell::label({xs[i], lineH, c.width, lineH}, c.head1, centre);
      bottom.style.frame = report::kAllSides;
      l.columnHeader.cells.push_back(bottom);
    } else if (c.head2.empty()) {
      Cell one = Cell::label({xs[i], 0, c.width, 2 * lineH}, c.head1, centre);
      one.style.frame = report::kAllSides;
      l.columnHeader.cells.push_back(one);
    } else {
      // A framed empty box takes the whole height and the two lines are drawn inside it without
      // frames, moved 0.3 mm in from top and bottom.
      Cell box = Cell::label({xs[i], 0, c.width, 2 * lineH}, "", centre);
      box.style.frame = report::kAllSides;
      l.columnHeader.cells.push_back(box);
      l.columnHeader.cells.push_back(Cell::label({xs[i], 0.3, c.width, lineH}, c.head1, centre));
      l.columnHeader.cells.push_back(Cell::label({xs[i], lineH - 0.3, c.width, lineH}, c.head2, centre));
    }
  }

  const double rowH = 6;
  const report::Format mask = report::Format::number(kAmountMask);
  auto framed = [](Cell c) {
    c.style.frame = report::kAllSides;
    return c;
  };
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const PrintColumn& c = t.columns[i];
    const RectMm box{xs[i], 0, c.width, rowH};
    switch (c.kind) {
      case PrintColumn::Kind::Amount:
        l.detail.cells.push_back(framed(Cell::value(box, c.field, mask, right)));
        break;
      case PrintColumn::Kind::Date:
        l.detail.cells.push_back(framed(Cell::value(box, c.field, {}, centre)));
        break;
      case PrintColumn::Kind::Text:
        l.detail.cells.push_back(framed(Cell::value(box, c.field, {}, plain)));
        break;
    }
  }
  l.detail.height = rowH;

  // One grouping on the kind code: each group starts with a band showing its kind text across the
  // table.
  report::Group g;
  g.field = "group";
  g.header.height = rowH;
  g.header.cells = {framed(
      Cell::value({left, 0, tableWidth, rowH}, "groupText", {}, styleOf(t.fontSize, Align::Left, true)))};
  // Only schedules with a group sum label get sums; the first column carries the label, so it is
  // never summed.
  if (!t.groupSumLabel.empty()) {
    auto sums = [&](report::Band& band, const std::string& label) {
      band.height = rowH;
      band.cells.push_back(framed(Cell::label({xs[0], 0, t.columns[0].width, rowH}, label, centre)));
      for (std::size_t i = 1; i < t.columns.size(); ++i) {
        const PrintColumn& c = t.columns[i];
        const RectMm box{xs[i], 0, c.width, rowH};
        band.cells.push_back(
            framed(c.summed ? Cell::sum(box, c.field, mask, right) : Cell::label(box, "", plain)));
      }
    };
    sums(g.footer, t.groupSumLabel);
    sums(l.summary, t.totalLabel);
  }
  l.groups.push_back(std::move(g));
  // The note goes 2 mm below whatever the summary already holds, and the summary grows to take it.
  if (!t.note.empty()) {
    const double top = l.summary.height + 2;
    l.summary.height = top + 6;
    l.summary.cells.push_back(Cell::label({left, top, tableWidth, 5}, t.note, small));
  }
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "- [PAGE] -", styleOf(9, Align::Center))};
}

// The retirement allowance: a card of ten lines per row.
void layOutRetirement(RegisterReport& r, const RegisterHeader& h) {
  report::Layout& l = r.layout;
  l.title = "退職給与引当金の繰入額に関する明細書";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {15, 12, 15, 12};
  const double w = l.page.contentWidth();
  l.pageHeader.height = 26;
  l.pageHeader.cells = {
      Cell::label({0, 0, w, 9}, l.title, styleOf(15, Align::Center, true)),
      Cell::label({0, 11, w, 5}, h.from.empty() ? "" : h.from + "　" + h.to, styleOf(9, Align::Center)),
      Cell::label({0, 18, w, 5}, h.corporation, styleOf(9)),
      Cell::label({0, 18, w, 5}, "（単位：円）", styleOf(9, Align::Right))};
  struct Line {
    const char* no;
    const char* caption;
    const char* field;  // null: "別紙参照"
  };
  static const Line lines[] = {
      {"1", "当年度末の要支給額", nullptr},
      {"2", "退職共済制度等に基づく給付金", nullptr},
      {"3", "法人負担の要支給額（1-2）", nullptr},
      {"4", "資産計上すべき退職共済の残高", nullptr},
      {"5", "当年度末退職給与引当金の要計上額（3+4）", "gaku5"},
      {"6", "当年度末退職給与引当金の要計上額　(5の計)", "gaku6"},
      {"7", "前年度末退職給与引当金の要計上額", "gaku7"},
      {"8", "当年度の退職者に係る要取崩額", "gaku8"},
      {"9", "当年度繰入前の退職給与引当金の残高　(7-8)", "gaku9"},
      {"10", "退職給与引当金の繰入額　(6-9)", "gaku10"},
  };
  const double rowH = 7, sectionW = 30, noW = 8, amountW = 40;
  // The caption column takes whatever width the section, number and amount columns leave.
  const double captionW = w - sectionW - noW - amountW;
  const CellStyle plain = styleOf(10), centre = styleOf(10, Align::Center), right = styleOf(10, Align::Right);
  auto framed = [](Cell c) {
    c.style.frame = report::kAllSides;
    return c;
  };
  report::Band& d = l.detail;
  d.cells.push_back(framed(Cell::label({0, 0, sectionW, rowH}, "経理区分", centre)));
  d.cells.push_back(framed(Cell::value({sectionW, 0, w - sectionW, rowH}, "division", {}, plain)));
  double y = rowH;
  d.cells.push_back(framed(Cell::label({0, y, sectionW, 5 * rowH}, "要計上額の計算", centre)));
  d.cells.push_back(
      framed(Cell::label({0, y + 5 * rowH, sectionW, 5 * rowH}, "退職給与引当金の\n繰入額の計算", centre)));
  for (const Line& ln : lines) {
    d.cells.push_back(framed(Cell::label({sectionW, y, noW, rowH}, ln.no, centre)));
    d.cells.push_back(framed(Cell::label({sectionW + noW, y, captionW, rowH}, ln.caption, plain)));
    const RectMm box{sectionW + noW + captionW, y, amountW, rowH};
    d.cells.push_back(framed(ln.field ? Cell::value(box, ln.field, report::Format::number(kAmountMask), right)
                                      : Cell::label(box, "別紙参照", centre)));
    y += rowH;
  }
  d.height = y + 8;
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "- [PAGE] -", styleOf(9, Align::Center))};
}

}  // namespace

report::DisplayList RegisterReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

// Each row's values are pushed in the order of the report fields set just before it; the group
// value is the kind or number code, or empty when the row has none.
RegisterReport MakeRegisterReport(session::Session& s, RegisterKind kind) {
  using K = PrintColumn::Kind;
  const RegisterDef& def = Register(kind);
  const std::vector<StoredRow> stored = readRegister(s, def);
  const auto names = divisionNames(s);
  // Dates print in the display mode's plain date format.
  auto dateText = [&s](const std::optional<Date>& d) {
    return d ? report::Value{session::FormatPeriodDate(s, session::PeriodDateKind::Plain, *d)}
             : report::Value{};
  };
  RegisterReport r;
  switch (kind) {
    case RegisterKind::Loans: {
      r.fields = report::Fields({"group", "groupText", "saki", "kisyu", "touki", "toukihen", "zandaka",
                                 "hojo", "riritu", "risoku", "risokuhojo", "kigen", "sito", "tanpo",
                                 "tanpobutu", "tanpogaku", "division"});
      for (const StoredRow& row : stored) {
        const Flag k = row.flag("kubun1");
        r.rows.push_back({k ? report::Value{*k} : report::Value{}, LoanKindText(k), row.text("saki"),
                          row.money("kisyu"), row.money("touki"), row.money("toukihen"), row.money("zandaka"),
                          row.money("hojo"), row.text("riritu"), row.money("risoku"), row.money("risokuhojo"),
                          row.text("kigen"), row.text("sito"), row.text("tanpo"), row.text("tanpobutu"),
                          row.money("tanpogaku"), divisionName(names, row.flag("kubun2"))});
      }
      TableSchedule t{"借　　入　　金　　明　　細　　表",
                      report::Orientation::Landscape,
                      7,
                      {{"借　入　先", "", 24, "saki"},
                       {"期首残高①", "", 18, "kisyu", K::Amount, true},
                       {"当期借入額②", "", 18, "touki", K::Amount, true},
                       {"当期償還額③", "", 18, "toukihen", K::Amount, true},
                       {"差引期末残高", "④＝①＋②－③", 19, "zandaka", K::Amount, true},
                       {"元金償還補助金", "", 18, "hojo", K::Amount, true},
                       {"利率％", "", 9, "riritu"},
                       {"支払利息", "当期支出額", 17, "risoku", K::Amount, true},
                       {"利息補助金", "", 17, "risokuhojo", K::Amount, true},
                       {"返済期限", "", 16, "kigen"},
                       {"使　途", "", 17, "sito"},
                       {"種類", "", 13, "tanpo"},
                       {"地番・内容", "", 22, "tanpobutu"},
                       {"帳簿価額", "", 17, "tanpogaku", K::Amount, true},
                       {"経理区分", "", 18, "division"}},
                      {{"担保資産", 11, 3}},
                      "計",
                      "合　　計",
                      ""};
      layOutTable(r, t, headerOf(s, false));
      break;
    }
    case RegisterKind::Transfers: {
      r.fields = report::Fields({"group", "groupText", "from", "to", "zaigen", "kin", "date", "sito"});
      for (const StoredRow& row : stored) {
        const Flag k = row.flag("kubun");
        r.rows.push_back({k ? report::Value{*k} : report::Value{}, TransferKindText(k),
                          divisionName(names, row.flag("kubun1")), divisionName(names, row.flag("kubun2")),
                          row.text("zaigen"), row.money("kin"), dateText(row.date("date")),
                          row.text("sito")});
      }
      TableSchedule t{"経理区分間資金異動明細表",
                      report::Orientation::Portrait,
                      8,
                      {{"異動元経理区分", "", 30, "from"},
                       {"異動先経理区分", "", 30, "to"},
                       {"異動した経費の種類（注）", "", 40, "zaigen"},
                       {"異動額", "", 25, "kin", K::Amount},
                       {"異動年月日", "", 22, "date", K::Date},
                       {"使　　　　　途", "", 33, "sito"}},
                      {},
                      "",
                      "",
                      "（注）異動した経費の種類には、運用収入、前期末支払資金残高の別を記入すること。"};
      layOutTable(r, t, headerOf(s, false));
      break;
    }
    case RegisterKind::Endowment: {
      r.fields = report::Fields({"group", "groupText", "reason", "date", "kin", "division"});
      for (const StoredRow& row : stored) {
        const Flag g = row.flag("gou");
        std::string reason = EndowmentKindText(row.flag("kubun"));
        const std::string ziyu = row.text("ziyu");
        if (!ziyu.empty()) reason += (reason.empty() ? "" : "　") + ziyu;
        r.rows.push_back({g ? report::Value{*g} : report::Value{}, EndowmentNumberText(g), reason,
                          dateText(row.date("date")), row.money("kin"),
                          divisionName(names, row.flag("bumon"))});
      }
      TableSchedule t{
          "基　本　金　明　細　表",
          report::Orientation::Portrait,
          9,
          {{"区分並びに組入れ", "及び取崩の事由", 80, "reason"},
           {"事由発生", "年 月 日", 28, "date", K::Date},
           {"金　　額", "", 32, "kin", K::Amount},
           {"経　理　区　分", "", 38, "division"}},
          {},
          "",
          "",
          "(注)「区分並びに組入れ及び取崩の事由」の欄に該当する事項がない場合には、記載を省略する。"};
      layOutTable(r, t, headerOf(s, false));
      break;
    }
    case RegisterKind::SubsidyReserve: {
      r.fields = report::Fields(
          {"group", "groupText", "ziyu", "date", "kuni", "tihou", "hoka", "goukei", "division"});
      for (const StoredRow& row : stored) {
        const Flag k = row.flag("kubun");
        r.rows.push_back({k ? report::Value{*k} : report::Value{}, SubsidyReserveKindText(k),
                          row.text("ziyu"), dateText(row.date("date")), row.money("kuni"), row.money("tihou"),
                          row.money("hoka"), row.money("goukei"), divisionName(names, row.flag("bumon"))});
      }
      TableSchedule t{"国庫補助金等特別積立金明細表",
                      report::Orientation::Portrait,
                      8,
                      {{"区分並びに積立て", "及び取崩の事由", 44, "ziyu"},
                       {"年 月 日", "", 22, "date", K::Date},
                       {"国庫補助金", "", 24, "kuni", K::Amount},
                       {"地方公共団体補助金", "", 26, "tihou", K::Amount},
                       {"その他の団体補助金", "", 26, "hoka", K::Amount},
                       {"金　額", "", 24, "goukei", K::Amount},
                       {"経理区分", "", 24, "division"}},
                      {{"補助金の種類", 2, 3}},
                      "",
                      "",
                      "（注）当期取崩額は、減価償却等による取崩額と、資産の売却又は処分による取崩額とを区分し"
                      "て記載すること。"};
      layOutTable(r, t, headerOf(s, false));
      break;
    }
    case RegisterKind::Retirement: {
      r.fields = report::Fields({"division", "gaku5", "gaku6", "gaku7", "gaku8", "gaku9", "gaku10"});
      for (const StoredRow& row : stored) {
        r.rows.push_back({divisionName(names, row.flag("kubun1")), row.money("gaku5"), row.money("gaku6"),
                          row.money("gaku7"), row.money("gaku8"), row.money("gaku9"), row.money("gaku10")});
      }
      layOutRetirement(r, headerOf(s, true));
      break;
    }
  }
  return r;
}

// Updates every row in one transaction: gaku6 copies gaku5, gaku9 is gaku7 minus gaku8 and gaku10
// is gaku5 minus that, a NULL counting as 0 in the differences. Example: 5 = 100, 7 = 80, 8 = 10
// give 9 = 70 and 10 = 30. A NULL gaku5 leaves gaku6 NULL.
void CalculateRetirement(session::Session& s) {
  store::Transaction tx(s.db());
  s.db().exec(fmt::format(
      R"(UPDATE {} SET "gaku6" = "gaku5", "gaku9" = coalesce("gaku7", 0) - coalesce("gaku8", 0),
                       "gaku10" = coalesce("gaku5", 0) - (coalesce("gaku7", 0) - coalesce("gaku8", 0)))",
      s.store().table(store::Folder::Data, Register(RegisterKind::Retirement).table)));
  tx.commit();
}

// The corporation comes from the session, the period from the first row of work.Head; with no such
// row both dates are left unset. The era form is used when the date display mode is 0.
report::SheetHeading RegisterSheetHeading(session::Session& s, RegisterKind kind) {
  report::SheetHeading h;
  h.title = Register(kind).heading;
  h.corporation = s.corporationName;
  auto st = s.db().prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) {
    h.from = st.getDate(0);
    h.to = st.getDate(1);
  }
  h.era = s.dateDisplayMode == 0;
  return h;
}

// Amount columns take the stored value as a number and every other column, the name columns
// included, the grid's display text.
void WriteRegisterSheet(session::Session& s, RegisterKind kind, const report::SheetHeading& heading,
                        const std::filesystem::path& path) {
  // The grid's own texts (amounts as numbers), so that the copy shows what the screen shows.
  RegisterGrid grid(s, Register(kind));
  std::vector<report::SheetColumn> columns;
  std::vector<std::string> keys;
  for (const GridColumn& c : grid.columns()) {
    const bool amount = c.kind == CellKind::Amount;
    columns.push_back({c.caption, c.key, amount ? report::SheetKind::Amount : report::SheetKind::Text,
                       static_cast<double>(c.width), amount ? kAmountMask : ""});
    keys.push_back(c.key);
  }
  std::vector<report::Row> rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    report::Row row;
    for (std::size_t c = 0; c < keys.size(); ++c) {
      if (columns[c].kind == report::SheetKind::Amount)
        row.push_back(moneyOf(grid.table().value(r, keys[c])));
      else
        row.push_back(grid.text(r, static_cast<int>(c)));
    }
    rows.push_back(std::move(row));
  }
  report::Sheet sheet{Register(kind).heading, std::move(columns), heading.lines()};
  report::VectorRowSource source(report::Fields(keys), std::move(rows));
  report::WriteXlsx(sheet, source, path);
}

// ---- The screen ---------------------------------------------------------------------------------

RegisterScreen::RegisterScreen(session::Session& s, Ask& ask, RegisterKind kind)
    : s_(s), ask_(ask), def_(Register(kind)) {}

// Each opening builds a new grid, reading the table and division names again.
void RegisterScreen::open() {
  grid_ = std::make_unique<RegisterGrid>(s_, def_);
}

std::string RegisterScreen::caption() const {
  return session::DataPathLabel(s_);
}

// The report reads the stored table, so edits are posted first; a refused row stops the print.
// Errors from building or previewing are shown as a message.
bool RegisterScreen::print(const std::function<void(const RegisterReport&)>& preview) {
  if (grid_ && !grid_->table().postEdits(ask_)) return false;
  try {
    preview(MakeRegisterReport(s_, def_.kind));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

// Only the retirement register calculates, and only in a full session. Edits are posted first so
// the calculation sees them, and the grid is reloaded afterwards to show the derived amounts.
bool RegisterScreen::calculate() {
  if (def_.kind != RegisterKind::Retirement) return false;
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (grid_ && !grid_->table().postEdits(ask_)) return false;
  try {
    CalculateRetirement(s_);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  if (grid_) grid_->reload();
  return true;
}

}  // namespace y5::statements
