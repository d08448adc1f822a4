#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/flags.h"
#include "core/grid.h"
#include "session/session.h"

namespace y5::master {

// The pickers that voucher entry, the cash book and the ledgers open to choose an account, a fund
// account or a sub-account. Each is a read-only grid with a cursor, driven from the keyboard:
// digits are collected and Enter jumps to the nearest code at or after them; Enter without digits
// on a selectable row chooses it (the picker closes), on any other row moves one row down. A
// double click on a selectable row chooses it. The caller reads result() after the picker closed:
// nothing when it was cancelled.
//
//   master::Tkamoku_SEL picker(session, "52100");   // cursor on 52100, or the next code after it
//   ... form forwards keys: picker.typeDigit('5'); picker.enter(); ...
//   if (auto row = picker.result()) use(row->code, row->name);
//   picker.close();                                  // stores the display choice

// The chosen row.
struct PickedRow {
  std::string code;                 // account code (kamoku, kamoku2), or hojo_CD for sub-accounts
  std::string name;                 // 科目名 / 補助科目名
  std::optional<std::int64_t> sno;  // kamoku2.SNo for the fund-account picker
  std::string accountCode;          // kamoku_CD for the sub-account pickers
  Flag flgD;                        // kamoku.FlgD: the account has sub-accounts
};

class Picker : public GridSource {
 public:
  // What a key did.
  enum class Outcome {
    None,       // nothing (no rows)
    Jumped,     // the collected digits moved the cursor; the collection is cleared
    Chosen,     // a selectable row was chosen: the picker closes, result() holds it
    MovedDown,  // a row that cannot be chosen: the cursor went one row down
  };

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

  int currentRow() const { return current_; }
  void setCurrentRow(int row);
  bool selectable(int row) const { return rows_.at(static_cast<std::size_t>(row)).selectable; }

  // Digits typed before Enter; false (ignored) when the picker does not collect digits or the key
  // is not a digit.
  bool typeDigit(char c);
  void eraseDigit();
  void clearDigits() { digits_.clear(); }
  const std::string& typedDigits() const { return digits_; }
  bool collectsDigits() const { return collectsDigits_; }

  Outcome enter();
  Outcome doubleClick(int row);
  // Moves the cursor to the first row whose code is at or after `key` (the last row when none).
  void jumpTo(std::string_view key);

  const std::optional<PickedRow>& result() const { return result_; }

 protected:
  struct Row {
    std::vector<std::string> cells;      // one per column
    std::string key;                     // what the digit jump compares
    std::optional<std::int64_t> number;  // compared instead of `key` when the jump is by number
    bool selectable = true;
    bool red = false;  // FlgD = 1
    PickedRow picked;
  };

  Picker(std::vector<GridColumn> columns, bool collectsDigits, bool jumpByNumber);
  // Replaces the rows; the cursor goes to the row with `keepKey` (or the nearest after it).
  void setRows(std::vector<Row> rows, std::string_view keepKey);
  const Row& rowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

 private:
  std::vector<GridColumn> columns_;
  bool collectsDigits_;
  bool jumpByNumber_;
  std::vector<Row> rows_;
  int current_ = 0;
  std::string digits_;
  std::optional<PickedRow> result_;
};

// Regist row 2, P1: the accounts the account picker shows.
enum class PickerDisplay { All = 0, Selected = 1 };
PickerDisplay ReadPickerDisplay(session::Session& s);
// Stores the choice (the row is appended when missing).
void WritePickerDisplay(session::Session& s, PickerDisplay display);

// Whether the account picker lets a row of the chart be chosen: a posting account (FlgA 0) that
// is none of the special rows FlgG 110, 112, 119, 120, not FlgH 130, and not a balance-sheet
// account (FlgB 1) with FlgG from 901 to 919 (text order, as flags compare).
bool AccountSelectable(const Flag& flgA, const Flag& flgB, const Flag& flgG, const Flag& flgH);

// Whether voucher lines may carry the account: a posting account (FlgA 0) that is not one of the
// activity statement's fund-difference rows (FlgB 2 with a link number FlgH from 21 to 49, compared
// as numbers, so the donation accounts with FlgH 3 or 4 stay postable).
bool PostingAccount(const Flag& flgA, const Flag& flgB, const Flag& flgH);

// `Tkamoku_SEL` ("科目選択"): the accounts of the work folder's chart (the current division's
// copy) in code order. With the display choice "selected" only header rows and the accounts
// selected for the division (FlgJ = 1) show.
class Tkamoku_SEL : public Picker {
 public:
  // Opens on `startCode` (or the nearest code after it); reads the display choice.
  explicit Tkamoku_SEL(session::Session& s, std::string_view startCode = {});

  PickerDisplay display() const { return display_; }
  // "表示選択": refills the rows; the cursor stays on the same code.
  void setDisplay(PickerDisplay display);
  // Stores the display choice in Regist row 2 (not in a view-only session, which stores nothing).
  void close();

 private:
  void load(std::string_view keepKey);
  session::Session& s_;
  PickerDisplay display_;
};

// Whether the fund-account picker lets a fund account be chosen: a posting line (FlgA 0) other
// than the payment-fund lines "#0020" and "#1020".
bool FundAccountSelectable(const Flag& flgA, std::string_view code);

// `Tkamoku2_SEL` ("科目選択"): the fund accounts of the data folder in SNo order; digits jump by
// SNo ("連番ジャンプ").
class Tkamoku2_SEL : public Picker {
 public:
  Tkamoku2_SEL(session::Session& s, std::optional<std::int64_t> startSno = std::nullopt);
};

// Which sub-accounts a sub-account picker lists.
enum class SubAccountScope {
  Account,      // the sub-accounts of one account (voucher entry, the cash book)
  AllAccounts,  // every account's sub-accounts, with the account code (the ledgers' choices and ranges)
};

// `Thojo_SEL` / `Thojo_SEL2`: the sub-accounts in the work folder's copy, in code order; every row
// can be chosen. Limited to one account they list its sub-accounts (cursor on `startCode`);
// unlimited they list every account's in (account, sub-account) order with the account code in
// the first column, the cursor on `startCode` of `accountCode` (or the account's first
// sub-account, or the nearest after it). Thojo_SEL2 also collects digits and jumps to the nearest
// hojo_CD; unlimited, typed digits are compared with the account code followed by the hojo_CD, so
// "52100" jumps to the first sub-account of 52100. The chosen row carries its account code.
class Thojo_SEL : public Picker {
 public:
  Thojo_SEL(session::Session& s, std::string_view accountCode, std::string_view startCode = {},
            SubAccountScope scope = SubAccountScope::Account);

 protected:
  Thojo_SEL(session::Session& s, std::string_view accountCode, std::string_view startCode, bool digits,
            SubAccountScope scope);
};

class Thojo_SEL2 : public Thojo_SEL {
 public:
  Thojo_SEL2(session::Session& s, std::string_view accountCode, std::string_view startCode = {},
             SubAccountScope scope = SubAccountScope::Account)
      : Thojo_SEL(s, accountCode, startCode, true, scope) {}
};

}  // namespace y5::master
