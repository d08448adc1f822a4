#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "breakdown/breakdown_totals.h"
#include "core/ask.h"
#include "core/date.h"
#include "core/grid.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"

namespace y5::breakdown {

// The breakdown screen Tbumonbetu ("部門別集計"): the five statements of the breakdown tables side by
// side per included division. The grids, the print, the spreadsheet and y5cli read the same rows.

enum class Statement { BalanceSheet, Activity, FundResult, FundBudget, NextYear };
inline constexpr int kStatements = 5;
// The tabs in order.
const std::array<std::string, kStatements>& TabCaptions();

inline constexpr const char* kScreenCaption = "部門別集計";
inline constexpr const char* kZeroRowsCaption = "０円科目の表示";
inline constexpr const char* kShowItem = "する";
inline constexpr const char* kHideItem = "しない";
inline constexpr const char* kExcelCaption = "エクセル出力";
inline constexpr const char* kPrintCaption = "印　　刷";
inline constexpr const char* kDetailCaption = "製造原価＆販管明細書";
inline constexpr const char* kDetailHint = "この処理は、自立支援会計専用の機能です。";
inline constexpr const char* kCodeCaption = "科目ｺｰﾄﾞ";

// Fill colours of the subtotal columns by the entry's row kind.
inline constexpr std::uint32_t kSubtotalColour = 0xDFFFDA;      // kind "2"
inline constexpr std::uint32_t kIntermediateColour = 0xFAFCA9;  // kind "3"
std::optional<std::uint32_t> ColumnColour(const Entry& e);

// One row of a statement: its identity and flags, the statement's total column and its 20
// division columns (部門k, 予算k or 残高k by statement).
struct StatementRow {
  bool fund = false;
  std::int64_t sno = 0;
  std::string code;
  std::string name;
  Flag flgA, flgB, flgC, flgE, flgG, flgH;
  Money total;
  std::array<Money, kMaxEntries> amounts{};
  Money budget;  // 予算 of the source row
  Money before;  // 前残高 of the source row
};
// The statement's rows in its source order. The next-year total is the sum of 残高k over the
// plain entries.
std::vector<StatementRow> ReadStatement(store::Database& db, Statement statement,
                                        const std::vector<Entry>& entries);
// Whether "０円科目の表示" = "しない" keeps the row: an amount or a level above "4" (the budget tab
// reads the budget columns, the next-year tab the row's 前残高).
bool KeptWithoutZeroRows(Statement statement, const StatementRow& row);
// The field names of the statement's columns: the total and the 20 division columns.
std::string TotalField(Statement statement);
std::string DivisionField(Statement statement, int k);

// Column headings: the total column headed by the consolidation's name (施設名 of the work header),
// then the included entries' names; `positions` is the number of columns taken, total included.
struct Headings {
  std::string total;
  std::array<std::string, kMaxEntries> divisions;
  int positions = 1;
};
Headings HeadingsOf(store::Database& db, const std::vector<Entry>& entries);

// The names of the work header the prints carry.
struct WorkHeader {
  std::string corporation;  // 法人名
  std::string facility;     // 施設名
  std::optional<Date> from, to;
};
WorkHeader ReadWorkHeader(store::Database& db);

// One tab's grid.
class StatementGrid : public GridSource {
 public:
  StatementGrid(Statement statement, const Headings& headings, const std::vector<Entry>& entries);
  void setRows(std::vector<StatementRow> rows);
  void setHideZeroRows(bool hide);
  const std::vector<StatementRow>& allRows() const { return rows_; }
  const StatementRow& row(int i) const { return rows_[shown_.at(static_cast<std::size_t>(i))]; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(shown_.size()); }
  std::string text(int row, int column) const override;
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

  // The shown rows as report rows under the grid's columns (spreadsheet).
  report::Fields fields() const;
  std::vector<report::Row> reportRows() const;
  std::vector<report::SheetColumn> sheetColumns() const;

 private:
  Statement statement_;
  std::vector<Entry> entries_;
  std::vector<GridColumn> columns_;
  std::vector<StatementRow> rows_;
  std::vector<std::size_t> shown_;
  bool hide_ = false;
};

class BreakdownScreen {
 public:
  BreakdownScreen(session::Session& s, Ask& ask);
  // On activation: the included entries, the headings and the five statements.
  void activate();

  std::string caption() const;     // "データパス名【" + data folder + "】"
  std::string periodText() const;  // 自期日 "～" 至期日
  const std::vector<Entry>& entries() const { return entries_; }
  const Headings& headings() const { return headings_; }
  StatementGrid& grid(Statement statement) { return *grids_.at(static_cast<std::size_t>(statement)); }

  Statement active() const { return active_; }
  void setActive(Statement statement) { active_ = statement; }
  // "０円科目の表示": true for "する" (every row), false for "しない" (filters the grids only).
  bool showZeroRows() const { return showZero_; }
  void setShowZeroRows(bool show);

  // "エクセル出力" of the active grid.
  report::SheetHeading sheetHeading() const;
  void writeSheet(const std::filesystem::path& path) const;

 private:
  session::Session& s_;
  Ask& ask_;
  std::vector<Entry> entries_;
  Headings headings_;
  WorkHeader header_;
  std::array<std::unique_ptr<StatementGrid>, kStatements> grids_;
  Statement active_ = Statement::BalanceSheet;
  bool showZero_ = true;
};

}  // namespace y5::breakdown
