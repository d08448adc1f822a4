/*
 * Tests the ledgers' breakdown screens against a fixture database seeded with the sample chart and
 * vouchers. Each test adds its own accounts and voucher lines inside a committed store
 * transaction. It then calls run() with a period, and optionally the two voucher options, so the
 * period's totals exist before a screen or work table is built. The results are compared with
 * literal rows, totals or printed names. The tests cover sub-account totals, the WTBL journal
 * detail, the slash-name helper, and TmeisaiS subtotal and total rows on a hand-built chart and on
 * the Data6 template chart.
 */
#include "ledgers/detail_totals.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/totals/totals_fixture.h"
#include "report/report_runner.h"
#include "text/csv.h"
#include "text/strings.h"

namespace y5::testing {
namespace {

// Every test of this suite starts from the sample chart and the sample vouchers, in that order.
class DetailTotalsTest : public TotalsFixture {
 protected:
  DetailTotalsTest() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
  }
};

// "（すべて表示）" lists every account's sub-accounts; the fourth box sums 残高合計.
TEST_F(DetailTotalsTest, SubAccountTotalsOfAllAccounts) {
  // The screen is built after run(), so it reads the June totals.
  run("2025-06-01", "2025-06-30");
  ledgers::Tshisanhyou2 screen(session(), ledgers::kAllAccounts);
  ASSERT_GE(screen.accounts().size(), 2u);
  EXPECT_EQ(screen.accounts()[0].first, "00000");
  // Entry 0 is the all-accounts choice, code 00000, with a fixed full-width label; the real
  // accounts follow it.
  EXPECT_EQ(screen.accounts()[0].second, "　　　（　す　べ　て　表　示　）　　　　");
  EXPECT_EQ(screen.accounts()[1], (std::pair<std::string, std::string>{"11200", "普通預金"}));
  ASSERT_EQ(screen.lines().size(), 2u);
  EXPECT_EQ(screen.lines()[0].pname, "普通預金");
  // The four figures agree with 500,000 + 7,000 − 200,000 = 307,000 in the fourth box.
  const std::array<Money, 4> expected = {Money::yen(500000), Money::yen(7000), Money::yen(200000),
                                         Money::yen(307000)};
  EXPECT_EQ(screen.totals(), expected);
  // Choosing another account replaces the lines and totals; with no sub-accounts, the fourth total
  // falls to zero.
  screen.choose("11100");  // an account without sub-accounts
  EXPECT_TRUE(screen.lines().empty());
  EXPECT_EQ(screen.totals()[3], Money::zero());
}

// WTBL: lines from the fiscal start, split at the period start, none after the period end;
// whatever the voucher options; keyed as WTBL7 so "その他" finds its lines; a "'" filters fine.
TEST_F(DetailTotalsTest, JournalDetailAroundThePeriod) {
  {
    // The extra line is committed before run() computes the totals; its apostrophe checks that the
    // name filter below still matches.
    store::Transaction tx(db());
    line({10011, 1, "2025-06-13", "11100", "41300", 5, 5, {}, {}, "O'Neil様"});
    tx.commit();
  }
  // Both voucher options are set, yet the expected rows are the same as without them.
  run("2025-06-01", "2025-06-30", 1, 1);
  ledgers::BuildJournalDetail(session(), "11100");
  // Lines before June carry only kurikoshi, signed (給料 shows −30000), while June lines put the
  // amount in Lkin or Rkin. coalesce makes the NULLs visible as empty fields.
  EXPECT_EQ(rows(R"(SELECT "ID", "tekimeiID", "hizuke", coalesce("kurikoshi", ''), coalesce("Lkin", ''),
                           coalesce("Rkin", ''), "aitekamoku" FROM "work"."WTBL" ORDER BY "SNo")"),
            (std::vector<std::string>{
                "10002|介護報酬|2025-04-01|100000|||介護報酬収益",
                "10003|給料|2025-05-31|-30000|||職員給料",
                "10004|利用料|2025-06-01||20000||利用者負担金収益",
                "10009|借入|2025-06-10||300000||設備資金借入金",
                "10010|その他|2025-06-12|||8000|",
                "10011|O'Neil様|2025-06-13||5||その他の事業収益",
            }));
  // JournalDetail selects by description name, so "その他" finds only voucher 10010.
  const auto other = ledgers::JournalDetail(db(), "その他");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].id, 10010);
  EXPECT_EQ(ledgers::JournalDetail(db(), "O'Neil様").size(), 1u);
}

// The cases fit this rule: the text after the first "／", led by p − 5 half-width blanks, where p
// is the slash's 1-based cp932 byte position. For example, two full-width blanks plus 材料費 is 10
// bytes, so p = 11 and there are six blanks.
TEST(IndentedNameAfterSlash, BlanksForTheBytesBeforeTheSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"材料費", "材料費"},
      {"製造／材料費", "材料費"},                  // p = 5: no blank
      {"　　材料費／期首材料", "      期首材料"},  // p = 11: six blanks
      {"ab／c／d", "c／d"},                        // p = 3
  };
  // Streaming the input names the failing case.
  for (const auto& [in, out] : cases) EXPECT_EQ(text::IndentedNameAfterSlash(in), out) << in;
}

// The detail trial balance: 100, 200, [subtotal] → 300, 50, [total] → 350; headings show 0; the
// "／" names shortened; "0円印刷" decides whether rows without amounts print.
TEST_F(DetailTotalsTest, MeisaiSSubtotalsAndPrint) {
  {
    store::Transaction tx(db());
    // The third field marks 61300 and 61500 (100 and 200) as the rows the expectation sums. The
    // last field puts 62100 on the second tab.
    account({"60000", "製造原価", 2, 2, 0, {}, {}, {}, 1});
    account({"61100", "　材料費／期首材料", 0, 2, 0, {}, {}, {}, 1});
    account({"61200", "労務費", 0, 2, 0, {}, {}, {}, 1});
    account({"61300", "小計", 100, 2, 0, {}, {}, {}, 1});
    account({"61400", "経費", 0, 2, 0, {}, {}, {}, 1});
    account({"61450", "雑費", 0, 2, 0, {}, {}, {}, 1});
    account({"61500", "合計", 200, 2, 0, {}, {}, {}, 1});
    account({"62100", "販売費", 0, 2, 0, {}, {}, {}, 2});
    // The April lines fall before the June period and show as "before" figures; 40004 is in June
    // and shows as a debit on tab 1.
    line({40001, 1, "2025-04-10", "61100", "11100", 100, 100});
    line({40002, 1, "2025-04-10", "61200", "11100", 200, 200});
    line({40003, 1, "2025-04-10", "61400", "11100", 50, 50});
    line({40004, 1, "2025-06-10", "62100", "11100", 7, 7});
    tx.commit();
  }
  run("2025-06-01", "2025-06-30");
  ledgers::TmeisaiS screen(session());
  std::vector<std::string> shown;
  for (const auto& l : screen.lines(0))
    shown.push_back(fmt::format("{}|{}|{}", l.code, l.name, l.before.plainText()));
  // 小計 = 100 + 200 = 300; 合計 = 100 + 200 + 50 = 350. The heading and 雑費 show 0.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"60000|製造原価|0", "61100|    期首材料|100", "61200|労務費|200",
                                      "61300|小計|300", "61400|経費|50", "61450|雑費|0", "61500|合計|350"}));
  ASSERT_EQ(screen.lines(1).size(), 1u);
  EXPECT_EQ(screen.lines(1)[0].debit, Money::yen(7));

  // The cursor is rewound before each read, so repeated prints list from the first row.
  auto printed = [&](bool zero) {
    screen.printZero = zero;
    const ledgers::DetailReport r = screen.print(0);
    std::vector<std::string> names;
    r.rows->rewind();
    while (const report::Row* row = r.rows->next()) names.push_back(std::get<std::string>(row->at(0)));
    return names;
  };
  // Without printZero, only 雑費 is dropped; the heading 製造原価 stays although its amount is 0.
  EXPECT_EQ(printed(false),
            (std::vector<std::string>{"製造原価", "    期首材料", "労務費", "小計", "経費", "合計"}));
  EXPECT_EQ(printed(true).size(), 7u);
  EXPECT_FALSE(screen.canPrint(2));
  const ledgers::DetailReport r = screen.print(0);
  EXPECT_EQ(r.layout.pageHeader.cells.front().text, "試算表（就労支援事業製造原価明細表）");
}

// The detail trial balance over the manufacturing-cost rows of the 「就労支援会計」 chart (Data6) as
// the template ships them: each subtotal sums its rows, each total every row of the tab before it.
TEST_F(DetailTotalsTest, MeisaiSOnTheEmploymentSupportChart) {
  // The chart comes from the template CSV in the source tree, read as cp932 lines; row 0 holds the
  // column names.
  const auto csv =
      text::ReadCp932Lines(std::filesystem::path(Y5_SOURCE_DIR) / "data/templates/Data6/kamoku.CSV");
  ASSERT_GT(csv.size(), 1u);
  // Splits at every comma and removes every double quote.
  auto fields = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
      if (c == ',') {
        out.emplace_back();
      } else if (c != '"') {
        out.back() += c;
      }
    }
    return out;
  };
  const std::vector<std::string> names = fields(csv[0]);
  // An empty field gives an empty Flag. Any other value goes through std::stoll and throws if it
  // is not a number.
  auto column = [&](const std::vector<std::string>& row, const char* name) -> Flag {
    const auto at = std::find(names.begin(), names.end(), name) - names.begin();
    const std::string& v = row.at(static_cast<std::size_t>(at));
    if (v.empty()) return {};
    return std::stoll(v);
  };
  std::size_t rows = 0;
  {
    store::Transaction tx(db());
    for (std::size_t i = 1; i < csv.size(); ++i) {
      const auto row = fields(csv[i]);
      // Only rows with FlgH 1 are loaded, which is the 35 manufacturing-cost rows.
      if (!flagIs(column(row, "FlgH"), "1")) continue;
      account({row[0], row[1], column(row, "FlgA"), column(row, "FlgB"), column(row, "FlgC"), {}, {}, {}, 1});
      ++rows;
    }
    // Lines dated April and May land in the "before" column, and the June lines land in debit.
    line({40001, 1, "2025-04-10", "50600", "11100", 1000, 1000});    // 期首材料棚卸高
    line({40002, 1, "2025-04-10", "50610", "11100", 2000, 2000});    // 当期材料仕入高
    line({40003, 1, "2025-04-20", "50640", "11100", 300, 300});      // 利用者賃金
    line({40004, 1, "2025-05-10", "50710", "11100", 40, 40});        // 外注加工費
    line({40005, 1, "2025-06-10", "50870", "11100", 5, 5});          // 減価償却費
    line({40006, 1, "2025-06-10", "50920", "11100", 60000, 60000});  // 期首仕掛品棚卸高
    tx.commit();
  }
  ASSERT_EQ(rows, 35u);
  run("2025-06-01", "2025-06-30");
  ledgers::TmeisaiS screen(session());
  ASSERT_EQ(screen.lines(0).size(), rows);
  EXPECT_TRUE(screen.lines(1).empty());
  std::map<std::string, std::string> shown;
  for (const auto& l : screen.lines(0)) shown[l.code] = l.before.plainText() + "|" + l.debit.plainText();
  // 50630 = 1000 + 2000. 50910 = 3000 + 300 + 40 = 3340 before and 5 debit. 50940 adds 60000
  // debit: 3340 | 60005.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"50600", "1000|0"},  {"50610", "2000|0"},  {"50630", "3000|0"},  // 当期材料費
      {"50640", "300|0"},   {"50700", "300|0"},                         // 当期労務費
      {"50710", "40|0"},    {"50720", "40|0"},                          // 当期外注加工費
      {"50870", "0|5"},     {"50900", "0|5"},                           // 当期経費
      {"50910", "3340|5"},                         // 当期就労支援事業製造総費用
      {"50920", "0|60000"}, {"50940", "3340|60005"},  // 当期就労支援事業製造原価
  };
  for (const auto& [code, figures] : expected) EXPECT_EQ(shown[code], figures) << code;
}

}  // namespace
}  // namespace y5::testing
