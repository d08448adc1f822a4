/*
 * Moves the work chart, the work fund chart and the work sub-accounts between SQLite and memory,
 * and gives the totals passes lookups over the loaded rows. LoadChart and StoreChart share
 * kMoneyColumnNames and tableOf, so the result columns read and the parameters bound line up by
 * index with the Col enum. FindAccount and BalanceSheetOrder rely on the account chart being in
 * code order, which LoadChart gives by ordering on code. The Store functions expect the caller to
 * hold the transaction.
 */
#include "totals/chart.h"

#include <fmt/format.h>

#include <algorithm>

namespace y5::totals {

using store::quoteId;

// Must stay in the order of Col: loading and storing both index this array by column number.
const std::array<const char*, kMoneyColumns> kMoneyColumnNames = {
    "当初予算",   "補正額１", "補正額２", "補正額３", "補正額４", "補正額５", "予算",     "前年度予算",
    "予算増減額", "期首繰越", "前残高",   "借方",     "貸方",     "残高",     "残高合計", "差異"};

namespace {

// Each name carries a leading comma, so the list can follow the last flag column of the SELECT
// directly.
std::string moneyColumnList() {
  std::string out;
  for (const char* n : kMoneyColumnNames) out += ", " + quoteId(n);
  return out;
}

const char* tableOf(ChartTable t) {
  return t == ChartTable::Accounts ? R"("work"."kamoku")" : R"("work"."kamoku2")";
}

}  // namespace

std::vector<ChartRow> LoadChart(store::Database& db, ChartTable table) {
  const bool funds = table == ChartTable::Funds;
  // Result positions: 0 code, 1 SNo (a constant 0 for accounts), 2–8 the seven flags, 9–24 the
  // money columns, 25 比, 26 name, 27 note; the reads below index by these.
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", {}, "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH"{}, "比", "科目名", "注記"
                                      FROM {} ORDER BY {})",
      funds ? R"("SNo")" : "0", moneyColumnList(), tableOf(table), funds ? R"("SNo")" : R"("code")"));
  std::vector<ChartRow> rows;
  while (st.step()) {
    ChartRow& r = rows.emplace_back();
    r.code = st.getText(0);
    r.sno = st.getInt(1);
    r.flgA = st.getFlag(2);
    r.flgB = st.getFlag(3);
    r.flgC = st.getFlag(4);
    r.flgD = st.getFlag(5);
    r.flgE = st.getFlag(6);
    r.flgG = st.getFlag(7);
    r.flgH = st.getFlag(8);
    for (int c = 0; c < kMoneyColumns; ++c) r.money[static_cast<std::size_t>(c)] = st.getMoney(9 + c);
    // A NULL 比 leaves ratio empty rather than zero.
    if (!st.isNull(9 + kMoneyColumns)) r.ratio = st.getDouble(9 + kMoneyColumns);
    r.name = st.getText(10 + kMoneyColumns);
    r.note = st.getText(11 + kMoneyColumns);
  }
  return rows;
}

void StoreChart(store::Database& db, ChartTable table, const std::vector<ChartRow>& rows) {
  const bool funds = table == ChartTable::Funds;
  std::string sets;
  for (int c = 0; c < kMoneyColumns; ++c)
    sets += fmt::format("{} = ?{}, ", quoteId(kMoneyColumnNames[c]), c + 1);
  sets += fmt::format(R"("比" = ?{})", kMoneyColumns + 1);
  if (funds) sets += fmt::format(R"(, "FlgG" = ?{}, "FlgH" = ?{})", kMoneyColumns + 2, kMoneyColumns + 3);
  // Parameters run ?1–?16 for money and ?17 for 比, then ?18 FlgG and ?19 FlgH for funds. The key
  // is therefore ?20 for funds (16 + 4) and ?18 for accounts (16 + 2).
  const int key = kMoneyColumns + (funds ? 4 : 2);
  auto st = db.prepare(fmt::format("UPDATE {} SET {} WHERE {} = ?{}", tableOf(table), sets,
                                   funds ? R"("SNo")" : R"("code")", key));
  for (const ChartRow& r : rows) {
    // One prepared statement is reused for every row, so it is reset before each row's binds.
    st.reset();
    for (int c = 0; c < kMoneyColumns; ++c) st.bind(c + 1, r.money[static_cast<std::size_t>(c)]);
    if (r.ratio) {
      st.bind(kMoneyColumns + 1, *r.ratio);
    } else {
      st.bindNull(kMoneyColumns + 1);
    }
    if (funds) {
      st.bind(kMoneyColumns + 2, store::flagValue(r.flgG));
      st.bind(kMoneyColumns + 3, store::flagValue(r.flgH));
      st.bind(key, r.sno);
    } else {
      st.bind(key, r.code);
    }
    st.run();
  }
}

const ChartRow* FindAccount(const std::vector<ChartRow>& accounts, std::string_view code) {
  // This is a binary search, and it is correct only while accounts is sorted by code, as
  // LoadChart(Accounts) leaves it.
  auto it = std::lower_bound(accounts.begin(), accounts.end(), code,
                             [](const ChartRow& r, std::string_view c) { return r.code < c; });
  return it != accounts.end() && it->code == code ? &*it : nullptr;
}

RowWalk BalanceSheetOrder(std::vector<ChartRow>& accounts) {
  RowWalk rows;
  for (ChartRow& r : accounts) {
    if (Is(r.flgB, "1")) rows.push_back(&r);
  }
  // The rows are in code order already, and FlgB is the same for all of them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ChartRow* a, const ChartRow* b) { return a->flgC < b->flgC; });
  return rows;
}

std::vector<SubAccountRow> LoadSubAccounts(store::Database& db) {
  auto st =
      db.prepare(R"(SELECT "kamoku_CD", "hojo_CD", "期首繰越", "前残高", "借方", "貸方", "残高", "残高合計"
                          FROM "work"."hojokamoku" ORDER BY "kamoku_CD", "hojo_CD")");
  std::vector<SubAccountRow> rows;
  while (st.step()) {
    rows.push_back({st.getText(0), st.getText(1), st.getMoney(2), st.getMoney(3), st.getMoney(4),
                    st.getMoney(5), st.getMoney(6), st.getMoney(7)});
  }
  return rows;
}

void StoreSubAccounts(store::Database& db, const std::vector<SubAccountRow>& rows) {
  // 期首繰越 is loaded but not written back; only the five computed columns are.
  auto st = db.prepare(R"(UPDATE "work"."hojokamoku" SET "前残高" = ?1, "借方" = ?2, "貸方" = ?3, "残高" = ?4,
                          "残高合計" = ?5 WHERE "kamoku_CD" = ?6 AND "hojo_CD" = ?7)");
  for (const SubAccountRow& r : rows) {
    st.reset();
    st.bind(1, r.before).bind(2, r.debit).bind(3, r.credit).bind(4, r.balance).bind(5, r.closing);
    st.bind(6, r.account).bind(7, r.code).run();
  }
}

}  // namespace y5::totals
