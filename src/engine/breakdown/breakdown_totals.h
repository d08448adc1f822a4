#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/flags.h"
#include "core/money.h"
#include "session/session.h"
#include "store/sqlite.h"
#include "totals/line_selection.h"
#include "totals/period_dialog.h"

namespace y5::breakdown {

// The breakdown by division of the consolidated total (Tkikan3C): one amount column per included
// division in the work tables Bumonbetu (accounts) and Bumonbetu2 (fund lines). The computation
// holds both tables in memory as rows × 64 money columns, runs its passes over them and writes
// them back in one transaction.

inline constexpr int kMaxEntries = 20;
// The money columns of a breakdown row, in table order: 予算, 前残高, 部門合計, 予算差異, then
// 部門１‥２０, 予算１‥２０, 残高１‥２０ (the sixty division columns).
inline constexpr int kColumns = 4 + 3 * kMaxEntries;
enum Fixed : int { kBudget = 0, kBefore = 1, kTotal = 2, kBudgetDifference = 3 };
// Column of group g (0 部門, 1 予算, 2 残高) for entry k (1..20).
constexpr int DivisionColumn(int group, int k) {
  return 4 + group * kMaxEntries + (k - 1);
}
const std::array<std::string, kColumns>& ColumnNames();

// An included division of the consolidation: column group k of the tables belongs to the k-th
// entry, in division-code order.
using Entry = session::IncludedDivision;
// The entries as the stored choice of the consolidation gives them.
std::vector<Entry> IncludedEntries(session::Session& s);
// Entries of kind "1" (plain divisions): the ones the row totals add.
bool Plain(const Entry& e);

struct Row {
  std::string code;
  std::int64_t sno = 0;  // fund lines
  std::string name;
  Flag flgA, flgB, flgC, flgE, flgG, flgH;
  std::array<Money, kColumns> money{};
};
struct Tables {
  std::vector<Row> accounts;  // code order
  std::vector<Row> funds;     // SNo order
};

// The voucher lines of the period summed by (entry, debit code, credit code, compound).
struct LinePair {
  int entry = 0;
  int debitCode = 0, creditCode = 0;  // ids in `codes`
  bool compound = false;
  Money debit, credit;
};
struct LineSums {
  std::vector<std::string> codes;  // by id; "" included
  std::vector<LinePair> pairs;
};
// One scan of the work denpyou1: the lines dated within the period that the options leave in,
// whose FlgT names an entry (1..20).
LineSums ScanLines(store::Database& db, const totals::LineSelection& selection);

// The passes, each over the tables held in memory.
void CalcA(Tables& t, const std::vector<Entry>& entries, const LineSums& lines);
void CalcB(Tables& t, const std::vector<Entry>& entries, const LineSums& lines);
void CalcG(Tables& t, const std::vector<Entry>& entries);
void CalcE(Tables& t, const std::vector<Entry>& entries);
void CalcH(Tables& t);

// The tables as the consolidation left them (kept aside at the first run after it).
Tables LoadBaseTables(store::Database& db);
Tables LoadTables(store::Database& db);
void StoreTables(store::Database& db, const Tables& t);

// What "実    行" of Tkikan3C runs: CalcA, CalcB, CalcG, CalcE, CalcH from the consolidation's
// figures, one transaction.
void RunBreakdownTotals(session::Session& s, const totals::Period& period);

// The period dialog "部門集計" over the breakdown totals.
class Tkikan3C : public totals::PeriodDialog {
 public:
  Tkikan3C(session::Session& s, Ask& ask);
};

}  // namespace y5::breakdown
