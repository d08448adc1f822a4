#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "breakdown/breakdown_screen.h"
#include "breakdown/breakdown_totals.h"
#include "core/ask.h"
#include "core/grid.h"
#include "report/display_list.h"
#include "session/session.h"

namespace y5::breakdown {

// The detail schedules by division (Tmeisaibumon, "明細部門"): the manufacturing-cost schedule
// (FlgH 1) and the schedule of selling and administrative expenses (FlgH 2) of the employment-support
// accounting, one column per included division, rebuilt in the work table meisaibumon.

inline constexpr const char* kDetailScreenCaption = "明細部門";
inline constexpr const char* kZeroPrintCaption = "0円印刷";
inline constexpr int kSchedules = 2;
const std::array<std::string, kSchedules>& ScheduleTabCaptions();  // "製造原価", "販売費及び一般管理費"
const std::array<std::string, kSchedules>& ScheduleTitles();
inline constexpr std::uint32_t kDetailSubtotalColour = 0xE6F4FB;  // columns of other kinds than "1"

struct ScheduleRow {
  std::string code;
  std::string name;  // shortened
  Flag flgA, flgB, flgC, flgG, flgH;
  std::array<Money, kMaxEntries + 1> amounts{};  // 部門合計, 部門１‥２０
};

// Empties meisaibumon and fills it from Bumonbetu (FlgH 1 or 2, code order, one row per code), with
// shortened names and the subtotal and total lines over the total and the included entries'
// columns. One transaction.
void BuildDetailSchedules(store::Database& db, std::size_t entryCount);
// meisaibumon's rows of one schedule (FlgH 1 or 2) in code order.
std::vector<ScheduleRow> ReadSchedule(store::Database& db, int flgH);

class ScheduleGrid : public GridSource {
 public:
  ScheduleGrid(const Headings& headings, const std::vector<Entry>& entries);
  void setRows(std::vector<ScheduleRow> rows) {
    rows_ = std::move(rows);
    reset();
  }
  const std::vector<ScheduleRow>& rows() const { return rows_; }
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

 private:
  std::vector<Entry> entries_;
  std::vector<GridColumn> columns_;
  std::vector<ScheduleRow> rows_;
};

class DetailScheduleScreen {
 public:
  DetailScheduleScreen(session::Session& s, Ask& ask);
  // On opening: meisaibumon rebuilt, both grids filled.
  void open();

  ScheduleGrid& grid(int tab) { return *grids_.at(static_cast<std::size_t>(tab)); }
  const Headings& headings() const { return headings_; }
  int activeTab() const { return active_; }
  void setActiveTab(int tab) { active_ = tab; }
  // "0円印刷": true "する", false "しない".
  bool printZero() const { return printZero_; }
  void setPrintZero(bool print) { printZero_ = print; }

  // "印　　刷" of the active tab, handed to `preview`; a failure is shown as a message.
  bool print(const std::function<void(const report::DisplayList&)>& preview);
  report::DisplayList layOut() const;
  // "エクセル出力" of the active tab.
  report::SheetHeading sheetHeading() const;
  void writeSheet(const std::filesystem::path& path) const;

 private:
  session::Session& s_;
  Ask& ask_;
  std::vector<Entry> entries_;
  Headings headings_;
  WorkHeader header_;
  std::array<std::unique_ptr<ScheduleGrid>, kSchedules> grids_;
  int active_ = 0;
  bool printZero_ = true;
};

}  // namespace y5::breakdown
