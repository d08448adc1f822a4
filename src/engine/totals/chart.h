#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/flags.h"
#include "core/money.h"
#include "store/sqlite.h"

namespace y5::totals {

// The sixteen money columns of an account or fund row, in table order.
enum class Col : int {
  InitialBudget,  // 当初予算
  Revision1,      // 補正額１ … 補正額５
  Revision2,
  Revision3,
  Revision4,
  Revision5,
  Budget,        // 予算
  PriorBudget,   // 前年度予算
  BudgetChange,  // 予算増減額
  Opening,       // 期首繰越
  Before,        // 前残高
  Debit,         // 借方
  Credit,        // 貸方
  Balance,       // 残高
  Closing,       // 残高合計
  Difference,    // 差異
};
inline constexpr int kMoneyColumns = 16;
extern const std::array<const char*, kMoneyColumns> kMoneyColumnNames;

// Flags are compared as their decimal text; these name the comparisons the totals make.
inline bool Is(const Flag& f, std::string_view text) {
  return flagIs(f, text);
}

// One row of the work chart (kamoku) or of the work fund chart (kamoku2), held in memory while a
// totals run computes it.
struct ChartRow {
  std::string code;
  std::string name;      // 科目名
  std::int64_t sno = 0;  // fund rows: the statement order and key
  Flag flgA, flgB, flgC, flgD, flgE, flgG, flgH;
  std::array<Money, kMoneyColumns> money{};
  std::optional<double> ratio;  // 比, percent
  std::string note;             // 注記, shown by the statements

  Money& operator[](Col c) { return money[static_cast<std::size_t>(c)]; }
  Money operator[](Col c) const { return money[static_cast<std::size_t>(c)]; }
};

enum class ChartTable { Accounts, Funds };  // work kamoku, work kamoku2

// The work chart in key order (code / SNo).
std::vector<ChartRow> LoadChart(store::Database& db, ChartTable table);
// Writes the money columns and 比 back by key; fund rows also get FlgG and FlgH back. The caller
// holds the transaction.
void StoreChart(store::Database& db, ChartTable table, const std::vector<ChartRow>& rows);

// The account with this code in a chart held in code order, or null.
const ChartRow* FindAccount(const std::vector<ChartRow>& accounts, std::string_view code);
inline ChartRow* FindAccount(std::vector<ChartRow>& accounts, std::string_view code) {
  return const_cast<ChartRow*>(FindAccount(std::as_const(accounts), code));
}

// A sub-account row of the work hojokamoku with the columns the totals compute.
struct SubAccountRow {
  std::string account;  // kamoku_CD
  std::string code;     // hojo_CD
  Money opening, before, debit, credit, balance, closing;
};
std::vector<SubAccountRow> LoadSubAccounts(store::Database& db);
void StoreSubAccounts(store::Database& db, const std::vector<SubAccountRow>& rows);

// Row positions in a walking order: every pass of the totals reads and writes the rows it is
// given, in the order given.
using RowWalk = std::vector<ChartRow*>;

// The balance-sheet rows (FlgB 1) of an account chart held in code order, in the order the balance
// sheet is summed and shown: (FlgC, FlgB, code), the debit side first.
RowWalk BalanceSheetOrder(std::vector<ChartRow>& accounts);

}  // namespace y5::totals
