/*
 * Builds a small cost and sales chart over three divisions, where division 2 has kind 0, and runs
 * the year. It then opens the detail schedule screen and checks the work table `meisaibumon`, the
 * grid columns and rows, and a golden print made with zero lines left out.
 */
#include "breakdown/meisai_bumon.h"

#include <gtest/gtest.h>

#include "breakdown_fixture.h"
#include "engine/report/report_fixture.h"

namespace y5::testing {
namespace {

class MeisaiBumonTest : public BreakdownFixture {
 protected:
  void SetUp() override {
    // Mode 1 prints Western-calendar years.
    session().dateDisplayMode = 1;
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "施設名", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '法人合計', '2025-04-01', '2026-03-31'))");
    // Division 2 carries kind 0: it is no entry and takes no column.
    marks({"1", "0", "1"});
    using V = std::vector<std::optional<std::int64_t>>;
    account({"71000", "材料費", 2, {}, 0, {}, {}, 1});
    account({"71100", "材料費／原材料費", 0, {}, 0, {}, {}, 1, V{1000, 2000}});
    account({"71200", "材料費／仕入高", 0, {}, 0, {}, {}, 1, V{500, {}}});
    account({"71300", "材料費／雑材料費", 0, {}, 0, {}, {}, 1});
    account({"71900", "当期材料費", 100, {}, 0, {}, {}, 1});
    account({"79000", "就労支援事業製造原価", 200, {}, 0, {}, {}, 1});
    account({"81100", "販売費／広告宣伝費", 0, {}, 0, {}, {}, 2, V{300, {}}});
    account({"81900", "販売費及び一般管理費計", 100, {}, 0, {}, {}, 2});
    // This row has amounts, yet the expected table holds no 82000 line.
    account({"82000", "その他", 0, {}, 0, {}, {}, {}, V{9, 9}});
    ASSERT_TRUE(execute("2025-04-01", "2026-03-31"));
  }
};

TEST_F(MeisaiBumonTest, ColumnsFromTheEntriesTotalsAndShortNames) {
  breakdown::DetailScheduleScreen screen(session(), ask());
  screen.open();
  breakdown::ScheduleGrid& cost = screen.grid(0);
  // The grid has one column per entry, which leaves division 2 out.
  ASSERT_EQ(cost.columns().size(), 5u);  // code, name, 合計 and divisions 1 and 3
  EXPECT_EQ(cost.columns()[3].caption, "部門1");
  EXPECT_EQ(cost.columns()[4].caption, "部門3");
  EXPECT_EQ(
      rows(R"(SELECT "code", "科目名", "部門合計", "部門１", "部門２", "部門３" FROM "work"."meisaibumon"
                   ORDER BY "code")"),
      (std::vector<std::string>{
          "71000|材料費|0|0|0|",
          "71100|  原材料費|3000|1000|2000|",
          "71200|  仕入高|500|500|0|",
          "71300|  雑材料費|0|0|0|",
          "71900|当期材料費|3500|1500|2000|",
          "79000|就労支援事業製造原価|3500|1500|2000|",
          "81100|  広告宣伝費|300|300|0|",
          "81900|販売費及び一般管理費計|300|300|0|",
      }));
  EXPECT_EQ(cost.rowCount(), 6);
  EXPECT_EQ(screen.grid(1).rowCount(), 2);
  // Row 1 is 71100, and column 4 is division 3's 2000, printed with a thousands separator.
  EXPECT_EQ(cost.text(1, 4), "2,000");
}

TEST_F(MeisaiBumonTest, GoldenDetailSchedule) {
  breakdown::DetailScheduleScreen screen(session(), ask());
  screen.open();
  // Turns off printing of lines whose total is zero.
  screen.setPrintZero(false);
  std::string dump;
  ASSERT_TRUE(screen.print([&](const report::DisplayList& l) { dump = report::Dump(l); }));
  report::testing::ExpectGolden("breakdown_detail_schedule", dump);
  // "0円印刷" = "しない" keeps the heading line and the lines with a total.
  EXPECT_EQ(dump.find("雑材料費"), std::string::npos);
  EXPECT_NE(dump.find("\"材料費\""), std::string::npos);
  EXPECT_NE(dump.find("原材料費"), std::string::npos);
}

}  // namespace
}  // namespace y5::testing
