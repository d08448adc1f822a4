#include "ledgers/general_ledger.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/totals/totals_fixture.h"
#include "ledgers/ledger_screen.h"
#include "text/cp932.h"
#include "text/csv.h"

namespace y5::testing {
namespace {

using ledgers::LedgerRow;

// A row as "sno|date|debit|credit|balance|tekiyou1|counter|counter code|Flg".
std::string Show(const LedgerRow& r) {
  auto m = [](Money v) { return v.isBlank() ? std::string() : v.plainText(); };
  return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", r.sno, r.hizuke, m(r.debit), m(r.credit), m(r.balance),
                     r.tekiyou1, r.aitekamoku, r.aiteCode, r.subtotal ? 1 : 0);
}

std::vector<std::string> Shown(store::Database& db) {
  std::vector<std::string> out;
  for (const LedgerRow& r : ledgers::ReadLedgerRows(db)) out.push_back(Show(r));
  return out;
}

// The sample chart with a few lines on cash (11100, FlgC 0, opening 100,000) in April and May:
// three lines on 04-10 (one a transfer from cash to cash), a compound voucher and an unsettled line
// on 05-02, an adjustment line on 05-15, and two lines on the sub-accounts of 11200.
class GeneralLedgerTest : public TotalsFixture {
 protected:
  GeneralLedgerTest() {
    BuildSampleChart(*this);
    store::Transaction tx(db());
    line({20001, 1, "2025-04-10", "11100", "41100", 1000, 1000, {}, {}, "会費"});
    line({20002, 1, "2025-04-10", "51100", "11100", 300, 300, {}, {}, "給料"});
    line({20003, 1, "2025-04-10", "11100", "11100", 500, 500, {}, {}, "両替"});
    line({20004, 1, "2025-05-02", "11100", "", 700, {}, {}, {}, "複合"});
    line({20004, 2, "2025-05-02", "", "41200", {}, 700});
    line({20005, 1, "2025-05-02", "11100", "41100", 50, 50, {}, {}, "未決済", {}, 1});
    line({20006, 1, "2025-05-15", "11100", "41300", 9, 9, {}, {}, "整理", 1});
    line({20007, 1, "2025-06-15", "12100", "11200", 200, 200, {}, "001", "建物"});
    line({20008, 1, "2025-06-16", "11200", "11200", 50, 50, "002", "001", "振替"});
    line({20009, 1, "2025-03-31", "11100", "41100", 4, 4, {}, {}, "期首前"});
    tx.commit();
  }
  void buildAccount(const std::string& code, ledgers::LedgerOptions options = {}) {
    auto t = ledgers::AccountTarget(db(), code);
    ASSERT_TRUE(t);
    ledgers::BuildLedgers(session(), {*t}, options);
  }
};

TEST_F(GeneralLedgerTest, DebitNormalAccountOverTwoMonths) {
  run("2025-04-01", "2025-05-31");
  buildAccount("11100");
  EXPECT_EQ(Shown(db()), (std::vector<std::string>{
                             "0||||100000|繰り越し|||0",
                             "1|2025-04-10|1000|||会費|介護報酬収益|41100|0",
                             "2|||300||給料|職員給料|51100|0",
                             "3||500|500|100700|両替|現金|11100|0",
                             "4||1500|800|100700| ＊＊ 04 月　計　＊＊|||1",
                             "5|2025-05-02|700|||複合|諸　口||0",
                             "6||50||101450|未決済|介護報酬収益|41100|0",
                             "7|2025-05-15|9||101459|整理|その他の事業収益|41300|0",
                             "8||759|0|101459| ＊＊ 05 月　計　＊＊|||1",
                             "9||2259|800|101459|　　　　合　　　計|||0",
                         }));
}

TEST_F(GeneralLedgerTest, CreditNormalAccountGrowsWithCredits) {
  run("2025-04-01", "2025-05-31");
  buildAccount("41100");
  EXPECT_EQ(Shown(db()), (std::vector<std::string>{
                             "0||||0|繰り越し|||0",
                             "1|2025-04-10||1000|1000|会費|現金|11100|0",
                             "2||0|1000|1000| ＊＊ 04 月　計　＊＊|||1",
                             "3|2025-05-02||50|1050|未決済|現金|11100|0",
                             "4||0|50|1050| ＊＊ 05 月　計　＊＊|||1",
                             "5||0|1050|1050|　　　　合　　　計|||0",
                         }));
}

TEST_F(GeneralLedgerTest, AnAccountWithoutLinesGetsThreeRows) {
  run("2025-04-01", "2025-05-31");
  buildAccount("22100");
  EXPECT_EQ(Shown(db()), (std::vector<std::string>{
                             "0||||300000|繰り越し|||0",
                             "1||0|0|300000| ＊＊ 00 月　計　＊＊|||1",
                             "2||0|0|300000|　　　　合　　　計|||0",
                         }));
}

// The options of the period dialog decide which lines are listed; the carry-forward comes from the
// totals, which count the lines "整理伝票のみ" leaves out as lines before the period.
TEST_F(GeneralLedgerTest, VoucherOptionsSelectTheLines) {
  struct Case {
    int adjustment, unsettled;
    std::vector<std::int64_t> vouchers;
    std::int64_t carry, final;
  };
  const Case cases[] = {{0, 0, {20001, 20002, 20003, 20004, 20005, 20006}, 100000, 101459},
                        {0, 1, {20001, 20002, 20003, 20004, 20006}, 100000, 101409},
                        {1, 0, {20001, 20002, 20003, 20004, 20005}, 100000, 101450},
                        {1, 1, {20001, 20002, 20003, 20004}, 100000, 101400},
                        {2, 0, {20006}, 101450, 101459},
                        {2, 1, {20006}, 101400, 101409}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("adjustment {} unsettled {}", c.adjustment, c.unsettled));
    run("2025-04-01", "2025-05-31", c.adjustment, c.unsettled);
    buildAccount("11100");
    const auto rows = ledgers::ReadLedgerRows(db());
    std::vector<std::int64_t> vouchers;
    for (const LedgerRow& r : rows) {
      if (r.voucher) vouchers.push_back(*r.voucher);
    }
    EXPECT_EQ(vouchers, c.vouchers);
    EXPECT_EQ(rows.front().balance, Money::yen(c.carry));
    EXPECT_EQ(rows.back().balance, Money::yen(c.final));
  }
}

// With the unsettled line left out, the compound line is the last kept line of 05-02 and shows
// its balance, although the query's next line has the same date.
TEST_F(GeneralLedgerTest, ASkippedSameDateLineLeavesTheBalanceShown) {
  run("2025-04-01", "2025-05-31", 0, 1);
  buildAccount("11100");
  const auto rows = ledgers::ReadLedgerRows(db());
  ASSERT_EQ(rows[5].voucher, 20004);
  EXPECT_EQ(rows[5].balance, Money::yen(101400));
}

TEST_F(GeneralLedgerTest, EveryBalanceFillsEachLine) {
  run("2025-04-01", "2025-05-31");
  ledgers::LedgerOptions o;
  o.everyBalance = true;
  buildAccount("11100", o);
  const auto rows = ledgers::ReadLedgerRows(db());
  EXPECT_EQ(rows[1].balance, Money::yen(101000));
  EXPECT_EQ(rows[2].balance, Money::yen(100700));
}

// Only the sides with both the account and the sub-account count: 20008 debits another sub-account
// of the same account and is listed with its credit alone. Names stay as stored.
TEST_F(GeneralLedgerTest, SubAccountLedgerSkipsAnotherSubCode) {
  run("2025-06-01", "2025-06-30");
  auto t = ledgers::SubAccountTarget(db(), "11200", "001");
  ASSERT_TRUE(t);
  ledgers::BuildLedgers(session(), {*t}, {});
  const auto rows = ledgers::ReadLedgerRows(db());
  EXPECT_EQ(Shown(db()), (std::vector<std::string>{
                             "0||||300000|繰り越し|||0",
                             "1|2025-06-15||200|299800|建物|建物|12100|0",
                             "2|2025-06-16||50|299750|振替|普通預金|11200|0",
                             "3||0|250|299750| ＊＊ 06 月　計　＊＊|||1",
                             "4||0|250|299750|　　　　合　　　計|||0",
                         }));
  EXPECT_EQ(rows[0].bumonmei, "11200001");
}

// A period over twelve months keeps April of two years apart.
TEST_F(GeneralLedgerTest, MonthsOfDifferentYearsAreSubtotalledApart) {
  {
    store::Transaction tx(db());
    line({20010, 1, "2026-04-03", "11100", "41100", 3, 3, {}, {}, "翌年"});
    tx.commit();
  }
  run("2025-04-01", "2026-04-30");
  buildAccount("41100");
  std::vector<std::string> subtotals;
  for (const LedgerRow& r : ledgers::ReadLedgerRows(db())) {
    if (r.subtotal) subtotals.push_back(r.tekiyou1 + "=" + r.credit.plainText());
  }
  EXPECT_EQ(subtotals, (std::vector<std::string>{" ＊＊ 04 月　計　＊＊=1000", " ＊＊ 05 月　計　＊＊=50",
                                                 " ＊＊ 04 月　計　＊＊=3"}));
}

TEST(NamedCarryForward, CutsAtFortyBytesWithoutSplittingACharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"現 金", "【現金】   繰り越し"},
      {"あいうえおかきくけこさしすせそた", "【あいうえおかきくけこさしすせそた】   "},
      {"あいうえおかきくけこさしすせ", "【あいうえおかきくけこさしすせ】   繰り"},
      {"あいうえおかきくけこさしすせそa", "【あいうえおかきくけこさしすせそa】   繰"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(ledgers::NamedCarryForward(name), text) << name;
    EXPECT_LE(text::cp932Length(ledgers::NamedCarryForward(name)), 40u);
  }
}

// Range builds: every posting account in code order, one block each, read in one pass.
TEST_F(GeneralLedgerTest, AllAccountsWriteOneBlockEachInCodeOrder) {
  run("2025-04-01", "2025-05-31");
  const auto targets = ledgers::PostingAccounts(db());
  ledgers::LedgerOptions o;
  o.namedCarryForward = true;
  const auto blocks = ledgers::BuildLedgers(session(), targets, o);
  ASSERT_EQ(blocks.size(), targets.size());
  std::vector<std::string> keys;
  for (const LedgerRow& r : ledgers::ReadLedgerRows(db())) {
    if (keys.empty() || keys.back() != r.bumonmei) keys.push_back(r.bumonmei);
  }
  std::vector<std::string> expected;
  for (const auto& t : targets) expected.push_back(t.code);
  EXPECT_EQ(keys, expected);
  // The block of 11100 is the one the single build gives, but for the named carry-forward.
  const auto all = ledgers::ReadLedgerRows(db());
  std::vector<std::string> cash;
  for (const LedgerRow& r : all) {
    if (r.bumonmei == "11100") cash.push_back(Show(r));
  }
  buildAccount("11100");
  auto single = Shown(db());
  single[0] = "0||||100000|【現金】   繰り越し|||0";
  EXPECT_EQ(cash, single);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].code == "11100") {
      EXPECT_EQ(blocks[i].lines, 6);
      EXPECT_EQ(blocks[i].debit, Money::yen(2259));
    }
  }
}

TEST(KeepBlock, TheRangePrintsFilter) {
  using ledgers::PrintRange;
  struct Case {
    PrintRange range;
    bool printInactive;
    Flag flgB, flgG;
    std::int64_t lines, balance;
    bool kept;
  };
  const Case cases[] = {
      {PrintRange::AccountRange, false, 1, 1, 0, 500, false},  // no line: dropped when not printed
      {PrintRange::AccountRange, true, 1, 1, 0, 500, true},    // no line but a balance
      {PrintRange::AccountRange, true, 1, 1, 0, 0, false},     // no line, no balance
      {PrintRange::AllAccounts, false, 1, 1, 3, 0, true},      // lines
      {PrintRange::AllAccounts, true, 2, 118, 3, 0, false},    // FlgG 118 only under "印刷する"
      {PrintRange::AllAccounts, false, 2, 118, 3, 0, true},
      {PrintRange::AllAccounts, false, 1, 901, 3, 0, false},    // B/S 901–919 always
      {PrintRange::AllAccounts, false, 2, 901, 3, 0, true},     // not a B/S account
      {PrintRange::AllAccounts, true, 1, 110, 3, 9, false},     // 110 always
      {PrintRange::AllSubAccounts, true, 1, 110, 3, 9, true},   // sub-accounts: no FlgG rules
      {PrintRange::SubAccountRange, false, 1, 1, 0, 9, false},  // ... but the activity rule
      {PrintRange::SubAccountRange, true, 1, 1, 0, 9, true},
      {PrintRange::Shown, false, 1, 110, 0, 0, true},  // the shown account prints as it is
  };
  for (const Case& c : cases) {
    ledgers::LedgerTarget t;
    t.flgB = c.flgB;
    t.flgG = c.flgG;
    ledgers::BlockSummary b;
    b.lines = c.lines;
    b.balance = Money::yen(c.balance);
    EXPECT_EQ(ledgers::KeepBlock(c.range, c.printInactive, t, b), c.kept)
        << static_cast<int>(c.range) << " " << c.printInactive << " " << flagText(c.flgG) << " " << c.lines;
  }
}

TEST_F(GeneralLedgerTest, CsvQuotesQuotesAndCommas) {
  {
    store::Transaction tx(db());
    line({20011, 1, "2025-04-20", "11100", "41100", 5, 5, {}, {}, R"(A"B,C)"});
    tx.commit();
  }
  run("2025-04-01", "2025-04-30");
  buildAccount("11100");
  const auto file = dir().path() / "元帳.CSV";
  ledgers::WriteLedgerCsv(db(), file);
  const auto lines = text::ReadCp932Lines(file);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(
      lines[0],
      R"("伝票番号","枝番号","日付","相手科目","相手補助科目","摘要名１","摘要名２","借方金額","貸方金額","残高")");
  EXPECT_EQ(lines[1], R"(,,"","","","繰り越し","",,,100000)");
  bool found = false;
  for (const auto& l : lines)
    found = found || l == R"(20011,1,"2025-04-20","介護報酬収益","","A""B,C","",5,,100705)";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace y5::testing
