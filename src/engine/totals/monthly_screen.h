#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"
#include "totals/monthly_totals.h"

namespace y5::totals {

// The monthly-totals screen Ttukibetu ("月別集計"): the balance sheet, the activity statement and the
// fund statement of the monthly work tables, one column per month. The grids and the spreadsheet
// read the same rows.

enum class MonthlyTab { BalanceSheet, Activity, Funds };
inline constexpr int kMonthlyTabs = 3;
const std::array<std::string, kMonthlyTabs>& MonthlyTabCaptions();  // "貸借対照表", …

inline constexpr const char* kMonthlyCaption = "月別集計";
inline constexpr const char* kMonthlyTotalCaption = "合　　計";
inline constexpr const char* kMonthlyZeroRowsCaption = "０円科目の表示";
inline constexpr const char* kMonthlyPrintCaption = "印　　刷";
inline constexpr const char* kMonthlyExcelCaption = "エクセル出力";

// One row of a tab: its identity, flags and the money columns of the work table.
struct MonthlyTabRow {
  std::string code;
  std::string name;
  Flag flgA;
  std::array<Money, kMonthlyColumns> money{};
};
// The tab's rows in its order: balance sheet by (FlgC, code), activity by code, fund lines by SNo.
std::vector<MonthlyTabRow> ReadMonthlyTab(store::Database& db, MonthlyTab tab);
// What "０円科目の表示" "しない" keeps: rows whose months do not net to 0 (M15 not blank) and captions.
bool KeptWithoutZeroRows(const MonthlyTabRow& row);

class MonthlyGrid : public GridSource {
 public:
  explicit MonthlyGrid(const std::vector<std::string>& captions);
  void setRows(std::vector<MonthlyTabRow> rows);
  void setHideZeroRows(bool hide);
  const MonthlyTabRow& row(int i) const { return rows_[shown_.at(static_cast<std::size_t>(i))]; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(shown_.size()); }
  std::string text(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

  report::Fields fields() const;
  std::vector<report::Row> reportRows() const;
  std::vector<report::SheetColumn> sheetColumns() const;

 private:
  std::vector<GridColumn> columns_;
  std::vector<MonthlyTabRow> rows_;
  std::vector<std::size_t> shown_;
  bool hide_ = false;
};

class MonthlyScreen {
 public:
  MonthlyScreen(session::Session& s, Ask& ask);
  // On opening: both computations in "当月増減" and the three lists. False (message shown) when the
  // computation is refused (division 0 without a chosen division, no fiscal start).
  bool activate();
  // "当月増減" / "累　計": both computations again in the mode, the lists reopened. False (message
  // shown, the mode kept) when refused.
  bool setMode(MonthlyMode mode);
  MonthlyMode mode() const { return mode_; }

  session::Session& session() const { return s_; }
  std::string caption() const;  // "データパス名【" + data folder + "】" + division name
  const std::vector<std::string>& monthCaptions() const { return captions_; }
  MonthlyGrid& grid(MonthlyTab tab) { return *grids_.at(static_cast<std::size_t>(tab)); }

  MonthlyTab active() const { return active_; }
  void setActive(MonthlyTab tab) { active_ = tab; }
  bool showZeroRows() const { return showZero_; }
  void setShowZeroRows(bool show);

  // "エクセル出力" of the active tab.
  report::SheetHeading sheetHeading() const;
  void writeSheet(const std::filesystem::path& path) const;

 private:
  bool compute(MonthlyMode mode);
  session::Session& s_;
  Ask& ask_;
  MonthlyMode mode_ = MonthlyMode::Change;
  std::vector<std::string> captions_;
  std::array<std::unique_ptr<MonthlyGrid>, kMonthlyTabs> grids_;
  MonthlyTab active_ = MonthlyTab::BalanceSheet;
  bool showZero_ = true;
};

}  // namespace y5::totals
