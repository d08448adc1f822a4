#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/flags.h"
#include "core/money.h"
#include "master/table_grid.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"

namespace y5::statements {

// The property inventory (Tzaisan, "財産目録"): the balance-sheet accounts of the period end with
// the notes the user writes per line, kept in the data folder's zaisan from one opening to the next,
// and the net assets.

inline constexpr const char* kInventoryTable = "zaisan";
inline constexpr const char* kNetAssetsName = "正味財産";
// The line the print draws a rule above. The chart names its net-assets line so; the line the
// opening appends is "正味財産".
inline constexpr const char* kNetAssetsRuleName = "差引純資産";

struct InventoryLine {
  std::string code;
  std::string name;
  Flag flgA, flgB, flgC;
  Money balance;     // 残高
  std::string note;  // 注記; empty when there is none
};

// A balance-sheet account of the work chart as the opening reads it.
struct InventoryAccount {
  std::string code;
  std::string name;
  Flag flgA, flgB, flgC;
  Money closing;  // 残高合計
};

// The opening's synchronisation, on the lines as they stand (any order):
// - lines whose code reads as a whole number of 30000 or more go (codes that are no number stay);
// - each account (FlgB 1, code below "30000", code order) updates its line or adds one: code, name,
//   flags and the closing balance; the note stays;
// - lines without a note whose code is no account of the chart (`chartCodes`) go;
// - the net assets, total assets (the last account with FlgA 4, FlgC 0) minus total liabilities
//   (the last with FlgA 4, FlgC 1), go to a line of its own named "正味財産", coded one above the
//   largest numeric code. A line of the user's that is no account and is named "正味財産" or
//   "差引純資産" takes the figure instead (its code, name and note stay), so that reopening never adds
//   a second one.
// The result is in code order.
std::vector<InventoryLine> SyncedInventory(std::vector<InventoryLine> lines,
                                           const std::vector<InventoryAccount>& accounts,
                                           const std::set<std::string>& chartCodes);

// Where the inventory's lines live for this session: the data folder's zaisan, or for a view-only
// session a copy in the work folder, which the opening fills and nothing else reads.
store::Folder InventoryFolder(const session::Session& s);
// Reads zaisan and the work chart, synchronises and writes the lines back in one transaction (into
// the work copy for a view-only session: the data folder is never written there).
void SyncInventory(session::Session& s);
// The lines of InventoryFolder() in code order.
std::vector<InventoryLine> ReadInventory(session::Session& s);

// The print options of the screen.
struct InventoryOptions {
  std::string rowHeight = "16";  // "行間", units of 1/96 inch; not a number: 16
  bool pageNumbers = true;       // "ページ数の印刷"
  std::string firstPage = "1";   // "開始ページ番号"; not a number: 1
  bool zeroWithNotes = true;     // "注記あり0円科目印刷"
  bool notes = true;             // "注記印刷"
};

// Whether the print shows a line: a line without a balance (0 or blank), that is no heading
// (FlgA 9) and has no note is left out; so is any line without a balance when the zero lines with
// notes are not printed.
bool InventoryPrintsLine(const InventoryLine& line, const InventoryOptions& options);

struct InventoryHeading {
  std::string facility;   // 施設名
  std::string periodEnd;  // 至期日 in the full date format
};
InventoryHeading InventoryHeadingOf(session::Session& s);

struct InventoryReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;  // the printed lines
  report::DisplayList layOut() const;
};
// "財産目録", A4 portrait, in the arrangement with notes or, without them, the narrower one whose
// note column shows the balance.
InventoryReport MakeInventoryReport(const InventoryOptions& options, const InventoryHeading& heading,
                                    const std::vector<InventoryLine>& lines);

// The spreadsheet copy of the grid: code, name, note and balance of every line.
void WriteInventorySheet(const std::vector<InventoryLine>& lines, const report::SheetHeading& heading,
                         const std::filesystem::path& path);

// The screen's grid over zaisan: code, name, note, and the balance (read-only, "#,#").
class InventoryGrid : public master::TableGrid {
 public:
  InventoryGrid(session::Session& s, store::Folder folder);
  std::string text(int row, int column) const override;
  std::string editText(int row, int column) const override;
  // Enter moves right, and from the balance back to the code of the same line.
  std::optional<CellPos> nextOnEnter(int row, int column) const override;
  static constexpr int kNoteColumn = 2;
  static constexpr int kBalanceColumn = 3;

 protected:
  std::string checkRow(int row) const override;
};

// The screen's controller.
class InventoryScreen {
 public:
  InventoryScreen(session::Session& s, Ask& ask);
  // Caption, synchronisation, the grid on the first line's note, "注記あり0円科目印刷" back to "す　る".
  void open();
  std::string caption() const;
  InventoryGrid& grid() { return *grid_; }
  InventoryOptions& options() { return options_; }
  // "注記印刷": also sets "注記あり0円科目印刷" to the same item.
  void setNotes(bool print);

  // "印　刷": posts the grid's edits first (a refused row stops the print), then lays out.
  bool print(const std::function<void(const InventoryReport&)>& preview);
  report::SheetHeading sheetHeading() const;
  void writeSheet(const std::filesystem::path& path);

 private:
  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<InventoryGrid> grid_;
  InventoryOptions options_;
};

}  // namespace y5::statements
