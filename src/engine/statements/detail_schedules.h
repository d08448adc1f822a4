#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/flags.h"
#include "core/grid.h"
#include "core/money.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"

namespace y5::statements {

// The detail schedules of the employment-support accounting (Tmeisai, "明細表"): the
// manufacturing-cost schedule (accounts with FlgH 1) and the schedule of selling and
// administrative expenses (FlgH 2), with this year's result, last year's (the accounts' budget
// column, where the year-end carry-forward leaves it) and the change, built in the work table meisai.

inline constexpr const char* kMeisaiTable = "meisai";
inline constexpr int kDetailSchedules = 2;
const std::array<std::string, kDetailSchedules>& DetailScheduleTabs();  // "製造原価", "販売費及び一般管理費"
const std::array<std::string, kDetailSchedules>& DetailScheduleTitles();  // the prints' titles
// The sub-account code of the account's own line when its sub-accounts are listed.
inline constexpr const char* kOwnLineCode = "000";

struct MeisaiLine {
  std::string code;
  std::string hcode;    // "000" on an account's own line above its sub-accounts; empty without them
  std::string name;     // 科目名, shortened after "／"; empty on sub-account lines
  std::string subName;  // 補助科目名
  Flag flgA, flgH;
  Money current, previous, change, ratio;  // 本年度決算, 前年度決算, 増減, 比
  bool subAccount() const { return !hcode.empty() && hcode != kOwnLineCode; }
};

// Empties meisai (created when missing) and fills it from the work chart: each FlgH 1 or 2 account
// in code order; with `subAccounts`, an account with sub-accounts as its own "000" line followed by
// a line per sub-account (its closing total only). Names after "／" are shortened, subtotal and total
// lines filled. One transaction.
void BuildMeisai(session::Session& s, bool subAccounts);
// meisai's lines of one schedule (FlgH 1 or 2) in (code, hcode) order.
std::vector<MeisaiLine> ReadMeisai(session::Session& s, int flgH);

// The print's zero filter: with "0円印刷" "しない" a line prints when it has a result this year or
// last, or is a heading (FlgA 2, 3).
bool MeisaiPrintsLine(const MeisaiLine& line, bool printZero);

// A tab's grid: code, hcode, 科目名, 補助科目名 and the three amounts ("#,###"); read-only.
class MeisaiGrid : public GridSource {
 public:
  MeisaiGrid();
  void setRows(std::vector<MeisaiLine> rows);
  const std::vector<MeisaiLine>& rows() const { return rows_; }
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

 private:
  std::vector<GridColumn> columns_;
  std::vector<MeisaiLine> rows_;
};

struct DetailScheduleHeading {
  std::string from, to;  // the period as the display header formats it
};
DetailScheduleHeading DetailScheduleHeadingOf(session::Session& s);

// The print of one schedule: A4 portrait, the title, the period, "（単位　　円）", the four columns.
struct DetailScheduleReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};
DetailScheduleReport MakeDetailScheduleReport(int schedule, const DetailScheduleHeading& heading,
                                              const std::vector<MeisaiLine>& lines, bool printZero);

class DetailSchedulesScreen {
 public:
  DetailSchedulesScreen(session::Session& s, Ask& ask);
  // On opening: meisai built without sub-accounts, both grids filled.
  void open();
  std::string caption() const;
  MeisaiGrid& grid(int tab) { return *grids_.at(static_cast<std::size_t>(tab)); }
  int activeTab() const { return active_; }
  // The two schedules' tabs; the third (the information) prints and exports nothing.
  void setActiveTab(int tab) { active_ = tab; }
  // "0円印刷": "する" true, "しない" false (the default).
  bool printZero() const { return printZero_; }
  void setPrintZero(bool print) { printZero_ = print; }
  // "補助科目表示": changing it builds meisai again.
  bool subAccounts() const { return subAccounts_; }
  void setSubAccounts(bool show);

  // The address of the web manual the information tab's button opens (empty: none configured).
  std::string manualLink() const;

  // "印　　刷" of the active schedule, handed to `preview`; a failure is shown as a message.
  bool print(const std::function<void(const DetailScheduleReport&)>& preview);
  DetailScheduleReport report() const;
  report::SheetHeading sheetHeading() const;
  void writeSheet(const std::filesystem::path& path) const;

 private:
  int schedule() const { return active_ == 1 ? 1 : 0; }
  void reload();

  session::Session& s_;
  Ask& ask_;
  std::array<std::unique_ptr<MeisaiGrid>, kDetailSchedules> grids_;
  int active_ = 0;
  bool printZero_ = false;
  bool subAccounts_ = false;
};

}  // namespace y5::statements
