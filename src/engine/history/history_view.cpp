/*
 * Turns history rows into what the screens, prints and sheets show: a per-voucher grid of versions
 * and a flat list of lines. VoucherHistory reads one voucher's rows through Rows and groups them
 * with BuildVersions, one version per change, each holding every line's state after it and the
 * fields that differ from the version before. The grid has one row per line and field and one
 * column per version. ListLines walks filtered rows with ForEachRow; AppendListLines turns each
 * row into one or two report rows and marks changed cells by prefixing the change mark to their
 * text, which Marked and the print hook later read back. ListLayout, ListSheet and ListColumn all
 * take captions and widths from kListColumns, indexed by the ListColumn enum.
 */
#include "history/history_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>

#include "report/report_runner.h"
#include "report/table.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::history {

namespace {

constexpr std::uint32_t kChangedBackground = 0xFFE0A0;
constexpr std::uint32_t kChangedForeground = 0xB00000;

// Position of a field in LineFields(), the order in which before/after values are stored. Throws
// logic_error when the name is absent, so a renamed field fails on first use instead of reading
// another column.
std::size_t fieldIndex(std::string_view name) {
  const auto& f = LineFields();
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f[i] == name) return i;
  throw std::logic_error(fmt::format("the history keeps no field {}", name));
}

struct Caption {
  const char* field;
  const char* caption;
};
// Matched by field name, so order here does not matter; a field not listed keeps its own name as
// its caption.
constexpr Caption kCaptions[] = {
    {"SNo", "伝票番号"},      {"Sub_No", "行"},         {"hizuke", "日付"},       {"Lcode", "借方科目"},
    {"Rcode", "貸方科目"},    {"LHcode", "借方補助"},   {"RHcode", "貸方補助"},   {"Lkingaku", "借方金額"},
    {"Rkingaku", "貸方金額"}, {"tekiyou1", "摘要１"},   {"tekiyou2", "摘要２"},   {"LflgS", "借方税区分"},
    {"RflgS", "貸方税区分"},  {"FlgT", "部門"},         {"FlgU", "整理伝票"},     {"FlgV", "未決済伝票"},
    {"FlgW", "FlgW"},         {"入力日", "入力日"},
};

bool isDate(const std::string& name) {
  return name == "hizuke" || name == "入力日";
}
bool isAmount(const std::string& name) {
  return name == "Lkingaku" || name == "Rkingaku";
}

std::string dateText(const Date& d, bool era) {
  return text::FormatDateTime(era ? "ge.mm.dd" : "yyyy/mm/dd", d);
}

// The mark is carried in the text itself, so a report row needs no separate flag: Marked detects
// the prefix and the print hook shades from it.
std::string marked(bool changed, std::string text) {
  return changed ? msg::kChangedMark + text : text;
}

// An int64 gives its value and a double is truncated; a missing index, a null or a text gives
// `fallback`. AppendListLines passes the row's own keys as the fallback.
int intOf(const std::vector<store::Value>& line, std::size_t i, int fallback) {
  if (i >= line.size()) return fallback;
  if (auto* v = std::get_if<std::int64_t>(&line[i])) return static_cast<int>(*v);
  if (auto* d = std::get_if<double>(&line[i])) return static_cast<int>(*d);
  return fallback;
}

// One flag per LineFields() entry, true where the field differs. When either side is missing or
// empty every flag is true, so a line that appears or disappears between versions counts as
// changed in every field. A field present on only one side also counts as changed.
std::vector<bool> differences(const std::vector<store::Value>* before, const std::vector<store::Value>* after) {
  const std::size_t n = LineFields().size();
  std::vector<bool> out(n, true);
  if (!before || !after || before->empty() || after->empty()) return out;
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasB = i < before->size(), hasA = i < after->size();
    out[i] = hasB != hasA || (hasB && store::valueText((*before)[i]) != store::valueText((*after)[i]));
  }
  return out;
}

}  // namespace

// Every Act in declaration order, External included.
const std::vector<Act>& AllActs() {
  static const std::vector<Act> acts = {Act::Entry,       Act::Correction, Act::Deletion,       Act::Renumbering,
                                        Act::Recode,      Act::DivisionMove, Act::BulkSet,      Act::BulkChange,
                                        Act::SubCodeRemoval, Act::Import,  Act::Load,           Act::CheckClearing,
                                        Act::External};
  return acts;
}

// Built once from LineFields and kCaptions on the first call; at() throws for an index past the
// fields.
const std::string& FieldCaption(std::size_t field) {
  static const std::vector<std::string> captions = [] {
    std::vector<std::string> out;
    for (const auto& name : LineFields()) {
      std::string c = name;
      for (const auto& k : kCaptions)
        if (name == k.field) c = k.caption;
      out.push_back(c);
    }
    return out;
  }();
  return captions.at(field);
}

// A null gives empty text. A date that parses is shown era or western; one that does not parse is
// shown raw. An amount held as a number gets thousands separators; an amount held as text falls
// through to the last line, like every other field.
std::string FieldText(std::size_t field, const store::Value& value, bool era) {
  if (store::isNull(value)) return {};
  const std::string& name = LineFields().at(field);
  if (isDate(name)) {
    if (auto d = Date::parse(store::valueText(value))) return dateText(*d, era);
    return store::valueText(value);
  }
  if (isAmount(name)) {
    if (auto* d = std::get_if<double>(&value)) return text::FormatFloat("#,0", *d);
    if (auto* i = std::get_if<std::int64_t>(&value)) return text::FormatFloat("#,0", static_cast<double>(*i));
  }
  return text::StripSpaces(store::valueText(value));
}

// ---- versions ---------------------------------------------------------------------------------

std::vector<Version> BuildVersions(const std::vector<Row>& rows) {
  // `state` is each line's latest after-image keyed by the row's Sub_No; `previous` is the state
  // at the last version's close. Rows must come in chain order, as Rows returns them.
  std::vector<Version> out;
  std::map<int, std::vector<store::Value>> state, previous;
  // Closes the last version: it gets the full snapshot of `state`, and a `changed` entry for each
  // line whose flags show any difference from `previous`.
  auto close = [&] {
    if (out.empty()) return;
    Version& v = out.back();
    v.lines = state;
    // A first entry (or one after a deletion) has nothing to differ from: nothing is marked.
    if (previous.empty()) {
      previous = state;
      return;
    }
    std::set<int> keys;
    for (const auto& [k, _] : state) keys.insert(k);
    for (const auto& [k, _] : previous) keys.insert(k);
    for (int k : keys) {
      auto b = previous.find(k);
      auto a = state.find(k);
      auto d = differences(b == previous.end() ? nullptr : &b->second, a == state.end() ? nullptr : &a->second);
      if (std::find(d.begin(), d.end(), true) != d.end()) v.changed[k] = std::move(d);
    }
    previous = state;
  };
  for (const Row& r : rows) {
    // Rows join the open version when they share its change id. Id 0 (a write with no context)
    // would join every other id-0 row, so those rows also need the same time and act. For example,
    // two external writes in the same second form one version.
    const bool same = !out.empty() && out.back().change == r.change &&
                      (r.change != 0 || (out.back().when == r.when && out.back().act == r.act));
    if (!same) {
      close();
      Version v;
      v.change = r.change;
      v.when = r.when;
      v.act = r.act;
      v.login = r.login;
      out.push_back(std::move(v));
    } else if (out.back().act.find(r.act) == std::string::npos) {
      out.back().act += "・" + r.act;  // a move of divisions and the renumbering it required
    }
    // A row without an after (a deletion) removes the line from the state; any other row replaces
    // the line with its after-image.
    if (r.after.empty()) {
      state.erase(r.line);
    } else {
      state[r.line] = r.after;
    }
  }
  close();
  return out;
}

// era_ is set when dateDisplayMode is 0. The division narrows the search only when numberingMode
// is 1; otherwise rows with this number in every division are read. The number filter also matches
// rows whose number before a renumbering was this one.
VoucherHistory::VoucherHistory(session::Session& s, int division, int number)
    : number_(number), era_(s.dateDisplayMode == 0) {
  Filter f;
  if (s.numberingMode == 1) f.division = division;
  f.number = number;
  versions_ = BuildVersions(Rows(s, f));
  // Version columns start at index 2; changed() and text() subtract 2 to find the version.
  columns_.push_back(GridColumn::of("line", "行", 4, CellKind::Integer, true));
  columns_.push_back(GridColumn::of("field", "項目", 10, CellKind::Text, true));
  for (const auto& v : versions_) {
    auto c = GridColumn::of(fmt::format("v{}", v.change), fmt::format("{}\n{}", v.act, v.when), 20,
                            CellKind::Text, true);
    columns_.push_back(std::move(c));
  }
  // Lines are taken from `changed` as well, because a line deleted in a version appears there but
  // not in that version's snapshot.
  std::set<int> lines;
  for (const auto& v : versions_) {
    for (const auto& [k, _] : v.lines) lines.insert(k);
    for (const auto& [k, _] : v.changed) lines.insert(k);
  }
  // Sub_No gets no row of its own, since column 0 already shows the line.
  const std::size_t subNo = fieldIndex("Sub_No");
  for (int line : lines)
    for (std::size_t field = 0; field < LineFields().size(); ++field)
      if (field != subNo) rows_.push_back({line, field});
}

std::string VoucherHistory::notice() const {
  return versions_.empty() ? msg::kNoVoucherHistory : std::string();
}

// The line and field columns are never marked; an out-of-range row is reported unchanged before
// rows_ is indexed.
bool VoucherHistory::changed(int row, int column) const {
  if (column < 2 || row < 0 || row >= rowCount()) return false;
  const Version& v = versions_.at(static_cast<std::size_t>(column - 2));
  const GridRow& r = rows_[static_cast<std::size_t>(row)];
  auto c = v.changed.find(r.line);
  return c != v.changed.end() && c->second.at(r.field);
}

std::string VoucherHistory::text(int row, int column) const {
  const GridRow& r = rows_.at(static_cast<std::size_t>(row));
  // The line number is shown only on the first field row of each line.
  const bool first = row == 0 || rows_[static_cast<std::size_t>(row) - 1].line != r.line;
  if (column == 0) return first ? std::to_string(r.line) : std::string();
  if (column == 1) return FieldCaption(r.field);
  const Version& v = versions_.at(static_cast<std::size_t>(column - 2));
  auto l = v.lines.find(r.line);
  // A line absent from both this version and the one before has no `changed` entry, so its cells
  // stay blank.
  if (l == v.lines.end()) {
    // The line is gone in this version: said once, on its first field.
    return changed(row, column) && first ? std::string(msg::kChangedMark) + "（削除）" : std::string();
  }
  return marked(changed(row, column), FieldText(r.field, l->second.at(r.field), era_));
}

CellStyle VoucherHistory::style(int row, int column) const {
  CellStyle st;
  if (changed(row, column)) {
    st.background = kChangedBackground;
    st.foreground = kChangedForeground;
  }
  return st;
}

// ---- list lines ---------------------------------------------------------------------------------

namespace {

// The order must match kListColumns, which cColumnCount sizes. Each enumerator is also the cell
// index in a report row.
enum ListColumn {
  cWhen,
  cAct,
  cLogin,
  cDivision,
  cNumber,
  cLine,
  cSide,
  cDate,
  cDebit,
  cDebitSub,
  cDebitAmount,
  cCredit,
  cCreditSub,
  cCreditAmount,
  cText,
  cTax,
  cKind,
  cEntered,
  cColumnCount
};

struct ListColumnDef {
  const char* caption;
  double mm;  // printed width
  int chars;  // grid width
  Align align;
};
constexpr ListColumnDef kListColumns[cColumnCount] = {
    {"日時", 30, 19, Align::Left},      {"操作", 16, 9, Align::Left},      {"ログイン", 18, 10, Align::Left},
    {"部門", 8, 4, Align::Right},       {"伝票番号", 14, 8, Align::Right}, {"行", 7, 3, Align::Right},
    {"前後", 11, 6, Align::Center},     {"日付", 18, 10, Align::Left},     {"借方科目", 13, 6, Align::Left},
    {"補助", 7, 4, Align::Left},        {"借方金額", 21, 12, Align::Right}, {"貸方科目", 13, 6, Align::Left},
    {"補助", 7, 4, Align::Left},        {"貸方金額", 21, 12, Align::Right}, {"摘要", 36, 30, Align::Left},
    {"税区分", 10, 6, Align::Center},   {"区分", 9, 6, Align::Left},       {"入力日", 18, 10, Align::Left},
};

// The key "c<n>" links report row index n to the same column in ListFields, ListSheet, ListLayout
// and ListColumn.
std::string fieldKey(std::size_t c) {
  return fmt::format("c{}", c);
}

}  // namespace

const report::Fields& ListFields() {
  static const report::Fields fields = [] {
    std::vector<std::string> names;
    for (std::size_t c = 0; c < cColumnCount; ++c) names.push_back(fieldKey(c));
    return report::Fields(std::move(names));
  }();
  return fields;
}

CellStyle ChangedCellStyle() {
  CellStyle st;
  st.background = kChangedBackground;
  st.foreground = kChangedForeground;
  return st;
}

// Columns before this one (time, act, login) are filled only on the first report row of a history
// row.
std::size_t FirstLineColumn() {
  return cDivision;
}

// Only a string cell can carry the mark; a column past the row's size is unmarked.
bool Marked(const report::Row& line, std::size_t column) {
  if (column >= line.size()) return false;
  auto* s = std::get_if<std::string>(&line[column]);
  return s && s->starts_with(msg::kChangedMark);
}

void AppendListLines(const Row& row, bool era, std::vector<report::Row>& out) {
  static const std::size_t iNo = fieldIndex("SNo"), iLine = fieldIndex("Sub_No"), iDate = fieldIndex("hizuke"),
                           iL = fieldIndex("Lcode"), iR = fieldIndex("Rcode"), iLH = fieldIndex("LHcode"),
                           iRH = fieldIndex("RHcode"), iLk = fieldIndex("Lkingaku"), iRk = fieldIndex("Rkingaku"),
                           iT1 = fieldIndex("tekiyou1"), iT2 = fieldIndex("tekiyou2"), iLS = fieldIndex("LflgS"),
                           iRS = fieldIndex("RflgS"), iT = fieldIndex("FlgT"), iU = fieldIndex("FlgU"),
                           iV = fieldIndex("FlgV"), iE = fieldIndex("入力日");
  // On a correction only the changed fields carry the mark; an entry or a deletion marks nothing.
  const bool pair = !row.before.empty() && !row.after.empty();
  // When one side is empty, every flag is true; the `pair` test in `cell` keeps such rows
  // unmarked.
  const std::vector<bool> diff = differences(&row.before, &row.after);
  // Only the first report row of a history row gets the time, act and login, so the after row of a
  // correction leaves them blank.
  auto one = [&](const std::vector<store::Value>& l, const char* side, bool firstOfPair) {
    report::Row r(cColumnCount);
    auto cell = [&](std::initializer_list<std::size_t> fields, const std::string& value) -> report::Value {
      bool ch = false;
      for (std::size_t f : fields) ch = ch || (pair && diff[f]);
      return marked(ch, value);
    };
    auto field = [&](std::size_t f) { return FieldText(f, f < l.size() ? l[f] : store::Value{}, era); };
    if (firstOfPair) {
      r[cWhen] = row.when;
      r[cAct] = row.act;
      r[cLogin] = row.login;
    }
    // Division, number and line come from the line's own fields, so the before and after rows of a
    // renumbering show different values. A missing or non-numeric field falls back to the row's
    // keys.
    r[cDivision] = cell({iT}, std::to_string(intOf(l, iT, row.division)));
    r[cNumber] = cell({iNo}, std::to_string(intOf(l, iNo, row.number)));
    r[cLine] = cell({iLine}, std::to_string(intOf(l, iLine, row.line)));
    r[cSide] = std::string(side);
    r[cDate] = cell({iDate}, field(iDate));
    r[cDebit] = cell({iL}, field(iL));
    r[cDebitSub] = cell({iLH}, field(iLH));
    r[cDebitAmount] = cell({iLk}, field(iLk));
    r[cCredit] = cell({iR}, field(iR));
    r[cCreditSub] = cell({iRH}, field(iRH));
    r[cCreditAmount] = cell({iRk}, field(iRk));
    std::string t = field(iT1), t2 = field(iT2);
    // The two descriptions are joined by a space only when both are non-empty. The cell is marked
    // when either one changed.
    r[cText] = cell({iT1, iT2}, t.empty() || t2.empty() ? t + t2 : t + " " + t2);
    std::string ls = field(iLS), rs = field(iRS);
    // A missing side shows as empty: a debit category alone, say "3", gives "3/".
    r[cTax] = cell({iLS, iRS}, ls.empty() && rs.empty() ? std::string() : ls + "/" + rs);
    std::string kind;
    // The flags are compared by their displayed text, so only the text "1" counts as set.
    if (field(iU) == "1") kind = "整理";
    if (field(iV) == "1") kind += kind.empty() ? "未決済" : "・未決済";
    r[cKind] = cell({iU, iV}, kind);
    r[cEntered] = cell({iE}, field(iE));
    out.push_back(std::move(r));
  };
  if (!row.before.empty()) one(row.before, msg::kBefore, true);
  if (!row.after.empty()) one(row.after, msg::kAfter, row.before.empty());
  if (row.before.empty() && row.after.empty()) {
    // A row with no line on either side (a purge summary): its keys only.
    report::Row r(cColumnCount);
    r[cWhen] = row.when;
    r[cAct] = row.act;
    r[cLogin] = row.login;
    r[cDivision] = std::to_string(row.division);
    r[cNumber] = std::to_string(row.number);
    r[cLine] = std::to_string(row.line);
    out.push_back(std::move(r));
  }
}

std::vector<report::Row> ListLines(session::Session& s, const Filter& f) {
  std::vector<report::Row> lines;
  const bool era = s.dateDisplayMode == 0;
  ForEachRow(s, f, [&](const Row& r) { AppendListLines(r, era, lines); });
  return lines;
}

// ---- print and sheet --------------------------------------------------------------------------

namespace {

// prepare needs a mutable session. When the division has no name, or only blanks, its number is
// shown instead.
std::string divisionName(const session::Session& s, int division) {
  auto st = const_cast<session::Session&>(s).db().prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = ?1)");
  st.bind(1, division);
  std::string name = st.step() ? text::StripSpaces(st.getText(0)) : std::string();
  return name.empty() ? std::to_string(division) : name;
}

// "期間 … 部門 … 操作 … 伝票番号 …": what the list was chosen by.
std::string conditionsText(const session::Session& s, const Filter& f, const std::string& act) {
  const bool era = s.dateDisplayMode == 0;
  std::string out;
  if (f.from || f.to)
    out += fmt::format("期間 {} ～ {}", f.from ? dateText(*f.from, era) : "", f.to ? dateText(*f.to, era) : "");
  if (f.division) out += fmt::format("{}部門 {}", out.empty() ? "" : "　", divisionName(s, *f.division));
  out += fmt::format("{}操作 {}", out.empty() ? "" : "　", act.empty() ? msg::kEvery : act);
  if (f.number) out += fmt::format("　伝票番号 {}", *f.number);
  return out;
}

}  // namespace

report::SheetHeading ListHeading(const session::Session& s, const Filter& f) {
  report::SheetHeading h;
  h.title = msg::kListTitle;
  h.corporation = s.corporationName;
  if (f.division) h.division = divisionName(s, *f.division);
  h.from = f.from;
  h.to = f.to;
  h.era = s.dateDisplayMode == 0;
  return h;
}

report::Sheet ListSheet(const report::SheetHeading& heading) {
  report::Sheet sheet;
  // Sheet widths are the grid character widths plus 2.
  sheet.name = report::SafeSheetName(heading.title);
  sheet.heading = heading.lines();
  for (std::size_t c = 0; c < cColumnCount; ++c) {
    report::SheetColumn col;
    col.heading = kListColumns[c].caption;
    col.field = fieldKey(c);
    col.width = kListColumns[c].chars + 2;
    sheet.columns.push_back(std::move(col));
  }
  return sheet;
}

report::Layout ListLayout(const session::Session& s, const Filter& f) {
  // Passes the word of the filter's act; the overload below also takes a stored word that no Act
  // names.
  return ListLayout(s, f, f.act ? std::string(text(*f.act)) : std::string());
}

report::Layout ListLayout(const session::Session& s, const Filter& f, const std::string& act) {
  using namespace report;
  TableSpec t;
  for (std::size_t c = 0; c < cColumnCount; ++c) {
    TableColumn col;
    col.headings = {kListColumns[c].caption};
    col.field = fieldKey(c);
    col.width = kListColumns[c].mm;
    col.align = kListColumns[c].align == y5::Align::Right    ? report::Align::Right
                : kListColumns[c].align == y5::Align::Center ? report::Align::Center
                                                             : report::Align::Left;
    col.fit = Fit::Shrink;
    t.columns.push_back(std::move(col));
  }
  t.rowHeight = 5;
  t.headingRowHeight = 6;
  t.font = Font{kMincho, 7.5, false};
  t.headingFont = Font{kMincho, 8, false};

  Layout l;
  LandscapeList(l, t, msg::kListTitle, s.corporationName, conditionsText(s, f, act));
  // Changed values are shaded as well as marked.
  l.detail.hook = [](const BandContext& ctx, BandFormat& fmt) {
    const report::Row* row = ctx.row();
    if (!row) return;
    for (std::size_t c = 0; c < fmt.cells.size(); ++c)
      if (Marked(*row, c)) fmt.cells[c].fill = Color{0xFFE8C0};
  };
  return l;
}

report::DisplayList PrintList(session::Session& s, const Filter& f, const std::vector<report::Row>& lines) {
  return PrintList(s, f, f.act ? std::string(text(*f.act)) : std::string(), lines);
}

report::DisplayList PrintList(session::Session& s, const Filter& f, const std::string& act,
                              const std::vector<report::Row>& lines) {
  // `lines` must follow ListFields' column order, as AppendListLines builds them.
  report::VectorRowSource rows(ListFields(), lines);
  return report::LayOut(ListLayout(s, f, act), rows);
}

void WriteListXlsx(session::Session& s, const Filter& f, const std::vector<report::Row>& lines,
                   const std::filesystem::path& path) {
  report::VectorRowSource rows(ListFields(), lines);
  // The sheet heading comes from ListHeading, which carries the title, corporation, division and
  // period.
  report::WriteXlsx(ListSheet(ListHeading(s, f)), rows, path);
}

// ---- the list screen's columns -------------------------------------------------------------------

GridColumn ListColumn(std::size_t c) {
  // A read-only grid column for list column `c`, with its width in characters. `c` must be below
  // cColumnCount, since kListColumns is indexed unchecked.
  GridColumn g;
  g.key = fieldKey(c);
  g.caption = kListColumns[c].caption;
  g.width = kListColumns[c].chars;
  g.align = kListColumns[c].align;
  g.readOnly = true;
  return g;
}

}  // namespace y5::history
