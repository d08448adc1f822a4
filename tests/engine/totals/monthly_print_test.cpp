/*
 * Tests how monthly totals are filtered, stored and printed. MonthlyRowPrinted is run over fixed
 * rows for each mix of the zero-row, major-zero and range options. MonthlyPrintOptions is loaded
 * from and stored to kMonthlySettingsRow, with its defaults and fallbacks. The print dialog
 * refuses sizes that are not whole numbers, and each statement's print is compared with a golden
 * dump. The fixture tests store a period end through the TkikanD dialog, run Ttukibetu in
 * cumulative mode, give its captions to the dialog and show the dialog before printing.
 */
#include "totals/monthly_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/display_list.h"
#include "store/settings_row.h"
#include "totals/period_dialog.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::MonthlyPrintOptions;
using totals::MonthlyPrintRow;

// The filter over rows that differ in one thing each: amounts or not, level, minor flag, 510/999
// rows, blank flags, no name, a caption.
TEST(MonthlyPrintFilter, RangesZeroOptionsAndMajorZero) {
  // Each row differs from posting in one field: in order, the level, the minor flag, the 510/119
  // marker and whether the row has amounts.
  const MonthlyPrintRow posting{"現金", 0, 0, 0, true};
  const MonthlyPrintRow zeroPosting{"預金", 0, 0, 0, false};
  const MonthlyPrintRow minor{"小科目", 0, 1, 0, true};
  const MonthlyPrintRow g510{"510行", 0, 0, 510, true};
  const MonthlyPrintRow level2{"準大科目", 2, 0, 0, true};
  const MonthlyPrintRow level3Zero{"大科目", 3, 0, 0, false};
  const MonthlyPrintRow level3{"大科目", 3, 0, 0, true};
  const MonthlyPrintRow g119{"119行", 0, 0, 119, true};
  const MonthlyPrintRow blankFlags{"空欄", {}, {}, {}, true};
  const MonthlyPrintRow unnamed{"", 0, 0, 0, true};
  const MonthlyPrintRow caption{"【見出し】", 9, 0, 0, false};
  const std::vector<MonthlyPrintRow> rows{posting, zeroPosting, minor,      g510,    level2, level3Zero,
                                          level3,  g119,        blankFlags, unnamed, caption};
  // Each printed string follows the order of rows. For {1, 1, 0}: posting 1, zeroPosting 0 (no
  // amounts), minor, g510 and level2 1, level3Zero 0, level3, g119 and blankFlags 1, unnamed 0,
  // caption 1, giving 10111011101. In every case unnamed is hidden and caption printed. Each
  // higher range drops more rows: range 1 drops minor and g510, and range 2 also drops posting and
  // blankFlags.
  struct Case {
    int zero, majorZero, range;
    std::string printed;  // one character per row: 1 printed
  } cases[] = {
      // "印刷しない", "大科目の０円" "印刷しない"
      {1, 1, 0, "10111011101"},
      {1, 1, 1, "10001011101"},
      {1, 1, 2, "00001011001"},
      {1, 1, 3, "00000011001"},
      // "大科目の０円" "印刷する": the level-3 row without amounts too
      {1, 0, 0, "10111111101"},
      {1, 0, 3, "00000111001"},
      // "印刷する": every row the range keeps
      {0, 1, 0, "11111111101"},
      {0, 1, 1, "11001111101"},
      {0, 1, 2, "00001111001"},
      {0, 1, 3, "00000111001"},
  };
  for (const Case& c : cases) {
    MonthlyPrintOptions o;
    o.zeroRows = c.zero;
    o.majorZero = c.majorZero;
    o.range = c.range;
    std::string got;
    for (const MonthlyPrintRow& r : rows) got += totals::MonthlyRowPrinted(r, o) ? '1' : '0';
    EXPECT_EQ(got, c.printed) << "zero " << c.zero << " major " << c.majorZero << " range " << c.range;
  }
}

class MonthlyPrint : public TotalsFixture {};

TEST_F(MonthlyPrint, SettingsRow210LoadsAndStores) {
  // Nothing stored: the defaults.
  MonthlyPrintOptions o = MonthlyPrintOptions::Load(db());
  EXPECT_EQ(o.zeroRows, 1);
  EXPECT_EQ(o.range, 1);
  EXPECT_EQ(o.shading, 0);
  EXPECT_EQ(o.spacing, "5");
  EXPECT_EQ(o.fontSize, "9");

  struct Case {
    std::string s1, s2, spacing, font;
  } cases[] = {{"7", "10", "7", "10"}, {"12", "8", "5", "8"}, {"", "", "5", "9"}, {"x", "", "x", "9"}};
  for (const Case& c : cases) {
    store::SettingsRow row = store::SettingsRow::Load(db(), totals::kMonthlySettingsRow);
    // P1, P2 and P8 load into zeroRows, range and shading.
    row.setInteger("P1", 0);
    row.setInteger("P2", 3);
    row.setInteger("P8", 1);
    row.setText("S1", c.s1);
    row.setText("S2", c.s2);
    row.store(db());
    o = MonthlyPrintOptions::Load(db());
    EXPECT_EQ(o.zeroRows, 0);
    EXPECT_EQ(o.range, 3);
    EXPECT_EQ(o.shading, 1);
    EXPECT_EQ(o.spacing, c.spacing) << c.s1;
    EXPECT_EQ(o.fontSize, c.font) << c.s2;
    // Nothing written here sets the top margin or majorZero, so they load as 10 and 1.
    EXPECT_EQ(o.topMargin, "10");
    EXPECT_EQ(o.majorZero, 1);
  }

  // On close the dialog writes P1, P2, P8, S1, S2; the top margin and "大科目の０円" are not kept.
  totals::MonthlyPrintDialog dialog(session(), ask(), totals::MonthlyTab::Activity,
                                    totals::MonthlyMode::Change, {});
  dialog.show();
  EXPECT_EQ(dialog.options().statement, totals::MonthlyTab::Activity);
  dialog.options().zeroRows = 1;
  dialog.options().majorZero = 0;
  dialog.options().range = 2;
  dialog.options().spacing = "6";
  dialog.options().topMargin = "25";
  dialog.close();
  o = MonthlyPrintOptions::Load(db());
  EXPECT_EQ(o.zeroRows, 1);
  EXPECT_EQ(o.range, 2);
  EXPECT_EQ(o.spacing, "6");
  EXPECT_EQ(o.majorZero, 1);
  EXPECT_EQ(o.topMargin, "10");
}

TEST_F(MonthlyPrint, SizesThatAreNotWholeNumbersPrintNothing) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  totals::PeriodDialog period(session(), ask(), totals::PeriodDialogKind::TkikanD);
  period.activate();
  // The period end is stored first so the cumulative run covers April to June.
  ASSERT_TRUE(period.setTo(D("2025-06-30")));
  ASSERT_TRUE(period.execute());
  totals::Ttukibetu calc(session());
  calc.Run(totals::MonthlyMode::Cumulative);
  totals::MonthlyPrintDialog dialog(session(), ask(), totals::MonthlyTab::BalanceSheet,
                                    totals::MonthlyMode::Cumulative, calc.captions());
  dialog.show();
  struct Case {
    std::string spacing, font;
    bool prints;
  } cases[] = {
      {"5", "9", true}, {"5.5", "9", false}, {"0", "9", false}, {"5", "", false}, {"５", "9", false}};
  for (const Case& c : cases) {
    dialog.options().spacing = c.spacing;
    dialog.options().fontSize = c.font;
    int pages = 0;
    std::string file;
    const bool printed = dialog.print([&](const report::DisplayList& list, const std::string& name) {
      pages = static_cast<int>(list.pages().size());
      file = name;
    });
    EXPECT_EQ(printed, c.prints) << c.spacing << "/" << c.font;
    EXPECT_TRUE(dialog.printEnabled());
    if (c.prints) {
      EXPECT_EQ(pages, 1);
      EXPECT_EQ(file, "月 別 集 計(貸借対照表) 累　計");
    } else {
      EXPECT_EQ(pages, 0);
      // On refusal the callback is never called, so pages stays 0.
      EXPECT_EQ(ask().last(), totals::kMsgPrintSizes);
    }
  }
}

// The print of each statement in "累　計" up to June, with the shading of the major rows.
TEST_F(MonthlyPrint, GoldenPrintOfEachStatement) {
  BuildSampleChart(*this);
  BuildSampleVouchers(*this);
  totals::PeriodDialog period(session(), ask(), totals::PeriodDialogKind::TkikanD);
  period.activate();
  ASSERT_TRUE(period.setTo(D("2025-06-30")));
  ASSERT_TRUE(period.execute());
  totals::Ttukibetu calc(session());
  calc.Run(totals::MonthlyMode::Cumulative);
  const std::pair<totals::MonthlyTab, const char*> cases[] = {
      {totals::MonthlyTab::BalanceSheet, "monthly_print_bs"},
      {totals::MonthlyTab::Activity, "monthly_print_pl"},
      {totals::MonthlyTab::Funds, "monthly_print_cf"},
  };
  for (const auto& [statement, golden] : cases) {
    totals::MonthlyPrintDialog dialog(session(), ask(), statement, totals::MonthlyMode::Cumulative,
                                      calc.captions());
    dialog.show();
    std::string dump;
    // The display list passed to the callback is dumped as text, and ExpectTotalsGolden compares
    // that dump.
    ASSERT_TRUE(dialog.print(
        [&](const report::DisplayList& list, const std::string&) { dump = report::Dump(list); }));
    ExpectTotalsGolden(golden, dump);
  }
}

}  // namespace
}  // namespace y5::testing
