#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/flags.h"
#include "master/chart_prints.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::master {

// One line of the tax help panel: a value of "消費税" (FlgF) and what it means.
struct TaxHelpLine {
  std::string value;  // "" for a blank FlgF
  std::string meaning;
};

// The highest tax category an account's "消費税" (FlgF) may default to; blank means outside
// consumption tax.
inline constexpr std::int64_t kMaxTaxFlag = 30;
bool TaxFlagAllowed(const Flag& flgF);

// `Tkamoku` ("勘定科目設定"): the chart of accounts of the data folder, or of a template folder
// (opened from the division registry's "科目編集"). Holds the two grids and the cursor of each,
// and runs the screen's buttons; closing it brings the division masters in line with the chart.
class Tkamoku {
 public:
  // The chart of the session's data folder.
  Tkamoku(session::Session& s, Ask& ask);
  // The chart of a template folder: no sub-account panel, no division masters.
  Tkamoku(session::Session& s, Ask& ask, const std::filesystem::path& templateFolder);
  ~Tkamoku();
  Tkamoku(const Tkamoku&) = delete;
  Tkamoku& operator=(const Tkamoku&) = delete;

  bool isTemplate() const { return !templateFolder_.empty(); }
  // "データパス名【" + folder + "】": the data folder, or the template folder.
  std::string windowCaption() const;
  // The store whose "data" schema holds this chart.
  store::Store& chart() { return *chart_; }

  // Tab 0 "勘定科目(B/S,P/L)" over kamoku, tab 1 "資金収支の科目(C/F)" over kamoku2.
  TableGrid& accounts();
  TableGrid& funds();
  int tab = 0;
  int accountRow = 0;  // cursor rows, kept in step by the form
  int fundRow = 0;

  // The help panel: the simplified-method categories when the year's tax method (head.PM3) is not
  // 0, else the principle-method ones.
  std::vector<TaxHelpLine> taxHelp() const;
  bool simplifiedTax() const { return simplifiedTax_; }

  // "前方検索" (backward) / "後方検索" (forward): the fund account with the current account's
  // code, from the row after (before) the fund cursor, or from the first (last) row when called on
  // the accounts tab, which then changes to the fund tab. Moves the fund cursor and returns true
  // when found; otherwise the fund cursor stays where it was.
  bool searchFund(bool backward);

  // `Panel3` ("補助科目の設定", "会計別名称変更") for the current account: FlgD = 1, not FlgG 11 or
  // 920, and not a template chart.
  bool subAccountPanelVisible() const;
  // Double click on the account grid: true when the sub-account screen is to open on the current
  // account; a non-posting account gets the message.
  bool doubleClickAccount();

  // "部門別の科目名称": "する" (true, the start) or "しない". The note under it and whether
  // "会計別名称変更" shows follow it.
  bool perDivisionNames = true;
  std::string subAccountNameNote() const;
  bool divisionNameButtonVisible() const { return perDivisionNames; }
  // "会計別名称変更" before its screen opens: every named division's master gets the sub-accounts
  // and names it lacks. False when refused.
  bool fillDivisionSubAccountNames();

  // A double click on `Label6` shows the hidden functions after their warning.
  void showHiddenFunctions();
  bool hiddenFunctionsVisible() const { return hiddenVisible_; }
  // "勘定科目の複写" (after its question).
  bool copyNames();
  // "連番のﾘﾅﾝﾊﾞﾘﾝｸﾞ" (after its question; only Yes goes on).
  bool renumberFunds();
  // The folder of the chart CSV files: the template folder, or the data folder.
  std::filesystem::path csvFolder() const;
  // "ＣＳＶ出力" / "ＣＳＶ入力": kamoku and kamoku2 with "kamoku.CSV" and "kamoku2.CSV";
  // "補助科目出力" / "補助科目入力": hojokamoku with "hojokamoku.CSV". Input replaces the tables
  // (both chart tables in one transaction); a file that cannot be read shows why and changes
  // nothing. Input returns false, without a message, when none of its files exists.
  bool exportChartCsv(const std::filesystem::path& folder);
  bool importChartCsv(const std::filesystem::path& folder);
  bool exportSubAccountsCsv(const std::filesystem::path& folder);
  bool importSubAccountsCsv(const std::filesystem::path& folder);

  // "科目印刷": the account list on tab 0, the fund-account list on tab 1.
  ChartReport chartList(const Date& today);
  // "補助科目印刷".
  ChartReport subAccountList(const Date& today);
  // "チェック表印刷": rebuilds WTBL, then its list.
  ChartReport checkList(const Date& today);

  // Closing: posts pending edits of both grids (a refused row keeps the screen open: false), then,
  // for the data folder's chart, synchronises the division masters.
  bool close();

  session::Session& session() { return s_; }
  Ask& ask() { return ask_; }
  // Reads both grids again (after a tool screen changed the chart behind them).
  void reloadGrids();

 private:
  void openGrids();
  PrintHeading heading(const Date& today) const;
  bool postGrids();

  session::Session& s_;
  Ask& ask_;
  std::filesystem::path templateFolder_;
  std::unique_ptr<store::Store> templateChart_;
  store::Store* chart_ = nullptr;
  std::unique_ptr<TableGrid> accounts_;
  std::unique_ptr<TableGrid> funds_;
  bool simplifiedTax_ = false;
  bool hiddenVisible_ = false;
};

}  // namespace y5::master
