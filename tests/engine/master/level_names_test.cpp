#include "master/level_names.h"

#include <gtest/gtest.h>

#include "engine/demo/template_folder.h"
#include "engine/master/chart_fixture.h"
#include "engine/master/work_chart.h"
#include "master/template_charts.h"

namespace y5::master {
namespace {

using testing::AddChartRow;

TEST(LevelNames, WalkUpASmallChart) {
  testing::ChartFixture f;
  auto& db = f.db();
  AddChartRow(db, {"10000", "【資産の部】", 9, 1, 0});
  AddChartRow(db, {"10010", "預け金", 0, 1, 0});  // before any major class
  AddChartRow(db, {"11000", "流　動　資　産", 3, 1, 0});
  AddChartRow(db, {"11100", "現 金 預 金", 2, 1, 0});
  AddChartRow(db, {"11110", "現　金", 0, 1, 0});
  AddChartRow(db, {"11120", "普通預金", 1, 1, 0});
  AddChartRow(db, {"11121", "Ａ銀行", 0, 1, 0, {}, 1});
  AddChartRow(db, {"11122", "Ｂ銀行", 0, 1, 0, {}, 1});
  AddChartRow(db, {"11200", "未収金", 0, 1, 0});
  TFanc fanc(f.session());

  struct Case {
    const char* code;
    const char *minor, *account, *middle, *major;
  } cases[] = {
      {"11110", "", "現金", "現金預金", "流動資産"},
      {"11122", "Ｂ銀行", "普通預金", "現金預金", "流動資産"},
      {"11120", "", "普通預金", "現金預金", "流動資産"},
      {"11200", "", "未収金", "現金預金", "流動資産"},
      {"10010", "", "預け金", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LevelNames n = fanc.account(c.code);
    EXPECT_TRUE(n.found);
    EXPECT_EQ(n.minor, c.minor);
    EXPECT_EQ(n.account, c.account);
    EXPECT_EQ(n.middle, c.middle);
    EXPECT_EQ(n.major, c.major);
  }
  EXPECT_FALSE(fanc.account("99999").found);

  auto fund = [&](int sno, const char* name, int flgA, Flag flgE = std::nullopt) {
    auto st = db.prepare(
        R"(INSERT INTO "work"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgE") VALUES (?1, '', ?2, ?3, ?4))");
    st.bind(1, sno).bind(2, name).bind(3, flgA).bind(4, store::flagValue(flgE)).run();
  };
  fund(100, "事業活動による収支", 3);
  fund(200, "介護保険事業収入", 2);
  fund(300, "施設介護料収入", 0);
  fund(400, "利用者負担金収入", 0, 1);
  fanc.reload();
  LevelNames n = fanc.fund(400);
  EXPECT_EQ(n.minor, "利用者負担金収入");
  EXPECT_EQ(n.account, "施設介護料収入");
  EXPECT_EQ(n.middle, "介護保険事業収入");
  EXPECT_EQ(n.major, "事業活動による収支");

  // A line of the next section, before any class header of its own, is not named under the last
  // section's class.
  fund(500, "事業活動収入計（１）", 4);
  fund(600, "【施設整備等による収支】", 9);
  fund(700, "予備費支出", 0);
  fanc.reload();
  LevelNames spare = fanc.fund(700);
  EXPECT_EQ(spare.account, "予備費支出");
  EXPECT_EQ(spare.middle, "");
  EXPECT_EQ(spare.major, "");
}

// The demo corporation's chart (the standard template): the walk stays inside the account's section.
// The net-asset section has no class header, so its accounts carry no class names: no longer the
// liabilities' "固定負債" above the section's caption. The blanks of indented fund lines go too.
TEST(LevelNames, TheStandardChartKeepsEachAccountInItsSection) {
  testing::ChartFixture f;
  ASSERT_TRUE(CopyTemplateChart(f.session(), y5::testing::ShippedTemplate(f.dir() / "templates", 0)));
  TFanc fanc(f.session(), store::Folder::Data);

  struct Case {
    const char* code;
    const char *minor, *account, *middle, *major;
  } accounts[] = {
      {"30010", "", "基本金", "", ""},
      {"30040", "人件費積立金", "その他の積立金", "", ""},
      {"30500", "", "次期繰越活動増減差額", "", ""},
      {"20250", "", "設備資金借入金", "", "固定負債"},
      {"10030", "現金", "現金預金", "", "流動資産"},
  };
  for (const Case& c : accounts) {
    SCOPED_TRACE(c.code);
    LevelNames n = fanc.account(c.code);
    ASSERT_TRUE(n.found);
    EXPECT_EQ(n.minor, c.minor);
    EXPECT_EQ(n.account, c.account);
    EXPECT_EQ(n.middle, c.middle);
    EXPECT_EQ(n.major, c.major);
  }
  // 90010 sits after the activity statement's differences: none of the special losses above it.
  LevelNames carried = fanc.account("90010");
  EXPECT_EQ(carried.account, "前期繰越活動増減差額（１２）");
  EXPECT_EQ(carried.major, "");

  // Fund lines: the indents go, each line is named under its own class.
  auto sno = [&](const char* name) {
    auto st = f.db().prepare(
        R"(SELECT "SNo" FROM "data"."kamoku2" WHERE replace("科目名", '　', '') = ?1 AND "FlgA" = 0 ORDER BY "SNo")");
    st.bind(1, name);
    EXPECT_TRUE(st.step()) << name;
    return st.getInt(0);
  };
  LevelNames land = fanc.fund(sno("土地売却収入"));
  EXPECT_EQ(land.minor, "土地売却収入");
  EXPECT_EQ(land.account, "土地売却収入");
  EXPECT_EQ(land.major, "固定資産売却収入");
  LevelNames grant = fanc.fund(sno("施設整備等補助金収入"));
  EXPECT_EQ(grant.account, "施設整備等補助金収入");
  EXPECT_EQ(grant.major, "施設整備等補助金収入");
}

}  // namespace
}  // namespace y5::master
