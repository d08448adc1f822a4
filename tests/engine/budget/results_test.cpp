#include "budget/results.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using budget::SideFilter;
using budget::Tzenjitu;

struct Account {
  const char* code;
  int flgA, flgC;
  std::optional<int> flgE = {};
  std::optional<std::int64_t> result = {}, revision1 = {}, prior = {};
  std::optional<int> flgG = {};
};

class Results : public ::testing::Test {
 protected:
  Results() {
    fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" IN (1, 2);
                    UPDATE "data"."BUMON" SET "F1" = 0 WHERE "code" = 3;
                    UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 4)");
    s().rowKind[1] = s().rowKind[2] = 1;
    s().rowKind[4] = 2;
    s().currentDivision = session::kNoDivision;
  }
  session::Session& s() { return fx.session(); }
  void add(int division, const Account& a) {
    fx.db()
        .prepare(
            R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG",
                    "当初予算", "補正額１", "前年度予算", "予算増減額") VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6, ?7, ?8, ?9, ?10, ?10))")
        .bind(1, division)
        .bind(2, a.code)
        .bind(3, fmt::format("科目{}", a.code))
        .bind(4, a.flgA)
        .bind(5, a.flgC)
        .bind(6, store::flagValue(a.flgE))
        .bind(7, store::flagValue(a.flgG))
        .bind(8, a.result ? Money::yen(*a.result) : Money::blank())
        .bind(9, a.revision1 ? Money::yen(*a.revision1) : Money::blank())
        .bind(10, a.prior ? Money::yen(*a.prior) : Money::blank())
        .run();
  }
  // code:当初予算|補正額１|予算|前年度予算|予算増減額 in code order.
  std::vector<std::string> results(int division) {
    return fx.rows(fmt::format(
        R"(SELECT "code" || ':' || IFNULL("当初予算", '') || '|' || IFNULL("補正額１", '') || '|' ||
                                         IFNULL("予算", '') || '|' || IFNULL("前年度予算", '') || '|' || IFNULL("予算増減額", '')
                                  FROM "data"."Mkamoku" WHERE "B_ID" = {} ORDER BY "code")",
        division));
  }
  // A heading, income rows under levels 3 and 1 (minor and not, a level-10 row among them),
  // expense rows under levels 3 and 2, a block total, two level-6 rows, level 7 and level 8.
  void golden(int division) {
    const std::vector<Account> chart = {
        {"41000", 9, 1, {}, 5},   {"41100", 3, 1},
        {"41110", 1, 1},          {"41120", 0, 1, 1, 1000, 100},
        {"41130", 0, 1, 1, 500},  {"41135", 10, 1, {}, 77},
        {"41140", 0, 1, {}, 200}, {"42000", 3, 0},
        {"42100", 2, 0},          {"42110", 0, 0, {}, 300},
        {"42120", 0, 0, 1, 50},   {"43000", 4, 0},
        {"44000", 6, 1},          {"45000", 0, 1, {}, 40, {}, 9},
        {"46000", 6, 1},          {"47000", 7, 1},
        {"48000", 8, 1, {}, 3},
    };
    for (const Account& a : chart) add(division, a);
  }
  const std::vector<std::string> kGolden = {"41000:||||",
                                            "41100:1700|100|1800||",
                                            "41110:1500|100|1600||",
                                            "41120:1000|100|1100||",
                                            "41130:500||500||",
                                            "41135:77||77||",
                                            "41140:200||200||",
                                            "42000:350||350||",
                                            "42100:350||350||",
                                            "42110:300||300||",
                                            "42120:50||50||",
                                            "43000:-1350|-100|-1450||",
                                            "44000:1350|100|1450||",
                                            "45000:40||40||",
                                            "46000:40||40||",
                                            "47000:1390|100|1490||",
                                            "48000:3||3||"};

  SessionFixture fx;
};

// Every cell of the roll-up: revisions in 予算, the differences emptied, levels 1–3 (level 1 over
// the minor rows, debit-side sums turned back), level 4, level 6 restarting and level 7 running,
// level 8 and level 10 left as they are ("10" restarts nothing and counts nowhere), the heading
// emptied, blanks not filled with 0. A second run changes nothing.
TEST_F(Results, RollUpGolden) {
  golden(1);
  budget::RollUpResults(s(), 1);
  EXPECT_EQ(results(1), kGolden);
  budget::RollUpResults(s(), 1);
  EXPECT_EQ(results(1), kGolden);
}

// The side filter narrows what the screen shows; "再計算" still rolls up every row.
TEST_F(Results, FilterOnlyNarrowsTheScreen) {
  golden(1);
  Tzenjitu t(s(), fx.ask());
  t.setFilter(SideFilter::Income);
  EXPECT_EQ(t.grid().rowCount(), 12);
  t.recalculate();
  EXPECT_EQ(results(1), kGolden);
  t.setFilter(SideFilter::Expense);
  EXPECT_EQ(t.grid().rowCount(), 5);
}

// Kinds 1, 1, 0 and 2: the total's 当初予算 sums divisions 1 and 2 only, stale figures replaced,
// then rolls up.
TEST_F(Results, ConsolidationSumsPlainDivisions) {
  const std::int64_t yen[] = {9000, 100, 20, 3000, 400000};
  for (int d = 0; d <= 4; ++d) {
    add(d, {"41100", 3, 1, {}, 7});
    add(d, {"41120", 0, 1, {}, yen[d]});
    add(d, {"41130", 0, 1, {}, d == 2 ? std::nullopt : std::optional<std::int64_t>(1)});
  }
  budget::ConsolidateResults(s());
  EXPECT_EQ(results(0), (std::vector<std::string>{"41100:121||121||", "41120:120||120||", "41130:1||1||"}));
}

// Typing: posting rows not marked FlgG 110 or FlgE 10, never on the total; Enter stores the
// result and moves down, 予算 follows on "再計算"; a subtotal division is refused and changes nothing.
TEST_F(Results, ScreenTypingAndRefusals) {
  for (int d : {0, 1}) {
    add(d, {"41100", 3, 1});
    add(d, {"41120", 0, 1, {}, {}, 30});
    add(d, {"41130", 0, 1, {}, {}, {}, {}, 110});
    add(d, {"41140", 0, 1, 10});
    add(d, {"41150", 10, 1});
  }
  Tzenjitu t(s(), fx.ask());
  ASSERT_EQ(t.division(), 1);
  master::TableGrid& g = t.grid();
  const std::vector<bool> readOnly = {true, false, true, true, true};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g.readOnly(r, 2), readOnly[static_cast<std::size_t>(r)]) << r;
  EXPECT_EQ(g.columns()[2].caption, "前年度実績");
  ASSERT_EQ(g.setText(1, 2, "1200"), "");
  EXPECT_EQ(g.nextOnEnter(1, 2)->row, 2);
  ASSERT_EQ(g.postRow(1), "");
  EXPECT_EQ(results(1)[1], "41120:1200|30|30||");  // 予算 follows with the roll-up
  t.recalculate();
  EXPECT_EQ(results(1)[1], "41120:1200|30|1230||");

  EXPECT_FALSE(t.chooseDivision(4));
  EXPECT_EQ(fx.ask().last(), "ここは[小計]であるので、選択できません。");
  EXPECT_EQ(t.division(), 1);
  ASSERT_TRUE(t.chooseDivision(0));
  EXPECT_EQ(t.divisionLabel(), budget::kTotalDivisionLabel);
  for (int r = 0; r < 5; ++r) EXPECT_TRUE(t.grid().readOnly(r, 2)) << r;
  t.close();
  EXPECT_EQ(s().currentDivision, 0);  // the division chosen here stays current
}

// The report: rows with a result, and rows of level 4 and above even without one (headings and
// level 10 included).
TEST_F(Results, ReportRows) {
  golden(1);
  budget::RollUpResults(s(), 1);
  fx.db().exec(R"(UPDATE "data"."Mkamoku" SET "当初予算" = NULL WHERE "code" = '41130')");
  const budget::ResultsReport r = budget::PreviousYearResults(s(), 1);
  std::vector<std::string> names;
  for (const report::Row& row : r.rows) names.push_back(std::get<std::string>(row[0]));
  EXPECT_EQ(names, (std::vector<std::string>{"科目41000", "科目41100", "科目41110", "科目41120", "科目41135",
                                             "科目41140", "科目42000", "科目42100", "科目42110", "科目42120",
                                             "科目43000", "科目44000", "科目45000", "科目46000", "科目47000",
                                             "科目48000"}));
  EXPECT_EQ(r.layOut().pages().size(), 1u);
}

}  // namespace
}  // namespace y5::testing
