#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

std::vector<std::vector<std::string>> csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream l(line);
    for (std::string f; std::getline(l, f, ',');) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

// The demo's workshop: its April surplus shared over the hours file the demo leaves in the data
// folder; the wages add up to the total and the remainder is what is left of the surplus.
TEST(WagesCli, DemoWorkshopWagesAddUpAndEveryPrintIsWritten) {
  y5::testing::TempDir dir;
  const std::string home = Quoted(dir / "home");
  const auto demo = RunCli("demo --home " + home + " --data data");
  ASSERT_EQ(demo.code, 0) << demo.out;
  const std::string period = " --home " + home + " --division 4 --from 2025-04-01 --to 2025-04-30";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r =
      RunCli("wages" + period + " --hours " + Quoted(dir / "home" / "data" / "勤怠_就労支援事業所.csv") +
                 " --calculate --rate-adjustment 5 --list-pdf " + Quoted(dir / "list.pdf") +
                 " --statements-pdf " + Quoted(dir / "st.pdf") + " --bonus-pdf " + Quoted(dir / "b.pdf"),
             false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto persons = csv(r.out);
  ASSERT_EQ(persons.size(), 11u) << r.out;
  EXPECT_EQ(persons[0][7], "\"kikan1\"");
  std::int64_t wages = 0;
  for (std::size_t i = 1; i < persons.size(); ++i) wages += std::stoll(persons[i][10]);
  for (const char* pdf : {"list.pdf", "st.pdf", "b.pdf"})
    EXPECT_GT(std::filesystem::file_size(dir / pdf), 1000u);

  const auto calc = csv(RunCli("wages" + period + " --table CCalc", false).out);
  ASSERT_EQ(calc.size(), 2u);
  EXPECT_EQ(calc[0][12], "\"yobi1\"");
  EXPECT_EQ(std::stoll(calc[1][12]), wages);
  EXPECT_EQ(std::stoll(calc[1][5]) - wages, std::stoll(calc[1][13]));  // sagaku − wages = 差額積立
  EXPECT_EQ(calc[1][9], "5");

  // The total (division 0) must be told which division's wages it computes.
  const auto refused = RunCli("wages --home " + home + " --division 0 --from 2025-04-01 --to 2025-04-30");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("部門を入力してください。"), std::string::npos) << refused.out;
}

}  // namespace
