/*
 * Tests voucher printing. It covers how BuildVoucherPrintRows selects lines and places them on the
 * forms of each layout, form titles and kind circles, division shares of common vouchers, the
 * journal book, the dialog's refusals and stored settings, and golden dumps of each print.
 * PrintFixture adds fund-account flags, the fiscal start and a work header row to JournalFixture.
 * Its options() gives a full-year period for a division and layout. Tests build the rows first,
 * then either flatten them with shape or fields or pass them to VoucherFormsReport and compare the
 * dump.
 */
#include "journal/voucher_print.h"

#include <gtest/gtest.h>

#include "engine/report/report_fixture.h"
#include "journal/cash_book.h"
#include "journal/messages.h"
#include "journal_fixture.h"
#include "report/display_list.h"
#include "store/settings_row.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;

// The journal fixture with cash and the bank account as fund accounts; divisions 1–3 marked for
// the total.
class PrintFixture : public JournalFixture {
 public:
  PrintFixture() {
    // Cash 11100 and bank 11200 become fund accounts, and every other account's NULL flag becomes
    // 0.
    db().exec(R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200');
                 UPDATE "data"."kamoku" SET "FlgG" = 0 WHERE "FlgG" IS NULL)");
    // The journal book shows this start date in the work header, as
    // JournalBook.DayTotalsAndPageBreaks checks.
    session().fiscalStart = Date::fromYmd(2025, 4, 1);
    // The work header row the start-up leaves.
    db().exec(
        R"(INSERT INTO "work"."Head" ("施設名") SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM "work"."Head"))");
  }
  // Covers the fiscal year 2025-04-01 to 2026-03-31 and leaves every other option at its default.
  VoucherPrintOptions options(int division, VoucherLayout layout) {
    VoucherPrintOptions o;
    o.division = division;
    o.layout = layout;
    o.from = *Date::fromYmd(2025, 4, 1);
    o.to = *Date::fromYmd(2026, 3, 31);
    return o;
  }
  // "form/row/number-line" per row ("p" for a padding row), in order.
  static std::vector<std::string> shape(const std::vector<PrintRow>& rows) {
    std::vector<std::string> out;
    for (const PrintRow& r : rows)
      out.push_back(
          fmt::format("{}/{}/{}-{}", r.form, r.row, r.number, r.padding ? "p" : std::to_string(r.line)));
    return out;
  }
};

TEST(VoucherForms, LinesLandOnTheRowOfTheirNumberAndEachVoucherStartsAForm) {
  struct Case {
    const char* name;
    VoucherLayout layout;
    std::vector<std::pair<int, int>> lines;  // voucher, line
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"9 lines on two 7-row forms",
       VoucherLayout::OnePerPage7,
       {{10001, 1},
        {10001, 2},
        {10001, 3},
        {10001, 4},
        {10001, 5},
        {10001, 6},
        {10001, 7},
        {10001, 8},
        {10001, 9}},
       {"1/1/10001-1", "1/2/10001-2", "1/3/10001-3", "1/4/10001-4", "1/5/10001-5", "1/6/10001-6",
        "1/7/10001-7", "2/1/10001-8", "2/2/10001-9", "2/3/10001-p", "2/4/10001-p", "2/5/10001-p",
        "2/6/10001-p", "2/7/10001-p"}},
      {"lines 1 and 3",
       VoucherLayout::A5,
       {{10001, 1}, {10001, 3}},
       {"1/1/10001-1", "1/2/10001-p", "1/3/10001-3", "1/4/10001-p", "1/5/10001-p", "1/6/10001-p",
        "1/7/10001-p"}},
      {"a voucher starting on a high line takes a form of its own",
       VoucherLayout::OnePerPage20,
       {{10001, 1}, {10001, 2}, {10002, 5}},
       {"1/1/10001-1", "1/2/10001-2", "2/5/10002-5"}},
      {"one line a form",
       VoucherLayout::OneLine,
       {{10001, 1}, {10002, 1}, {10002, 2}},
       {"1/1/10001-1", "2/1/10002-1", "3/1/10002-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case keeps lines from building up across cases.
    PrintFixture f;
    for (auto [v, l] : c.lines) f.addLine(v, l, "2025-04-10", "51200", "11100", 100, 100, 1);
    EXPECT_EQ(PrintFixture::shape(BuildVoucherPrintRows(f.session(), f.options(1, c.layout))), c.expected);
  }
}

// Nine lines of 100 on 7-row forms give form sums of 7 × 100 = 700 and 2 × 100 = 200.
TEST(VoucherForms, TheNumberAndTitleOfEachFormComeFromItsFirstLine) {
  PrintFixture f;
  for (int l = 1; l <= 9; ++l) f.addLine(10001, l, "2025-04-10", "51200", "11100", 100, 100, 1);
  auto o = f.options(1, VoucherLayout::OnePerPage7);
  const auto rows = BuildVoucherPrintRows(f.session(), o);
  const std::string dump = report::Dump(VoucherFormsReport(f.session(), o, rows));
  EXPECT_NE(dump.find("10001-1"), std::string::npos);
  EXPECT_NE(dump.find("10001-2"), std::string::npos);
  EXPECT_NE(dump.find("出金伝票"), std::string::npos);
  EXPECT_NE(dump.find("700"), std::string::npos);  // the sums of the forms
  EXPECT_NE(dump.find("200"), std::string::npos);
}

// The title follows the first row's kind. All-cash credits give a payment title, a cash debit
// gives a receipt title, and a mix, or no fund account at all, gives a transfer title. Turning
// kinds off always gives the transfer title.
TEST(VoucherKinds, TitlesWithAndWithoutTheKinds) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lines;  // debit, credit
    bool kinds;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"expense paid in cash", {{"51200", "11100"}, {"51100", "11100"}}, true, "出金伝票"},
      {"income received", {{"11100", "71100"}}, true, "入金伝票"},
      {"a payment and a receipt", {{"51200", "11100"}, {"11100", "71100"}}, true, "振替伝票"},
      {"expense against income", {{"51200", "71100"}}, true, "振替伝票"},
      {"without the kinds", {{"51200", "11100"}}, false, "振替伝票"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintFixture f;
    int line = 0;
    for (const auto& [d, cr] : c.lines) f.addLine(10001, ++line, "2025-04-10", d, cr, 100, 100, 1);
    auto o = f.options(1, VoucherLayout::OnePerPage20);
    o.kinds = c.kinds;
    const auto rows = BuildVoucherPrintRows(f.session(), o);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(FormTitle(rows.front().kind), c.title);
  }
}

// A blank side still counts. Income alone on the credit side gives receipt, and an expense alone
// on the debit side gives payment. Cash against bank sets no circle at all.
TEST(VoucherKinds, CirclesOfTheByKindLayout) {
  struct Case {
    std::string debit, credit;
    bool receipt, payment, transfer;
  };
  // 11100 cash (FlgB 1, FlgC 0), 51200 expense (FlgB 2), 71100 income (FlgB 2), 11200 bank.
  const std::vector<Case> cases = {
      {"11100", "71100", true, false, false}, {"51200", "11100", false, true, false},
      {"51200", "71100", false, false, true}, {"11100", "11200", false, false, false},
      {"", "71100", true, false, false},      {"51200", "", false, true, false},
  };
  PrintFixture f;
  // A balance-sheet account on the credit side (FlgB 1, FlgC 1): a receipt from a cash debit.
  f.account("21100", "未払金", 0, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debit + "/" + c.credit);
    PrintRow r;
    r.lcode = c.debit;
    r.rcode = c.credit;
    const KindCircles k = CirclesOf(f.session(), {&r});
    EXPECT_EQ(k.receipt, c.receipt);
    EXPECT_EQ(k.payment, c.payment);
    EXPECT_EQ(k.transfer, c.transfer);
  }
  PrintRow a, b;
  a.lcode = "11100";
  a.rcode = "21100";  // b1 1 c1 0, b2 1 c2 1: receipt
  b.lcode = "21100";
  b.rcode = "11100";  // b1 1 c1 1, b2 1 c2 0: payment
  // Circles over several rows combine, so one receipt row and one payment row set both circles,
  // while transfer stays off.
  const KindCircles both = CirclesOf(f.session(), {&a, &b});
  EXPECT_TRUE(both.receipt);
  EXPECT_TRUE(both.payment);
  EXPECT_FALSE(both.transfer);
}

// Division 0 prints the total of the marked divisions. Unmarking division 2 drops 20001, and the
// common voucher 990001 appears only with includeCommon.
TEST(VoucherSelection, TheTotalByMarksAndTheCommonFlag) {
  PrintFixture f;
  f.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 0 WHERE "code" = 2)");
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(20001, 1, "2025-04-11", "51200", "11100", 200, 200, 2);  // not marked
  f.addLine(990001, 1, "2025-04-12", "51100", "11100", 300, 300, 0);
  struct Case {
    bool includeCommon;
    std::vector<std::string> numbers;
  };
  for (const Case& c : {Case{false, {"10001|本部"}}, Case{true, {"10001|本部", "990001|自動按分"}}}) {
    auto o = f.options(0, VoucherLayout::OnePerPage20);
    o.includeCommon = c.includeCommon;
    std::vector<std::string> got;
    for (const PrintRow& r : BuildVoucherPrintRows(f.session(), o))
      got.push_back(fmt::format("{}|{}", r.number, r.division));
    EXPECT_EQ(got, c.numbers) << c.includeCommon;
  }
}

// Division 3's ratio on 51100 is 40, so it prints 40% of 10000, which is 4000, under its own name.
TEST(VoucherSelection, ADivisionPrintsItsShareOfACommonVoucher) {
  PrintFixture f;
  f.db().exec(R"(UPDATE "data"."kamoku" SET "A01" = 30, "A02" = 30, "A03" = 40 WHERE "code" = '51100')");
  f.addLine(990001, 1, "2025-04-12", "51100", "11100", 10000, 10000, 0);
  const auto rows = BuildVoucherPrintRows(f.session(), f.options(3, VoucherLayout::OnePerPage20));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].debit, Money::yen(4000));
  EXPECT_EQ(rows[0].division, "施設Ｂ");
}

// A single voucher prints even though the period (one day in December) excludes it. Its 2 lines
// are padded to the 7 rows of one form, and 30006 is left out.
TEST(VoucherSelection, TheSingleVoucherWhateverThePeriodAndTheTotalSelection) {
  PrintFixture f;
  f.addLine(30005, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(30005, 2, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(30006, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(990001, 1, "2025-04-12", "51100", "11100", 300, 300, 0);
  auto o = f.options(3, VoucherLayout::OnePerPage7);
  o.from = o.to = *Date::fromYmd(2025, 12, 1);
  o.single = 30005;
  EXPECT_EQ(BuildVoucherPrintRows(f.session(), o).size(), 7u);
  // A common voucher asked for by number prints for the total even with includeCommon off.
  auto common = f.options(0, VoucherLayout::OnePerPage20);
  common.single = 990001;
  common.includeCommon = false;
  const auto rows = BuildVoucherPrintRows(f.session(), common);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].number, 990001);
}

// Prints reuse the division's copy of the lines while it holds the data folder as it stands: a
// voucher changed, the allocation changed or another division printed in between shows at once.
TEST(VoucherSelection, EachPrintShowsTheLinesAsTheyNowStand) {
  PrintFixture f;
  f.db().exec(R"(UPDATE "data"."kamoku" SET "A01" = 30, "A02" = 30, "A03" = 40 WHERE "code" = '51100')");
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(30005, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(990001, 1, "2025-04-12", "51100", "11100", 10000, 10000, 0);
  auto debitOf = [&](int division, int number) {
    auto o = f.options(division, VoucherLayout::OnePerPage20);
    o.single = number;
    const auto rows = BuildVoucherPrintRows(f.session(), o);
    return rows.empty() ? std::string("none") : rows[0].debit.plainText();
  };
  EXPECT_EQ(debitOf(3, 30005), "100");
  EXPECT_EQ(debitOf(3, 990001), "4000");
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "Lkingaku" = 700, "Rkingaku" = 700 WHERE "SNo" = 30005)");
  EXPECT_EQ(debitOf(3, 30005), "700");
  // After the ratios change to 50/30/20, division 3's share of 10000 is 2000 and division 1's is
  // 5000.
  f.db().exec(R"(UPDATE "data"."kamoku" SET "A01" = 50, "A02" = 30, "A03" = 20 WHERE "code" = '51100')");
  EXPECT_EQ(debitOf(3, 990001), "2000");
  EXPECT_EQ(debitOf(1, 30005), "none");  // division 3's voucher is not division 1's line
  EXPECT_EQ(debitOf(1, 10001), "100");
  EXPECT_EQ(debitOf(1, 990001), "5000");
  EXPECT_EQ(debitOf(3, 10001), "none");
  EXPECT_EQ(debitOf(3, 30005), "700");
}

// "単票印刷" reads the one voucher from the data folder instead of the division's copy of the year:
// right after a change it prints what the print of the same number range over the copy prints, for
// the division's own vouchers and its share of common ones (shared with a remainder, kept as stored
// when no activity account takes part, left out when one does without ratios).
TEST(VoucherSelection, TheSinglePrintEqualsThePrintOfItsNumberRange) {
  PrintFixture f;
  f.db().exec(R"(UPDATE "data"."kamoku" SET "A01" = 30, "A02" = 30, "A03" = 40 WHERE "code" = '51100')");
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(30005, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(30005, 2, "2025-04-10", "51200", "11200", 250, 250, 3);
  f.addLine(990001, 1, "2025-04-12", "51100", "11100", 10001, 10001, 0);
  f.addLine(990001, 2, "2025-04-12", "11100", "71100", 3, 3, 0);
  f.addLine(990001, 3, "2025-04-12", "51100", "11200", 0, 0, 0);
  f.addLine(990002, 1, "2025-04-13", "11200", "11100", 5000, 5000, 0);
  f.addLine(990003, 1, "2025-04-14", "51200", "11100", 700, 700, 0);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "RHcode" = '002' WHERE "SNo" = 30005 AND "Sub_No" = 2;
                 UPDATE "data"."denpyou1" SET "LHcode" = '001', "tekiyou1" = '預入' WHERE "SNo" = 990002)");
  struct Case {
    int division;
    int number;
    std::size_t lines;  // printed lines, padding left out
  };
  const std::vector<Case> cases = {{3, 30005, 2}, {3, 990001, 1}, {1, 990001, 1}, {2, 990002, 1},
                                   {3, 990002, 1}, {3, 990003, 0}, {1, 30005, 0},  {1, 10001, 1}};
  int change = 0;
  for (const Case& c : cases) {
    for (VoucherLayout layout : {VoucherLayout::TwoPerPage7, VoucherLayout::ByKind}) {
      // A change between prints: the division's copy no longer holds the data folder.
      f.db().exec(fmt::format(R"(UPDATE "data"."denpyou1" SET "tekiyou2" = '変更{}' WHERE "SNo" = {})", ++change,
                              c.number));
      auto single = f.options(c.division, layout);
      // A period that excludes the voucher, which shows that the single print ignores the period.
      single.from = single.to = *Date::fromYmd(2025, 12, 1);
      single.single = c.number;
      auto range = f.options(c.division, layout);
      range.byNumber = true;
      range.first = range.last = std::to_string(c.number);
      const auto alone = BuildVoucherPrintRows(f.session(), single);
      const std::string aloneDump = report::Dump(VoucherFormsReport(f.session(), single, alone));
      const auto ranged = BuildVoucherPrintRows(f.session(), range);
      const std::string rangedDump = report::Dump(VoucherFormsReport(f.session(), range, ranged));
      const auto fields = [](const std::vector<PrintRow>& rows) {
        std::vector<std::string> out;
        for (const PrintRow& r : rows)
          out.push_back(fmt::format("{}/{} {}-{} {} {}{}>{}{} {}|{} {}|{} {}|{} {}|{}|{}|{} {}", r.form, r.row,
                                    r.number, r.line, r.date ? r.date->iso() : "", r.lcode, r.lsub, r.rcode,
                                    r.rsub, r.lname, r.rname, r.lsubName, r.rsubName, r.debit.plainText(),
                                    r.credit.plainText(), r.desc1, r.desc2, flagText(r.flgT), r.division,
                                    flagText(r.kind)));
        return out;
      };
      EXPECT_EQ(fields(alone), fields(ranged)) << c.division << " " << c.number;
      EXPECT_EQ(aloneDump, rangedDump) << c.division << " " << c.number;
      EXPECT_EQ(std::count_if(alone.begin(), alone.end(), [](const PrintRow& r) { return !r.padding; }),
                static_cast<std::ptrdiff_t>(c.lines))
          << c.division << " " << c.number;
    }
  }
  // The shares as the division's copy holds them: 10,001 by 30/30/40, the remainder to the largest.
  auto o = f.options(3, VoucherLayout::OnePerPage20);
  o.single = 990001;
  // 10001 split 30/30/40 floors to 3000 + 3000 + 4000 = 10000. The remaining 1 goes to the largest
  // share, so division 3 prints 4001.
  const auto rows = BuildVoucherPrintRows(f.session(), o);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].debit, Money::yen(4001));
  EXPECT_EQ(rows[0].division, "施設Ｂ");
}

// Division 1's lines total 100 + 250 = 350 on 04-10 and 700 on 04-11, giving a grand total of
// 1,050. Division 2's 999 is left out. With day breaks there is one page per day, and without them
// there is a single page.
TEST(JournalBook, DayTotalsAndPageBreaks) {
  PrintFixture f;
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(10002, 1, "2025-04-10", "51200", "11100", 250, 250, 1);
  f.addLine(10003, 1, "2025-04-11", "11100", "71100", 700, 700, 1);
  f.addLine(20001, 1, "2025-04-11", "11100", "71100", 999, 999, 2);  // another division
  auto o = f.options(1, VoucherLayout::OnePerPage7);
  o.dayBreak = true;
  const report::DisplayList byDay = JournalBookReport(f.session(), o);
  EXPECT_EQ(byDay.pages().size(), 2u);
  const std::string dump = report::Dump(byDay);
  EXPECT_NE(dump.find("日　合　計"), std::string::npos);
  EXPECT_NE(dump.find("350"), std::string::npos);    // the first day
  EXPECT_NE(dump.find("1,050"), std::string::npos);  // the grand total
  EXPECT_EQ(dump.find("999"), std::string::npos);
  EXPECT_EQ(f.rows(R"(SELECT "施設名", "自期日" FROM "work"."Head")"),
            (std::vector<std::string>{"本部|2025-04-01"}));
  o.dayBreak = false;
  EXPECT_EQ(JournalBookReport(f.session(), o).pages().size(), 1u);
}

// Division 4 is refused as a subtotal, font sizes 0, 100 and x are refused, and a reversed period
// is refused. A valid size such as 12 gives an empty refusal.
TEST(VoucherPrintDialog, RefusalsAndTheStoredSettings) {
  PrintFixture f;
  struct Case {
    int division;
    std::string fontSize;
    bool backwards;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {4, "", false, msg::kPrintSubtotal},    {1, "0", false, msg::kPrintFontSize},
      {1, "100", false, msg::kPrintFontSize}, {1, "x", false, msg::kPrintFontSize},
      {1, "", true, msg::kPrintPeriod},       {1, "12", false, ""},
  };
  for (const Case& c : cases) {
    auto o = f.options(c.division, VoucherLayout::OnePerPage7);
    o.fontSize = c.fontSize;
    if (c.backwards) std::swap(o.from, o.to);
    EXPECT_EQ(VoucherPrintRefusal(f.session(), o), c.refusal) << c.division << " " << c.fontSize;
  }
  // Row 1 of Regist keeps its other fields.
  auto row = store::SettingsRow::Load(f.db(), 1);
  row.setInteger("P5", 42);
  row.store(f.db());
  auto o = f.options(1, VoucherLayout::ByKind);
  o.byNumber = true;
  o.first = "10";
  o.last = "20";
  o.kinds = false;
  o.receipt = true;
  o.counterpartUpper = false;
  o.fontSize = "11";
  o.dayBreak = false;
  StoreVoucherPrintSettings(f.session(), o);
  VoucherPrintOptions back;
  LoadVoucherPrintSettings(f.session(), back);
  EXPECT_EQ(back.layout, VoucherLayout::ByKind);
  EXPECT_TRUE(back.byNumber);
  EXPECT_EQ(back.first + "-" + back.last + "-" + back.fontSize, "10-20-11");
  EXPECT_FALSE(back.kinds);
  EXPECT_TRUE(back.receipt);
  EXPECT_FALSE(back.counterpartUpper);
  EXPECT_FALSE(back.dayBreak);
  EXPECT_EQ(store::SettingsRow::Load(f.db(), 1).integer("P5", 0), 42);
}

// Golden dumps of every layout, the journal and the cash book print over one small year: a mixed
// voucher of three lines (with a tax category and a sub-account) and a payment voucher.
TEST(PrintGolden, EveryLayout) {
  PrintFixture f;
  f.db().exec(
      R"(UPDATE "data"."Head" SET "法人名" = '社会福祉法人　みどり会', "職印１" = '理事長', "職印２" = '施設長',
                   "職印３" = '事務長', "職印４" = '会計', "職印５" = '担当';
                 UPDATE "data"."Mkamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200'))");
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 1200, 1200, 1);
  f.addLine(10001, 2, "2025-04-10", "11200", "71100", 50000, 50000, 1);
  f.addLine(10001, 3, "2025-04-10", "51100", "11100", 3000, 3000, 1);
  f.addLine(10002, 1, "2025-04-11", "51200", "11100", 800, 800, 1);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001', "tekiyou1" = '預入', "tekiyou2" = 'Ａ銀行'
                 WHERE "SNo" = 10001 AND "Sub_No" = 2;
                 UPDATE "data"."denpyou1" SET "LflgS" = 1, "tekiyou1" = '文具代' WHERE "Lcode" = '51200')");
  // Dumps every layout from 0 up to kVoucherLayouts − 1 against its golden, with the receipt
  // option on only for layout 2.
  for (int layout = 0; layout < kVoucherLayouts; ++layout) {
    SCOPED_TRACE(layout);
    auto o = f.options(1, static_cast<VoucherLayout>(layout));
    o.receipt = layout == 2;
    const auto rows = BuildVoucherPrintRows(f.session(), o);
    report::testing::ExpectGolden(fmt::format("voucher_layout_{}", layout),
                                  report::Dump(VoucherFormsReport(f.session(), o, rows)));
  }
  auto o = f.options(1, VoucherLayout::OnePerPage7);
  report::testing::ExpectGolden("journal_book", report::Dump(JournalBookReport(f.session(), o)));
  testing::ScriptedDialogs dialogs;
  // Builds the cash book for April 2025 over the same lines and compares its print dump with the
  // golden.
  Tinput4 book(f.session(), f.ask(), dialogs, *Date::fromYmd(2025, 4, 30));
  report::testing::ExpectGolden("cash_book", report::Dump(*book.print()));
}

}  // namespace
}  // namespace y5::journal
