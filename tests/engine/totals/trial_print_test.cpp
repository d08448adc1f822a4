// The trial-balance print: settings row 202, the row rules of the layouts, the two-column table,
// the vertical labels, the zero display and golden dumps of the layouts. Y5_UPDATE_GOLDEN=1 rewrites the
// files under tests/fixtures/totals; read the diff before committing it.

#include "totals/trial_print.h"

#include <gtest/gtest.h>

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

// The labelled layouts look at 予算 and 残高合計 only and never print a section caption; the
// two-column balance sheet prints whatever its table holds.
TEST(TrialPrintRows, LabelledLayoutsAndTheTwoColumnSheet) {
  ChartRow beforeOnly = Row(0, 0, 0, 0);
  beforeOnly[Col::Before] = Money::yen(50);
  ChartRow caption = Row(9, 0, 0, 0);
  caption.flgC = 1;
  ChartRow debitCaption = Row(9, 0, 0, 0);
  debitCaption.flgC = 0;
  const std::vector<ChartRow> rows{
      Row(0, 0, 0, 100), beforeOnly,   Row(0, 0, 0, 0, 70), Row(3, 0, 0, 0),   Row(4, 0, 0, 0),
      caption,           debitCaption, Row(0, 0, 999, 100), Row(0, 1, 0, 100), Row(10, 0, 0, 5)};
  struct Case {
    TrialLayout layout;
    int zero, major, range;
    std::string printed;
  } cases[] = {
      {TrialLayout::ActivityB, 1, 1, 0, "1010101011"},
      {TrialLayout::ActivityB, 1, 0, 0, "1011101011"},
      {TrialLayout::FundsB, 0, 1, 0, "1111101011"},
      {TrialLayout::FundsB, 0, 1, 2, "0001101000"},
      {TrialLayout::ActivityB, 0, 1, 1, "1111101001"},
      {TrialLayout::BalanceSheetB, 1, 1, 0, "1111111111"},
      {TrialLayout::BalanceSheetB, 1, 1, 2, "0001111000"},
      {TrialLayout::ActivityA, 1, 1, 0, "1110111011"},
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

ChartRow SheetRow(std::string code, Flag flgA, Flag flgC, Flag flgE = {}, Flag flgB = 1) {
  ChartRow r;
  r.code = std::move(code);
  r.name = "科 目　" + r.code;
  r.flgA = flgA;
  r.flgB = flgB;
  r.flgC = flgC;
  r.flgE = flgE;
  for (Money& m : r.money) m = Money::zero();
  r[Col::Closing] = Money::yen(std::stoll(r.code));
  return r;
}

// Twelve asset rows beside nine liability rows (captions, a fund-side row and a level above 5
// never enter); "FlgE<>1" and the text test "FlgA>=2" (which "10" fails) thin both sides.
TEST(TrialPrintTwoColumns, AssetsBesideLiabilitiesUnderTheThreeRanges) {
  std::vector<ChartRow> accounts{SheetRow("10000", 9, 0)};
  const std::pair<Flag, Flag> assets[] = {{3, {}}, {2, {}}, {1, {}}, {0, 1},   {0, {}}, {0, 0},
                                          {4, {}}, {3, {}}, {0, {}}, {10, {}}, {4, {}}, {5, {}}};
  int code = 10001;
  for (const auto& [a, e] : assets) accounts.push_back(SheetRow(std::to_string(code++), a, 0, e));
  accounts.push_back(SheetRow("19999", 6, 0));
  accounts.push_back(SheetRow("20000", 9, 1));
  const std::pair<Flag, Flag> liabilities[] = {{3, {}}, {0, {}},  {0, 1},  {4, {}}, {3, {}},
                                               {0, {}}, {10, {}}, {4, {}}, {5, {}}};
  code = 20001;
  for (const auto& [a, e] : liabilities) accounts.push_back(SheetRow(std::to_string(code++), a, 1, e));
  accounts.push_back(SheetRow("40000", 0, 1, {}, 2));

  auto shape = [](const std::vector<totals::TwoColumnLine>& lines) {
    std::string out;
    for (const auto& l : lines) {
      out += (l.left ? l.left->code : "-") + "/" + (l.right ? l.right->code : "-") + " ";
    }
    return out;
  };
  EXPECT_EQ(shape(totals::TwoColumnLines(accounts, 0)),
            "10001/20001 10002/20002 10003/20003 10004/20004 10005/20005 10006/20006 10007/20007 "
            "10008/20008 10009/20009 10010/- 10011/- 10012/- ");
  EXPECT_EQ(shape(totals::TwoColumnLines(accounts, 1)),
            "10001/20001 10002/20002 10003/20004 10005/20005 10006/20006 10007/20007 10008/20008 "
            "10009/20009 10010/- 10011/- 10012/- ");
  EXPECT_EQ(shape(totals::TwoColumnLines(accounts, 2)),
            "10001/20001 10002/20004 10007/20005 10008/20008 10011/20009 10012/- ");

  const auto lines = totals::TwoColumnLines(accounts, 0);
  EXPECT_EQ(lines[4].left->name, "   科目10005");
  EXPECT_EQ(lines[2].left->name, "  科目10003");
  EXPECT_EQ(lines[1].left->name, " 科目10002");
  EXPECT_EQ(lines[0].left->name, "科目10001");
  EXPECT_EQ(lines[3].left->flgE, Flag(1));
  EXPECT_EQ(lines[8].right->closing, Money::yen(20009));
}

TEST(TrialPrintTwoColumns, PrintedNamesIndentWithWideBlanks) {
  struct Case {
    Flag a, e;
    const char* name;
  } cases[] = {{0, {}, "　　現金"}, {1, 0, "　　現金"},   {2, {}, "　現金"},
               {3, {}, "現金"},     {0, 1, "　　　現金"}, {4, 1, "　現金"}};
  for (const Case& c : cases)
    EXPECT_EQ(totals::TwoColumnPrintName("   現 金", c.a, c.e), c.name) << flagText(c.a) << flagText(c.e);
}

// Five sections: the name runs down two characters a row from two wide blanks, the sides from
// "　収入" and "支出", a difference row ends the name, rows not printed take nothing, the fourth
// section has no side labels and no label rules, the fifth is ruled as usual again.
TEST(TrialPrintLabels, SectionsSidesAndRules) {
  struct Step {
    Flag a, c;
    const char* name;
    bool printed;
    const char* cells;  // section|side|rules (S section, s side, B body), or "-" when not printed
  } steps[] = {
      {9, 1, "【サービス活動増減の部】", false, "-"},
      {3, 1, "収益", true, "　　|　|"},
      {0, 1, "介護", true, "サー|収|"},
      {0, 1, "零", false, "-"},
      {4, 1, "収益計", true, "ビス|入|sB"},
      {3, 0, "費用", true, "活動|支|"},
      {4, 0, "費用計", true, "増減|出|sB"},
      {6, 1, "差額", true, "の部||SsB"},
      {9, 1, "【サービス活動外増減の部】", false, "-"},
      {0, 1, "受取利息", true, "　　|　|"},
      {6, 1, "差額", true, "サー|収|SsB"},
      {0, 0, "支払利息", true, "|支|"},
      {9, 1, "【特別増減の部】", false, "-"},
      {7, 1, "当期差額", true, "　　|　|SsB"},
      {9, 1, "【繰越活動増減差額の部】", false, "-"},
      {0, 1, "前期繰越", true, "　　||"},
      {7, 1, "次期繰越", true, "繰越||B"},
      {9, 1, "【その他】", false, "-"},
      {4, 1, "計", true, "　　|　|sB"},
  };
  totals::TrialSectionLabels labels;
  int i = 0;
  for (const Step& step : steps) {
    ChartRow r;
    r.name = step.name;
    r.flgA = step.a;
    r.flgC = step.c;
    const auto cells = labels.next(r, step.printed);
    std::string got = "-";
    if (cells) {
      got = cells->section + "|" + cells->side + "|" + (cells->sectionRule ? "S" : "") +
            (cells->sideRule ? "s" : "") + (cells->bodyRule ? "B" : "");
    }
    EXPECT_EQ(got, step.cells) << "row " << i << " " << step.name;
    ++i;
  }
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
    ExpectTotalsGolden(golden, dump);
  }
}

// Print B: WTBL9 beside the balance sheet print, the labelled statements and the three in a row.
TEST_F(TrialPrint, GoldenLayoutsB) {
  totals::TrialPrintDialog dialog(session(), ask(), totals::TrialTab::BalanceSheet);
  dialog.show();
  const std::pair<totals::TrialPrintStatement, const char*> cases[] = {
      {totals::TrialPrintStatement::BalanceSheet, "trial_print_b_bs"},
      {totals::TrialPrintStatement::Activity, "trial_print_b_pl"},
      {totals::TrialPrintStatement::Funds, "trial_print_b_cf"},
      {totals::TrialPrintStatement::AllThree, "trial_print_b_all"},
  };
  for (const auto& [statement, golden] : cases) {
    dialog.options().statement = statement;
    dialog.options().shading = 2;
    std::string job;
    std::string dump;
    ASSERT_TRUE(dialog.printB([&](const report::DisplayList& list, const std::string& name) {
      job = name;
      dump = report::Dump(list);
    }));
    EXPECT_EQ(job, statement == totals::TrialPrintStatement::Activity ? "試算表（事業活動収支計算書）"
                   : statement == totals::TrialPrintStatement::Funds ? "試算表（資金収支計算書）"
                                                                     : "貸借対照表（試算表）");
    ExpectTotalsGolden(golden, dump);
  }
}

// The sample's five asset lines beside its ten liability and net-asset lines; the closing band
// takes each side's posting accounts by key and shows 0 for a side that has none.
TEST_F(TrialPrint, TwoColumnTableAndClosingBand) {
  totals::TrialPrintDialog dialog(session(), ask(), totals::TrialTab::BalanceSheet);
  dialog.show();
  std::string dump;
  const auto keep = [&](const report::DisplayList& list, const std::string&) { dump = report::Dump(list); };
  ASSERT_TRUE(dialog.printB(keep));
  auto count = [&](const char* sql) {
    auto st = db().prepare(sql);
    return st.step() ? st.getInt(0) : -1;
  };
  EXPECT_EQ(count(R"(SELECT count(*) FROM "work"."WTBL9")"), 10);
  EXPECT_EQ(count(R"(SELECT count(*) FROM "work"."WTBL9" WHERE "Lcode" IS NULL)"), 5);
  EXPECT_EQ(count(R"(SELECT "Lkin4" FROM "work"."WTBL9" WHERE "Lcode" = '11200')"), 307000);
  EXPECT_NE(dump.find("\"資産の部合計\""), std::string::npos);
  EXPECT_NE(dump.find("\"1,989,000\""), std::string::npos) << dump;

  db().exec(R"(UPDATE "work"."kamoku" SET "FlgA" = 3 WHERE "FlgB" = 1 AND "FlgC" = 1 AND "FlgA" = 0)");
  ASSERT_TRUE(dialog.printB(keep));
  const auto band = dump.rfind("\"負債及び純資産の部合計\"");
  ASSERT_NE(band, std::string::npos);
  // The four texts after the label are the side's sums.
  std::istringstream after(dump.substr(band));
  std::string line;
  std::getline(after, line);
  std::vector<std::string> sums;
  while (sums.size() < 4 && std::getline(after, line)) {
    if (line.rfind("  text", 0) == 0) sums.push_back(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(sums, (std::vector<std::string>{"\"0\"", "\"0\"", "\"0\"", "\"0\""}));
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
  ExpectTotalsGolden("trial_print_c_bs", dump);

  dialog.options().statement = totals::TrialPrintStatement::Activity;
  ASSERT_TRUE(
      dialog.printC([&](const report::DisplayList& list, const std::string&) { dump = report::Dump(list); }));
  ExpectTotalsGolden("trial_print_c_pl", dump);

  for (auto statement : {totals::TrialPrintStatement::Funds, totals::TrialPrintStatement::AllThree}) {
    dialog.options().statement = statement;
    EXPECT_FALSE(dialog.printCVisible());
    EXPECT_FALSE(dialog.printC([](const report::DisplayList&, const std::string&) { FAIL(); }));
  }
}

}  // namespace
}  // namespace y5::testing
