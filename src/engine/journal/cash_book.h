#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "journal/entry_dialogs.h"
#include "journal/paged_grid.h"
#include "journal/voucher_store.h"
#include "journal/voucher_tools.h"
#include "report/display_list.h"
#include "session/session.h"

namespace y5::journal {

// The book grid's columns in order.
enum class BookColumn {
  Number,       // 伝票番号 (read-only)
  Line,         // 枝番 (read-only)
  Date,         // 日付
  Counter,      // 相手科目
  CounterName,  // 科目名
  Sub,          // 補助
  SubName,      // 補助科目
  Receipt,      // 収入金額
  Payment,      // 支出金額
  Desc1,        // 摘要名１
  Desc2,        // 摘要名２
};
inline constexpr int kBookColumns = static_cast<int>(BookColumn::Desc2) + 1;

// "再  計  算": the balance brought forward, the period's receipts and payments and the closing
// balance of the book account (and sub-account) in the division, and the lines counted.
struct BookBalances {
  Money broughtForward = Money::zero();
  Money receipts = Money::zero();
  Money payments = Money::zero();
  Money balance = Money::zero();
  std::int64_t count = 0;
  // The stored rows the book shows in the period (compound lines and other sub-accounts' lines
  // left out).
  std::int64_t bookRows = 0;
};

struct BookAccount {
  std::string code;
  std::string name;
};

// One row of the book with the names it shows and whether it differs from what is stored.
struct BookRow {
  CashBookRow row;
  std::string counterName;
  std::string counterSubName;
  bool changed = false;  // typed into, or added: written by the next save
  bool empty() const { return row.number == 0; }
};

class Tinput4;

// The book's rows as the grid shows and edits them.
class CashBookGrid : public GridSource {
 public:
  explicit CashBookGrid(Tinput4& book);
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override;
  std::string text(int row, int column) const override;
  std::string editText(int row, int column) const override;
  // One pass over the stored rows with the rows typed into or added in their places.
  void forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override;
  std::optional<CellPos> nextOnEnter(int row, int column) const override;
  void changed() const { reset(); }
  void changedRow(int row) const { rowChanged(row); }

 private:
  static std::string editText(const BookRow& b, int column);

  Tinput4& book_;
  std::vector<GridColumn> columns_;
};

// `Tinput4` ("現金・預金入力"): the cash and deposit book. One row per receipt or payment of a fund
// account in one division and period, typed from the keyboard; every change reaches `denpyou1`
// through the VoucherStore by the save that runs before each reload or leave action. A whole
// year of a busy account runs to hundreds of thousands of rows, so the stored rows are read a
// page at a time as the grid shows them; rows typed into or added are kept here, over the stored
// ones, until the book is loaded again (nothing else reads them, so there is no work table).
class Tinput4 {
 public:
  // Opens on the current division (1 when none), the first fund account and the 60 days up to
  // `today` (the calendar date by default).
  Tinput4(session::Session& s, Ask& ask, EntryDialogs& dialogs, std::optional<Date> today = std::nullopt);

  std::string caption() const;
  // Item 0 "自動按分", then every division's name in code order.
  const std::vector<std::string>& divisionItems() const { return divisionItems_; }
  bool divisionSelectorEnabled() const { return s_.accessCodesEnforced != 1; }
  int division() const { return division_; }
  std::string divisionName() const;
  // "現預金科目": the fund accounts (FlgG 1) of the division's chart.
  const std::vector<BookAccount>& accounts() const { return accounts_; }
  const std::string& account() const { return account_; }
  std::string accountName() const;
  // "補助科目": the book account's sub-accounts (empty when it has none).
  const std::vector<BookAccount>& subAccounts() const { return subAccounts_; }
  const std::string& subAccount() const { return subAccount_; }
  std::string subAccountName() const;
  Date from() const { return from_; }
  Date to() const { return to_; }

  // The selectors: each saves the book first and reloads it; false (the selector goes back to the
  // book's value) when refused or when the save failed.
  bool chooseDivision(int division);
  bool chooseAccount(const std::string& code);
  bool chooseSubAccount(const std::string& code);
  bool choosePeriod(const Date& from, const Date& to);

  // ---- the grid ----
  CashBookGrid& grid() { return *grid_; }
  int rowCount() const;
  // A row as shown (an empty row past the end).
  BookRow row(int index) const;
  // Every row in order, in one pass over the stored rows (the print and the batch command).
  void forEachRow(const std::function<void(const BookRow&)>& visit) const;
  std::string cellText(int row, BookColumn column) const;
  static std::string cellText(const BookRow& b, BookColumn column);
  // A typed value; the refusal message (the cell keeps its value) or empty.
  std::string setField(int row, BookColumn column, const std::string& text);
  // Enter in a cell: runs its rule (pickers, questions) and returns where the cursor goes.
  CellPos enter(int row, BookColumn column);
  // The cursor leaves an edited row: the row checks; the refusal or empty.
  std::string postRow(int row);
  // Where the cursor is (the form reports moves) and where an action put it.
  CellPos cursor() const { return cursor_; }
  void setCursor(CellPos at) { cursor_ = at; }

  // ---- commands ----
  bool save();         // "データ書込" (and the save before every reload or leave action)
  bool newVoucher();   // "新規伝票"
  bool addLine();      // "枝番追加" on the row under the cursor
  bool deleteRow();    // "削　除" of the row under the cursor
  bool recalculate();  // "再  計  算"
  bool close();        // "閉じる": true when the book was saved and the screen may close
  // "振替仕訳画面へ": save, open the transfer-voucher screen, reload.
  bool toTransferScreen(const std::function<void()>& open);
  // "印　　刷": save, recalculate, the report "現預金入力"; nothing when the save failed.
  std::optional<report::DisplayList> print();

  // A refused save holds the book until the row is corrected or deleted.
  bool failed() const { return failed_; }
  // The figures of the book as loaded (or as "再  計  算" left them). A load only counts the rows it
  // shows; the figures, which sum the account's lines from the fiscal start, are computed when
  // first asked for (the screen asks once the first page is drawn) and before anything is written.
  const BookBalances& balances();
  // The labels, "%10.0n".
  std::string broughtForwardText();
  std::string receiptsText();
  std::string paymentsText();
  std::string balanceText();
  std::string countText() const;

  // The rows of `denpyou1` as the book shows them (load without the screen), and the balances.
  void load();
  BookBalances computeBalances();

  session::Session& session() { return s_; }

 private:
  friend class CashBookGrid;
  struct Account {
    bool found = false;
    std::string name;
    Flag flgA, flgB, flgC, flgD, flgH, a00;
    bool hasSubs = false;  // FlgD 1 and rows in the sub-account table
  };
  const Account& lookup(const std::string& code) const;
  std::optional<std::string> subName(const std::string& account, const std::string& sub) const;
  // Why a counter account may not be used, or empty.
  std::string counterRefusal(const std::string& code);
  void setDivision(int division);
  void loadAccounts();
  void loadSubAccounts();
  void dropEmptyRows();
  void appendRow(int number, int line, const std::optional<Date>& date, int at);
  Date lastDate();

  // ---- the rows as shown: runs of stored rows with added rows between them ----
  struct Piece {
    int first = 0;   // a run of stored rows: the position of its first row in the stored order
    int count = 0;   // its length (1 for an added row)
    int added = -1;  // an added row: its place in `added_`
  };
  struct Source {
    int stored = -1;
    int added = -1;
  };
  Source source(int index) const;
  BookRow fromStored(const std::vector<store::Value>& values) const;
  // The row under `index` to change: an added row or the kept copy of a stored one.
  BookRow& edit(int index);
  void insertRow(int at, BookRow b);
  void removeRow(int at);
  void setStoredRows(int count);
  // The stored rows the book shows in the period (BookBalances::bookRows without the sums).
  int countBookRows();
  // After a write that may move stored rows (a line added, deleted or moved out of the period):
  // the stored rows are counted again and the rows not yet written put back in their places.
  void resync();
  // Whether writing the changed rows may move stored rows.
  bool reshapes() const;

  session::Session& s_;
  Ask& ask_;
  EntryDialogs& dialogs_;
  VoucherStore store_;
  Date today_;
  std::unique_ptr<CashBookGrid> grid_;

  int division_ = 1;
  std::vector<std::string> divisionItems_;
  std::vector<BookAccount> accounts_;
  std::string account_;
  std::vector<BookAccount> subAccounts_;
  std::string subAccount_;
  Date from_ = Date::fromSerial(0), to_ = Date::fromSerial(0);
  std::string lastCounter_;
  bool failed_ = false;
  std::unique_ptr<PagedGrid> stored_;  // the stored rows, a page at a time
  int storedCount_ = 0;
  std::vector<Piece> pieces_;
  std::deque<BookRow> added_;      // rows added since the load (a deque: references stay valid)
  std::map<int, BookRow> edited_;  // stored rows as changed, by stored position
  CellPos cursor_{0, static_cast<int>(BookColumn::Date)};
  BookBalances balances_;
  bool balancesDue_ = false;  // loaded since the figures were computed
  // The stored rows of the book over the figures' whole pass (the fiscal start to the period's end),
  // counted by that pass: a load of that period takes the count while no line has been written.
  struct KnownCount {
    int division = 0;
    std::string account, subAccount;
    Date from = Date::fromSerial(0), to = Date::fromSerial(0);
    LinesStamp stamp;
    int count = 0;
  };
  std::optional<KnownCount> knownCount_;
  mutable std::map<std::string, Account> chart_;
  mutable std::map<std::pair<std::string, std::string>, std::string> subNames_;
};

// The report "現預金入力" over the book's rows and balances.
report::DisplayList CashBookReport(Tinput4& book);

}  // namespace y5::journal
