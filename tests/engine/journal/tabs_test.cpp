/*
 * Tests the tabs of the entry screen TInput3 (search, list, check) and the TInput_Work3 budget
 * window, using the Tabs setup of six lines over divisions 0, 1 and 2 in numbering mode 1. The
 * search tests cover conditions matched as literal text, grid edits that are checked on post and
 * written only on confirm, the refusal of amounts over twelve digits, read-only compound lines,
 * and the double-click that opens a voucher. The list tests cover the cursor row that showAll
 * returns, the division limits and printing. The check tests cover bad codes and the clearing of
 * categories on untaxed accounts. A copy test requires the one-pass read to match the cell-by-cell
 * read past the first page.
 */
#include <gtest/gtest.h>

#include "journal/budget_info.h"
#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal_fixture.h"
#include "store/sqlite.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using testing::ScriptedDialogs;

// Six lines over three divisions, one with an injection-looking description.
struct Tabs {
  JournalFixture f;
  ScriptedDialogs d;
  std::unique_ptr<TInput3> t;
  // 10002 carries debit sub-code 001 and the description "100%達成", 20001 carries quote, comment,
  // percent and underscore characters, and 20002 is the only line with FlgU 1. The screen opens in
  // new mode (no number) on 2025-05-01.
  Tabs() {
    f.addLine(10001, 1, "2025-05-01", "51200", "11100", 1000, 1000, 1);
    f.addLine(10001, 2, "2025-05-01", "11100", "71100", 2500, 2500, 1);
    f.addLine(10002, 1, "2025-05-03", "11200", "11100", 300, 300, 1);
    f.addLine(20001, 1, "2025-05-02", "51200", "11100", 5000, 5000, 2);
    f.addLine(20002, 1, "2025-06-01", "11100", "11100", 70, 70, 2);
    f.addLine(990001, 1, "2025-05-01", "51100", "11100", 900, 900, 0);
    f.db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001' WHERE "SNo" = 10002;
                   UPDATE "data"."denpyou1" SET "tekiyou1" = 'x'' OR 1=1 --"%_' WHERE "SNo" = 20001;
                   UPDATE "data"."denpyou1" SET "tekiyou2" = '100%達成' WHERE "SNo" = 10002;
                   UPDATE "data"."denpyou1" SET "FlgU" = 1 WHERE "SNo" = 20002)");
    t = std::make_unique<TInput3>(f.session(), f.ask(), d, std::nullopt, Date::fromYmd(2025, 5, 1));
  }
  // Each row is shown as column 0, a dash, and column 1, which are the voucher number and the line
  // number.
  std::vector<std::string> found(JournalSearch& s) {
    std::vector<std::string> out;
    for (int r = 0; r < s.rowCount(); ++r) out.push_back(s.text(r, 0) + "-" + s.text(r, 1));
    return out;
  }
};

// Every case starts from empty conditions over the whole year 2025-04-01 to 2026-03-31, so each
// result depends on one condition only.
TEST(JournalSearch, ConditionsAreBoundAndMatchLiterally) {
  Tabs x;
  auto& s = x.t->search();
  struct Case {
    const char* name;
    std::function<void(SearchConditions&)> set;
    std::vector<std::string> lines;
  };
  // When debit and credit hold the same code, a line matches with the code on either side; when
  // they differ, both must match, so 990001-1 (debit 51100) is left out. Amounts accept commas:
  // 900 to "2,500" keeps 900, 1,000 and 2,500 and drops 300 and 5,000. "0%" and "_" match only
  // text that contains them literally.
  const Case cases[] = {
      {"all", [](SearchConditions&) {}, {"10001-1", "10001-2", "10002-1", "20001-1", "20002-1", "990001-1"}},
      {"same code on either side", [](SearchConditions& c) { c.debit = c.credit = "71100"; }, {"10001-2"}},
      {"debit and credit",
       [](SearchConditions& c) {
         c.debit = "51200";
         c.credit = "11100";
       },
       {"10001-1", "20001-1"}},
      {"credit only", [](SearchConditions& c) { c.credit = "71100"; }, {"10001-2"}},
      {"sub-code", [](SearchConditions& c) { c.debitSub = "001"; }, {"10002-1"}},
      {"injection-looking text", [](SearchConditions& c) { c.text = R"(x' OR 1=1 --"%_)"; }, {"20001-1"}},
      {"percent taken literally", [](SearchConditions& c) { c.text = "0%"; }, {"10002-1"}},
      {"underscore taken literally", [](SearchConditions& c) { c.text = "_"; }, {"20001-1"}},
      {"amount range",
       [](SearchConditions& c) {
         c.amountFrom = "900";
         c.amountTo = "2,500";
       },
       {"10001-1", "10001-2", "990001-1"}},
      {"amount from", [](SearchConditions& c) { c.amountFrom = "2500"; }, {"10001-2", "20001-1"}},
      {"amount to", [](SearchConditions& c) { c.amountTo = "300"; }, {"10002-1", "20002-1"}},
      {"division",
       [](SearchConditions& c) {
         c.byDivision = true;
         c.division = 2;
       },
       {"20001-1", "20002-1"}},
      {"period",
       [](SearchConditions& c) {
         c.from = Date::fromYmd(2025, 5, 2);
         c.to = Date::fromYmd(2025, 5, 3);
       },
       {"10002-1", "20001-1"}},
      {"adjustment vouchers", [](SearchConditions& c) { c.kind = 1; }, {"20002-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.conditions = SearchConditions{};
    s.conditions.from = Date::fromYmd(2025, 4, 1);
    s.conditions.to = Date::fromYmd(2026, 3, 31);
    c.set(s.conditions);
    ASSERT_TRUE(s.run());
    EXPECT_EQ(x.found(s), c.lines);
  }
  // Running the injection-looking search left all six rows in place.
  EXPECT_EQ(x.f.count(), 6);  // nothing was changed by the typed text

  // Exponent notation is not accepted as an amount: run returns false and kAmountNotNumber is
  // shown.
  s.conditions.amountFrom = "1e3";
  EXPECT_FALSE(s.run());
  EXPECT_EQ(x.f.ask().last(), msg::kAmountNotNumber);
  // accountName gives the chart name of a full code, and the kNotFound text for anything that is
  // not one.
  EXPECT_EQ(s.accountName("71100"), "事業収入");
  EXPECT_EQ(s.accountName("7"), msg::kNotFound);
}

// The debit filter 51200 leaves 10001-1 (1,000) and 20001-1 (5,000), hence the total 6,000.
// postRow then reports each bad code in turn, in brackets: not in the chart, not a posting
// account, sub-code missing, and a bad sub-code.
TEST(JournalSearch, GridEditsAreCheckedOnPostAndWrittenBackTogether) {
  Tabs x;
  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.conditions.debit = "51200";
  ASSERT_TRUE(s.run());
  ASSERT_EQ(s.rowCount(), 2);
  EXPECT_EQ(s.debitTotalText(), "6,000");
  // Columns: 5 debit amount, 8 debit code, 10 debit sub-code, 17 description 1.
  EXPECT_EQ(s.setText(0, 5, "1200"), "");
  EXPECT_EQ(s.setText(0, 8, "99999"), "");
  EXPECT_EQ(s.postRow(0), "【99999】" + std::string(msg::kCodeNotInChart));
  EXPECT_EQ(s.setText(0, 8, "50000"), "");
  EXPECT_EQ(s.postRow(0), "【50000】" + std::string(msg::kCodeNotPosting));
  EXPECT_EQ(s.setText(0, 8, "11200"), "");
  EXPECT_EQ(s.postRow(0), "【11200】" + std::string(msg::kSubCodeMissing));
  EXPECT_EQ(s.setText(0, 10, "009"), "");
  EXPECT_EQ(s.postRow(0), "【11200-009】" + std::string(msg::kBadSubCode));
  EXPECT_EQ(s.setText(0, 10, "002"), "");
  EXPECT_EQ(s.setText(0, 17, "振替"), "");
  EXPECT_EQ(s.postRow(0), "");
  EXPECT_TRUE(s.pending());
  EXPECT_EQ(s.text(0, 6), "1,200");  // the credit amount follows the debit amount
  // Nothing reaches the voucher lines before "変更確定".
  EXPECT_EQ(x.f.rows(R"(SELECT "Lcode" FROM "data"."denpyou1" WHERE "SNo" = 10001 AND "Sub_No" = 1)"),
            (std::vector<std::string>{"51200"}));
  // confirm asks first; the Yes queued here lets it write the code, the sub-code, both amounts and
  // the description together.
  x.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(s.confirm());
  EXPECT_EQ(x.f.rows(R"(SELECT "Lcode", "LHcode", "Lkingaku", "Rkingaku", "tekiyou1" FROM "data"."denpyou1"
                        WHERE "SNo" = 10001 AND "Sub_No" = 1)"),
            (std::vector<std::string>{"11200|002|1200|1200|振替"}));
  EXPECT_FALSE(s.pending());
}

// The copy to a file reads the list and the search in one pass each, past the grid's first page,
// and gives the cells the grid shows, a search edit not yet confirmed included.
TEST(JournalTabs, TheCopyReadsTheLinesOnceAsTheGridShowsThem) {
  // The extra lines are added inside one transaction; 40 lines more than kPageRows push the data
  // past the grid's first page.
  Tabs x;
  {
    store::Transaction tx(x.f.db());
    for (int i = 0; i < PagedGrid::kPageRows + 40; ++i)
      x.f.addLine(10100 + i, 1, "2025-07-01", "51200", "11100", 10 + i, 10 + i, 1);
    tx.commit();
  }
  auto& l = x.t->list();
  l.showAll(JournalList::Order::Date, std::nullopt, std::nullopt, std::nullopt);
  ASSERT_GT(l.rowCount(), PagedGrid::kPageRows);
  EXPECT_EQ(testing::CellsInOnePass(l), testing::CellsOneByOne(l));

  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.conditions.debit = "51200";
  ASSERT_TRUE(s.run());
  // The edited row lies beyond the first page, and the edit is posted but not yet confirmed, so
  // the copy must show the pending values rather than the stored ones.
  const int last = s.rowCount() - 1;
  ASSERT_GT(last, PagedGrid::kPageRows);
  EXPECT_EQ(s.setText(last, 5, "1200"), "");
  EXPECT_EQ(s.setText(last, 17, "振替"), "");
  EXPECT_EQ(s.postRow(last), "");
  ASSERT_TRUE(s.pending());
  const auto copied = testing::CellsInOnePass(s);
  EXPECT_EQ(copied, testing::CellsOneByOne(s));
  ASSERT_EQ(copied.size(), static_cast<std::size_t>(s.rowCount()));
  EXPECT_EQ(copied.back()[5], "1200");
  EXPECT_EQ(copied.back()[17], "振替");
}

// Thirteen digits are refused whether positive, negative or far longer, and each time the cell
// keeps its old text "1,000"; twelve nines are accepted and shown with commas.
TEST(JournalSearch, AnEditedAmountBeyondTwelveDigitsIsRefused) {
  Tabs x;
  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.conditions.debit = "51200";
  ASSERT_TRUE(s.run());
  for (const char* typed : {"1000000000000", "-1,000,000,000,000", "99999999999999999999999"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(s.setText(0, 5, typed), kMsgAmountTooLarge);
    EXPECT_EQ(s.text(0, 5), "1,000");
  }
  EXPECT_EQ(s.setText(0, 5, "999,999,999,999"), "");
  EXPECT_EQ(s.text(0, 5), "999,999,999,999");
}

// Row 0 of the credit-71100 search is 10001-2, so the voucher opens on 10001 in correction mode,
// and its second line, line(1), carries 71100 on the credit side.
TEST(JournalSearch, ADoubleClickOpensTheVoucherOnTheEntryTab) {
  Tabs x;
  ASSERT_TRUE(x.t->changeTab(Tab::Search));
  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.conditions.credit = "71100";
  ASSERT_TRUE(s.run());
  x.t->searchRowDoubleClicked(0);
  EXPECT_EQ(x.t->tab(), Tab::Entry);
  EXPECT_EQ(x.t->mode(), TInput3::Mode::Correction);
  EXPECT_EQ(x.t->number(), 10001);
  EXPECT_EQ(x.t->line(1).credit.code, "71100");
}

// 10005 has NULL credit fields and sorts between 10001-1 and 20001-1, so it is row 1. Its amount
// cell is read-only and its style has foreground 0x0000FF, while row 0 stays editable.
TEST(JournalSearch, CompoundLinesAreReadOnly) {
  Tabs x;
  x.f.addLine(10005, 1, "2025-05-05", "51200", "", 400, 0, 1);
  x.f.db().exec(R"(UPDATE "data"."denpyou1" SET "Rkingaku" = NULL, "Rcode" = NULL WHERE "SNo" = 10005)");
  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.conditions.debit = "51200";
  ASSERT_TRUE(s.run());
  ASSERT_EQ(s.rowCount(), 3);
  EXPECT_TRUE(s.readOnly(1, 5));
  EXPECT_EQ(s.style(1, 0).foreground, 0x0000FFu);
  EXPECT_FALSE(s.readOnly(0, 5));
}

TEST(JournalList, DayAndAllWithTheCursorReturning) {
  Tabs x;
  auto& l = x.t->list();
  l.showDay(*Date::fromYmd(2025, 5, 1));
  EXPECT_EQ(l.rowCount(), 2);  // numbering mode 1: division 1 only
  EXPECT_EQ(l.text(0, 9), "");
  int row = l.showAll(JournalList::Order::Number, 10001, 2, std::nullopt);
  EXPECT_EQ(l.rowCount(), 3);
  EXPECT_EQ(row, 1);
  row = l.showAll(JournalList::Order::Date, std::nullopt, std::nullopt, Date::fromYmd(2025, 5, 3));
  EXPECT_EQ(row, 2);
  row = l.showAll(JournalList::Order::Date, std::nullopt, std::nullopt, Date::fromYmd(2025, 7, 3));
  EXPECT_EQ(row, 2);  // the last line
  EXPECT_EQ(l.voucherAt(2), (std::pair<int, int>(10002, 1)));
  // The list shows the account name with the sub-account name after it.
  EXPECT_EQ(l.text(2, 4), "普通預金 Ａ銀行");
  EXPECT_EQ(l.text(2, 9), "100%達成");

  // Mode 0 lists every division, unless access codes limit the login to its division.
  x.f.session().numberingMode = 0;
  l.showAll(JournalList::Order::Number, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(l.rowCount(), 6);
  // With access codes enforced, the list and the search both keep only division 1's three lines,
  // and the division selectors are disabled.
  x.f.session().accessCodesEnforced = 1;
  l.showAll(JournalList::Order::Number, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(l.rowCount(), 3);
  EXPECT_FALSE(x.t->divisionSelectorsEnabled());
  auto& s = x.t->search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2026, 3, 31);
  s.run();
  EXPECT_EQ(s.rowCount(), 3);
}

// The report lays out the list as shown, so it includes 10002-1 and the code and name "11200
// 普通預金". It leaves out 20001-1, which belongs to division 2 and so is not listed in mode 1.
TEST(JournalList, PrintReadsTheLinesAsTheyAreListed) {
  Tabs x;
  auto& l = x.t->list();
  l.showAll(JournalList::Order::Number, std::nullopt, std::nullopt, std::nullopt);
  auto pages = l.report().layOut();
  ASSERT_FALSE(pages.pages().empty());
  std::string all;
  for (auto& p : pages.pages())
    for (auto& item : p.items)
      if (auto* t = std::get_if<report::TextItem>(&item)) all += t->text + "\n";
  EXPECT_NE(all.find(msg::kListReportTitle), std::string::npos);
  EXPECT_NE(all.find("10002-1"), std::string::npos);
  EXPECT_NE(all.find("11200 普通預金"), std::string::npos);
  EXPECT_EQ(all.find("20001-1"), std::string::npos);
}

TEST(JournalCheck, FindsBadCodesAndClearsUntaxedCategories) {
  Tabs x;
  x.f.addLine(10010, 1, "2025-05-10", "99999", "11100", 10, 10, 1);
  x.f.addLine(10011, 1, "2025-05-11", "50000", "11100", 10, 10, 1);
  x.f.addLine(10012, 1, "2025-05-12", "11100", "11200", 10, 10, 1);
  x.f.addLine(10013, 1, "2025-05-13", "11200", "11100", 10, 10, 1);
  x.f.db().exec(R"(UPDATE "data"."denpyou1" SET "RHcode" = '007' WHERE "SNo" = 10012;
                   UPDATE "data"."denpyou1" SET "LflgS" = 1, "RflgS" = 1 WHERE "SNo" = 10001 AND "Sub_No" = 1)");
  auto& c = x.t->check();
  EXPECT_EQ(c.run(), 4);
  std::vector<std::string> rows;
  for (int r = 0; r < c.rowCount(); ++r)
    rows.push_back(c.text(r, 1) + " " + c.text(r, 4) + " " + c.text(r, 7) + " " + c.text(r, 8) + " " +
                   c.text(r, 10));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "10010 99999(?\?) 11100  不正な科目コード1", "10011 50000(?\?) 11100  不正な科目コード2",
                      "10012 11100 11200 ??? 補助科目が不正です", "10013 11200 11100  補助科目がない"}));
  // 11100 has no FlgF: its category goes; 51200 keeps its own.
  EXPECT_EQ(
      x.f.rows(R"(SELECT "LflgS", "RflgS" FROM "data"."denpyou1" WHERE "SNo" = 10001 AND "Sub_No" = 1)"),
      (std::vector<std::string>{"1|"}));
  EXPECT_EQ(c.voucherAt(0), (std::pair<int, int>(10010, 1)));

  x.f.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" >= 10010)");
  EXPECT_EQ(c.run(), 0);
  EXPECT_EQ(x.f.ask().last(), msg::kCheckClean);
}

// Cash 11100 in division 1 has debit 2,500 and credit 1,300, so amountText(1) is 1,200, and adding
// the opening balance of 10,000 gives 11,200. The 51200 budget of 5,000 less its 1,000 posted in
// division 1 gives 4,000. An unknown code shows the budget caption with 0.
TEST(TInput_Work3, BudgetOrOpeningBalanceAgainstThePostedAmount) {
  Tabs x;
  x.f.db().exec(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = 10000 WHERE "B_ID" = 1 AND "code" = '11100';
                   INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgC", "code", "予算")
                   VALUES (1, 1, '消耗品費支出', 0, '51200', 5000))");
  TInput_Work3 cash(x.f.session(), 1, "11100");
  EXPECT_EQ(cash.divisionLabel, "  1 本部");
  EXPECT_EQ(cash.captions[0], "期首繰越");
  // 11100 in division 1: debit 2,500, credit 1,000 + 300.
  EXPECT_EQ(cash.amountText(1), "1,200");
  EXPECT_EQ(cash.amountText(2), "11,200");
  TInput_Work3 supplies(x.f.session(), 1, "51200");
  EXPECT_EQ(supplies.accountLabel, "51200 消耗品費支出");
  EXPECT_EQ(supplies.captions[1], "執　行　額");
  EXPECT_EQ(supplies.amountText(2), "4,000");
  TInput_Work3 none(x.f.session(), 1, "12345");
  EXPECT_EQ(none.captions[0], "予　　　算");
  EXPECT_EQ(none.amountText(0), "0");
}

}  // namespace
}  // namespace y5::journal
