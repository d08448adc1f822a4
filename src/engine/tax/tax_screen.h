#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/grid.h"
#include "journal/paged_grid.h"
#include "report/sheet_export.h"
#include "session/session.h"
#include "tax/worksheet.h"

namespace y5::tax {

// The principle-method worksheet Tsyohizei_fm over the tables of the last run: the income and
// expense tallies, the calculation and the two journal details.

enum class Tab { Income, Expense, Calculation, Detail1, Detail2 };
inline constexpr int kTabs = 5;
const std::array<std::string, kTabs>& TabCaptions();

inline constexpr const char* kScreenName = "Tsyohizei_fm";
inline constexpr const char* kExcelCaption = "エクセル出力";
inline constexpr const char* kPrintCaption = "印    刷";
inline constexpr const char* kMethodGroup = "課税売上95%未満の場合の選択";
inline constexpr const char* kMethodA = "一括比例配分方式A";
inline constexpr const char* kMethodB = "個別対応方式B";
inline constexpr const char* kTotalCaption = "合　　計";
inline constexpr std::uint32_t kGrey = 0xC0C0C0, kYellow = 0xFFFF80;

// The caption of a work-table field: "決済金額" for kin, "1.課税" for kin1 …
std::string FieldLabel(std::string_view field);
// Amounts with thousands separators, zero and blank shown empty.
std::string AmountText(Money m);

// The accounts of one side (income: FlgC 1, expense: FlgC 0) whose FlgF is not empty, one row per
// account and rate group; above them, a one-row grid of the side's totals.
class TallyGrid : public GridSource {
 public:
  TallyGrid(bool income, bool totalsRow);
  void load(store::Database& db);

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }
  bool readOnly(int, int) const override { return true; }

 private:
  bool income_, totals_;
  std::vector<GridColumn> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// The journal details, a page at a time: WTBL9b by code and voucher number, WTBL9 by code and
// date.
class DetailGrid : public journal::PagedGrid {
 public:
  DetailGrid(store::Database& db, bool first);
  void load();

 protected:
  std::string format(const std::vector<store::Value>& row, int column) const override;

 private:
  bool first_;
};

// One box of the calculation tab (and one line of its print).
struct WorksheetBox {
  std::string key;      // "X", "(1b)", "①" …
  std::string caption;  // what the screen and the print put before it
  std::string value;    // as shown
  std::optional<std::uint32_t> colour;
};
struct WorksheetSection {
  std::string caption;
  std::vector<WorksheetBox> boxes;
};
// The calculation tab's boxes by section: base figures, ratios (× 100, five decimals; X grey at
// 95 % and above, else yellow; Y and Z yellow above 5 %, else grey), tax lines of the method and
// the split by rate group.
std::vector<WorksheetSection> WorksheetSections(const Worksheet& w, Allocation allocation);
// The explanation labels of method A with n and m of the from date.
std::vector<std::string> Explanations(const session::ExactRates& rates);

class TaxScreen {
 public:
  explicit TaxScreen(session::Session& s);
  // On opening: the period from the work header, the grids and the worksheet (method A).
  void activate();

  std::string periodText() const;  // 自期日 "～" 至期日
  Tab active() const { return active_; }
  void setActive(Tab t) { active_ = t; }
  bool excelShown() const { return active_ != Tab::Calculation; }

  Allocation allocation() const { return allocation_; }
  // Changing the choice recomputes.
  void setAllocation(Allocation a);
  const Worksheet& worksheet() const { return worksheet_; }
  std::vector<WorksheetSection> sections() const { return WorksheetSections(worksheet_, allocation_); }
  std::vector<std::string> explanations() const;

  GridSource& totals(bool income) { return income ? incomeTotals_ : expenseTotals_; }
  GridSource& accounts(bool income) { return income ? income_ : expense_; }
  DetailGrid& detail(bool first) { return first ? *detail1_ : *detail2_; }
  // The grid "エクセル出力" copies on the active tab (none on the calculation).
  GridSource* sheetGrid();
  report::SheetHeading sheetHeading() const;

 private:
  session::Session& s_;
  Tab active_ = Tab::Income;
  Allocation allocation_ = Allocation::Proportional;
  std::optional<Date> from_, to_;
  std::string corporation_, division_;
  std::optional<WorksheetInput> input_;
  Worksheet worksheet_;
  TallyGrid incomeTotals_{true, true}, expenseTotals_{false, true};
  TallyGrid income_{true, false}, expense_{false, false};
  std::unique_ptr<DetailGrid> detail1_, detail2_;
};

}  // namespace y5::tax
