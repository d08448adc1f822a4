/*
 * Computes the fund statement in memory. FundTotals loads the fund and account charts and resets
 * the fund rows. It books each grouped line pair onto fund lines via TranslateLine, then adds the
 * opening funds and works out balances, roll-ups and ratios. Only after that does it write the
 * fund rows back in one transaction. The account chart is only read, for each side's flags and for
 * opening balances. ResetFunds must run before BookLines, because FundIndex is built from the
 * flags as the reset leaves them.
 */
#include "totals/fund_totals.h"

#include "totals/fund_translation.h"
#include "totals/rollup.h"

namespace y5::totals {

namespace {

constexpr const char* kOpeningFundsCode = "#1020";

// A debit booking adds to 借方 in the period; before it, to 前残高 on the line's side.
void bookDebit(ChartRow& f, bool inPeriod, Money amount) {
  if (inPeriod) {
    AddSum(f[Col::Debit], amount);
  } else if (Is(f.flgC, "0") || Is(f.flgC, "1")) {
    AddSum(f[Col::Before], amount, Is(f.flgC, "1"));
  }
}

void bookCredit(ChartRow& f, bool inPeriod, Money amount) {
  if (inPeriod) {
    AddSum(f[Col::Credit], amount);
  } else if (Is(f.flgC, "0") || Is(f.flgC, "1")) {
    // This mirrors bookDebit, except that here the flag is set when FlgC is 0.
    AddSum(f[Col::Before], amount, Is(f.flgC, "0"));
  }
}

LineAccount accountOf(const std::vector<ChartRow>& accounts, const std::string& code) {
  const ChartRow* a = FindAccount(accounts, code);
  // A code missing from the chart gives an empty LineAccount, so none of its flag tests match.
  return a ? LineAccount{a->flgB, a->flgG, a->flgH} : LineAccount{};
}

}  // namespace

void ResetFunds(std::vector<ChartRow>& funds) {
  for (ChartRow& f : funds) {
    // A number comparison: read as text, every link number from 21 up would count as above "200".
    if (f.flgH && *f.flgH > 200 && *f.flgH != 999) {
      f.flgG = f.flgH;
      // Clearing FlgH keeps the number out of FundIndex's link lookup. StoreChart writes both
      // flags back, so the move lasts across runs.
      f.flgH.reset();
    }
    // 期首繰越 and the budget columns are kept; only the computed columns are blanked.
    for (Col c : {Col::Before, Col::Debit, Col::Credit, Col::Balance, Col::Closing, Col::Difference})
      f[c] = Money::blank();
    f.ratio.reset();
  }
}

void BookLines(std::vector<ChartRow>& funds, const std::vector<ChartRow>& accounts,
               const VoucherLineTotals& lines) {
  const FundIndex index(funds);
  for (const PairSums& p : lines.pairs) {
    const std::string& lcode = lines.codes.text(p.debitCode);
    const std::string& rcode = lines.codes.text(p.creditCode);
    const FundBooking b = TranslateLine(index, lcode, accountOf(accounts, lcode), rcode,
                                        accountOf(accounts, rcode), p.compound);
    if (b.debit) bookDebit(funds[*b.debit], p.inPeriod, p.debit);
    if (b.credit) bookCredit(funds[*b.credit], p.inPeriod, p.credit);
  }
}

void OpeningFunds(std::vector<ChartRow>& funds, const std::vector<ChartRow>& accounts) {
  const auto line = FundIndex(funds).byCode(1, kOpeningFundsCode);
  if (!line) return;
  Money& before = funds[*line][Col::Before];
  for (const ChartRow& a : accounts) {
    if (!Is(a.flgA, "0") || !Is(a.flgG, "1")) continue;
    // Example: a FlgC 0 account with 500 and a FlgC 1 account with 50, both FlgA 0 and FlgG 1, add
    // 450 to this line's 前残高.
    if (Is(a.flgC, "0")) before += a[Col::Opening];
    if (Is(a.flgC, "1")) before -= a[Col::Opening];
  }
}

void FundBalances(std::vector<ChartRow>& funds) {
  for (ChartRow& f : funds) {
    if (!BalanceOnNormalSide(f)) f[Col::Closing] = f[Col::Balance] + f[Col::Before];
    f[Col::Difference] =
        Is(f.flgB, "1") ? f[Col::Closing] - f[Col::Opening] : f[Col::Budget] - f[Col::Closing];
  }
}

void FundRollUps(std::vector<ChartRow>& funds) {
  RowWalk rows;
  for (ChartRow& f : funds) rows.push_back(&f);
  // Headers walk the rows in reverse SNo order, while totals and net lines walk them forwards.
  RollUpHeaders(RowWalk(rows.rbegin(), rows.rend()), Sign::DebitNegative);
  RollUpTotals(rows, kFundTotals);
  RollUpNetDifferences(rows, kFundNet);
}

void FundRatios(std::vector<ChartRow>& funds) {
  for (ChartRow& f : funds) BudgetRatio(f, true);
}

void FundTotals(session::Session& s, const VoucherLineTotals& lines) {
  auto& db = s.db();
  std::vector<ChartRow> funds = LoadChart(db, ChartTable::Funds);
  const std::vector<ChartRow> accounts = LoadChart(db, ChartTable::Accounts);
  ResetFunds(funds);
  BookLines(funds, accounts, lines);
  OpeningFunds(funds, accounts);
  FundBalances(funds);
  FundRollUps(funds);
  FundRatios(funds);
  // The transaction covers only the write, so a failure in any earlier pass leaves kamoku2
  // unchanged.
  store::Transaction tx(db);
  StoreChart(db, ChartTable::Funds, funds);
  tx.commit();
}

}  // namespace y5::totals
