/*
 * Runs the ledger totals over the account chart and its sub-accounts. AccountTotals loads both,
 * clears their period columns and posts the voucher line sums. It then works out balances,
 * differences, roll-ups, the balancing and current-result rows and budget ratios. Finally it
 * derives the description totals and writes all three tables inside one transaction. BalancingRow
 * reads the Before, Debit and Credit that ResetAccounts and PostLines leave, and
 * SubAccountBalances reads each sub-account's row, so the steps must keep AccountTotals' order.
 */
#include "totals/account_totals.h"

#include <algorithm>
#include <tuple>

#include "totals/description_totals.h"
#include "totals/rollup.h"

namespace y5::totals {

void ResetAccounts(std::vector<ChartRow>& accounts) {
  Money last110 = Money::zero();  // 期首繰越 of the last 110 row met so far
  for (ChartRow& r : accounts) {
    r[Col::Before] = r[Col::Opening];
    for (Col c : {Col::Debit, Col::Credit, Col::Balance, Col::Closing, Col::Difference})
      r[c] = Money::blank();
    r.ratio.reset();
    // A 130 row starts with a blank Before. A 110 row starts at zero and hands its opening (blank
    // read as zero) to each 112 row after it until the next 110. A 112 row ahead of any 110 gets
    // zero.
    if (Is(r.flgG, "130")) {
      r[Col::Before] = Money::blank();
    } else if (Is(r.flgG, "110")) {
      last110 = r[Col::Opening].orZero();
      r[Col::Before] = Money::zero();
    } else if (Is(r.flgG, "112")) {
      r[Col::Before] = last110;
    }
  }
}

void ResetSubAccounts(std::vector<SubAccountRow>& subs) {
  for (SubAccountRow& s : subs) {
    s.before = s.opening;
    s.debit = s.credit = s.balance = s.closing = Money::blank();
  }
}

namespace {

// One account's or sub-account's sums of a side: movements in the period as they are, earlier
// ones into 前残高 on the account's normal side.
void postSide(Money& debit, Money& credit, Money& before, const Flag& flgC, const SideSums& sums) {
  // Earlier movements reach before only when flgC is "0" or "1". The last AddSum argument is set
  // for the side opposite the account's normal one.
  const bool debitNormal = Is(flgC, "0"), creditNormal = Is(flgC, "1");
  AddSum(debit, sums.debitIn);
  if (debitNormal || creditNormal) AddSum(before, sums.debitBefore, creditNormal);
  AddSum(credit, sums.creditIn);
  if (debitNormal || creditNormal) AddSum(before, sums.creditBefore, debitNormal);
}

SubAccountRow* findSub(std::vector<SubAccountRow>& subs, const std::string& account,
                       const std::string& code) {
  // Binary search, so subs must be sorted by account, then code; a missing pair gives nullptr.
  auto it = std::lower_bound(subs.begin(), subs.end(), std::pair(account, code),
                             [](const SubAccountRow& s, const auto& k) {
                               return std::tie(s.account, s.code) < std::tie(k.first, k.second);
                             });
  return it != subs.end() && it->account == account && it->code == code ? &*it : nullptr;
}

RowWalk reversed(const RowWalk& rows) {
  return RowWalk(rows.rbegin(), rows.rend());
}

}  // namespace

void PostLines(std::vector<ChartRow>& accounts, std::vector<SubAccountRow>& subs,
               const VoucherLineTotals& lines) {
  // Each key holds an account code and a sub-account code. The sub-account gets the same sums,
  // posted by its account's flgC.
  for (const auto& [key, sums] : lines.bySide) {
    const std::string& code = lines.codes.text(VoucherLineTotals::first(key));
    ChartRow* account = FindAccount(accounts, code);
    if (!account) continue;  // unknown codes are skipped without a message
    postSide(account->money[static_cast<std::size_t>(Col::Debit)],
             account->money[static_cast<std::size_t>(Col::Credit)],
             account->money[static_cast<std::size_t>(Col::Before)], account->flgC, sums);
    if (SubAccountRow* sub = findSub(subs, code, lines.subCodes.text(VoucherLineTotals::second(key)))) {
      postSide(sub->debit, sub->credit, sub->before, account->flgC, sums);
    }
  }
}

void AccountBalances(std::vector<ChartRow>& accounts) {
  for (ChartRow& r : accounts) {
    if (!BalanceOnNormalSide(r)) continue;
    // On flgB "1" rows, Difference is Closing less Before; on other rows it is Closing less
    // Budget.
    r[Col::Difference] = r[Col::Closing] - (Is(r.flgB, "1") ? r[Col::Before] : r[Col::Budget]);
  }
}

void ActivityRollUps(std::vector<ChartRow>& accounts) {
  RowWalk rows;
  for (ChartRow& r : accounts) {
    if (Is(r.flgB, "2")) rows.push_back(&r);
  }
  RollUpHeaders(reversed(rows), Sign::DebitNegative);
  RollUpTotals(rows, kActivityTotals);
  RollUpNetDifferences(rows, kActivityNet);
}

void BalancingRow(std::vector<ChartRow>& accounts) {
  Money p = Money::zero(), d = Money::zero(), c = Money::zero();
  for (const ChartRow& r : accounts) {
    // p adds the Before of debit-normal rows and subtracts that of credit-normal rows. Example:
    // debits of 500 and credits of 300 put 200 into the Credit of each flgB "1", flgG "110" row.
    if (!Is(r.flgB, "1") || !Is(r.flgA, "0")) continue;
    if (Is(r.flgC, "0")) p += r[Col::Before];
    if (Is(r.flgC, "1")) p -= r[Col::Before];
    d += r[Col::Debit];
    c += r[Col::Credit];
  }
  for (ChartRow& r : accounts) {
    if (!Is(r.flgB, "1") || !Is(r.flgG, "110")) continue;
    r[Col::Credit] = d - c;
    r[Col::Before] = p;
  }
}

void CurrentResultRow(std::vector<ChartRow>& accounts) {
  Money remembered = Money::zero();
  // Walking backwards gives each 130 row the Closing of the nearest 131 row after it in the chart,
  // or zero when none follows.
  for (auto it = accounts.rbegin(); it != accounts.rend(); ++it) {
    if (Is(it->flgG, "131")) {
      remembered = (*it)[Col::Closing];
    } else if (Is(it->flgG, "130")) {
      (*it)[Col::Credit] = remembered;
    }
  }
}

void BalanceSheetBalances(std::vector<ChartRow>& accounts, bool statements) {
  for (ChartRow& r : accounts) {
    if (!Is(r.flgB, "1") || !BalanceOnNormalSide(r)) continue;
    // With statements, the difference is taken from Opening instead of Before.
    r[Col::Difference] = r[Col::Closing] - (statements ? r[Col::Opening] : r[Col::Before]);
  }
}

void BalanceSheetRollUps(std::vector<ChartRow>& accounts) {
  const RowWalk rows = BalanceSheetOrder(accounts);
  RollUpHeaders(reversed(rows), Sign::None);
  RollUpTotals(rows, kBalanceSheetTotals);
}

void AccountRatios(std::vector<ChartRow>& accounts) {
  for (ChartRow& r : accounts) BudgetRatio(r, false);
}

void SubAccountBalances(std::vector<SubAccountRow>& subs, const std::vector<ChartRow>& accounts) {
  for (SubAccountRow& s : subs) {
    const ChartRow* account = FindAccount(accounts, s.account);
    // Sub-accounts whose account is not in the chart are left as they are. A flgC other than "0"
    // or "1" leaves balance blank.
    if (!account) continue;
    s.balance = s.closing = Money::blank();
    if (Is(account->flgC, "0")) s.balance = s.debit - s.credit;
    if (Is(account->flgC, "1")) s.balance = s.credit - s.debit;
    s.closing = s.balance + s.before;
  }
}

void AccountTotals(session::Session& s, const VoucherLineTotals& lines) {
  auto& db = s.db();
  std::vector<ChartRow> accounts = LoadChart(db, ChartTable::Accounts);
  std::vector<SubAccountRow> subs = LoadSubAccounts(db);
  ResetAccounts(accounts);
  ResetSubAccounts(subs);
  PostLines(accounts, subs, lines);
  AccountBalances(accounts);
  ActivityRollUps(accounts);
  BalancingRow(accounts);
  CurrentResultRow(accounts);
  BalanceSheetBalances(accounts, s.statementsFlag != 0);
  BalanceSheetRollUps(accounts);
  AccountRatios(accounts);
  SubAccountBalances(subs, accounts);
  // Descriptions are worked out before the transaction opens, so the transaction spans only the
  // three writes.
  const std::vector<DescriptionRow> descriptions = DescriptionTotals(accounts, lines);

  store::Transaction tx(db);
  WriteDescriptionTotals(s.store(), descriptions);
  StoreChart(db, ChartTable::Accounts, accounts);
  StoreSubAccounts(db, subs);
  tx.commit();
}

}  // namespace y5::totals
