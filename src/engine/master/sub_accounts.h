#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/ask.h"
#include "master/table_grid.h"
#include "session/session.h"
#include "store/store.h"

namespace y5::master {

// True for a sub-account code the editor keeps: exactly 3 characters from "001" to "999" in text
// order. Any other typed code is cleared when the cursor leaves the column.
bool ValidSubAccountCode(std::string_view code);

// `THojokamoku` ("補助科目の設定"): the sub-accounts of one account of a chart (the data folder's,
// or a template folder's: pass Tkamoku::chart()). Column 0 holds the account code of each row and
// is not shown; the user sees `hojo_CD` and `補助科目名`.
class THojokamoku {
 public:
  static constexpr int kAccountColumn = 0, kCodeColumn = 1, kNameColumn = 2;

  THojokamoku(session::Session& s, Ask& ask, store::Store& chart, std::string accountCode);
  ~THojokamoku();

  const std::string& accountCode() const { return account_; }
  std::string accountName() const { return accountName_; }
  TableGrid& grid();
  // The hint beside the grid: the lender ranges for loan accounts (FlgH 210, 220), else the
  // ordinary example.
  std::string hint() const;

  // The down-arrow key on the last row: a new empty row below it.
  bool appendRow();
  // "削    除": the row goes at once.
  bool deleteRow(int row);
  // Posts the rows still in edit; false (message shown) when one is refused.
  bool close();

 private:
  session::Session& s_;
  Ask& ask_;
  std::string account_;
  std::string accountName_;
  Flag flgH_;
  std::unique_ptr<TableGrid> grid_;
};

// `Tkamoku_hojo`: the per-division names of one account's sub-accounts (`Mhojokamoku` of the
// chosen division). Only names can be changed; rows are added in the chart screen.
class Tkamoku_hojo {
 public:
  static constexpr int kCodeColumn = 0, kNameColumn = 1;

  // With no division current, the first division the login may open becomes current (division 1
  // unless refused).
  Tkamoku_hojo(session::Session& s, Ask& ask, std::string accountCode);
  ~Tkamoku_hojo();

  // Division names 0..20 from BUMON (index = division number).
  const std::array<std::string, session::kDivisionCount>& divisionNames() const { return names_; }
  int division() const { return s_.currentDivision; }
  // The combo: a subtotal row or a division the login may not open is refused with the main
  // menu's message; otherwise pending names are posted, the division becomes current and the
  // grid shows its names.
  bool chooseDivision(int division);

  TableGrid& grid();
  const std::string& accountCode() const { return account_; }
  bool close();

 private:
  void openGrid();
  session::Session& s_;
  Ask& ask_;
  std::string account_;
  std::array<std::string, session::kDivisionCount> names_;
  std::unique_ptr<TableGrid> grid_;
};

}  // namespace y5::master
