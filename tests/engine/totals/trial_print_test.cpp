// The trial-balance print: settings row 202, the row rules of the one-column layouts, the zero
// display and golden dumps of the layouts. Y5_UPDATE_GOLDEN=1 rewrites the files under
// tests/fixtures/totals; read the diff before committing it.

#include "totals/trial_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/display_list.h"
#include "store/settings_row.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::ChartRow;
using totals::Col;
using totals::TrialLayout;
using totals::TrialPrintOptions;

void ExpectGolden(const std::string& name, const std::string& dump) {
  const auto path = std::filesystem::path(Y5_TEST_DATA_DIR) / "totals" / (name + ".txt");
  if (const char* update = std::getenv("Y5_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (run with Y5_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), dump) << "golden " << path << " differs";
}

ChartRow Row(Flag flgA, Flag flgE, Flag flgH, std::int64_t closing, std::int64_t budget = 0) {
  ChartRow r;
  r.name = "科目";
  r.flgA = flgA;
  r.flgE = flgE;
  r.flgH = flgH;
  for (Money& m : r.money) m = Money::zero();
  r[Col::Closing] = Money::yen(closing);
  r[Col::Budget] = Money::yen(budget);
  return r;
}

// Rows that differ in one thing each, under the three ranges, both zero options and both
// thresholds: a posting row, a zero one, a minor one, a zero level-3 header, a zero level-4
// total, a level-2 row, blank flags, a 999 line, and a row with a budget only.
TEST(TrialPrintRows, RangesZeroRowsAndThreshold) {
  const std::vector<ChartRow> rows{Row(0, 0, 0, 100),  Row(0, 0, 0, 0),     Row(0, 1, 0, 100),
                                   Row(3, 0, 0, 0),    Row(4, 0, 0, 0),     Row(2, 0, 0, 100),
                                   Row({}, {}, {}, 5), Row(0, 0, 999, 100), Row(0, 0, 0, 0, 70)};
  struct Case {
    TrialLayout layout;
    int zero, major, range;
    std::string printed;
  } cases[] = {
      {TrialLayout::BalanceSheetA, 1, 1, 0, "101011110"}, {TrialLayout::BalanceSheetA, 1, 0, 0, "101111110"},
      {TrialLayout::BalanceSheetA, 0, 1, 0, "111111111"}, {TrialLayout::BalanceSheetA, 0, 1, 1, "110111111"},
      {TrialLayout::BalanceSheetA, 0, 1, 2, "000111000"}, {TrialLayout::ActivityA, 1, 1, 0, "101011101"},
      {TrialLayout::FundsA, 0, 1, 0, "111111101"},        {TrialLayout::FundsA, 1, 0, 2, "000111000"},
  };
  for (const Case& c : cases) {
    TrialPrintOptions o;
    o.zeroRows = c.zero;
    o.majorZero = c.major;
    o.range = c.range;
    std::string got;
    for (const ChartRow& r : rows) got += totals::TrialRowPrinted(c.layout, r, o) ? '1' : '0';
    EXPECT_EQ(got, c.printed) << static_cast<int>(c.layout) << " zero " << c.zero << " major " << c.major
                              << " range " << c.range;
  }
}

TEST(TrialPrintRows, NamesLoseBlanksAndIndentByLevel) {
  ChartRow r = Row(0, 0, 0, 0);
  r.name = "　現金 預金";
  EXPECT_EQ(totals::TrialPrintName(r), "  現金預金");
  r.flgE = 1;
  EXPECT_EQ(totals::TrialPrintName(r), "   現金預金");
  r.flgA = 2;
  EXPECT_EQ(totals::TrialPrintName(r), " 現金預金");
  r.flgA = 3;
  EXPECT_EQ(totals::TrialPrintName(r), "現金預金");
}

TEST(TrialPrintSizes, WholeNumbersAboveEachLayoutsFloor) {
  struct Case {
    std::string r, n, a;
    bool ok;
  } cases[] = {{"16", "8", "9", true},    {"2", "2", "4", true},    {"1", "8", "9", false},
               {"16", "1", "9", false},   {"16", "8", "3", false},  {"", "8", "9", false},
               {"16.5", "8", "9", false}, {"１６", "8", "9", false}};
  for (const Case& c : cases) {
    TrialPrintOptions o;
    o.rowHeight = c.r;
    o.nameFont = c.n;
    o.amountFont = c.a;
    EXPECT_EQ(totals::ParseTrialPrintSizes(o).has_value(), c.ok) << c.r << "/" << c.n << "/" << c.a;
  }
}

class TrialPrint : public TotalsFixture {
 protected:
  void SetUp() override {
    TotalsFixture::SetUp();
    BuildSampleChart(*this);
    subAccount("11200", "003", 0);
    BuildSampleVouchers(*this);
    run("2025-04-01", "2025-06-30");
  }
};

TEST_F(TrialPrint, SettingsRow202LoadsAsStoredAndStoresOnClose) {
  TrialPrintOptions o = TrialPrintOptions::Load(db());
  EXPECT_EQ(o.zeroRows, 1);
  EXPECT_EQ(o.majorZero, 1);
  EXPECT_EQ(o.range, 0);
  EXPECT_EQ(o.shading, 0);
  EXPECT_EQ(o.rowHeight, "16");
  EXPECT_EQ(o.nameFont, "8");
  EXPECT_EQ(o.amountFont, "9");

  // A stored row is taken as stored, empty sizes included.
  store::SettingsRow row = store::SettingsRow::Load(db(), totals::kTrialPrintSettingsRow);
  row.setInteger("P1", 0);
  row.setInteger("P2", 2);
  row.setInteger("P7", 0);
  row.setInteger("P8", 3);
  row.setText("S1", "");
  row.setText("S2", "10");
  row.setText("S5", "x");
  row.store(db());
  o = TrialPrintOptions::Load(db());
  EXPECT_EQ(o.zeroRows, 0);
  EXPECT_EQ(o.range, 2);
  EXPECT_EQ(o.majorZero, 0);
  EXPECT_EQ(o.threshold(), "3");
  EXPECT_EQ(o.shading, 3);
  EXPECT_EQ(o.rowHeight, "");
  EXPECT_EQ(o.nameFont, "10");
  EXPECT_EQ(o.amountFont, "x");

  totals::TrialPrintDialog dialog(session(), ask(), totals::TrialTab::Funds);
  dialog.show();
  EXPECT_EQ(dialog.options().statement, totals::TrialPrintStatement::Funds);
  EXPECT_FALSE(dialog.printCVisible());
  // The empty row height stops the print with a message; the button comes back.
  EXPECT_FALSE(dialog.printA([](const report::DisplayList&, const std::string&) { FAIL(); }));
  EXPECT_EQ(ask().last(), totals::kMsgTrialPrintSizes);
  EXPECT_TRUE(dialog.printEnabled());
  dialog.options().zeroRows = 1;
  dialog.options().majorZero = 1;
  dialog.options().rowHeight = "18";
  dialog.options().zeroDisplay = 0;
  dialog.close();
  o = TrialPrintOptions::Load(db());
  EXPECT_EQ(o.zeroRows, 1);
  EXPECT_EQ(o.majorZero, 1);
  EXPECT_EQ(o.threshold(), "4");
  EXPECT_EQ(o.rowHeight, "18");
  EXPECT_EQ(o.zeroDisplay, 1);  // not kept
}

TEST_F(TrialPrint, ZeroDisplayChangesTheWorkTables) {
  auto count = [&](const char* sql) {
    auto st = db().prepare(sql);
    return st.step() ? st.getInt(0) : -1;
  };
  auto blanks = [&] {
    return count(R"(SELECT count(*) FROM "work"."kamoku" WHERE "借方" IS NULL AND "FlgA" <> 9)");
  };
  totals::ApplyTrialZeroDisplay(db(), true);
  EXPECT_EQ(blanks(), 0);
  EXPECT_EQ(count(R"(SELECT count(*) FROM "work"."kamoku" WHERE "FlgA" = 9 AND "借方" IS NOT NULL)"), 0);
  totals::ApplyTrialZeroDisplay(db(), false);
  EXPECT_GT(blanks(), 0);
  EXPECT_EQ(count(R"(SELECT count(*) FROM "work"."kamoku" WHERE "借方" = 0)"), 0);
}

TEST_F(TrialPrint, GoldenLayoutsA) {
  totals::TrialPrintDialog dialog(session(), ask(), totals::TrialTab::BalanceSheet);
  dialog.show();
  const std::pair<totals::TrialPrintStatement, const char*> cases[] = {
      {totals::TrialPrintStatement::BalanceSheet, "trial_print_a_bs"},
      {totals::TrialPrintStatement::Activity, "trial_print_a_pl"},
      {totals::TrialPrintStatement::Funds, "trial_print_a_cf"},
      {totals::TrialPrintStatement::AllThree, "trial_print_a_all"},
  };
  for (const auto& [statement, golden] : cases) {
    dialog.options().statement = statement;
    dialog.options().shading = 2;
    std::string job;
    std::string dump;
    ASSERT_TRUE(dialog.printA([&](const report::DisplayList& list, const std::string& name) {
      job = name;
      dump = report::Dump(list);
    }));
    EXPECT_EQ(job.front(), "試"[0]);
    ExpectGolden(golden, dump);
  }
}

// Print C: 普通預金 with three sub-accounts prints its own columns on the first of its three rows
// only; 現金 without sub-accounts prints one row; the credit side starts a new page; the fund
// statement and the three have no such layout.
TEST_F(TrialPrint, GoldenLayoutsCWithSubAccounts) {
  totals::TrialPrintDialog dialog(session(), ask(), totals::TrialTab::BalanceSheet);
  dialog.show();
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  std::vector<std::string> pages;
  std::string dump;
  ASSERT_TRUE(dialog.printC([&](const report::DisplayList& list, const std::string&) {
    dump = report::Dump(list);
    for (const auto& page : list.pages()) pages.push_back(report::Dump(page));
  }));
  EXPECT_EQ(count(dump, "\"  普通預金\""), 1u);
  for (const char* sub : {"\"補助001\"", "\"補助002\"", "\"補助003\""})
    EXPECT_EQ(count(dump, sub), 1u) << sub;
  EXPECT_EQ(count(dump, "\"  現金\""), 1u);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(count(pages[0], "負債"), 0u);
  EXPECT_GT(count(pages[1], "負債"), 0u);
  ExpectGolden("trial_print_c_bs", dump);

  dialog.options().statement = totals::TrialPrintStatement::Activity;
  ASSERT_TRUE(
      dialog.printC([&](const report::DisplayList& list, const std::string&) { dump = report::Dump(list); }));
  ExpectGolden("trial_print_c_pl", dump);

  for (auto statement : {totals::TrialPrintStatement::Funds, totals::TrialPrintStatement::AllThree}) {
    dialog.options().statement = statement;
    EXPECT_FALSE(dialog.printCVisible());
    EXPECT_FALSE(dialog.printC([](const report::DisplayList&, const std::string&) { FAIL(); }));
  }
}

}  // namespace
}  // namespace y5::testing
