/*
 * Tests the tax run that turns a period's voucher lines into three work tables and the worksheet,
 * screen and reports built from them. WTBL9a holds rows per account and rate group, WTBL9b per
 * categorised voucher side, and WTBL9 per side with tax contained. The file also covers the
 * simplified-method run, the purchase-share steps, the category labels and voucher-line numbering.
 * The TaxTables fixture sets up a small chart and a fiscal start. Each test adds one-line vouchers
 * through taxLine, runs the tax directly or through a dialog's execute, then checks the tables by
 * SQL or the computed Worksheet.
 */
#include "tax/tax_tables.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../totals/totals_fixture.h"
#include "session/tax_rates.h"
#include "tax/purchase_share.h"
#include "tax/simplified.h"
#include "tax/tax_print.h"
#include "tax/tax_run.h"
#include "tax/tax_screen.h"
#include "tax/worksheet.h"

namespace y5::testing {
namespace {

// Builds on TotalsFixture with five accounts and a fiscal start of 2025-04-01, so every test
// starts from the same chart.
class TaxTables : public TotalsFixture {
 protected:
  TaxTables() {
    // The constructor's writes commit together at the end; tests that need another fiscal start
    // overwrite "会計期首" afterwards, as the rate-change tests do.
    store::Transaction tx(db());
    // 11100 and 52000 get no FlgF; 52000 is still tallied with a blank flgF, while the screen's
    // account grids and the simplified detail leave it out.
    taxAccount({"11100", "現金預金", 1, 1, 0}, std::nullopt);
    taxAccount({"12000", "器具及び備品", 1, 1, 0}, 1);
    taxAccount({"41000", "就労支援　事業収益", 5, 2, 1}, 1);
    taxAccount({"51000", "給食費", 5, 2, 0}, 1);
    taxAccount({"52000", "租税公課", 5, 2, 0}, std::nullopt);
    db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2025-04-01')");
    tx.commit();
  }

  // Adds the account through the base fixture, then sets FlgF with a separate update keyed on the
  // account code.
  void taxAccount(const AccountSpec& a, std::optional<std::int64_t> flgF) {
    account(a);
    auto st = db().prepare(R"(UPDATE "data"."Mkamoku" SET "FlgF" = ?1 WHERE "code" = ?2)");
    st.bind(1, store::flagValue(flgF)).bind(2, a.code).run();
  }

  // A one-line voucher with the two sides' categories (blank when not given).
  void taxLine(int sno, const std::string& date, const std::string& lcode, Flag lcat,
               const std::string& rcode, Flag rcat, std::int64_t yen, const std::string& tekiyou = "摘要") {
    // Both sides carry the same amount, so the voucher balances. The update keyed on SNo then sets
    // the two categories and a second summary, which the principle run joins to the first with a
    // space ("摘要 二つ目") and the simplified run leaves out.
    line({sno, 1, date, lcode, rcode, yen, yen, {}, {}, tekiyou});
    auto st = db().prepare(R"(UPDATE "data"."denpyou1" SET "LflgS" = ?1, "RflgS" = ?2, "tekiyou2" = ?3
                              WHERE "SNo" = ?4)");
    st.bind(1, store::flagValue(lcat)).bind(2, store::flagValue(rcat)).bind(3, "二つ目").bind(4, sno).run();
  }

  // Fixes the fiscal start at 2025-04-01 and runs the principle method over from..to; tests with
  // another fiscal start call RunPrincipleTax directly.
  void run(const std::string& from, const std::string& to) {
    tax::RunPrincipleTax(session(), {D("2025-04-01"), D(from), D(to)});
  }
};

TEST_F(TaxTables, TallyCountsEachSideInItsCategoryAndNaturalDirection) {
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 1'100'000);
  taxLine(2, "2025-05-02", "51000", 1, "11100", {}, 330'000);
  taxLine(3, "2025-05-03", "41000", 1, "11100", {}, 11'000);    // a refund debits the income
  taxLine(4, "2025-05-04", "51000", 11, "11100", {}, 105'000);  // old 5 %: the whole line at 1.05
  taxLine(5, "2025-05-05", "51000", 13, "11100", {}, 1'000);    // counts only in kin
  taxLine(6, "2025-05-06", "51000", 2, "11100", {}, 22'000);
  taxLine(7, "2025-05-07", "59999", 1, "11100", {}, 1'000);    // not in the chart
  taxLine(8, "2025-05-08", "12000", 1, "11100", {}, 110'000);  // a balance-sheet side
  taxLine(9, "2025-05-09", "52000", 0, "11100", {}, 7'000);
  taxLine(10, "2025-05-10", "51000", {}, "11100", {}, 5'000);  // blank counts as 6, last debit
  taxLine(11, "2025-06-01", "51000", 1, "11100", {}, 99'000);  // after the period
  // In WTBL9 below, the income's 1,100,000 − 1,100,000 / 1.1 = 100,000 goes to kin4. The old 5 %
  // line gives 105,000 − 105,000 / 1.05 = 5,000, with the whole line in kin5. Category 2's 22,000
  // gives 2,000 in kin3 with kin2 blank, and categories 0 and 13 produce no row there.
  run("2025-04-01", "2025-05-31");

  EXPECT_EQ(rows(R"(SELECT "code", "zeiritu", "flgC", "kamoku", "flgF", "kin", "kin0", "kin1", "kin2", "kin6",
                           "kin11", "kin13", "kubun" FROM "work"."WTBL9a" ORDER BY "code")"),
            (std::vector<std::string>{
                "41000|10%|1|就労支援事業収益|1|1089000||1089000|||||1",
                "51000|10%|0|給食費|1|463000||330000|22000|5000|105000||",
                "52000|10%|0|租税公課||7000|7000||||||0",
            }));
  // Journal detail 1: every side with a category, none for a blank one.
  EXPECT_EQ(rows(R"(SELECT "denpyoNo", "code", "kamoku", "tekiyo", "kin", "kin1", "kin11", "hizuke", "kubun",
                           "zeikubun" FROM "work"."WTBL9b" ORDER BY "SNo")"),
            (std::vector<std::string>{
                "00001-01|41000|就労支援事業収益|摘要 二つ目|1100000|1100000||2025-05-01|1|1.1",
                "00002-01|51000|給食費|摘要 二つ目|330000|330000||2025-05-02|1|",
                "00003-01|41000|就労支援事業収益|摘要 二つ目|-11000|-11000||2025-05-03|1|",
                "00004-01|51000|給食費|摘要 二つ目|105000||105000|2025-05-04|11|",
                "00005-01|51000|給食費|摘要 二つ目|1000|||2025-05-05|13|",
                "00006-01|51000|給食費|摘要 二つ目|22000|||2025-05-06|2|",
                "00008-01|12000|器具及び備品|摘要 二つ目|110000|110000||2025-05-08|1|",
                "00009-01|52000|租税公課|摘要 二つ目|7000|||2025-05-09|0|",
            }));
  // Journal detail 2: the tax contained, debit-natured accounts in kin3, credit-natured in kin4.
  EXPECT_EQ(rows(R"(SELECT "code", "zeiritu", "kin2", "kin3", "kin4", "kin5", "hizuke" FROM "work"."WTBL9"
                    ORDER BY "SNo")"),
            (std::vector<std::string>{
                "41000|10%|1100000||100000||2025-05-01",
                "51000|10%|330000|30000|||2025-05-02",
                "41000|10%|-11000||-1000||2025-05-03",
                "51000|5%||5000||105000|2025-05-04",
                "51000|10%||2000|||2025-05-06",
                "12000|10%|110000|10000|||2025-05-08",
            }));
}

TEST_F(TaxTables, PeriodAcrossTheRateChangeKeepsEachLineAtItsOwnRate) {
  db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2019-04-01')");
  taxLine(1, "2019-09-30", "11100", {}, "41000", 1, 1'080'000);
  taxLine(2, "2019-10-01", "11100", {}, "41000", 1, 1'100'000);
  taxLine(3, "2019-09-30", "51000", 1, "11100", {}, 540'000);
  taxLine(4, "2019-10-01", "51000", 1, "11100", {}, 220'000);
  tax::RunPrincipleTax(session(), {D("2019-04-01"), D("2019-04-01"), D("2020-03-31")});
  EXPECT_EQ(rows(R"(SELECT "code", "zeiritu", "kin1" FROM "work"."WTBL9a" ORDER BY "code", "zeiritu")"),
            (std::vector<std::string>{"41000|10%|1100000", "41000|8%|1080000", "51000|10%|220000",
                                      "51000|8%|540000"}));
  EXPECT_EQ(rows(R"(SELECT "kin4" FROM "work"."WTBL9" WHERE "code" = '41000' ORDER BY "SNo")"),
            (std::vector<std::string>{"80000", "100000"}));
  // The rate set stays at the from date's.
  EXPECT_DOUBLE_EQ(session().taxRates.grossFactor, 1.08);
  // s1b = 1,080,000 / 1.08 + 1,100,000 / 1.1 = 2,000,000, and c1 = 1,000,000 × 6.3 % + 1,000,000 ×
  // 7.8 % = 63,000 + 78,000. Next, c5 = 540,000 × 63/1080 + 220,000 × 78/1100 = 31,500 + 15,600,
  // and c7 = 31,500 × 17/63 + 62,400 × 22/78 = 8,500 + 17,600. Finally, c8 adds c7 to 141,000 −
  // 47,100 = 93,900.
  const tax::Worksheet w = ComputeWorksheet(tax::ReadWorksheetInput(db(), D("2019-04-01"), D("2020-03-31")),
                                            tax::Allocation::Proportional);
  EXPECT_EQ(w.s1b, Money::yen(2'000'000));
  EXPECT_EQ(w.c1, Money::yen(141'000));
  EXPECT_EQ(w.c5, Money::yen(47'100));
  EXPECT_EQ(w.c7, Money::yen(26'100));
  EXPECT_EQ(w.c8, Money::yen(120'000));
}

TEST_F(TaxTables, LaterCategoriesCountInTheirColumnsAndTheReducedGroup) {
  db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2019-04-01')");
  taxLine(1, "2022-05-01", "11100", {}, "41000", 7, 1'080'000);
  taxLine(2, "2022-05-02", "51000", 8, "11100", {}, 54'000);
  taxLine(3, "2022-05-03", "51000", 15, "11100", {}, 110'000);
  taxLine(4, "2022-05-04", "51000", 16, "11100", {}, 22'000);
  taxLine(5, "2022-05-05", "51000", 17, "11100", {}, 10'800);
  taxLine(6, "2022-05-06", "51000", 18, "11100", {}, 21'600);
  taxLine(7, "2022-05-07", "51000", 25, "11100", {}, 1'000);     // a simplified-method code
  taxLine(8, "2019-09-30", "11100", {}, "41000", 7, 1'080'000);  // before the reduced rate: as 1
  // (Purchases of 2022: before the transition for purchases without a qualified invoice.)
  run("2019-09-01", "2022-05-31");

  EXPECT_EQ(
      rows(R"(SELECT "code", "zeiritu", "kin", "kin1", "kin2", "kin7", "kin8", "kubun" FROM "work"."WTBL9a"
                    ORDER BY "code", "zeiritu")"),
      (std::vector<std::string>{
          "41000|8%|1080000|1080000||||",
          "41000|軽減8%|1080000|1080000||||",
          "51000|10%|133000|110000|22000|||25",
          "51000|軽減8%|86400|10800|75600|||18",
      }));
  EXPECT_EQ(
      rows(R"(SELECT "zeiritu", "kubun", "kin1", "kin2" FROM "work"."WTBL9b" ORDER BY "SNo")"),
      (std::vector<std::string>{"軽減8%|7|1080000|", "軽減8%|8||54000", "10%|15|110000|", "10%|16||22000",
                                "軽減8%|17|10800|", "軽減8%|18||21600", "10%|25||", "8%|7|1080000|"}));
  // The tax contained at each side's own rate: 1,080,000 − 1,080,000 / 1.08 = 80,000.
  EXPECT_EQ(
      rows(R"(SELECT "code", "zeiritu", "kin2", "kin3", "kin4" FROM "work"."WTBL9" ORDER BY "SNo")"),
      (std::vector<std::string>{"41000|軽減8%|1080000||80000", "51000|軽減8%||4000|",
                                "51000|10%|110000|10000|", "51000|10%||2000|", "51000|軽減8%|10800|800|",
                                "51000|軽減8%||1600|", "41000|8%|1080000||80000"}));
  // ① 63,000 + 62,400; ② 132,000 × 78/1100 + 86,400 × 624/10800 = 9,360 + 4,992; ⑥ 111,048 → 111,000;
  // ⑦ trunc(63,000 × 17/63 + 48,048 × 22/78 = 30,551.69) → 30,500.
  const tax::Worksheet w = ComputeWorksheet(tax::ReadWorksheetInput(db(), D("2019-09-01"), D("2022-05-31")),
                                            tax::Allocation::Proportional);
  EXPECT_EQ(w.s1b, Money::yen(2'000'000));
  EXPECT_EQ(w.c1, Money::yen(125'400));
  EXPECT_EQ(w.c5, Money::yen(14'352));
  EXPECT_EQ(w.c6, Money::yen(111'000));
  EXPECT_EQ(w.c7, Money::yen(30'500));
  // c8 is the c6 and c7 above added: 111,000 + 30,500.
  EXPECT_EQ(w.c8, Money::yen(141'500));
}

// Steps are looked up by date, and the cases sit on the eve and the day of each boundary, e.g. 80
// through 2026-09-30 and 70 from 2026-10-01. Load reads the data.koujo rows, so an inserted row
// changes later answers.
TEST_F(TaxTables, PurchaseSharesFollowTheStepsOfTheTable) {
  const tax::PurchaseShares shares = tax::PurchaseShares::Load(db());
  const std::pair<const char*, int> cases[] = {
      {"2023-09-30", 100}, {"2023-10-01", 80}, {"2026-09-30", 80}, {"2026-10-01", 70}, {"2028-10-01", 50},
      {"2029-09-30", 50},  {"2029-10-01", 50}, {"2031-09-30", 30}, {"2031-10-01", 0},  {"2040-01-01", 0},
  };
  for (const auto& [date, share] : cases) EXPECT_EQ(shares.on(D(date)), share) << date;
  // A change of the law is a row: a new step takes effect without a change of code.
  db().exec(R"(INSERT INTO "data"."koujo" ("kaisibi", "koujo") VALUES ('2029-10-01', 40))");
  EXPECT_EQ(tax::PurchaseShares::Load(db()).on(D("2029-10-01")), 40);
  // A share of 120 makes Load itself throw, before any lookup.
  db().exec(R"(INSERT INTO "data"."koujo" ("kaisibi", "koujo") VALUES ('2035-01-01', 120))");
  EXPECT_THROW(tax::PurchaseShares::Load(db()), std::runtime_error);
}

// The category-15 purchase on 2023-09-30 counts at 100 and the one on 2023-10-01 at 80. Category 1
// stays at 100, so the 10 % group at 100 holds 110,000 + 55,000 = 165,000. Category 15 on income
// counts in full at 100.
TEST_F(TaxTables, UnqualifiedPurchasesCountAtTheShareOfTheirDate) {
  db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2023-04-01')");
  taxLine(1, "2023-09-30", "51000", 15, "11100", {}, 110'000);
  taxLine(2, "2023-10-01", "51000", 15, "11100", {}, 220'000);
  taxLine(3, "2023-10-02", "51000", 16, "11100", {}, 33'000);
  taxLine(4, "2023-10-03", "51000", 17, "11100", {}, 108'000);
  taxLine(5, "2023-10-04", "11100", {}, "41000", 15, 1'100'000);  // on income: as 1, in full
  taxLine(6, "2023-10-05", "51000", 1, "11100", {}, 55'000);
  run("2023-04-01", "2024-03-31");
  EXPECT_EQ(rows(R"(SELECT "code", "zeiritu", "koujo", "kin1", "kin2" FROM "work"."WTBL9a"
                    ORDER BY "code", "zeiritu", "koujo")"),
            (std::vector<std::string>{"41000|10%|100|1100000|", "51000|10%|80|220000|33000",
                                      "51000|10%|100|165000|", "51000|軽減8%|80|108000|"}));
  EXPECT_EQ(rows(R"(SELECT "koujo" FROM "work"."WTBL9b" ORDER BY "SNo")"),
            (std::vector<std::string>{"100", "80", "80", "80", "100", "100"}));
  // WTBL9's kin3 keeps the whole tax contained, 220,000 − 220,000 / 1.1 = 20,000, with the share
  // carried alongside rather than applied.
  EXPECT_EQ(rows(R"(SELECT "koujo", "kin3" FROM "work"."WTBL9" ORDER BY "SNo" LIMIT 2)"),
            (std::vector<std::string>{"100|10000", "80|20000"}));
  // ① 78,000; ② = trunc(165,000 × 78/1100) + trunc(253,000 × 78/1100 × 0.8)
  //             + trunc(108,000 × 624/10800 × 0.8) = 11,700 + 14,352 + 4,992.
  const tax::Worksheet w = ComputeWorksheet(tax::ReadWorksheetInput(db(), D("2023-04-01"), D("2024-03-31")),
                                            tax::Allocation::Proportional);
  // s5 = 165,000 + 220,000 + 108,000; the kin2 amount of 33,000 stays out of it.
  EXPECT_EQ(w.s5, Money::yen(493'000));
  EXPECT_EQ(w.c2, Money::yen(31'044));
  EXPECT_EQ(w.c6, Money::yen(46'900));  // 78,000 − 31,044 = 46,956
  // Here the groups come as 10 % then reduced, and within a group share 100 comes before 80, which
  // the indices below rely on.
  ASSERT_EQ(w.groups.size(), 2u);
  ASSERT_EQ(w.groups[0].shares.size(), 2u);
  EXPECT_EQ(w.groups[0].shares[1].share, 80);
  EXPECT_EQ(w.groups[0].shares[1].tax5, Money::yen(12'480));  // 220,000 × 78/1100 × 0.8
  EXPECT_EQ(w.groups[0].shares[1].tax6, Money::yen(1'872));   // 33,000 × 78/1100 × 0.8
  // The split by rate group lists each share's purchases with the tax they deduct; the calculation
  // tab and its print show the same lines.
  std::vector<std::string> purchases;
  // rfind at position 0 tests a prefix, so only the "(5)" lines are kept. The expected strings
  // show BreakdownCaption joining group, share and line with the separator given.
  for (const tax::BreakdownLine& l : tax::RateBreakdown(w)) {
    if (l.line.rfind("(5)", 0) == 0)
      purchases.push_back(BreakdownCaption(l, " ") + " " + l.value.plainText());
  }
  EXPECT_EQ(purchases,
            (std::vector<std::string>{
                "10% 控除100% (5) 課税仕入 165000", "10% 控除100% (5) 課税仕入に係る税額 11700",
                "10% 控除80% (5) 課税仕入 220000", "10% 控除80% (5) 課税仕入に係る税額 12480",
                "軽減8% 控除80% (5) 課税仕入 108000", "軽減8% 控除80% (5) 課税仕入に係る税額 4992"}));
  // The last section is the rate-breakdown tab, and its box values carry thousands separators. The
  // printed line uses full-width spaces in its caption and ends the amount with 円.
  const std::vector<tax::WorksheetSection> sections =
      tax::WorksheetSections(w, tax::Allocation::Proportional);
  const tax::WorksheetSection& screen = sections.back();
  EXPECT_EQ(screen.caption, "税率別内訳");
  const auto shown = std::find_if(screen.boxes.begin(), screen.boxes.end(), [](const tax::WorksheetBox& b) {
    return b.caption == "10% 控除80% (6) 課税個別対応に係る税額";
  });
  ASSERT_NE(shown, screen.boxes.end());
  EXPECT_EQ(shown->value, "1,872");
  const std::vector<tax::WorksheetLine> printed = tax::WorksheetLines(w, tax::Allocation::Proportional);
  const auto line = std::find_if(printed.begin(), printed.end(), [](const tax::WorksheetLine& l) {
    return l.caption == "軽減8%　控除80%　(5) 課税仕入に係る税額";
  });
  ASSERT_NE(line, printed.end());
  EXPECT_NE(line->value.find("4,992円"), std::string::npos) << line->value;
}

// Categories 1 to 6 and 25 to 30 get class labels, the other shown codes (7, 24, 31) echo their
// own text, and an empty category gives an empty label.
TEST(TaxPrint, LineListNamesTheClassesAndTheirReducedRate) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "非課税"},    {"1", "仕入率90％"}, {"6", "仕入率40％"}, {"25", "軽減90％"}, {"27", "軽減70％"},
      {"30", "軽減40％"}, {"7", "7"},          {"24", "24"},        {"31", "31"},       {"", ""}};
  for (const auto& [category, label] : cases) EXPECT_EQ(tax::ClassLabel(category), label) << category;
}

// Each case writes PM3 and reloads the labels, so the label set follows the method. Method 0 names
// categories 7 to 18 and leaves 25 blank; method 1 names 25 to 30 and leaves 7 and 15 blank. at()
// throws if a category lies beyond the loaded labels.
TEST_F(TaxTables, LabelsFollowTheMethod) {
  struct Case {
    int method;
    std::size_t category;
    const char* label;
  };
  const Case cases[] = {{0, 7, "課税軽減"},
                        {0, 8, "個別軽減"},
                        {0, 15, "非適格課税"},
                        {0, 16, "非適格個別"},
                        {0, 17, "非適格軽減"},
                        {0, 18, "非適格軽個"},
                        {0, 25, ""},
                        {1, 25, "第一種軽減"},
                        {1, 30, "第六種軽減"},
                        {1, 7, ""},
                        {1, 15, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    auto st = db().prepare(R"(UPDATE "data"."Head" SET "PM3" = ?1)");
    st.bind(1, c.method).run();
    session::LoadTaxCategoryLabels(session());
    EXPECT_EQ(session().taxLabels.at(c.category), c.label);
  }
}

// Month 2 with day 30 makes 2025-02-30, which execute refuses with a message, and WTBL9a's absence
// shows nothing was written. Setting the to date again lets the run go ahead and store the period
// in work.Head. c8 = 1,000,000 × 7.8 % = 78,000 plus 78,000 × 22/78 = 22,000, with no purchases to
// deduct.
TEST_F(TaxTables, DialogStoresThePeriodAndRefusesAnImpossibleDate) {
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 1'100'000);
  tax::Tsyohizei dialog(session(), ask());
  dialog.activate();
  ASSERT_TRUE(dialog.setFrom(D("2025-04-01")));
  ASSERT_TRUE(dialog.setTo(D("2025-06-30")));
  ASSERT_TRUE(dialog.set(totals::DateField::ToMonth, 2));
  ASSERT_TRUE(dialog.set(totals::DateField::ToDay, 30));
  EXPECT_FALSE(dialog.execute());
  EXPECT_NE(ask().last().find("ありません"), std::string::npos);
  EXPECT_FALSE(session().store().tableExists(store::Folder::Work, "WTBL9a"));
  ASSERT_TRUE(dialog.setTo(D("2025-06-30")));
  ASSERT_TRUE(dialog.execute()) << ask().last();
  EXPECT_EQ(rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"),
            (std::vector<std::string>{"2025-04-01|2025-06-30"}));
  const tax::Worksheet w = tax::CurrentWorksheet(session(), tax::Allocation::Proportional);
  EXPECT_EQ(w.c8, Money::yen(100'000));
}

// The second period has no lines, yet all three tables come back empty, so each run replaces the
// previous run's rows rather than adding to them.
TEST_F(TaxTables, RunReplacesTheTablesOfTheLastRun) {
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 1'100'000);
  run("2025-04-01", "2025-05-31");
  run("2025-06-01", "2025-06-30");
  EXPECT_TRUE(rows(R"(SELECT * FROM "work"."WTBL9a")").empty());
  EXPECT_TRUE(rows(R"(SELECT * FROM "work"."WTBL9b")").empty());
  EXPECT_TRUE(rows(R"(SELECT * FROM "work"."WTBL9")").empty());
}

TEST_F(TaxTables, ScreenShowsTalliesDetailsAndRecomputesByMethod) {
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 11'000'000);
  taxLine(2, "2025-05-02", "11100", {}, "41000", 0, 1'000'000);
  taxLine(3, "2025-05-03", "51000", 1, "11100", {}, 2'200'000);
  taxLine(4, "2025-05-04", "51000", 2, "11100", {}, 1'100'000);
  taxLine(5, "2025-05-05", "52000", 0, "11100", {}, 7'000);  // no FlgF: only in the totals
  tax::Tsyohizei dialog(session(), ask());
  dialog.activate();
  ASSERT_TRUE(dialog.setFrom(D("2025-04-01")) && dialog.setTo(D("2026-03-31")));
  ASSERT_TRUE(dialog.execute());
  tax::TaxScreen screen(session());
  screen.activate();

  GridSource& income = screen.accounts(true);
  ASSERT_EQ(income.rowCount(), 1);
  EXPECT_EQ(income.text(0, 0), "41000");
  EXPECT_EQ(income.text(0, 3), "100");  // the deductible share
  EXPECT_EQ(income.text(0, 4), "12,000,000");
  EXPECT_EQ(income.text(0, 5), "1,000,000");
  EXPECT_EQ(income.columns()[4].caption, "決済金額");
  EXPECT_EQ(screen.accounts(false).rowCount(), 1);
  GridSource& expenseTotals = screen.totals(false);
  ASSERT_EQ(expenseTotals.rowCount(), 1);
  EXPECT_EQ(expenseTotals.columns()[0].caption, "合　　計");
  EXPECT_EQ(expenseTotals.text(0, 1), "3,307,000");  // kin, with the account without FlgF
  EXPECT_EQ(expenseTotals.text(0, 2), "7,000");
  EXPECT_EQ(screen.detail(true).rowCount(), 5);
  EXPECT_EQ(screen.detail(true).text(0, 0), "00001-01");
  EXPECT_EQ(screen.detail(true).text(0, 1), "25/05/01");
  EXPECT_EQ(screen.detail(false).rowCount(), 3);
  EXPECT_EQ(screen.detail(false).text(2, 9), "");  // kin4 of an expense: blank

  // X = 10,000,000 / 11,000,000: yellow, 90.90910 %.
  auto box = [&](const std::string& key) {
    for (const auto& section : screen.sections())
      for (const auto& b : section.boxes)
        if (b.key == key) return b;
    return tax::WorksheetBox{};
  };
  // ② = 3,300,000 / 1.1 × 0.078 = 234,000, times 0.9091 gives 212,729.4, shown as 212,729. That
  // matches X taken at two decimals, as the box displays it.
  EXPECT_EQ(box("X").value, "90.91000");
  EXPECT_EQ(box("X").colour, tax::kYellow);
  EXPECT_EQ(box("Y").colour, tax::kGrey);
  EXPECT_EQ(box("②").value, "212,729");
  EXPECT_TRUE(box("②a").key.empty());
  // The screen recomputes on setAllocation with no new run. ②a = 2,200,000 / 1.1 × 0.078 =
  // 156,000, times 0.9091 gives 141,819. ② adds category 2's 1,100,000 / 1.1 × 0.078 = 78,000 in
  // full, making 219,819.
  screen.setAllocation(tax::Allocation::Individual);
  EXPECT_EQ(box("②").value, "219,819");
  EXPECT_EQ(box("②a").value, "141,819");
  EXPECT_EQ(screen.explanations().at(1), "( 5 + 6 ) / 1.10 * 0.078 * [X]");
  screen.setActive(tax::Tab::Calculation);
  EXPECT_EQ(screen.sheetGrid(), nullptr);
}

// The texts of a laid-out report, page by page.
std::vector<std::string> texts(const report::DisplayList& list) {
  // Keeps only text items, in page and item order, so the checks below match whole strings
  // including any padding.
  std::vector<std::string> out;
  for (const report::Page& p : list.pages())
    for (const report::Item& i : p.items)
      if (const auto* t = std::get_if<report::TextItem>(&i)) out.push_back(t->text);
  return out;
}
// Exact match on the whole string, so the calculation sheet's padded lines must be given with
// their spaces.
bool has(const std::vector<std::string>& all, const std::string& text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

// The tally shows sales of 1,100,000 and purchases of 330,000 + 220,000 = 550,000. Detail1's kin
// total is 1,100,000 + 330,000 + 220,000 = 1,650,000. With all sales taxable the ratio prints as
// 100.00, and ② = 39,000 equals ⑥ = 78,000 − 39,000, so one text stands for both.
TEST_F(TaxTables, PrintsCarryTitlePeriodRowsAndTotals) {
  session().corporationName = "社会福祉法人　みどり会";
  session().currentDivisionName = "就労支援事業";
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 1'100'000);
  taxLine(2, "2025-05-02", "51000", 1, "11100", {}, 330'000);
  taxLine(3, "2025-05-03", "51000", 1, "11100", {}, 220'000);
  tax::Tsyohizei dialog(session(), ask());
  dialog.activate();
  ASSERT_TRUE(dialog.setFrom(D("2025-04-01")) && dialog.setTo(D("2026-03-31")));
  ASSERT_TRUE(dialog.execute());
  const tax::Worksheet w = tax::CurrentWorksheet(session(), tax::Allocation::Proportional);

  const auto tally =
      texts(tax::TabReport(session(), tax::Tab::Income, w, tax::Allocation::Proportional).layOut());
  for (const char* t :
       {"消費税計算", "社会福祉法人　みどり会", "就労支援事業", "予　備", "1,100,000", "550,000", "1 / 1"}) {
    EXPECT_TRUE(has(tally, t)) << t;
  }
  // Credit-natured accounts first.
  const auto name = [&](const char* n) { return std::find(tally.begin(), tally.end(), n) - tally.begin(); };
  EXPECT_LT(name("就労支援事業収益"), name("給食費"));

  const auto d1 =
      texts(tax::TabReport(session(), tax::Tab::Detail1, w, tax::Allocation::Proportional).layOut());
  EXPECT_TRUE(has(d1, "仕訳明細書（１）"));
  EXPECT_TRUE(has(d1, "00003-01"));
  EXPECT_TRUE(has(d1, "1,650,000"));  // the column total of kin
  const auto d2 =
      texts(tax::TabReport(session(), tax::Tab::Detail2, w, tax::Allocation::Proportional).layOut());
  EXPECT_TRUE(has(d2, "仕訳明細書（２）"));
  EXPECT_TRUE(has(d2, "50,000"));  // 仮払消費税 30,000 + 20,000

  const tax::Worksheet b = tax::CurrentWorksheet(session(), tax::Allocation::Individual);
  const auto sheet =
      texts(tax::TabReport(session(), tax::Tab::Calculation, b, tax::Allocation::Individual).layOut());
  EXPECT_TRUE(has(sheet, "消費税本則計算"));
  EXPECT_TRUE(has(sheet, "(1b)      1,000,000円(税抜)"));
  EXPECT_TRUE(has(sheet, "    100.00 =       1,000,000 /       1,000,000 * 100"));
  EXPECT_TRUE(has(sheet, "              39,000円"));  // ② = ②a = 550,000 × 78/1100, and ⑥ = 78,000 − ②
  EXPECT_TRUE(has(sheet, "              11,000円"));  // ⑦ = 39,000 × 22/78
  EXPECT_TRUE(has(sheet, "個別対応方式B"));
}

// In WTBL9 for 41000, kin1 = 1,100,000 − 110,000 = 990,000, kin0 = 50,000, kin5 = 330,000 and kin6
// = 220,000. 52000 is tallied but missing from WTBL9b. The summary's index i holds class i + 1, so
// inclusive[0] = 990,000 + 22,000 and totalTax = 9,200 + 15,000 + 12,000. The list's 1,605,000 is
// the signed sum of kin over all seven rows.
TEST_F(TaxTables, SimplifiedTallyListAndSummary) {
  taxLine(1, "2025-05-01", "11100", {}, "41000", 1, 1'100'000);
  taxLine(2, "2025-05-02", "41000", 1, "11100", {}, 110'000);  // a refund
  taxLine(3, "2025-05-03", "11100", {}, "41000", 5, 330'000);
  taxLine(4, "2025-05-04", "11100", {}, "41000", 0, 50'000);   // non-taxable: no tax row
  taxLine(5, "2025-05-05", "11100", {}, "41000", 6, 220'000);  // class 6 from FY2015
  taxLine(6, "2025-05-06", "11100", {}, "41000", 7, 10'000);   // no class: row, no amount
  taxLine(7, "2025-05-07", "11100", {}, "41000", {}, 5'000);   // listed with an empty category
  taxLine(8, "2025-05-08", "52000", 1, "11100", {}, 22'000);   // no FlgF: tallied, not listed
  tax::Tsyohizei2 dialog(session(), ask());
  dialog.activate();
  ASSERT_TRUE(dialog.setFrom(D("2025-04-01")) && dialog.setTo(D("2026-03-31")));
  ASSERT_TRUE(dialog.execute()) << ask().last();
  EXPECT_EQ(
      rows(R"(SELECT "code", "zeiritu", "kamoku", "kin", "kin0", "kin1", "kin5", "kin6" FROM "work"."WTBL9"
                    ORDER BY "code")"),
      (std::vector<std::string>{"41000|10%|就労支援事業収益||50000|990000|330000|220000",
                                "52000|10%|租税公課|||22000||"}));
  EXPECT_EQ(
      rows(R"(SELECT "SNo", "code", "FlgS", "tekiyo", "kin", "hizuke" FROM "work"."WTBL9b" ORDER BY "SNo")"),
      (std::vector<std::string>{"1|41000|1|摘要|1100000|2025-05-01", "2|41000|1|摘要|-110000|2025-05-02",
                                "3|41000|5|摘要|330000|2025-05-03", "4|41000|0|摘要|50000|2025-05-04",
                                "5|41000|6|摘要|220000|2025-05-05", "6|41000|7|摘要|10000|2025-05-06",
                                "7|41000||摘要|5000|2025-05-07"}));
  const tax::SimplifiedSummary sum = tax::ReadSimplifiedSummary(db());
  ASSERT_EQ(sum.groups.size(), 1u);
  const tax::SimplifiedGroup& g = sum.groups[0];
  EXPECT_EQ(g.nonTaxable, Money::yen(50'000));
  EXPECT_EQ(g.inclusive[0], Money::yen(1'012'000));
  EXPECT_EQ(g.exclusive[0], Money::yen(920'000));
  EXPECT_EQ(g.taxableBase[0], Money::yen(92'000));
  EXPECT_EQ(g.tax[0], Money::yen(9'200));   // 1,012,000 / 1.1 × 0.1 × 1/10
  EXPECT_EQ(g.tax[4], Money::yen(15'000));  // 330,000 / 1.1 × 0.1 × 5/10
  EXPECT_EQ(g.tax[5], Money::yen(12'000));  // 220,000 / 1.1 × 0.1 × 6/10
  EXPECT_EQ(sum.totalTax, Money::yen(36'200));

  const auto summary = texts(tax::SimplifiedReport(session(), true).layOut());
  for (const char* t : {"簡易消費税計算（１）", "仕入率40%", "合計（税込）", "1,012,000",
                        "課税対象額（税抜）", "9,200", "12,000", "1 / 1"}) {
    EXPECT_TRUE(has(summary, t)) << t;
  }
  EXPECT_FALSE(has(summary, "消費税合計"));  // one rate group
  const auto list = texts(tax::SimplifiedReport(session(), false).layOut());
  for (const char* t :
       {"簡易消費税計算（２）", "仕入率90％", "仕入率50％", "仕入率40％", "非課税", "1,605,000"}) {
    EXPECT_TRUE(has(list, t)) << t;
  }
}

// Before fiscal 2015, category 6 lands in kin5 and is taxed at class 5's 5/10. ClassOfCategory
// switches on 2015-04-01, and category 3 is unchanged on either side.
TEST_F(TaxTables, SimplifiedClassSixCountsAsFiveBeforeFiscal2015) {
  db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2014-04-01')");
  taxLine(1, "2014-05-01", "11100", {}, "41000", 6, 108'000);
  tax::RunSimplifiedTax(session(), {D("2014-04-01"), D("2014-04-01"), D("2015-03-31")});
  EXPECT_EQ(rows(R"(SELECT "zeiritu", "kin5", "kin6" FROM "work"."WTBL9")"),
            std::vector<std::string>{"8%|108000|"});
  const tax::SimplifiedSummary sum = tax::ReadSimplifiedSummary(db());
  EXPECT_EQ(sum.totalTax, Money::yen(4'000));  // 108,000 / 1.08 × 0.08 × 5/10
  EXPECT_EQ(tax::ClassOfCategory(6, D("2015-04-01")), 6);
  EXPECT_EQ(tax::ClassOfCategory(6, D("2015-03-31")), 5);
  EXPECT_EQ(tax::ClassOfCategory(3, D("2014-04-01")), 3);
}

// Category 25 from 2019-10-01 counts as reduced class 1, and category 30 a day earlier counts as
// class 6 in the 8 % group. Category 1 stays at 10 %, and WTBL9b keeps each side's own code.
TEST_F(TaxTables, SimplifiedReducedClassesFromTheReducedRate) {
  db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2019-04-01')");
  taxLine(1, "2019-10-01", "11100", {}, "41000", 25, 1'080'000);
  taxLine(2, "2019-09-30", "11100", {}, "41000", 30, 108'000);  // before the reduced rate: class 6
  taxLine(3, "2019-10-02", "11100", {}, "41000", 1, 110'000);
  tax::RunSimplifiedTax(session(), {D("2019-04-01"), D("2019-04-01"), D("2020-03-31")});
  EXPECT_EQ(rows(R"(SELECT "zeiritu", "kin1", "kin6" FROM "work"."WTBL9" ORDER BY "zeiritu")"),
            (std::vector<std::string>{"10%|110000|", "8%||108000", "軽減8%|1080000|"}));
  EXPECT_EQ(rows(R"(SELECT "zeiritu", "FlgS" FROM "work"."WTBL9b" ORDER BY "SNo")"),
            (std::vector<std::string>{"軽減8%|25", "8%|30", "10%|1"}));
  const tax::SimplifiedSummary sum = tax::ReadSimplifiedSummary(db());
  ASSERT_EQ(sum.groups.size(), 3u);
  const tax::SimplifiedGroup& reduced = sum.groups[2];  // era order, the standard group first
  ASSERT_EQ(reduced.rates.group, std::string_view("軽減8%"));
  EXPECT_EQ(reduced.exclusive[0], Money::yen(1'000'000));
  EXPECT_EQ(reduced.tax[0], Money::yen(8'000));  // 1,080,000 / 1.08 × 1/10 × 0.08
  // 8,000 + 108,000 / 1.08 × 6/10 × 0.08 = 4,800 + 110,000 / 1.1 × 1/10 × 0.1 = 1,000
  EXPECT_EQ(sum.totalTax, Money::yen(13'800));
}

// Pads the voucher number to five digits and the line to two, and a six-digit number keeps all its
// digits. The length check ties 990001-01 (nine characters) to the size of Detail1's denpyoNo
// field.
TEST(VoucherLineNumber, HoldsSixDigitNumbers) {
  EXPECT_EQ(tax::VoucherLineNumber(12, 3), "00012-03");
  EXPECT_EQ(tax::VoucherLineNumber(209999, 1), "209999-01");
  EXPECT_LE(tax::VoucherLineNumber(990001, 1).size(),
            static_cast<std::size_t>(tax::Detail1Table().field("denpyoNo").size));
}

}  // namespace
}  // namespace y5::testing
