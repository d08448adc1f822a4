/*
 * Tests CheckChart, the validator over a template's account table "kamoku" and fund table
 * "kamoku2". Each shipped template is built from its CSV files and must give an empty report.
 * Single faults are then planted by SQL inside an uncommitted transaction, and each must appear
 * under its rule and row name. The employment-support chart's detail schedules are filled through
 * FillScheduleTotals and checked against sums computed here. A last test checks that installation
 * builds the program folder's chart tables from the shipped CSV files.
 */
#include "demo/chart_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "master/template_charts.h"
#include "store/store.h"
#include "template_folder.h"
#include "totals/schedule_totals.h"

namespace y5::demo {
namespace {

// Joins every violation's FormatViolation text, one per line, so that a failed expectation prints
// the whole report; an empty report gives "".
std::string describe(const std::vector<ChartViolation>& v) {
  std::string out;
  for (const ChartViolation& x : v) out += FormatViolation(x) + "\n";
  return out;
}

TEST(ChartCheck, TheSixShippedTemplatesPass) {
  testing::TempDir dir;
  for (int item = 0; item < master::kTemplateCount; ++item) {
    const auto folder = testing::ShippedTemplate(dir.path(), item);
    ASSERT_TRUE(master::HasTemplateChart(folder)) << folder;
    auto chart = master::OpenTemplateChart(folder, dir / "scratch");
    const auto violations = CheckChart(chart->db());
    // Folders are named from 1 (ShippedTemplate uses "Data" + item + 1), so item 0 is reported as
    // Data1.
    EXPECT_TRUE(violations.empty()) << "Data" << item + 1 << ":\n" << describe(violations);
  }
}

// Faults planted into the standard chart, each reported under its rule and on the row it concerns.
TEST(ChartCheck, ReportsPlantedFaults) {
  // One planted fault: the SQL that plants it, and the rule and row name it must be reported
  // under.
  struct Case {
    const char* fault;
    const char* sql;
    const char* rule;
    const char* row;  // the account (or fund line) name the report names; "" for the whole chart
  };
  const Case cases[] = {
      {"a second balancing row", R"(UPDATE "data"."kamoku" SET "FlgG" = 110 WHERE "科目名" = '基本金')",
       "K09", "基本金"},
      {"no 111 row", R"(UPDATE "data"."kamoku" SET "FlgG" = 0 WHERE "FlgG" = 111)", "K10", ""},
      {"a second debit-side block total",
       R"(UPDATE "data"."kamoku" SET "FlgA" = 4 WHERE "科目名" = '流動資産')", "K13", "流動資産"},
      {"a payment-fund flag on a header",
       R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "科目名" = '流動資産')", "K16", "流動資産"},
      {"a minor row under a level-2 header",
       R"(UPDATE "data"."kamoku" SET "FlgA" = 2 WHERE "科目名" = '現金預金')", "K07", "現金"},
      {"a caption inside a header's scope",
       R"(UPDATE "data"."kamoku" SET "FlgA" = 9 WHERE "科目名" = '有価証券')", "K18", "有価証券"},
      {"an expense header over an income row",
       R"(UPDATE "data"."kamoku" SET "FlgC" = 1 WHERE "科目名" = '職員給料')", "K19", "職員給料"},
      {"a four-digit code", R"(UPDATE "data"."kamoku" SET "code" = '1234' WHERE "科目名" = '未収金')", "K01",
       "未収金"},
      {"FlgD 0 instead of blank", R"(UPDATE "data"."kamoku" SET "FlgD" = 0 WHERE "科目名" = '未収金')", "K05",
       "未収金"},
      {"a fund line on a payment-fund account",
       R"(INSERT INTO "data"."kamoku2" ("SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH", "code")
          SELECT 250, '現金収入', 0, 2, 1, 0, 0, 0, "code" FROM "data"."kamoku" WHERE "科目名" = '現金')",
       "F07", "現金収入"},
      {"a loan without fund lines",
       R"(DELETE FROM "data"."kamoku2" WHERE "code" = (SELECT "code" FROM "data"."kamoku" WHERE "科目名" = '設備資金借入金'))",
       "F08", "設備資金借入金"},
      {"closing funds at level 7", R"(UPDATE "data"."kamoku2" SET "FlgA" = 7 WHERE "code" = '#0020')", "F03",
       "当期末支払資金残高（１１）＋（１２）"},
      {"a link number on an expenditure line",
       R"(UPDATE "data"."kamoku2" SET "FlgH" = 30 WHERE "SNo" = (SELECT min("SNo") FROM "data"."kamoku2"
          WHERE "FlgC" = 0 AND "FlgA" = 0))",
       "F09", "　　役員報酬支出"},
      {"a fund line without its index label",
       R"(UPDATE "data"."kamoku2" SET "FlgG" = 0 WHERE "科目名" = '　　施設整備等補助金収入')", "F11",
       "　　施設整備等補助金収入"},
      {"a minor fund line labelled as a main one",
       R"(UPDATE "data"."kamoku2" SET "FlgG" = 500 WHERE "科目名" = '　　　土地売却収入')", "F11",
       "　　　土地売却収入"},
      {"no end marker", R"(DELETE FROM "data"."kamoku" WHERE "FlgB" = 3)", "K23", ""},
      {"a second end marker",
       R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH")
          VALUES ('99998', '（終端２）', 4, 3, 0, 0, 0, 0))",
       "K23", "（終端２）"},
      {"an end marker below the highest code",
       R"(UPDATE "data"."kamoku" SET "code" = '98999' WHERE "FlgB" = 3)", "K23", "（終端）"},
      {"an end marker on the credit side", R"(UPDATE "data"."kamoku" SET "FlgC" = 1 WHERE "FlgB" = 3)", "K03",
       "（終端）"},
      {"an index label on a total",
       R"(UPDATE "data"."kamoku2" SET "FlgG" = 505 WHERE "SNo" = (SELECT min("SNo") FROM "data"."kamoku2"
          WHERE "FlgA" = 4))",
       "F11", "事業活動収入計（１）"},
  };
  // Only the first template (Data1) is used; it is built once and reopened for each case.
  testing::TempDir dir;
  const auto folder = testing::ShippedTemplate(dir.path(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    auto chart = master::OpenTemplateChart(folder, dir / "scratch");
    // The transaction is opened before the planted SQL runs so that the change falls inside it.
    store::Transaction tx(chart->db());  // never committed: every case starts from the shipped chart
    chart->db().exec(c.sql);
    const auto violations = CheckChart(chart->db());
    bool found = false;
    // The expected violation only has to be present, so other violations caused by the same fault
    // are tolerated. Both the rule and the name must match; an empty row string matches only a
    // violation whose name is empty.
    for (const ChartViolation& v : violations) found = found || (v.rule == c.rule && v.name == c.row);
    EXPECT_TRUE(found) << describe(violations);
  }
}

// The employment-support chart's two detail schedules, filled as the schedules fill them: each
// schedule's closing line equals the sum of its own lines, and a total line that would take in the
// other schedule is reported.
TEST(ChartCheck, DetailSchedulesOfTheEmploymentSupportChartSumTheirOwnLines) {
  testing::TempDir dir;
  // Item 5 is the Data6 folder, the employment-support chart this test is about.
  const auto folder = testing::ShippedTemplate(dir.path(), 5);
  auto chart = master::OpenTemplateChart(folder, dir / "scratch");
  std::vector<totals::ScheduleLine> lines;
  std::vector<std::int64_t> schedule;
  // Only rows whose FlgH is 1 or 2 are read, and FlgH is used as an index into own[], so own[0]
  // stays unused.
  auto st = chart->db().prepare(
      R"(SELECT "code", "FlgA", "FlgH" FROM "data"."kamoku" WHERE "FlgH" IN (1, 2) ORDER BY "code")");
  std::int64_t own[3] = {0, 0, 0};
  while (st.step()) {
    // The code parsed as a number serves as the line's amount, so code '51240' puts 51240 yen on
    // its line and no two lines share an amount.
    const std::int64_t yen = std::stoll(st.getText(0));  // a distinct amount per line
    const Flag a = st.getFlag(1);
    const std::int64_t h = st.getInt(2);
    // Rows with FlgA 0 or empty are the detail lines; their amounts are summed per schedule as the
    // expected closing figure.
    if (a.value_or(0) == 0) own[h] += yen;
    // Every other row starts at 0 yen, so any figure it ends up with after the next call comes
    // from FillScheduleTotals.
    lines.push_back({a, false, {Money::yen(a.value_or(0) == 0 ? yen : 0)}});
    schedule.push_back(h);
  }
  totals::FillScheduleTotals(lines);
  for (std::int64_t h : {1, 2}) {
    std::optional<Money> closing;  // the schedule's last subtotal or total line
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int64_t a = lines[i].flgA.value_or(0);
      // closing is overwritten at each match, so it ends on the schedule's last line with FlgA 100
      // or 200.
      if (schedule[i] == h && (a == 100 || a == 200)) closing = lines[i].values.at(0);
    }
    ASSERT_TRUE(closing) << h;
    // Without this check, a schedule with no detail lines would pass with 0 equal to 0.
    EXPECT_GT(own[h], 0) << h;
    EXPECT_EQ(*closing, Money::yen(own[h])) << "schedule " << h;
  }

  store::Transaction tx(chart->db());  // never committed
  // Turning code 51240 into a FlgA 200 line is the fault the test's opening comment describes: a
  // total line that would take in the other schedule.
  chart->db().exec(R"(UPDATE "data"."kamoku" SET "FlgA" = 200 WHERE "code" = '51240')");
  const auto violations = CheckChart(chart->db());
  // Exactly one violation is allowed, so the change must not set off any other rule.
  ASSERT_EQ(violations.size(), 1u) << describe(violations);
  EXPECT_EQ(violations[0].rule, "K22");
  EXPECT_EQ(violations[0].name, "就労支援事業販管費合計");
}

}  // namespace
}  // namespace y5::demo

namespace y5::demo {
namespace {

// The installation ships the charts as CSV files; the first start builds the program folder's
// copies from them and leaves the installed folder as it is.
TEST(TemplateInstall, BuildsTheChartTablesFromTheShippedFiles) {
  testing::TempDir dir;
  const auto installed = dir / "installed";
  const auto source = std::filesystem::path(Y5_SOURCE_DIR) / "data" / "templates" / "Data3";
  std::filesystem::create_directories(installed / "Data3");
  for (const char* f : {master::kTemplateAccountsCsv, master::kTemplateFundsCsv})
    std::filesystem::copy_file(source / f, installed / "Data3" / f);
  // Only the Data3 folder is present in the installed tree, and the call is expected to return 1.
  EXPECT_EQ(master::InstallTemplateCharts(installed, dir / "home"), 1);
  // The installed folder must stay as it was, so no database file may appear beside its CSV files.
  EXPECT_FALSE(std::filesystem::exists(installed / "Data3" / "data.sqlite3"));
  // Index 2 selects the copy of Data3 in the home folder.
  const auto copy = master::TemplateFolder(dir / "home", 2);
  ASSERT_TRUE(master::HasTemplateChart(copy));
  auto chart = master::OpenTemplateChart(copy, dir / "scratch");
  std::ifstream csv(source / master::kTemplateAccountsCsv, std::ios::binary);
  // Counts newline bytes. The row count is expected to equal this count less one header line; for
  // example, a header plus 300 records ending in 301 newlines gives 300 rows.
  const auto lines = std::count(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>(), '\n');
  EXPECT_EQ(std::get<std::int64_t>(chart->db().scalar(R"(SELECT count(*) FROM "data"."kamoku")")), lines - 1);
  // Exactly one row may carry FlgG 110 with FlgA 0 and FlgC 1.
  EXPECT_EQ(std::get<std::int64_t>(chart->db().scalar(
                R"(SELECT count(*) FROM "data"."kamoku" WHERE "FlgG" = 110 AND "FlgA" = 0 AND "FlgC" = 1)")),
            1);
}

}  // namespace
}  // namespace y5::demo
