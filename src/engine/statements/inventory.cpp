/*
 * Keeps the inventory table (財産目録) in step with the chart, lets it be edited, and prints or
 * exports it. SyncInventory reads the balance accounts from the work chart and the stored lines
 * from the data folder. It merges them in SyncedInventory, which also sets or adds the net-assets
 * line, and rewrites the table in one transaction, in the work folder for a view-only session.
 * InventoryScreen::open runs that sync before building its grid over the same folder. print and
 * writeSheet first post the grid's pending edits and then read the table again.
 */
#include "statements/inventory.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "report/report_runner.h"
#include "session/access.h"
#include "session/init.h"
#include "session/period_format.h"
#include "statements/statement_layouts.h"
#include "store/catalogue.h"
#include "store/field_value.h"
#include "text/era_date.h"
#include "text/number_format.h"

namespace y5::statements {

using report::Align;
using report::Cell;
using report::CellStyle;
using report::Font;

namespace {

// Codes from 30000 up are not balance accounts, and synced lines with such numeric codes are
// dropped.
constexpr std::int64_t kFirstNonBalanceCode = 30000;
constexpr const char* kAmountMask = "#,#";

// A code read as a whole number; none for a code that is not one ("A100", "", "12 3").
std::optional<std::int64_t> numericCode(const std::string& code) {
  // Surrounding spaces are ignored: " 12 " reads as 12. "12 3" stops at the inner space and is
  // refused because not all of it was read.
  std::size_t first = code.find_first_not_of(' ');
  std::size_t last = code.find_last_not_of(' ');
  // A code that is empty or all spaces gives no number.
  if (first == std::string::npos) return std::nullopt;
  std::int64_t n = 0;
  const char* begin = code.data() + first;
  const char* end = code.data() + last + 1;
  auto [ptr, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

bool hasBalance(const Money& m) {
  // A blank (NULL) balance counts as no balance, just as zero does.
  return !m.isBlank() && !m.isZero();
}

int numberOr(const std::string& text, int fallback) {
  const std::optional<std::int64_t> n = numericCode(text);
  // Non-numbers and values beyond ±100000 fall back: "20" gives 20, while "abc" gives the
  // fallback.
  if (!n || *n < -100000 || *n > 100000) return fallback;
  return static_cast<int>(*n);
}

}  // namespace

std::vector<InventoryLine> SyncedInventory(std::vector<InventoryLine> lines,
                                           const std::vector<InventoryAccount>& accounts,
                                           const std::set<std::string>& chartCodes) {
  // Lines with numeric codes of 30000 or more are removed first; lines with non-numeric codes are
  // kept.
  std::erase_if(lines, [](const InventoryLine& l) {
    const std::optional<std::int64_t> n = numericCode(l.code);
    return n && *n >= kFirstNonBalanceCode;
  });
  Money assets = Money::zero(), liabilities = Money::zero();
  for (const InventoryAccount& a : accounts) {
    auto it =
        std::find_if(lines.begin(), lines.end(), [&](const InventoryLine& l) { return l.code == a.code; });
    // An account with no stored line gets a new line with an empty note.
    if (it == lines.end()) it = lines.insert(lines.end(), InventoryLine{a.code, {}, {}, {}, {}, {}, {}});
    it->name = a.name;
    it->flgA = a.flgA;
    it->flgB = a.flgB;
    it->flgC = a.flgC;
    // The name, flags and balance always come from the account; only the note survives from the
    // stored line.
    it->balance = a.closing;
    // This is an assignment, not a sum. The closing of the last FlgA 4 account with FlgC 0, in
    // code order, gives the assets, and the last with FlgC 1 gives the liabilities; with no such
    // account the value stays zero.
    if (flagIs(a.flgA, "4") && flagIs(a.flgC, "0")) assets = a.closing.orZero();
    if (flagIs(a.flgA, "4") && flagIs(a.flgC, "1")) liabilities = a.closing.orZero();
  }
  // A line whose code is no longer in the chart is kept only while it has a note.
  std::erase_if(lines,
                [&](const InventoryLine& l) { return l.note.empty() && !chartCodes.contains(l.code); });
  // Codes sort as text, so "100" comes before "20".
  std::sort(lines.begin(), lines.end(),
            [](const InventoryLine& a, const InventoryLine& b) { return a.code < b.code; });

  const Money net = assets - liabilities;
  for (InventoryLine& l : lines) {
    // An existing net-assets line outside the chart gets the new difference, and no line is added.
    // Only the first such line in code order is updated.
    if (!chartCodes.contains(l.code) && (l.name == kNetAssetsName || l.name == kNetAssetsRuleName)) {
      l.balance = net;
      return lines;
    }
  }
  // Otherwise a net-assets line is added under the largest numeric code plus one. If 21500 is the
  // largest it gets "21501"; with no numeric code at all it gets "1".
  std::int64_t largest = 0;
  for (const InventoryLine& l : lines) {
    if (const std::optional<std::int64_t> n = numericCode(l.code)) largest = std::max(largest, *n);
  }
  InventoryLine netLine;
  netLine.code = std::to_string(largest + 1);
  netLine.name = kNetAssetsName;
  netLine.balance = net;
  lines.push_back(std::move(netLine));
  std::sort(lines.begin(), lines.end(),
            [](const InventoryLine& a, const InventoryLine& b) { return a.code < b.code; });
  return lines;
}

store::Folder InventoryFolder(const session::Session& s) {
  // A view-only session works on a copy in the work folder, so the data folder stays as it is.
  return s.restricted ? store::Folder::Work : store::Folder::Data;
}

namespace {

std::vector<InventoryLine> readLines(session::Session& s, store::Folder folder) {
  // A missing table reads as no lines.
  if (!s.store().tableExists(folder, kInventoryTable)) return {};
  auto st = s.db().prepare(fmt::format(
      R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "残高", "注記" FROM {} ORDER BY "code")",
      s.store().table(folder, kInventoryTable)));
  std::vector<InventoryLine> out;
  while (st.step()) {
    out.push_back({st.getText(0), st.getText(1), st.getFlag(2), st.getFlag(3), st.getFlag(4), st.getMoney(5),
                   st.getText(6)});
  }
  return out;
}

}  // namespace

void SyncInventory(session::Session& s) {
  auto& db = s.db();
  const store::TableDef& def = store::catalogue::dataTable(kInventoryTable);
  // A view-only session reads what is there and writes nothing to the data folder.
  if (!s.restricted) s.store().create(store::Folder::Data, def);
  std::vector<InventoryAccount> accounts;
  {
    // The text comparison on code keeps only codes that sort before "30000".
    auto st = db.prepare(R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "残高合計" FROM "work"."kamoku"
                            WHERE "FlgB" = 1 AND "code" < '30000' ORDER BY "code")");
    while (st.step())
      accounts.push_back(
          {st.getText(0), st.getText(1), st.getFlag(2), st.getFlag(3), st.getFlag(4), st.getMoney(5)});
  }
  // The data folder's chart decides which stored lines still belong to an account.
  std::set<std::string> chart;
  {
    auto st = db.prepare(R"(SELECT "code" FROM "data"."kamoku" WHERE "code" IS NOT NULL)");
    while (st.step()) chart.insert(st.getText(0));
  }
  const std::vector<InventoryLine> lines =
      SyncedInventory(readLines(s, store::Folder::Data), accounts, chart);

  const store::Folder folder = InventoryFolder(s);
  store::Transaction tx(db);
  // The work copy is created inside the transaction; the data table above is created only outside
  // a view-only session.
  if (folder == store::Folder::Work) s.store().create(folder, def);
  const std::string table = s.store().table(folder, kInventoryTable);
  // The table is emptied and then written again in full, in SyncedInventory's order.
  db.exec("DELETE FROM " + table);
  auto insert = db.prepare(fmt::format(
      R"(INSERT INTO {} ("code", "科目名", "FlgA", "FlgB", "FlgC", "残高", "注記") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))",
      table));
  for (const InventoryLine& l : lines) {
    // The statement is reset before each row so its binds can be replaced.
    insert.reset();
    insert.bind(1, l.code).bind(2, store::textValue(l.name)).bind(3, store::flagValue(l.flgA));
    insert.bind(4, store::flagValue(l.flgB)).bind(5, store::flagValue(l.flgC)).bind(6, l.balance);
    insert.bind(7, store::textValue(l.note));
    insert.run();
  }
  tx.commit();
}

std::vector<InventoryLine> ReadInventory(session::Session& s) {
  return readLines(s, InventoryFolder(s));
}

bool InventoryPrintsLine(const InventoryLine& line, const InventoryOptions& options) {
  // A line with a nonzero balance always prints.
  if (hasBalance(line.balance)) return true;
  // A zero or blank line with no note and no heading flag FlgA 9 never prints.
  if (!flagIs(line.flgA, "9") && line.note.empty()) return false;
  // A zero heading or noted line prints only when zeroWithNotes is set.
  return options.zeroWithNotes;
}

InventoryHeading InventoryHeadingOf(session::Session& s) {
  InventoryHeading h;
  auto st =
      s.db().prepare(R"(SELECT "施設名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (!st.step()) return h;
  h.facility = st.getText(0);
  const std::optional<Date> from = st.getDate(1), to = st.getDate(2);
  // Only the period end is shown, and a missing start date is replaced by the end date when
  // choosing the formats.
  if (to) {
    const session::PeriodDisplayFormats f =
        session::SetPeriodDisplayFormats(s, from.value_or(*to), *to, true);
    h.periodEnd = text::FormatDateTime(f.to, *to);
  }
  return h;
}

report::DisplayList InventoryReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

InventoryReport MakeInventoryReport(const InventoryOptions& options, const InventoryHeading& heading,
                                    const std::vector<InventoryLine>& lines) {
  InventoryReport r;
  r.fields = report::Fields({"科目名", "残高", "注記", "rule"});
  for (const InventoryLine& l : lines) {
    if (!InventoryPrintsLine(l, options)) continue;
    // The rule field is 1 only on the line named kNetAssetsRuleName; the detail hook below draws a
    // rule above that line.
    r.rows.push_back({l.name, l.balance, l.note, std::int64_t{l.name == kNetAssetsRuleName ? 1 : 0}});
  }

  report::Layout& l = r.layout;
  l.title = "財産目録";
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  // The narrower margins used with notes leave room for the note column.
  const double side = options.notes ? 17 : 35;
  l.page.margins = {side, 15, side, 15};
  const double w = l.page.contentWidth();

  // With notes: name, amount between two rules, note. Without: name and, in the note's place, the
  // balance; a narrower table in wider margins.
  const double nameWidth = options.notes ? 62 : 85;
  const double amountWidth = options.notes ? 30 : 0;
  // The note column takes whatever width remains. Without notes the amount width is 0, so the
  // balance sits where the note would be, right after the name.
  const double noteWidth = w - nameWidth - amountWidth;
  const double amountX = nameWidth, noteX = nameWidth + amountWidth;

  CellStyle title;
  title.font = Font{report::kMincho, 16, true};
  title.align = Align::Center;
  CellStyle plain;
  plain.font = Font{report::kMincho, 10, false};
  CellStyle centre = plain;
  centre.align = Align::Center;
  CellStyle right = plain;
  right.align = Align::Right;
  l.pageHeader.height = 30;
  // The period end and the unit text share one line, the first centred and the second
  // right-aligned.
  l.pageHeader.cells = {Cell::label({0, 0, w, 10}, "財　　産　　目　　録", title),
                        Cell::label({0, 13, w, 6}, heading.facility, centre),
                        Cell::label({0, 20, w, 6}, heading.periodEnd, centre),
                        Cell::label({0, 20, w, 6}, "（単位　円）", right)};

  l.columnHeader.height = 8;
  l.columnHeader.cells.push_back(Cell::label({0, 0, nameWidth, 8}, "資産・負債の内訳", centre));
  if (options.notes)
    l.columnHeader.cells.push_back(Cell::label({amountX, 0, amountWidth, 8}, "金　　額", centre));
  l.columnHeader.lines = {{0, 0, w, 0, 0.3}, {0, 8, w, 8, 0.3}};
  if (options.notes) {
    l.columnHeader.lines.push_back({amountX, 0, amountX, 8, 0.2});
    l.columnHeader.lines.push_back({noteX, 0, noteX, 8, 0.2});
  }

  // Every line is h units high, its texts trunc((h − 13) / 2) units below its top.
  const int h = std::max(1, numberOr(options.rowHeight, 16));
  const double rowMm = UnitsToMm(h);
  const double offset = UnitsToMm(TextOffsetUnits(h));
  // The text box is at most 13 units high, never reaches past the row's bottom, and is at least
  // 0.5 mm high.
  const double textHeight = std::max(0.5, std::min(rowMm - offset, UnitsToMm(13)));
  CellStyle name = plain;
  name.font = Font{report::kMincho, 10, false};
  CellStyle amount = plain;
  amount.align = Align::Right;
  const report::Format mask = report::Format::number(kAmountMask);
  l.detail.height = rowMm;
  l.detail.cells.push_back(Cell::label({0, 0, w, rowMm}, ""));  // carries the rule above 差引純資産
  l.detail.cells.push_back(Cell::value({0, offset, nameWidth, textHeight}, "科目名", {}, name));
  if (options.notes) {
    l.detail.cells.push_back(Cell::value({amountX, offset, amountWidth, textHeight}, "残高", mask, amount));
    l.detail.cells.push_back(Cell::value({noteX, offset, noteWidth, textHeight}, "注記", {}, plain));
    l.detail.lines = {{amountX, 0, amountX, rowMm, 0.2}, {noteX, 0, noteX, rowMm, 0.2}};
  } else {
    l.detail.cells.push_back(Cell::value({noteX, offset, noteWidth, textHeight}, "残高", mask, amount));
  }
  // The field's index is looked up once and captured, and the hook reads that field from each row
  // as it is laid out.
  const int ruleField = r.fields.at("rule");
  l.detail.hook = [ruleField](const report::BandContext& ctx, report::BandFormat& f) {
    // cells[0] is the full-width empty label pushed first, so its top rule spans the whole row.
    if (std::get<std::int64_t>((*ctx.row())[static_cast<std::size_t>(ruleField)]) != 0)
      f.cells[0].rules = report::kTop;
  };
  // The rule that closes the list.
  l.summary.height = 1;
  l.summary.lines = {{0, 0, w, 0, 0.3}};

  if (options.pageNumbers) {
    l.pageFooter.height = 8;
    l.pageFooter.cells = {Cell::label({0, 2, w, 5}, "- [PAGE] -", centre)};
    // Page numbering starts at the typed number, or at 1 when the number cannot be read.
    l.firstPageNumber = numberOr(options.firstPage, 1);
  }
  return r;
}

void WriteInventorySheet(const std::vector<InventoryLine>& lines, const report::SheetHeading& heading,
                         const std::filesystem::path& path) {
  report::Sheet sheet{"財産目録",
                      {{"code", "code", report::SheetKind::Text, 7},
                       {"科目名", "科目名", report::SheetKind::Text, 30},
                       {"注記", "注記", report::SheetKind::Text, 40},
                       {"残高", "残高", report::SheetKind::Amount, 14, "#,###"}},
                      heading.lines()};
  std::vector<report::Row> rows;
  // Every line is exported with no zero filter, including the code column that the print leaves
  // out.
  for (const InventoryLine& l : lines) rows.push_back({l.code, l.name, l.note, l.balance});
  report::VectorRowSource source(report::Fields({"code", "科目名", "注記", "残高"}), std::move(rows));
  report::WriteXlsx(sheet, source, path);
}

// ---- The screen ---------------------------------------------------------------------------------

InventoryGrid::InventoryGrid(session::Session& s, store::Folder folder)
    : TableGrid(s.store(), s,
                {folder,
                 kInventoryTable,
                 {GridColumn::of("code", "code", 7, CellKind::Code, false, 5),
                  GridColumn::of("科目名", "科目名", 30, CellKind::Text),
                  GridColumn::of("注記", "注記", 50, CellKind::Text),
                  GridColumn::of("残高", "残高", 14, CellKind::Amount, true)},
                 {},
                 "",
                 {},
                 R"("code")",
                 "同じコードの行があります。",
                 true}) {}

std::string InventoryGrid::text(int row, int column) const {
  if (column != kBalanceColumn) return TableGrid::text(row, column);
  const store::Value& v = value(row, "残高");
  // The balance is only ever written by the opening: whole yen, or 1/10000 yen as a real.
  if (const auto* i = std::get_if<std::int64_t>(&v)) return text::FormatFloat(kAmountMask, Money::yen(*i));
  if (const auto* d = std::get_if<double>(&v)) return text::FormatFloat(kAmountMask, Money::fromDouble(*d));
  return {};
}

std::string InventoryGrid::editText(int row, int column) const {
  // Editing shows the stored text without the amount formatting.
  return TableGrid::text(row, column);
}

std::optional<CellPos> InventoryGrid::nextOnEnter(int row, int column) const {
  // Enter moves right along the row, and from the balance column back to the first column of the
  // same row.
  return CellPos{row, column >= kBalanceColumn ? 0 : column + 1};
}

std::string InventoryGrid::checkRow(int row) const {
  // A row whose code is empty or only spaces is refused.
  if (textOf(row, "code").find_first_not_of(' ') == std::string::npos) return "コードを入力してください。";
  return {};
}

InventoryScreen::InventoryScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

void InventoryScreen::open() {
  SyncInventory(s_);
  grid_ = std::make_unique<InventoryGrid>(s_, InventoryFolder(s_));
  // Opening turns zeroWithNotes on; after that, setNotes keeps it equal to the notes option.
  options_.zeroWithNotes = true;
}

std::string InventoryScreen::caption() const {
  return session::DataPathLabel(s_);
}

void InventoryScreen::setNotes(bool print) {
  options_.notes = print;
  options_.zeroWithNotes = print;
}

bool InventoryScreen::print(const std::function<void(const InventoryReport&)>& preview) {
  // Pending edits are posted first, and when posting fails nothing is printed.
  if (grid_ && !grid_->postEdits(ask_)) return false;
  try {
    // The table is read again after posting, so the print holds what was just typed.
    preview(MakeInventoryReport(options_, InventoryHeadingOf(s_), ReadInventory(s_)));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

report::SheetHeading InventoryScreen::sheetHeading() const {
  report::SheetHeading h;
  h.title = "財産目録";
  h.corporation = s_.corporationName;
  h.division = s_.currentDivisionName;
  auto st = s_.db().prepare(R"(SELECT "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) h.to = st.getDate(0);
  // The sheet uses era dates when the session's date display mode is 0.
  h.era = s_.dateDisplayMode == 0;
  return h;
}

void InventoryScreen::writeSheet(const std::filesystem::path& path) {
  if (grid_ && !grid_->postEdits(ask_)) return;
  // Errors from reading or writing the workbook are not caught here and reach the caller.
  WriteInventorySheet(ReadInventory(s_), sheetHeading(), path);
}

}  // namespace y5::statements
