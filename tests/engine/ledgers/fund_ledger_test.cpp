#include "ledgers/fund_ledger.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/totals/totals_fixture.h"
#include "totals/fund_translation.h"

namespace y5::testing {
namespace {

using totals::ChartRow;
using totals::FundBooking;
using totals::LineAccount;

ChartRow F(std::int64_t sno, const char* code, Flag c) {
  ChartRow r;
  r.sno = sno;
  r.code = code;
  r.flgA = 0;
  r.flgB = 2;
  r.flgC = c;
  return r;
}

// The ledger's replacement lines, each tried with and without its line in the chart.
TEST(FundLedgerRules, ReplacementsOnlyWhenTheLineExists) {
  const std::vector<ChartRow> full = {F(100, "41000", 1), F(110, "-1011", 1), F(120, "-1020", 1),
                                      F(200, "51000", 0), F(210, "-0011", 0), F(220, "-0012", 0),
                                      F(230, "-0020", 0)};
  const std::vector<ChartRow> bare = {F(100, "41000", 1), F(200, "51000", 0)};
  const LineAccount cash{1, 1, {}};
  const LineAccount asset{1, {}, {}};
  struct Case {
    const char* what;
    const char* lcode;
    LineAccount debit;
    const char* rcode;
    LineAccount credit;
    const char* withLines;  // the fund line codes booked (debit/credit) with the full chart
    const char* without;    // ... with only the own lines
  };
  const Case cases[] = {
      {"debit FlgH 11 on an income line", "41000", {1, {}, 11}, "11100", cash, "-1011/", "41000/"},
      {"debit FlgH 14, credit no fund account",
       "41000",
       {1, {}, 14},
       "51000",
       {2, {}, {}},
       "-1020/51000",
       "41000/51000"},
      {"debit FlgH 14, credit a fund account", "41000", {1, {}, 14}, "11100", cash, "41000/", "41000/"},
      {"credit FlgH 13 on an expenditure line", "11100", cash, "51000", {1, {}, 13}, "/-0011", "/51000"},
      {"credit FlgH 18", "11100", cash, "51000", {1, {}, 18}, "/-0012", "/51000"},
      {"credit FlgH 12", "11100", cash, "51000", {1, {}, 12}, "/-0020", "/51000"},
      {"credit FlgH 12 on an asset: not the credit side's case",
       "11100",
       cash,
       "41000",
       {1, {}, 12},
       "/41000",
       "/41000"},
      {"no fund account, no booking", "41000", {1, {}, 11}, "12000", asset, "/", "/"},
  };
  auto shown = [](const std::vector<ChartRow>& chart, const FundBooking& b) {
    return (b.debit ? chart[*b.debit].code : std::string()) + "/" +
           (b.credit ? chart[*b.credit].code : std::string());
  };
  for (const Case& c : cases) {
    for (const auto* chart : {&full, &bare}) {
      const totals::FundIndex index(*chart);
      const FundBooking ledger =
          totals::TranslateLine(index, c.lcode, c.debit, c.rcode, c.credit, false, totals::kFundLedgerRules);
      EXPECT_EQ(shown(*chart, ledger), chart == &full ? c.withLines : c.without) << c.what;
      // The statement never replaces.
      const FundBooking statement = totals::TranslateLine(index, c.lcode, c.debit, c.rcode, c.credit, false);
      EXPECT_EQ(shown(*chart, statement), c.without) << c.what;
    }
  }
}

// Activity against balance sheet for equal amounts: the statement books nothing; the ledger books
// it when either account is a payment-fund account.
TEST(FundLedgerRules, FundAccountPairsBookInTheLedgerOnly) {
  const std::vector<ChartRow> chart = {F(100, "51000", 0), F(200, "11200", 1), F(300, "12100", 1)};
  const totals::FundIndex index(chart);
  const LineAccount expense{2, {}, {}};
  const LineAccount fundAccount{1, 1, {}};
  const LineAccount asset{1, {}, {}};
  const FundBooking ledger =
      totals::TranslateLine(index, "51000", expense, "11200", fundAccount, false, totals::kFundLedgerRules);
  EXPECT_EQ(ledger, (FundBooking{0, 1}));
  EXPECT_TRUE(ledger.ownLines);
  EXPECT_EQ(totals::TranslateLine(index, "51000", expense, "11200", fundAccount, false), FundBooking{});
  EXPECT_EQ(totals::TranslateLine(index, "51000", expense, "12100", asset, false, totals::kFundLedgerRules),
            FundBooking{});
}

std::vector<std::string> Entries(TotalsFixture& f) {
  return f.rows(
      R"(SELECT "Code", "Denpyou_No", coalesce("Lkingaku", ''), coalesce("Rkingaku", ''), "tekiyou1",
                coalesce("tekiyou2", ''), "FlgC"
         FROM "work"."WTBL2" WHERE "SNo" > 0 ORDER BY "SNo")");
}

// The sample chart's fund lines: 300 介護報酬収入 (41100, income), 600 設備資金借入金収入 (22900,
// linked by 25), 800 人件費支出 (51100), 1000 建物取得支出 (12100).
class FundLedgerTest : public TotalsFixture {
 protected:
  FundLedgerTest() {
    BuildSampleChart(*this);
    store::Transaction tx(db());
    line({30001, 1, "2025-06-02", "51100", "11100", 100, 100, {}, {}, "給料"});  // payment
    line({30002, 1, "2025-06-03", "11100", "41100", 200, 200, {}, {}, "報酬"});  // receipt
    line({30003, 1, "2025-06-04", "11100", "11200", 300, 300, {}, {}, "預入"});  // cash to cash
    line({30004, 1, "2025-06-05", "51100", "12100", 400, 400, {}, {}, "振替"});  // no funds move
    line({30005, 1, "2025-06-06", "12100", "41100", 600, 500, {}, {}, "複合"});  // compound, both lines
    line({30006, 1, "2025-06-07", "11100", "22100", 700, 700, {}, {}, "借入"});  // linked by 25
    line({30007, 1, "2025-05-30", "51100", "11100", 9, 9, {}, {}, "期間前"});    // before the period
    line({30008, 1, "2025-06-08", "51100", "11100", 8, 8, {}, {}, "整理", 1});   // adjustment
    tx.commit();
  }
};

TEST_F(FundLedgerTest, BookingsOfOnePeriodInOneTable) {
  run("2025-06-01", "2025-06-30");
  ledgers::BuildFundEntries(session());
  EXPECT_EQ(Entries(*this), (std::vector<std::string>{
                                "800|30001|100||給料　||0",
                                "300|30002||200|報酬　||1",
                                "1000|30005|600||複合　||0",
                                "300|30005||500|複合||1",  // case B on an income line: kept apart
                                "600|30006||700|借入　||1",
                                "800|30008|8||整理　||0",
                            }));
  // Header rows for every fund line, with the fund totals' 前残高.
  EXPECT_EQ(rows(R"(SELECT count(*) FROM "work"."WTBL2" WHERE "SNo" = 0)"),
            rows(R"(SELECT count(*) FROM "work"."kamoku2")"));
}

TEST_F(FundLedgerTest, OptionsSelectTheLines) {
  run("2025-06-01", "2025-06-30", 2);
  ledgers::BuildFundEntries(session());
  EXPECT_EQ(Entries(*this), (std::vector<std::string>{"800|30008|8||整理　||0"}));
  run("2025-06-01", "2025-06-30", 1);
  ledgers::BuildFundEntries(session());
  EXPECT_EQ(Entries(*this).size(), 5u);
}

// The layout of one fund line: carry-forward from 前残高, the entries, subtotal and total.
TEST_F(FundLedgerTest, TheLedgerOfAFundLine) {
  run("2025-06-01", "2025-06-30");
  ledgers::Tmotocyou2 screen(session());
  ASSERT_TRUE(screen.chooseFundLine(800));
  std::vector<std::string> shown;
  for (const auto& r : screen.rows()) {
    auto m = [](Money v) { return v.isBlank() ? std::string() : v.plainText(); };
    shown.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}", r.sno, r.hizuke, r.tekiyou1, m(r.debit), m(r.credit),
                                m(r.balance), r.subtotal ? 1 : 0));
  }
  // 人件費支出 had 9 before June (30007): the fund totals' 前残高.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "0||繰り越し|||9|0",
                       "1|2025-06-02|給料　|100||109|0",
                       "2|2025-06-08|整理　|8||117|0",
                       "3|| ＊＊ 06 月　計　＊＊|108|0|117|1",
                       "4||　　　　合　　　計|108|0|117|0",
                   }));
  EXPECT_EQ(screen.summary().lines, 2);
  // A later choice reuses the entries.
  ASSERT_TRUE(screen.chooseFundLine(300));
  EXPECT_EQ(screen.summary().credit, Money::yen(700));
}

// A range print keeps posting lines with entries (or a balance), in SNo order, each with its title.
TEST_F(FundLedgerTest, ARangePrintDropsLinesWithoutEntries) {
  run("2025-06-01", "2025-06-30");
  ledgers::Tmotocyou2 screen(session());
  ledgers::Tmotocyou2::PrintOptions o;
  o.item = 2;
  o.printInactive = false;
  const ledgers::LedgerReport report = screen.print(o);
  EXPECT_EQ(rows(R"(SELECT DISTINCT "Code" FROM "work"."WTBL2B" ORDER BY rowid)"),
            (std::vector<std::string>{"300", "600", "800", "1000"}));
  const report::DisplayList pages = report.layOut();
  EXPECT_EQ(pages.pages().size(), 4u);  // a page per fund line
}

}  // namespace
}  // namespace y5::testing
