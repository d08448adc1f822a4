/*
 * Exercises consolidate on the demo corporation: the choice of divisions summed into division 0,
 * whose name is BUMON row code 0. Without options it prints the stored choice as entry, code,
 * Bumonmei, F1, F3 and lines. --select, --hidden and --name replace the choice and store it, while
 * a refused choice stores nothing. The later tests count common lines that have no ratios, then
 * read division 0 through trial-balance and totals to see that they use the total.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "consolidation/messages.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// The demo corporation (four divisions, all chosen for the total).
class ConsolidateCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  std::filesystem::path home() const { return dir / "home"; }
  std::string consolidate(const std::string& more = "") const {
    return "consolidate --home " + Quoted(home()) + " " + more;
  }
  // Reads BUMON row code 0's name, which --name sets and a refused run must leave alone.
  std::string rowZeroName() {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    return y5::store::valueText(db.scalar(R"(SELECT "Bumonmei" FROM "BUMON" WHERE "code" = 0)"));
  }

  y5::testing::TempDir dir;
};

// Without options the stored choice counts; options replace it and are stored.
TEST_F(ConsolidateCli, StoredOrGivenChoice) {
  const auto all = RunCli(consolidate(), false);
  ASSERT_EQ(all.code, 0) << all.out;
  EXPECT_EQ(all.out,
            "entry,code,Bumonmei,F1,F3,lines\n"
            "1,1,\"法人本部\",1,,112\n"
            "2,2,\"特別養護老人ホーム\",1,,285\n"
            "3,3,\"保育所\",1,,247\n"
            "4,4,\"就労支援事業所\",1,,241\n");

  const std::string chosen =
      "entry,code,Bumonmei,F1,F3,lines\n"
      "1,2,\"特別養護老人ホーム\",1,,285\n"
      "2,3,\"保育所\",2,1,0\n"
      "3,4,\"就労支援事業所\",1,,241\n";
  // Worked example: "2,4:1,3:2 --hidden 3" lists codes 2, 3 and 4 in code order. A bare code gets
  // F1 1, code:n gets F1 n, the hidden code 3 gets F3 1, and its lines show 0.
  const auto some = RunCli(consolidate("--select 2,4:1,3:2 --hidden 3 --name 施設合計"), false);
  ASSERT_EQ(some.code, 0) << some.out;
  EXPECT_EQ(some.out, chosen);
  EXPECT_EQ(rowZeroName(), "施設合計");

  // Refused: no plain division. Nothing is stored.
  const auto none = RunCli(consolidate("--select 1:2 --name 別名"));
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, std::string(y5::consolidation::msg::kNothingChosen) + "\n");
  EXPECT_EQ(RunCli(consolidate(), false).out, chosen);
  EXPECT_EQ(rowZeroName(), "施設合計");

  // Each bad form is a usage error with exit 2: out-of-range codes, kind 6, an empty kind, text,
  // an empty entry, a kind on --hidden and a leading zero.
  for (const char* bad : {"--select 0", "--select 21", "--select 1:6", "--select 1:", "--select x",
                          "--select 1,,2", "--hidden 1:1", "--select 01"}) {
    const auto r = RunCli(consolidate(bad));
    EXPECT_EQ(r.code, 2) << bad << "\n" << r.out;
    EXPECT_NE(r.out.find("usage: y5cli consolidate"), std::string::npos) << r.out;
  }
}

// A common line on which no account carries ratios has no share in the total: counted on stderr.
TEST_F(ConsolidateCli, CommonLinesWithoutRatiosAreCounted) {
  {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    // Two common (FlgT 0) lines on codes 99998 and 99999, one of 500 and one of 0. Only one is
    // counted in the notice.
    db.exec(
        R"(INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
               VALUES (900001, 1, '2025-05-01', '99998', '99999', 500, 500, 0),
                      (900002, 1, '2025-05-01', '99998', '99999', 0, 0, 0))");
  }
  const auto r = RunCli(consolidate());
  EXPECT_EQ(r.code, 0) << r.out;
  // Stderr is merged and the notice must sit at offset 0, so it is printed before anything else.
  EXPECT_EQ(r.out.find("按分割合のない共通仕訳 1 行は合計に含まれません。\n"), 0u) << r.out;
}

// Division 0's reports read the total; its check figures agree.
TEST_F(ConsolidateCli, TheTotalsOfDivisionZeroReadTheTotal) {
  ASSERT_EQ(RunCli(consolidate("--select 2,4"), false).code, 0);
  const auto tb = RunCli("trial-balance --home " + Quoted(home()) + " --division 0", false);
  ASSERT_EQ(tb.code, 0) << tb.out;
  std::stringstream lines(tb.out);
  std::string line;
  std::getline(lines, line);  // caption
  int figures = 0;
  while (std::getline(lines, line)) {
    // Each line after the caption reads "label: left / right". The last space-separated figure of
    // both sides must agree and be non-zero, over exactly three lines.
    const auto colon = line.find(": "), slash = line.find(" / ");
    ASSERT_NE(slash, std::string::npos) << line;
    const std::string left = line.substr(colon + 2, slash - colon - 2), right = line.substr(slash + 3);
    EXPECT_EQ(left.substr(left.rfind(' ')), right.substr(right.rfind(' '))) << line;
    EXPECT_NE(left.substr(left.rfind(' ')), " 0") << line;
    ++figures;
  }
  EXPECT_EQ(figures, 3);
  // The kamoku totals of division 0 for the demo year only need to run without error.
  const auto kamoku = RunCli(
      "totals --home " + Quoted(home()) + " --division 0 --from 2025-04-01 --to 2026-03-31 --table kamoku",
      false);
  EXPECT_EQ(kamoku.code, 0) << kamoku.out;
}

}  // namespace
