/*
 * Holds the statements' print options: an item list and default per radio group and text box, read
 * from and written back to settings row 201, plus the checks and filters a print uses. The dialog
 * loads the row in show(), edits its own copy through setOption and setBox, and writes it back in
 * close(). print() checks the size boxes, looks up the layout source for the chosen statement and
 * button, builds the two-column work table when needed and hands a PrintJob to the preview.
 * PrintRows, InPrintRange and LayoutPrintsRow are the row filters the layouts apply to the chart.
 */
#include "statements/print_options.h"

#include <fmt/format.h>

#include <stdexcept>
#include <tuple>

#include "statements/two_column_sheet.h"
#include "store/settings_row.h"
#include "text/strings.h"

namespace y5::statements {

using totals::ChartRow;
using totals::Col;
using totals::Is;

namespace {

// Item lists shared by several options; the stored value is the index of the chosen item, so 0 is
// the first item here.
const std::vector<std::string> kPrintOrNot{"印刷する", "印刷しない"};
const std::vector<std::string> kDoOrNot{"す　る", "しない"};

// Entries must stay in the order of the PrintOption enumerators, because DefOf and Load index this
// array by the enumerator's value. The fallbacks agree with the default array of
// StatementPrintOptions. The last member marks whether the dialog shows the group; P4 and P6 are
// only stored and restored.
const std::array<PrintOptionDef, kPrintOptions>& optionDefs() {
  static const std::array<PrintOptionDef, kPrintOptions> defs{{
      {"P1", "０円の科目", kPrintOrNot, 1, true},
      {"P2", "印刷範囲", {"小区分以上", "中区分以上", "大区分以上"}, 0, true},
      {"P4", "改ページ", kDoOrNot, 1, false},
      {"P5", "ページ数の印刷", kDoOrNot, 0, true},
      {"P6", "大科目への網掛", kDoOrNot, 1, false},
      {"P7", "大科目の0円", kPrintOrNot, 1, true},
      {"P8", "網掛け", {"しない", "大科目のみ", "準大科目以上", "小科目の合計科目以上"}, 0, true},
      {"P9", "法人名の表示", kDoOrNot, 1, true},
      {"P10", "打出し日時の表示", kDoOrNot, 1, true},
  }};
  return defs;
}

// In the order of PrintBox, indexed by the enumerator like the options; the fallback texts equal
// the defaults of StatementPrintOptions::boxes.
const std::array<PrintBoxDef, kPrintBoxes>& boxDefs() {
  static const std::array<PrintBoxDef, kPrintBoxes> defs{{{"S1", "行間隔", "16"},
                                                          {"S2", "科目名のフォントサイズ", "8"},
                                                          {"S3", "開始ページ番号", "1"},
                                                          {"S5", "金額のフォントサイズ", "9"}}};
  return defs;
}

// True when every listed column is zero; an empty list gives true.
bool allZero(const ChartRow& r, std::initializer_list<Col> cols) {
  for (Col c : cols) {
    if (!r[c].isZero()) return false;
  }
  return true;
}

}  // namespace

// at() throws std::out_of_range for a value outside the table instead of reading past it.
const PrintOptionDef& DefOf(PrintOption option) {
  return optionDefs().at(static_cast<std::size_t>(option));
}
const PrintBoxDef& DefOf(PrintBox box) {
  return boxDefs().at(static_cast<std::size_t>(box));
}

StatementPrintOptions StatementPrintOptions::Load(store::Database& db) {
  const store::SettingsRow row = store::SettingsRow::Load(db, kPrintSettingsRow);
  StatementPrintOptions o;
  // Example: a P2 field holding 5, with three items, is out of range and reads as its fallback 0
  // ("小区分以上").
  for (int i = 0; i < kPrintOptions; ++i) {
    const PrintOptionDef& def = optionDefs()[static_cast<std::size_t>(i)];
    const int v = row.integer(def.field, def.fallback);
    // A value no item stands for (written by hand) reads as the default.
    o.options[static_cast<std::size_t>(i)] =
        v >= 0 && v < static_cast<int>(def.items.size()) ? v : def.fallback;
  }
  // Box texts are taken as stored, without a check; ReadPrintSizes judges them only when a print
  // starts.
  for (int i = 0; i < kPrintBoxes; ++i) {
    const PrintBoxDef& def = boxDefs()[static_cast<std::size_t>(i)];
    o.boxes[static_cast<std::size_t>(i)] = row.text(def.field, def.fallback);
  }
  return o;
}

// Loads the existing row and sets only these fields on it before storing, so the row is written
// whole in one step.
void StatementPrintOptions::store(store::Database& db) const {
  store::SettingsRow row = store::SettingsRow::Load(db, kPrintSettingsRow);
  for (int i = 0; i < kPrintOptions; ++i)
    row.setInteger(optionDefs()[static_cast<std::size_t>(i)].field, options[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kPrintBoxes; ++i)
    row.setText(boxDefs()[static_cast<std::size_t>(i)].field, boxes[static_cast<std::size_t>(i)]);
  row.store(db);
}

std::variant<PrintSizes, std::string> ReadPrintSizes(const StatementPrintOptions& o) {
  return ReadPrintSizes(PrintSizeTexts{o[PrintBox::RowHeight], o[PrintBox::NameFont], o[PrintBox::FirstPage],
                                       o[PrintBox::AmountFont]});
}

// The boxes are tested in the order row height, amount font, name font, and the first bad one ends
// the check. Example: "0" for the row height and "x" for a font give only the message naming
// "行間隔".
std::variant<PrintSizes, std::string> ReadPrintSizes(const PrintSizeTexts& texts) {
  PrintSizes sizes;
  const std::tuple<PrintBox, const std::string*, int*> sized[] = {
      {PrintBox::RowHeight, &texts.rowHeight, &sizes.rowHeight},
      {PrintBox::AmountFont, &texts.amountFont, &sizes.amountFont},
      {PrintBox::NameFont, &texts.nameFont, &sizes.nameFont}};
  for (const auto& [box, text, out] : sized) {
    const auto n = y5::text::WholeNumberText(*text);
    if (!n || *n < 1) return fmt::format("「{}」には1以上の整数を入力してください。", DefOf(box).caption);
    *out = *n;
  }
  // The first page is never refused: text that does not read as a whole number falls back to 1.
  sizes.firstPage = text::WholeNumberText(texts.firstPage, true).value_or(1);
  return sizes;
}

const std::array<std::string, kPrintButtons>& PrintButtonCaptions() {
  static const std::array<std::string, kPrintButtons> captions{"印　刷　Ａ", "印　刷　Ｂ", "印　刷　Ｃ",
                                                               "印　刷　D", "印　刷　E"};
  return captions;
}

// The balance sheet and the activity statement print only with A and B; the fund statement with A,
// B, D and E; C gives null for every statement. The sources are function statics, so the returned
// pointers stay valid for the rest of the program.
const PrintSource* SourceOf(Statement statement, PrintButton button) {
  static const PrintSource bsA{"TPkessansyo1", "kamoku", "決算書（貸借対照表）"};
  static const PrintSource bsB{"TPkessansyo1C", kTwoColumnTable, "決算書（貸借対照表）"};
  static const PrintSource plA{"TPkessansyo2", "kamoku", "決算書（事業活動収支計算書）"};
  static const PrintSource plB{"TPkessansyo2A", "kamoku", "決算書（事業活動収支計算書）"};
  static const PrintSource cfA{"TPkessansyo3", "kamoku2", "決算書（資金収支計算書）"};
  static const PrintSource cfB{"TPkessansyo3A", "kamoku2", "決算書（資金収支計算書）"};
  static const PrintSource cfD{"TPkessansyo3D", "kamoku2", "決算書（資金収支計算書）"};
  static const PrintSource cfE{"TPkessansyo3E", "kamoku2", "決算書（資金収支計算書）"};
  switch (statement) {
    case Statement::BalanceSheet:
      return button == PrintButton::A ? &bsA : button == PrintButton::B ? &bsB : nullptr;
    case Statement::Activity:
      return button == PrintButton::A ? &plA : button == PrintButton::B ? &plB : nullptr;
    case Statement::Funds:
      break;
  }
  switch (button) {
    case PrintButton::A:
      return &cfA;
    case PrintButton::B:
      return &cfB;
    case PrintButton::D:
      return &cfD;
    case PrintButton::E:
      return &cfE;
    case PrintButton::C:
      break;
  }
  return nullptr;
}

// Range 0 keeps every row of the statement, 1 drops rows whose FlgE is "1", 2 keeps rows above
// level 1. Example: an activity row with FlgA "1" and range 2 is dropped unless its FlgG is "112".
bool InPrintRange(Statement statement, PrintButton button, int range, const ChartRow& r) {
  // Flags compare as their text, as everywhere in the chart: a blank FlgE is not "1", so a
  // heading without one stays in the middle range.
  const bool notMinor = !Is(r.flgE, "1");
  if (statement == Statement::BalanceSheet && button == PrintButton::B) {
    // The two-column build tests FlgB itself.
    return range == 0 ? true : range == 1 ? notMinor : flagCompare(r.flgA, "2") >= 0;
  }
  const bool ofStatement = Is(r.flgB, statement == Statement::BalanceSheet ? "1" : "2");
  const bool inRange = ofStatement && (range == 0   ? true
                                       : range == 1 ? notMinor
                                                    : flagCompare(r.flgA, "1") > 0);
  // The narrower ranges keep the activity statement's FlgG 112 row whatever its flags.
  return inRange || (statement == Statement::Activity && range > 0 && Is(r.flgG, "112"));
}

// An empty result for any pair without a source and for the two-column balance sheet. The fund
// statement reads the funds chart, the others the accounts chart. The balance sheet copies rows in
// the order BalanceSheetOrder gives; the others keep chart order and move rows out of the local
// chart.
std::vector<ChartRow> PrintRows(store::Database& db, Statement statement, PrintButton button, int range) {
  std::vector<ChartRow> out;
  if (!SourceOf(statement, button) || (statement == Statement::BalanceSheet && button == PrintButton::B))
    return out;
  std::vector<ChartRow> chart = totals::LoadChart(
      db, statement == Statement::Funds ? totals::ChartTable::Funds : totals::ChartTable::Accounts);
  if (statement == Statement::BalanceSheet) {
    for (const ChartRow* r : totals::BalanceSheetOrder(chart)) {
      if (InPrintRange(statement, button, range, *r)) out.push_back(*r);
    }
    return out;
  }
  for (ChartRow& r : chart) {
    if (InPrintRange(statement, button, range, r)) out.push_back(std::move(r));
  }
  return out;
}

// The tests run in order: FlgH 999, the section labels of button B, then the zero test only when
// zero rows are not printed; a row at or above the major-zero threshold always prints.
bool LayoutPrintsRow(Statement statement, PrintButton button, const StatementPrintOptions& options,
                     const ChartRow& r) {
  if (Is(r.flgH, "999")) return false;
  if (button == PrintButton::B && statement != Statement::BalanceSheet && Is(r.flgA, "9") && Is(r.flgC, "1"))
    return false;
  if (options[PrintOption::ZeroRows] != 1) return true;
  const std::string threshold = std::to_string(options.majorZeroThreshold());
  if (flagCompare(r.flgA, threshold) >= 0) return true;
  switch (statement) {
    case Statement::BalanceSheet:
      return !allZero(r, {Col::Closing, Col::Opening});
    case Statement::Activity:
      return !allZero(r, {Col::Closing, Col::Budget});
    case Statement::Funds:
      break;
  }
  // Fund layouts D and E also print the initial budget, so a row needs all three amounts zero to
  // be hidden.
  if (button == PrintButton::D || button == PrintButton::E)
    return !allZero(r, {Col::Budget, Col::Closing, Col::InitialBudget});
  return !allZero(r, {Col::Closing, Col::Budget});
}

// Only the statement is set; the options stay at their defaults until show() loads row 201.
PrintOptionsDialog::PrintOptionsDialog(session::Session& s, Ask& ask, Statement statement)
    : s_(s), ask_(ask) {
  options_.statement = statement;
}

// Load always returns the balance sheet as statement, so the chosen one is saved and put back.
void PrintOptionsDialog::show() {
  const Statement statement = options_.statement;
  options_ = StatementPrintOptions::Load(s_.db());
  options_.statement = statement;
}

// An index outside the option's items is refused and leaves the option unchanged.
bool PrintOptionsDialog::setOption(PrintOption option, int index) {
  if (index < 0 || index >= static_cast<int>(DefOf(option).items.size())) return false;
  options_.options.at(static_cast<std::size_t>(option)) = index;
  return true;
}

void PrintOptionsDialog::setBox(PrintBox box, std::string text) {
  options_.boxes.at(static_cast<std::size_t>(box)) = std::move(text);
}

bool PrintOptionsDialog::buttonVisible(PrintButton b) const {
  return b != PrintButton::C && SourceOf(options_.statement, b) != nullptr;
}

bool PrintOptionsDialog::optionVisible(PrintOption option) const {
  if (!DefOf(option).shown) return false;
  return option != PrintOption::MajorZero || options_[PrintOption::ZeroRows] == 1;
}

bool PrintOptionsDialog::boxVisible(PrintBox box) const {
  return box != PrintBox::FirstPage || options_[PrintOption::PageNumbers] == 0;
}

// Returns false without printing for a button that has no source or is hidden, or when a size box
// is refused.
bool PrintOptionsDialog::print(PrintButton b, const Preview& preview) {
  const PrintSource* source = SourceOf(options_.statement, b);
  if (!source || !buttonVisible(b)) return false;
  const auto sizes = ReadPrintSizes(options_);
  if (const auto* message = std::get_if<std::string>(&sizes)) {
    ask_.error(*message);
    return false;
  }
  // The busy flag is what buttonEnabled reports, so the button stays disabled while the preview
  // runs.
  bool& busy = busy_.at(static_cast<std::size_t>(b));
  busy = true;
  // The button comes back whatever happens below.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{busy};
  try {
    // The two-column layout reads its own work table, so that table is built before the preview
    // opens.
    if (options_.statement == Statement::BalanceSheet && b == PrintButton::B)
      BuildTwoColumnBalanceSheet(s_, options_[PrintOption::Range], options_[PrintOption::ZeroRows] == 1);
    preview(PrintJob{options_.statement, b, source, options_, std::get<PrintSizes>(sizes)});
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  return true;
}

// A view-only session stores nothing; edits made in the dialog last only while it is open.
void PrintOptionsDialog::close() {
  if (s_.restricted) return;
  options_.store(s_.db());
}

}  // namespace y5::statements
