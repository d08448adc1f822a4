#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/flags.h"
#include "session/session.h"
#include "store/catalogue.h"
#include "store/store.h"

namespace y5::master {

// The chart's own tools behind the hidden buttons of "勘定科目設定", and its check list. Each acts
// on the chart of `chart`'s data schema (the data folder's, or a template folder's).

// The fund-account name the name copy makes from an account's name: spaces removed; of a double
// name only what follows the first "／"; the first "収益" and then the first "益" removed; indented by level (FlgA 2: one full-width space, 1 and 0: two, one
// more for a minor posting account); "収入" / "支出" appended unless the name has it already; cut
// to the 40 bytes of the name field.
std::string FundAccountName(std::string_view accountName, const Flag& flgA, const Flag& flgE,
                            bool incomeSide);

// "勘定科目の複写": for every income or expense account (FlgB 2) in code order, the fund account
// with the same code on the expenditure side (FlgC 0; not for FlgH 13) and on the income side
// (FlgC 1; not for FlgH 11) gets the name above and the account's FlgA and FlgE, with FlgB 2 and
// its side in FlgC. Codes from "90000" on are left alone. One transaction; returns the number of
// fund accounts written.
int CopyNamesToFundAccounts(store::Store& chart);

// "連番のﾘﾅﾝﾊﾞﾘﾝｸﾞ": the fund accounts keep their order and get SNo 100, 200, 300, ...; the
// division rows (Mkamoku2, where the chart has them) take the new number of their line, so every
// line keeps its own budgets and figures in every division. One transaction.
void RenumberFundAccounts(store::Store& chart);

// The check list table `WTBL` of the work folder: each account beside its expenditure-side (L) and
// income-side (R) fund account.
const store::TableDef& WtblTable();

struct CheckSide {
  std::string code;
  std::string name;
  Flag flgA, flgB, flgC, flgE, flgD, flgG, flgH;
};
struct CheckRow {
  CheckSide account;
  CheckSide left;   // fund account (FlgC 0, code)
  CheckSide right;  // fund account (FlgC 1, code), or the last one in SNo order linked by FlgH above 20
};

// One row per account in code order; for posting accounts (FlgA 0) the related fund accounts.
std::vector<CheckRow> CheckListRows(store::Store& chart);
// Rebuilds WTBL in the session's work folder with the rows (one transaction).
void RebuildCheckTable(session::Session& s, const std::vector<CheckRow>& rows);

}  // namespace y5::master
