#include "consolidation/consolidate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "consolidation/messages.h"
#include "consolidation/theigou.h"
#include "fixtures/session_fixture.h"
#include "session/allocation.h"
#include "totals/totals_run.h"

namespace y5::testing {
namespace {

using consolidation::RunBuildingSteps;

class Consolidation : public ::testing::Test {
 protected:
  Consolidation() {
    s().currentDivision = 0;
    fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL, "F3" = NULL)");
  }
  session::Session& s() { return fx.session(); }

  void choose(const std::map<int, int>& kinds) {
    for (auto [division, kind] : kinds) {
      fx.db()
          .prepare(R"(UPDATE "data"."BUMON" SET "F1" = ?2, "Bumonmei" = ?3 WHERE "code" = ?1)")
          .bind(1, division)
          .bind(2, kind)
          .bind(3, fmt::format("部門{}", division))
          .run();
    }
  }
  // An account of the chart with a master row in each division given (division 0's included).
  void account(const std::string& code, int flgB, int flgG, const std::vector<int>& ratios = {}) {
    fx.addAccount(code, "科目" + code, 0, flgB, 0, ratios);
    fx.db()
        .prepare(R"(UPDATE "data"."kamoku" SET "FlgG" = ?2 WHERE "code" = ?1)")
        .bind(1, code)
        .bind(2, flgG)
        .run();
    for (int d = 0; d <= 4; ++d) {
      fx.db()
          .prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG")
                         SELECT ?1, "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG" FROM "data"."kamoku" WHERE "code" = ?2)")
          .bind(1, d)
          .bind(2, code)
          .run();
    }
  }
  void master(int division, const std::string& code, const std::string& column, std::int64_t yen) {
    fx.db()
        .prepare(
            fmt::format(R"(UPDATE "data"."Mkamoku" SET "{}" = ?3 WHERE "B_ID" = ?1 AND "code" = ?2)", column))
        .bind(1, division)
        .bind(2, code)
        .bind(3, yen)
        .run();
  }
  std::vector<std::string> lines() {
    return fx.rows(R"(SELECT "SNo", "Sub_No", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT"
                      FROM "work"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }

  SessionFixture fx;
};

// Divisions 1 and 3 chosen, 2 not: entry 2 is division 3, in the lines and in the breakdown.
TEST_F(Consolidation, ChosenDivisionsBecomeEntriesInCodeOrder) {
  choose({{1, 1}, {3, 1}});
  account("11100", 1, 1);
  account("41100", 2, 0);
  account("31100", 1, 110);
  account("31200", 1, 112);
  for (auto [d, yen] : std::map<int, std::int64_t>{{0, 9000}, {1, 100}, {2, 20}, {3, 3}}) {
    master(d, "11100", "期首繰越", yen);
    master(d, "11100", "予算", yen * 10);
    master(d, "41100", "次年度予算", yen * 100);
    master(d, "41100", "期首繰越", yen * 7);
    master(d, "31100", "期首繰越", yen * 5);
    master(d, "31200", "期首繰越", 1);
  }
  fx.addLine(1, 1, "2025-04-10", "11100", "41100", 10, 10, 1);
  fx.addLine(2, 1, "2025-04-10", "11100", "41100", 20, 20, 2);
  fx.addLine(3, 1, "2025-04-10", "11100", "41100", 30, 30, 3);
  fx.addLine(4, 1, "2025-04-10", "11100", "41100", 0, 0, 3);  // no amount: left out
  RunBuildingSteps(s());

  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|11100|41100|10|10|1", "3|1|11100|41100|30|30|2"}));
  ASSERT_EQ(s().consolidation.included.size(), 2u);
  EXPECT_EQ(s().consolidation.included[1].code, 3);
  EXPECT_EQ(s().consolidation.included[1].kind, "1");
  // Summed columns: the plain divisions only; division 0's own values are not added.
  EXPECT_EQ(
      fx.rows(
          R"(SELECT "code", "期首繰越", "予算", "次年度予算", "借方" FROM "work"."kamoku" ORDER BY "code")"),
      (std::vector<std::string>{"11100|103|1030||", "31100|515|||", "31200|2|||", "41100|721||10300|"}));
  // 部門k: opening balance (112 the last 110's); 残高k: next-year budget on activity rows, opening
  // balance on balance-sheet rows.
  EXPECT_EQ(fx.rows(R"(SELECT "code", "部門１", "予算１", "残高１", "部門２", "予算２", "残高２", "部門３"
                       FROM "work"."Bumonbetu" ORDER BY "code")"),
            (std::vector<std::string>{"11100|100|1000|100|3|30|3|", "31100|500||500|15||15|",
                                      "31200|500||1|15||1|", "41100|700||10000|21||300|"}));
}

// Common lines: each plain entry gets a piece numbered from 990001 (a zero piece uses up its
// number), skipping a number an own line holds; the odd yen goes to the first of equal ratios.
TEST_F(Consolidation, CommonLinesBecomeNumberedPieces) {
  choose({{1, 1}, {2, 1}, {3, 1}});
  account("11100", 1, 1);
  account("51100", 2, 0, {50, 50});
  fx.addLine(5, 1, "2025-04-10", "51100", "11100", 1000, 1000, 0);
  fx.addLine(6, 2, "2025-04-11", "51100", "11100", 101, 101, 0);
  fx.addLine(990005, 2, "2025-04-12", "11100", "11100", 7, 7, 2);  // holds (990005, 2)
  RunBuildingSteps(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "990001|1|51100|11100|500|500|1", "990002|1|51100|11100|500|500|2",
                         // 990003: division 3's share of 0, not kept
                         "990004|2|51100|11100|51|51|1",
                         // 990005 with Sub_No 2 is an own line's: the piece takes the next number
                         "990005|2|11100|11100|7|7|2", "990006|2|51100|11100|50|50|2"}));
}

// A common line is shared for the total exactly as each division's own voucher build shares it.
TEST_F(Consolidation, CommonLinesAreSharedAsEachDivisionSharesThem) {
  choose({{1, 1}, {2, 1}});
  account("11100", 1, 1);
  account("51100", 2, 0, {70, 30});  // expense with ratios
  account("51200", 2, 0, {0, 0});    // expense without ratios
  account("41100", 2, 0, {25, 75});  // revenue with ratios
  struct Case {
    const char* what;
    const char* lcode;
    const char* rcode;
    std::int64_t debit, credit;
  } cases[] = {
      {"debit", "51100", "11100", 1001, 1001},
      {"credit", "11100", "41100", 999, 999},
      {"both", "51100", "41100", 1000, 800},
      {"debit without ratios", "51200", "41100", 333, 333},
  };
  int sno = 1;
  for (const Case& c : cases) fx.addLine(sno++, 1, "2025-05-01", c.lcode, c.rcode, c.debit, c.credit, 0);
  std::map<int, std::vector<std::string>> own;
  for (int d = 1; d <= 2; ++d) {
    s().currentDivision = d;
    session::BuildDivisionVouchers(s());
    own[d] = fx.rows(R"(SELECT "SNo", "Lkingaku", "Rkingaku" FROM "work"."denpyou1" ORDER BY "SNo")");
  }
  s().currentDivision = 0;
  RunBuildingSteps(s());
  for (int d = 1; d <= 2; ++d) {
    // Pieces come in line order, two per line (entries 1 and 2).
    auto pieces = fx.rows(fmt::format(
        R"(SELECT ("SNo" - 990001) / 2 + 1, "Lkingaku", "Rkingaku" FROM "work"."denpyou1" WHERE "FlgT" = {} ORDER BY "SNo")",
        d));
    EXPECT_EQ(pieces, own[d]) << "division " << d;
  }
  EXPECT_EQ(
      fx.rows(R"(SELECT sum("Lkingaku") FROM "work"."denpyou1" GROUP BY ("SNo" - 990001) / 2 ORDER BY 1)"),
      (std::vector<std::string>{"333", "999", "1000", "1001"}));
}

// Only plain divisions (kind 1) are summed and merged; a subtotal entry keeps its column.
TEST_F(Consolidation, SubtotalEntriesHoldNoData) {
  choose({{1, 1}, {2, 2}, {3, 1}});
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F3" = 1 WHERE "code" = 1)");
  account("11100", 1, 1);
  account("41100", 2, 0);
  master(1, "11100", "期首繰越", 100);
  master(2, "11100", "期首繰越", 5000);
  master(3, "11100", "期首繰越", 1);
  fx.addLine(1, 1, "2025-04-10", "11100", "41100", 10, 10, 2);
  fx.addLine(2, 1, "2025-04-10", "11100", "41100", 30, 30, 3);
  RunBuildingSteps(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{"2|1|11100|41100|30|30|3"}));
  EXPECT_EQ(fx.rows(R"(SELECT "期首繰越" FROM "work"."kamoku" WHERE "code" = '11100')"),
            (std::vector<std::string>{"101"}));
  EXPECT_EQ(fx.rows(R"(SELECT "部門１", "部門２", "部門３" FROM "work"."Bumonbetu" WHERE "code" = '11100')"),
            (std::vector<std::string>{"100||1"}));
  const auto& inc = s().consolidation.included;
  ASSERT_EQ(inc.size(), 3u);
  EXPECT_EQ(inc[1].kind, "2");
  EXPECT_TRUE(inc[0].hidden);
  EXPECT_EQ(s().consolidation.shown, 2);
}

// A division's sub-account the total lacks is skipped; the ones after it are still added.
TEST_F(Consolidation, MissingSubAccountIsSkipped) {
  choose({{1, 1}, {2, 1}});
  account("11100", 1, 1);
  auto sub = fx.db().prepare(
      R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "予算", "期首繰越", "前残高", "借方")
         VALUES (?1, '11100', ?2, ?3, ?3, ?3, 99))");
  for (auto [d, code, yen] : std::vector<std::tuple<int, const char*, int>>{
           {0, "002", 7}, {0, "003", 7}, {1, "001", 10}, {1, "002", 20}, {2, "002", 300}, {2, "003", 400}}) {
    sub.reset();
    sub.bind(1, d).bind(2, code).bind(3, yen).run();
  }
  RunBuildingSteps(s());
  EXPECT_EQ(
      fx.rows(
          R"(SELECT "hojo_CD", "予算", "期首繰越", "前残高" FROM "work"."hojokamoku" ORDER BY "hojo_CD")"),
      (std::vector<std::string>{"002|320|320|320", "003|400|400|400"}));
}

// Fund lines are summed by (FlgC, code); lines without a code or marked "*****" take nothing, and
// the total's own notes stay.
TEST_F(Consolidation, FundLinesBySideAndCode) {
  choose({{1, 1}, {2, 1}});
  auto line = fx.db().prepare(
      R"(INSERT INTO "data"."kamoku2" ("SNo", "科目名", "FlgA", "FlgC", "code") VALUES (?1, 'x', 0, ?2, ?3))");
  auto master = fx.db().prepare(
      R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "FlgC", "code", "予算", "次年度予算", "注記")
         VALUES (?1, ?2, 'x', 0, ?3, ?4, ?5, ?5, ?6))");
  struct Line {
    int sno, side;
    const char* code;
  } chart[] = {{1, 0, "41100"}, {2, 1, "41100"}, {3, 1, "*****"}, {4, 1, nullptr}};
  for (const Line& l : chart) {
    line.reset();
    line.bind(1, l.sno).bind(2, l.side).bind(3, store::textValue(l.code ? l.code : "")).run();
    for (int d = 0; d <= 2; ++d) {
      master.reset();
      master.bind(1, d).bind(2, l.sno).bind(3, l.side).bind(4, store::textValue(l.code ? l.code : ""));
      master.bind(5, (d + 1) * 10 + l.sno)
          .bind(6, store::textValue(d == 0 ? "注" + std::to_string(l.sno) : ""))
          .run();
    }
  }
  RunBuildingSteps(s());
  EXPECT_EQ(fx.rows(R"(SELECT "SNo", "予算", "次年度予算", "注記" FROM "work"."kamoku2" ORDER BY "SNo")"),
            (std::vector<std::string>{"1|52|52|注1", "2|54|54|注2", "3|||注3", "4|||注4"}));
  EXPECT_EQ(fx.rows(R"(SELECT "SNo", "予算１", "残高２" FROM "work"."Bumonbetu2" ORDER BY "SNo")"),
            (std::vector<std::string>{"1|21|31", "2|22|32", "3||", "4||"}));
}

// Division 0's totals rebuild the total from the stored choice when the work folder holds
// anything else; without a plain division they stop with the message.
TEST_F(Consolidation, DivisionZeroRebuildsAStaleTotal) {
  account("11100", 1, 1);
  account("41100", 2, 0);
  fx.addLine(1, 1, "2025-04-10", "11100", "41100", 10, 10, 1);
  fx.addLine(2, 1, "2025-04-10", "11100", "41100", 20, 20, 2);
  try {
    totals::PrepareDivision(s());
    ADD_FAILURE() << "division 0 without a choice";
  } catch (const consolidation::NothingToConsolidate& e) {
    EXPECT_STREQ(e.what(), totals::kMsgNoConsolidation);
  }
  choose({{1, 1}, {2, 0}});
  totals::PrepareDivision(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|11100|41100|10|10|1"}));

  // Still current: the merged lines are not built again (a marker line stays).
  fx.db().exec(R"(INSERT INTO "work"."denpyou1" ("SNo", "Sub_No", "FlgT") VALUES (77, 1, 1))");
  totals::PrepareDivision(s());
  EXPECT_EQ(lines().size(), 2u);

  // Another division's lines in the work folder: rebuilt.
  s().currentDivision = 2;
  totals::PrepareDivision(s());
  s().currentDivision = 0;
  totals::PrepareDivision(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|11100|41100|10|10|1"}));

  // A changed choice (or any voucher written) makes the copy stale.
  fx.db().exec(R"(INSERT INTO "work"."denpyou1" ("SNo", "Sub_No", "FlgT") VALUES (77, 1, 1))");
  choose({{2, 1}});
  totals::PrepareDivision(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|11100|41100|10|10|1", "2|1|11100|41100|20|20|2"}));
}

// The selection dialog: refusals change nothing; OK stores the marks, row 0 and the name.
TEST_F(Consolidation, DialogRefusesBadMarksAndStoresAChoice) {
  choose({{1, 0}, {2, 0}});
  fx.db().exec(R"(INSERT INTO "work"."Head" DEFAULT VALUES)");
  s().currentDivisionName = "合計";
  consolidation::Theigou dialog(s(), fx.ask());
  dialog.activate();
  GridSource& g = dialog.grid();
  ASSERT_EQ(g.rowCount(), 20);
  EXPECT_EQ(dialog.name, "合計");
  EXPECT_EQ(g.nextOnEnter(0, 1)->row, 1);
  EXPECT_EQ(g.nextOnEnter(0, 1)->column, 1);
  EXPECT_TRUE(g.readOnly(0, consolidation::Theigou::kNameColumn));
  struct Case {
    int column;
    const char* typed;
    const char* refusal;  // nullptr: taken
  } cases[] = {{1, "6", consolidation::msg::kBadKind},
               {1, "-1", consolidation::msg::kBadKind},
               {1, "x", consolidation::msg::kBadKind},
               {2, "2", consolidation::msg::kBadHidden},
               {1, "5", nullptr},
               {1, "", nullptr},
               {2, "1", nullptr},
               {2, "0", nullptr}};
  for (const Case& c : cases) {
    const std::string before = g.text(1, c.column);
    const std::string result = g.setText(1, c.column, c.typed);
    EXPECT_EQ(result, c.refusal ? c.refusal : "") << c.typed;
    EXPECT_EQ(g.text(1, c.column), c.refusal ? before : std::string(c.typed)) << c.typed;
  }
  const auto stored = [&] {
    return fx.rows(
        R"(SELECT "code", "Bumonmei", "F1", "F3" FROM "data"."BUMON" WHERE "code" <= 2 ORDER BY "code")");
  };
  const auto before = stored();
  EXPECT_FALSE(dialog.ok());
  EXPECT_EQ(fx.ask().last(), consolidation::msg::kNothingChosen);
  EXPECT_EQ(stored(), before);

  ASSERT_EQ(g.setText(0, 1, "1"), "");
  ASSERT_EQ(g.setText(1, 1, "2"), "");
  dialog.pickName(1);
  EXPECT_EQ(dialog.name, "部門2");
  dialog.name = "法人　合計";
  ASSERT_TRUE(dialog.ok());
  EXPECT_EQ(stored(), (std::vector<std::string>{"0|法人　合計|1|", "1|部門1|1|", "2|部門2|2|0"}));
  EXPECT_EQ(fx.rows(R"(SELECT "施設名" FROM "work"."Head")"), (std::vector<std::string>{"法人合計"}));
  EXPECT_EQ(s().currentDivisionName, "法人　合計");

  // A mark stored out of range (by an older program) is refused too.
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F3" = 2 WHERE "code" = 3)");
  consolidation::Theigou again(s(), fx.ask());
  again.activate();
  EXPECT_FALSE(again.ok());
  EXPECT_EQ(fx.ask().last(), consolidation::msg::kBadHidden);
}

// A view-only session builds the total from the stored choice and stores nothing.
TEST_F(Consolidation, ViewOnlySessionBuildsFromTheStoredChoice) {
  choose({{1, 1}});
  account("11100", 1, 1);
  account("41100", 2, 0);
  fx.addLine(1, 1, "2025-04-10", "11100", "41100", 10, 10, 1);
  fx.addLine(2, 1, "2025-04-10", "11100", "41100", 20, 20, 2);
  const auto before = fx.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY "code")");
  s().restricted = true;
  consolidation::Theigou dialog(s(), fx.ask());
  dialog.activate();
  EXPECT_TRUE(dialog.grid().readOnly(1, consolidation::Theigou::kKindColumn));
  dialog.name = "閲覧";
  ASSERT_TRUE(dialog.ok());
  RunBuildingSteps(s());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|11100|41100|10|10|1"}));
  EXPECT_EQ(fx.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY "code")"), before);
  EXPECT_EQ(s().currentDivisionName, "閲覧");
}

}  // namespace
}  // namespace y5::testing
