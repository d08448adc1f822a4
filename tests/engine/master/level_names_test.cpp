#include "master/level_names.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "engine/master/work_chart.h"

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
      {"11110", "", "現　金", "現金預金", "流動資産"},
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
}

}  // namespace
}  // namespace y5::master
