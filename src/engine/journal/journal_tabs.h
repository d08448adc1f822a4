#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "journal/journal_print.h"
#include "journal/paged_grid.h"
#include "report/sheet_export.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::journal {

class TInput3;

// The lines a tab may show: the screen's division in numbering mode 1, all lines in mode 0 — and,
// with division access codes enforced, only the division the login may open, whatever the mode.
struct LineScope {
  std::optional<int> division;  // FlgT, or every division
};

// "仕訳一覧表": every line with its names, in voucher-number or date order, for the whole year or
// one day. Fetched a page at a time.
class JournalList : public PagedGrid {
 public:
  enum class Order { Number, Date };  // "伝票番号" / "日　付"
  explicit JournalList(TInput3& screen);

  // "当日絞込": the lines of one date.
  void showDay(const Date& day);
  // "すべての一覧表": all lines in the order; the cursor row returned (the line that was current,
  // else the first line of `entryDate`, else the last line).
  int showAll(Order order, std::optional<int> currentNumber, std::optional<int> currentLine,
              std::optional<Date> entryDate);
  bool showingDay() const { return day_.has_value(); }
  std::optional<Order> order() const { return order_; }
  // "入力日が次の日以後": only lines first entered on or after the day (late entries); nullopt: every
  // line. Takes effect at the next showDay/showAll/requery.
  std::optional<Date> enteredFrom;

  // The cursor moved onto a row: the line showAll returns to.
  void select(int row);
  // Entering the tab: the lines are read again as chosen before, for the screen's division; the
  // day list shows `entryDate` (chosen when nothing was), the full list returns to the line last
  // selected. The cursor row is returned and kept in cursorRow().
  int requery(std::optional<Date> entryDate);
  int cursorRow() const { return cursor_; }

  // The voucher and division of a row; its date.
  std::optional<std::pair<int, int>> voucherAt(int row) const;
  std::optional<Date> dateAt(int row) const;
  // "印　刷": the list as "仕訳検索一覧表".
  JournalReport report() const;
  // "エクセル出力": the list, the division whose lines it shows and the day or the fiscal year.
  report::SheetHeading sheetHeading() const;

 protected:
  std::string format(const std::vector<store::Value>& row, int column) const override;

 private:
  Query base(const std::string& extraWhere, std::vector<store::Value> params, const std::string& order) const;
  TInput3& screen_;
  std::optional<Date> day_;
  std::optional<Order> order_;
  std::optional<std::pair<int, int>> selected_;  // voucher number and line of the row last selected
  int cursor_ = 0;
};

// The conditions of "仕訳検索", as typed.
struct SearchConditions {
  std::string debit, credit;        // account codes
  std::string debitSub, creditSub;  // sub-account codes
  std::string text;                 // description
  std::string amountFrom, amountTo;
  std::optional<Date> from, to;  // "期間範囲"
  bool byDivision = false;       // "部門別" (else "すべて")
  int division = 0;
  int kind = 0;  // 0 "すべての伝票", 1 "決算整理伝票のみ[*1]", 2 "未決済伝票のみ[*2]"
  bool byDate = false;  // order "日付" (else "伝票番号")
  std::optional<Date> enteredFrom;  // "入力日が次の日以後": lines first entered on or after the day
};

// "仕訳検索": the lines matching the conditions are copied into `wdenpyo` and shown in an editable
// grid; edited rows are written back to the voucher lines by "変更確定".
class JournalSearch : public PagedGrid {
 public:
  explicit JournalSearch(TInput3& screen);

  SearchConditions conditions;
  // Enter in a code field of the conditions: the account's name, or "該当なし".
  std::string accountName(const std::string& code) const;
  std::string subAccountName(const std::string& account, const std::string& sub) const;
  // "部門別" division box; false (with the message) for a subtotal row.
  bool chooseDivision(int division);

  // "検索実行": confirms pending edits, then fills `wdenpyo`. False when a condition was refused.
  bool run();
  Money debitTotal() const { return debitTotal_; }
  Money creditTotal() const { return creditTotal_; }
  std::string debitTotalText() const;  // "%20m"
  std::string creditTotalText() const;
  int lines() const { return rowCount(); }

  // The editable grid.
  std::string text(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  CellStyle style(int row, int column) const override;
  std::string editText(int row, int column) const override;
  // The copy shows the rows as the grid does: edits not yet confirmed over the stored lines.
  void forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override;
  void cancelRow(int row) override;
  std::optional<CellPos> nextOnEnter(int row, int column) const override;

  bool pending() const { return pending_; }
  // "変更確定": asks, then writes every changed row back in one transaction. False when the user
  // said No (the edits stay pending).
  bool confirm();
  // Changing the voucher kind with edits pending: Yes/No/Cancel; false when Cancel stops it.
  bool setKind(int kind);

  std::optional<std::pair<int, int>> voucherAt(int row) const;
  JournalReport report() const;
  // "エクセル": the search, its division condition and its period (the fiscal year when open).
  report::SheetHeading sheetHeading() const;

 protected:
  std::string format(const std::vector<store::Value>& row, int column) const override;
  std::string cellEditText(const std::vector<store::Value>& row, int column) const override;

 private:
  void showResult();
  bool compound(int row) const;
  std::vector<store::Value>& edit(int row);

  TInput3& screen_;
  std::map<int, std::vector<store::Value>> edits_;  // rows being edited, whole wdenpyo rows
  bool pending_ = false;                            // rows marked chkmdy await "変更確定"
  Money debitTotal_, creditTotal_;
};

// "仕訳点検": every line checked against the chart; the findings in `WTBL10`.
class JournalCheck : public PagedGrid {
 public:
  explicit JournalCheck(TInput3& screen);
  // "仕訳の点検". Returns the number of findings.
  int run();
  std::optional<std::pair<int, int>> voucherAt(int row) const;

 protected:
  std::string format(const std::vector<store::Value>& row, int column) const override;

 private:
  TInput3& screen_;
};

// The check tab's result table.
const store::TableDef& Wtbl10Table();

}  // namespace y5::journal
