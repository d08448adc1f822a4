// Golden display-list dumps of the four lists. Y5_UPDATE_GOLDEN=1 rewrites the files under
// tests/fixtures/master; read the diff before committing it.

#include "master/chart_prints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/master/chart_fixture.h"
#include "master/chart_screen.h"

namespace y5::master {
namespace {

// Compares a dump byte for byte with master/<name>.txt under Y5_TEST_DATA_DIR; when
// Y5_UPDATE_GOLDEN is exactly "1" it writes the dump over the file and returns without comparing,
// so that run always passes.
void ExpectGolden(const std::string& name, const std::string& dump) {
  const auto path = std::filesystem::path(Y5_TEST_DATA_DIR) / "master" / (name + ".txt");
  if (const char* update = std::getenv("Y5_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  // Both sides use binary mode, so line endings are not translated and the comparison is
  // byte-exact on every platform.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (run with Y5_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), dump) << "golden " << path << " differs";
}

class ChartPrintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.session().corporationName = "社会福祉法人　みどり会";
    f.addAccount("10000", "【資産の部】", 9, 1, 0);
    f.addAccount("11000", "流動資産", 3, 1, 0);
    f.addAccount("11100", "　　現金預金", 0, 1, 0);
    f.addAccount("19000", "資産の部合計", 4, 1, 0);
    f.addAccount("61000", "　　給料手当", 0, 2, 0);
    f.addAccount("62000", "　　　事務消耗品費", 0, 2, 0);
    // Setting these flags after insertion gives the lists at least one row with FlgD, FlgG, FlgE
    // and FlgF set to 1.
    f.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1, "FlgG" = 1 WHERE "code" = '11100')");
    f.set(R"(UPDATE "data"."kamoku" SET "FlgE" = 1, "FlgF" = 1 WHERE "code" = '62000')");
    f.addFund(100, "*****", "【事業活動による収支】", 9, 1);
    f.addFund(200, "61000", "　　給料手当支出", 0, 0);
    f.addFund(300, "62000", "　　　事務消耗品費支出", 0, 0);
    f.addFund(400, "*****", "事業活動支出計", 4, 0);
    f.addSub("11100", "001", "普通預金（本部）");
    f.addSub("11100", "002", "定期預金");
    f.addSub("21100", "001", "福祉医療機構");  // an account the chart does not know: no name
  }
  testing::ChartFixture f;
  // A fixed day keeps the printed headings identical from run to run.
  const Date today = *Date::fromYmd(2025, 6, 1);
};

TEST_F(ChartPrintsTest, AccountAndFundLists) {
  Tkamoku chart(f.session(), f.ask());
  ExpectGolden("account_list", report::Dump(chart.chartList(today).layOut()));
  // With tab set to 1, the same chartList call produces the fund list that is compared with the
  // fund_list file.
  chart.tab = 1;
  f.session().dateDisplayMode = 0;  // era dates
  ExpectGolden("fund_list", report::Dump(chart.chartList(today).layOut()));
}

TEST_F(ChartPrintsTest, SubAccountAndCheckLists) {
  Tkamoku chart(f.session(), f.ask());
  ExpectGolden("sub_account_list", report::Dump(chart.subAccountList(today).layOut()));
  ExpectGolden("check_list", report::Dump(chart.checkList(today).layOut()));
}

TEST_F(ChartPrintsTest, LongChartsNumberTheirPages) {
  // Ninety more posting accounts push the account list onto exactly three pages.
  for (int i = 0; i < 90; ++i) f.addAccount(fmt::format("{}", 70000 + i), fmt::format("科目{}", i), 0, 2, 1);
  Tkamoku chart(f.session(), f.ask());
  report::DisplayList pages = chart.chartList(today).layOut();
  ASSERT_EQ(pages.pages().size(), 3u);
  bool found = false;
  // Only the third page's items are searched, so the page counter must appear there as a single
  // text item in exactly this form.
  for (const auto& item : pages.pages()[2].items) {
    if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == "3 / 3 頁") found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace y5::master
