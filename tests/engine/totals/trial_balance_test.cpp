/*
 * Tests the trial balance screen over the sample chart and vouchers totalled for June 2025. It
 * covers the six check figures and bottom-line labels, the three tabs' grids with their texts,
 * colours and zero-row filter, and the buttons. It also covers the account choices passed to other
 * screens, the spreadsheet export and the check list of activity accounts against fund lines.
 * Several tests change the work tables or rerun the totals, then call periodChanged or
 * setActiveTab so the screen reads them again.
 */
#include "totals/trial_balance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "session/init.h"
#include "totals/period_dialog.h"
#include "totals/pl_cf_check.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::TrialBalance;
using totals::TrialButton;
using totals::TrialTab;

class TrialBalanceTest : public TotalsFixture {
 protected:
  // The data must exist before run, and open comes after run so the grids read the work tables
  // that run filled.
  TrialBalanceTest() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
    run("2025-06-01", "2025-06-30");
    tb.open();
  }
  // The row of a code in a tab's grid, -1 when it is not shown.
  int rowOf(int tab, const std::string& code) {
    // Column 0 holds the code, and the first matching row wins.
    auto& g = tb.grid(tab);
    for (int i = 0; i < g.rowCount(); ++i) {
      if (g.text(i, 0) == code) return i;
    }
    return -1;
  }
  TrialBalance tb{session()};
};

TEST_F(TrialBalanceTest, TheSixCheckFiguresAndTheLabelsByTab) {
  const auto& f = tb.figures();
  // Both sides come to 1,989,000. Assets are 482,000 + 307,000 + 1,200,000, and liabilities with
  // net assets are 55,000 + 600,000 + 1,000,000 + 334,000.
  EXPECT_EQ(f.debitTotal, Money::yen(1989000));
  EXPECT_EQ(f.creditTotal, Money::yen(1989000));
  // 334,000 is the 250,000 brought forward plus 127,000 of income from April to June, less 43,000
  // of expenses.
  EXPECT_EQ(f.closing110, Money::yen(334000));
  EXPECT_EQ(f.closing111, Money::yen(334000));
  // 734,000 is 482,000 of cash plus 307,000 of 普通預金, less the 55,000 of 未払金.
  EXPECT_EQ(f.paymentFunds, Money::yen(734000));
  EXPECT_EQ(f.closingFunds, Money::yen(734000));

  const std::pair<std::string, std::string> labels[] = {
      {"借方合計", "貸方合計"},
      {"次期繰越活動収支差額（B/S）", "次期繰越活動収支差額（P/L）"},
      {"流動資産－流動負債（B/S）", "当期末支払資金残高（C/F）"}};
  for (int tab = 0; tab < totals::kTrialTabs; ++tab) {
    tb.setActiveTab(tab);
    EXPECT_EQ(tb.bottomLine().leftLabel, labels[tab].first);
    EXPECT_EQ(tb.bottomLine().rightLabel, labels[tab].second);
  }
  // The loop leaves the third tab active, so the left figure is that tab's 734,000.
  EXPECT_EQ(tb.bottomLine().left, Money::yen(734000));
  EXPECT_EQ(tb.caption(), session::DataPathLabel(session()) + "本部");
  EXPECT_EQ(tb.periodFrom(), D("2025-06-01"));
  EXPECT_EQ(tb.periodTo(), D("2025-06-30"));
}

TEST_F(TrialBalanceTest, DebitAndCreditTotalsAreTakenByTheirSide) {
  // Without debit-side rows the credit total stays the credit total.
  db().exec(R"(UPDATE "work"."kamoku" SET "FlgB" = 2 WHERE "FlgB" = 1 AND "FlgC" = 0)");
  auto [debit, credit] = totals::DebitCreditTotals(db());
  EXPECT_EQ(debit, Money::zero());
  EXPECT_EQ(credit, Money::yen(1989000));
  // Once every balance-sheet row is moved off FlgB 1, both totals drop to zero.
  db().exec(R"(UPDATE "work"."kamoku" SET "FlgB" = 2 WHERE "FlgB" = 1)");
  EXPECT_EQ(totals::DebitCreditTotals(db()), std::pair(Money::zero(), Money::zero()));
  // Tab 1 queries them again when it becomes active.
  tb.setActiveTab(0);
  EXPECT_EQ(tb.figures().creditTotal, Money::zero());
}

TEST_F(TrialBalanceTest, ReopeningAfterDeletingThe110AccountShowsZero) {
  // Without the FlgG 110 row the figure becomes zero rather than failing.
  db().exec(R"(DELETE FROM "work"."kamoku" WHERE "FlgG" = 110)");
  tb.periodChanged();
  EXPECT_EQ(tb.figures().closing110, Money::zero());
}

TEST_F(TrialBalanceTest, GridsColumnsTextsAndColours) {
  auto captions = [&](int tab) {
    std::vector<std::string> out;
    for (const auto& c : tb.grid(tab).columns()) out.push_back(c.caption);
    return out;
  };
  EXPECT_EQ(captions(0), (std::vector<std::string>{"科目コード", "科目名", "前 残 高", "借    方", "貸    方",
                                                   "当 残 高"}));
  EXPECT_EQ(captions(1), (std::vector<std::string>{"科目コード", "科目名", "前年度実績", "前 残 高",
                                                   "借    方", "貸    方", "当 残 高", "差　異", "比(%)"}));
  EXPECT_EQ(captions(2), (std::vector<std::string>{"科目コード", "科目名", "予    算", "前 残 高", "借    方",
                                                   "貸    方", "当 残 高", "差    異", "比（%）"}));
  EXPECT_EQ(totals::TrialTabCaptions()[2], "資金収支計算書(試算表）");

  auto& bs = tb.grid(0);
  // All 16 balance-sheet accounts of the chart are shown, with the six debit-side rows from 10000
  // to 19000 before 20100.
  EXPECT_EQ(bs.rowCount(), 16);
  EXPECT_EQ(bs.text(0, 0), "10000");
  EXPECT_EQ(bs.text(6, 0), "20100");  // debit side first, then the credit side
  const int cash = rowOf(0, "11100");
  EXPECT_EQ(bs.text(cash, 1), "現金");
  EXPECT_EQ(bs.text(cash, 5), "482,000");
  EXPECT_EQ(bs.text(rowOf(0, "31100"), 3), "");  // zero shows blank
  // The 200,000 credit is voucher 10007, posted against sub-account 001.
  EXPECT_EQ(bs.text(rowOf(0, "11200"), 4), "200,000");

  auto& act = tb.grid(1);
  // The ratio is the closing amount over the 1,000,000 shown in column 2, so 100,000 gives 10.0.
  // For 51200, 5,000 over −4,000 gives −125.0, and 41200's zero figure leaves the cell blank.
  EXPECT_EQ(act.text(rowOf(1, "41100"), 8), "10.0");
  EXPECT_EQ(act.text(rowOf(1, "51200"), 8), "-125.0");
  EXPECT_EQ(act.text(rowOf(1, "41200"), 8), "");
  EXPECT_EQ(act.text(rowOf(1, "41100"), 2), "1,000,000");
  EXPECT_EQ(tb.grid(2).text(rowOf(2, "#0020"), 6), "734,000");

  EXPECT_EQ(bs.style(cash, 0).background, totals::kCodeTint);
  EXPECT_EQ(bs.style(cash, 1).background, totals::kCodeTint);
  EXPECT_EQ(bs.style(cash, 5).background, totals::kClosingHighlight);
  EXPECT_EQ(bs.style(cash, 3).background, std::nullopt);
  EXPECT_EQ(bs.style(cash, 3).foreground, std::nullopt);
  // 普通預金 has sub-accounts, and its 借方 cell is drawn in red.
  EXPECT_EQ(bs.style(rowOf(0, "11200"), 3).foreground, totals::kSubAccountRed);
  EXPECT_TRUE(bs.readOnly(cash, 3));
}

TEST_F(TrialBalanceTest, ZeroRowFilter) {
  // 12200 opens at 5,000 and is emptied in June, while 41400 has only a budget. The totals run
  // again and periodChanged reloads the grids so both new rows appear.
  account({"12200", "車輌運搬具", 0, 1, 0, {}, {}, {}, {}, 5000});
  account({"41400", "補助金収益", 0, 2, 1, {}, {}, {}, {}, {}, 300});
  line({30001, 1, "2025-06-03", "11100", "12200", 5000, 5000});
  run("2025-06-01", "2025-06-30");
  tb.periodChanged();
  EXPECT_EQ(totals::TrialBalance::ZeroRowItems(), (std::vector<std::string>{"する", "しない"}));
  const int all0 = tb.grid(0).rowCount(), all1 = tb.grid(1).rowCount();
  // Option 1 hides rows with nothing to show but keeps rows that have an opening or a budget.
  // Option 0 brings every row back.
  tb.setZeroRows(1);
  EXPECT_NE(rowOf(0, "12200"), -1);  // closing 0, opening 5,000
  EXPECT_EQ(rowOf(0, "10000"), -1);  // a caption has no amounts
  EXPECT_NE(rowOf(1, "41400"), -1);  // a budget, no movements
  EXPECT_EQ(rowOf(1, "59500"), -1);
  EXPECT_LT(tb.grid(0).rowCount(), all0);
  tb.setZeroRows(0);
  EXPECT_EQ(tb.grid(0).rowCount(), all0);
  EXPECT_EQ(tb.grid(1).rowCount(), all1);
}

TEST_F(TrialBalanceTest, PeriodChangeRefreshesWhateverTheDialogDid) {
  // Only From changes, and To stays at 2025-06-30 from the earlier run. So closing111 keeps its
  // 334,000, while cash's 前残高 falls back to its 100,000 opening.
  totals::PeriodDialog d(session(), ask(), totals::PeriodDialogKind::Tkikan1B);
  d.activate();
  ASSERT_TRUE(d.setFrom(D("2025-04-01")));
  ASSERT_TRUE(d.execute());
  tb.periodChanged();
  EXPECT_EQ(tb.periodFrom(), D("2025-04-01"));
  EXPECT_EQ(tb.grid(0).text(rowOf(0, "11100"), 2), "100,000");  // 前残高 is the opening now
  EXPECT_EQ(tb.figures().closing111, Money::yen(334000));
}

TEST_F(TrialBalanceTest, ButtonsAndTheHiddenWageButton) {
  EXPECT_TRUE(tb.button(TrialButton::ChangePeriod).enabled);
  EXPECT_TRUE(tb.button(TrialButton::PlCfCheck).enabled);
  EXPECT_TRUE(tb.button(TrialButton::Print).enabled);
  EXPECT_EQ(tb.button(TrialButton::Print).hint, "貸借形式での印刷をします。");
  EXPECT_EQ(tb.button(TrialButton::Print).caption, "印　　刷");
  EXPECT_FALSE(tb.button(TrialButton::Wages).visible);
  tb.revealWages();
  EXPECT_TRUE(tb.button(TrialButton::Wages).visible);
  EXPECT_TRUE(tb.button(TrialButton::Wages).enabled);
  // enabled is read from the session on each call, so setting restricted disables the button
  // without any refresh.
  session().restricted = true;
  EXPECT_FALSE(tb.button(TrialButton::Wages).enabled);
}

TEST_F(TrialBalanceTest, AccountChoicesForTheSubAccountAndDescriptionScreens) {
  tb.setActiveTab(0);
  // An account with sub-accounts gives its own code and any other row gives "00000"; on the funds
  // tab row 0 also gives "00000".
  EXPECT_EQ(tb.subAccountChoice(rowOf(0, "11200")), "11200");
  EXPECT_EQ(tb.subAccountChoice(rowOf(0, "11100")), "00000");
  EXPECT_EQ(tb.descriptionTarget(rowOf(0, "11100")), std::pair(std::string("11100"), std::string("現金")));
  tb.setActiveTab(1);
  EXPECT_EQ(tb.descriptionTarget(rowOf(1, "40100")), std::nullopt);  // a header row: nothing
  EXPECT_NE(tb.descriptionTarget(rowOf(1, "41100")), std::nullopt);
  tb.setActiveTab(2);
  EXPECT_EQ(tb.subAccountChoice(0), "00000");
  EXPECT_EQ(tb.descriptionTarget(rowOf(2, "41100")), std::nullopt);
}

TEST_F(TrialBalanceTest, SpreadsheetOfTheActiveTab) {
  tb.setActiveTab(1);
  tb.setZeroRows(1);
  const auto path = dir() / "試算表.xlsx";
  tb.exportActiveTab(path);
  std::ifstream in(path, std::ios::binary);
  std::string head(2, '\0');
  in.read(head.data(), 2);
  EXPECT_EQ(head, "PK");  // an .xlsx is a zip file
}

TEST_F(TrialBalanceTest, CheckListComparesActivityAccountsWithTheirFundLines) {
  auto list = totals::BuildCheckList(session());
  auto find = [&](const std::string& code) -> const totals::CheckListRow& {
    for (const auto& r : list) {
      if (r.code == code) return r;
    }
    throw std::runtime_error("no row " + code);
  };
  EXPECT_EQ(list.front().code, "40000");
  // The 20,000 of June 1 for 41200 appears in both kin4 and kin5, and kin6 is zero.
  EXPECT_EQ(find("41200").kin4, Money::yen(20000));
  EXPECT_EQ(find("41200").kin5, Money::yen(20000));
  EXPECT_EQ(find("41200").kin6, Money::zero());
  // kin1 and kin2 of 51100 hold only June's 8,000, because the 30,000 of May 31 lies before the
  // period.
  EXPECT_EQ(find("51100").kin1, Money::yen(8000));
  EXPECT_EQ(find("51100").kin2, Money::yen(8000));
  EXPECT_EQ(find("51100").kamokuId, 51100);
  EXPECT_TRUE(find("40100").kin1.isBlank());  // headers carry no movements
  EXPECT_EQ(find("40100").kin3, Money::zero());
  EXPECT_EQ(totals::CheckListCaptions()[2], "PL借方");
  // BuildCheckList also stores its rows in work.WK05, one row per list entry.
  EXPECT_EQ(rows(R"(SELECT count(*) FROM "work"."WK05")"),
            (std::vector<std::string>{std::to_string(list.size())}));
}

TEST_F(TrialBalanceTest, CheckListKeepsCodesThatAreNoNumbersAndMatchesLeadingZeros) {
  account({"4100A", "英字コード収益", 0, 2, 1});
  account({"04100", "ゼロ始まり収益", 0, 2, 1});
  fund({550, "4100A", "英字コード収入", 0, 2, 1, 0});
  fund({560, "04100", "ゼロ始まり収入", 0, 2, 1, 0});
  line({30001, 1, "2025-06-03", "11100", "4100A", 11, 11});
  line({30002, 1, "2025-06-03", "11100", "04100", 22, 22});
  run("2025-06-01", "2025-06-30");
  auto list = totals::BuildCheckList(session());
  // 04100 sorts before 4100A and comes first. Its numeric id drops the leading zero, while the
  // code containing a letter gets no id.
  ASSERT_EQ(list.front().code, "04100");
  EXPECT_EQ(list.front().kamokuId, 4100);
  EXPECT_EQ(list.front().kin5, Money::yen(22));
  EXPECT_EQ(list.front().kin6, Money::zero());
  const auto& letters =
      *std::find_if(list.begin(), list.end(), [](const auto& r) { return r.code == "4100A"; });
  EXPECT_EQ(letters.kamokuId, std::nullopt);
  EXPECT_EQ(letters.name, "英字コード収益");
  EXPECT_EQ(letters.kin5, Money::yen(11));
  // The stored rows agree: kamoku_ID 4100 for 04100 and a blank id for 4100A, each with the
  // activity account's name.
  EXPECT_EQ(
      rows(
          R"(SELECT "kamoku_ID", "kamokumei" FROM "work"."WK05" WHERE "code" IN ('4100A', '04100') ORDER BY "code")"),
      (std::vector<std::string>{"4100|ゼロ始まり収益", "|英字コード収益"}));
}

}  // namespace
}  // namespace y5::testing
