#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// One CSV line as the commands print it: texts quoted with quotes doubled, numbers bare.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The rows of a CSV print by their column names.
std::vector<std::map<std::string, std::string>> table(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  std::stringstream in(text);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    const auto f = fields(line);
    if (names.empty()) {
      names = f;
      continue;
    }
    auto& row = rows.emplace_back();
    for (std::size_t i = 0; i < names.size() && i < f.size(); ++i) row[names[i]] = f[i];
  }
  return rows;
}

// A blank amount reads as 0.
std::string amount(const std::string& v) {
  return v.empty() ? "0" : v;
}

// The demo corporation, built once for the suite.
class LedgersCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new y5::testing::TempDir;
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static std::filesystem::path home() { return dir->path() / "home"; }
  static std::string period(int division, int adjust, int unsettled) {
    return "--home " + Quoted(home()) + " --division " + std::to_string(division) +
           " --from 2025-04-01 --to 2025-09-30 --adjust " + std::to_string(adjust) + " --unsettled " +
           std::to_string(unsettled);
  }
  static y5::testing::TempDir* dir;
};
y5::testing::TempDir* LedgersCli::dir = nullptr;

// Every posting account's ledger ties out with the totals of the same run: the carry-forward is
// 前残高, the total row's amounts are 借方 and 貸方 and its balance 残高合計. The computed rows
// (FlgG 110–112, 130, 131) are left out: their figures do not come from their own lines.
TEST_F(LedgersCli, EveryAccountLedgerTiesOutWithTheTotals) {
  for (int division = 1; division <= 4; ++division) {
    for (int adjust = 0; adjust <= 2; ++adjust) {
      for (int unsettled = 0; unsettled <= 1; ++unsettled) {
        SCOPED_TRACE(testing::Message()
                     << "division " << division << " adjust " << adjust << " unsettled " << unsettled);
        const auto totals =
            RunCli("totals " + period(division, adjust, unsettled) + " --table kamoku", false);
        ASSERT_EQ(totals.code, 0) << totals.out;
        const auto ledger = RunCli("ledger " + period(division, adjust, unsettled) + " --item 3", false);
        ASSERT_EQ(ledger.code, 0) << ledger.out;
        std::map<std::string, std::vector<std::map<std::string, std::string>>> blocks;
        for (auto& row : table(ledger.out)) blocks[row["Bumonmei"]].push_back(row);
        int checked = 0;
        for (auto& account : table(totals.out)) {
          if (account["FlgA"] != "0") continue;
          const std::string g = account["FlgG"];
          if (g == "110" || g == "111" || g == "112" || g == "130" || g == "131") continue;
          const auto& block = blocks[account["code"]];
          ASSERT_GE(block.size(), 3u) << account["code"];
          EXPECT_EQ(amount(block.front().at("zandaka")), amount(account["前残高"])) << account["code"];
          EXPECT_EQ(amount(block.back().at("Lkingaku")), amount(account["借方"])) << account["code"];
          EXPECT_EQ(amount(block.back().at("Rkingaku")), amount(account["貸方"])) << account["code"];
          EXPECT_EQ(amount(block.back().at("zandaka")), amount(account["残高合計"])) << account["code"];
          ++checked;
        }
        EXPECT_GT(checked, 50);
      }
    }
  }
}

// Month by month over the fiscal year: in every posting account's ledger the subtotal of a month
// moves the balance by that month's change in the monthly totals (当月増減), on the account's
// normal side, and the balance it shows is the monthly totals' 累　計 of that month; a month
// without a subtotal has no change. The computed rows are left out as above.
TEST_F(LedgersCli, EveryMonthOfTheLedgerTiesOutWithTheMonthlyTotals) {
  // Whole yen as the commands print them ("" is 0); anything else fails the test.
  auto yen = [](const std::string& v) {
    if (v.empty()) return 0LL;
    std::size_t used = 0;
    const long long y = std::stoll(v, &used);
    EXPECT_EQ(used, v.size()) << v;
    return y;
  };
  for (int division = 1; division <= 4; ++division) {
    for (int adjust = 0; adjust <= 1; ++adjust) {
      for (int unsettled = 0; unsettled <= 1; ++unsettled) {
        SCOPED_TRACE(testing::Message()
                     << "division " << division << " adjust " << adjust << " unsettled " << unsettled);
        const std::string options = "--home " + Quoted(home()) + " --division " + std::to_string(division) +
                                    " --adjust " + std::to_string(adjust) + " --unsettled " +
                                    std::to_string(unsettled);
        const auto ledger =
            RunCli("ledger " + options + " --from 2025-04-01 --to 2026-03-31 --item 3", false);
        ASSERT_EQ(ledger.code, 0) << ledger.out;
        const auto change =
            RunCli("monthly " + options + " --to 2026-03-31 --mode 0 --table tukibetu", false);
        ASSERT_EQ(change.code, 0) << change.out;
        const auto cumulative =
            RunCli("monthly " + options + " --to 2026-03-31 --mode 1 --table tukibetu", false);
        ASSERT_EQ(cumulative.code, 0) << cumulative.out;
        std::map<std::string, std::map<std::string, std::string>> balances;
        for (auto& row : table(cumulative.out)) balances[row["code"]] = row;

        std::map<std::string, std::vector<std::map<std::string, std::string>>> blocks;
        for (auto& row : table(ledger.out)) blocks[row["Bumonmei"]].push_back(row);
        int checked = 0, moved = 0;
        for (auto& account : table(change.out)) {
          if (account["FlgA"] != "0") continue;
          const std::string g = account["FlgG"];
          if (g == "110" || g == "111" || g == "112" || g == "130" || g == "131") continue;
          const std::string& code = account["code"];
          const auto& block = blocks[code];
          ASSERT_GE(block.size(), 3u) << code;
          const bool creditSide = account["FlgC"] == "1";
          // Month m (1 = April) as the ledger's subtotals give it: debit, credit, balance after.
          std::map<int, std::array<long long, 3>> months;
          for (const auto& row : block) {
            if (row.at("Flg") != "1") continue;
            const int mm = std::stoi(row.at("tekiyou1").substr(std::string(" ＊＊ ").size(), 2));
            months[(mm + 8) % 12 + 1] = {yen(row.at("Lkingaku")), yen(row.at("Rkingaku")),
                                         yen(row.at("zandaka"))};
          }
          long long balance = yen(block.front().at("zandaka"));
          for (int m = 1; m <= 12; ++m) {
            const std::string column = "M" + std::to_string(m);
            long long movement = 0;
            if (auto it = months.find(m); it != months.end()) {
              const auto [debit, credit, after] = it->second;
              movement = creditSide ? credit - debit : debit - credit;
              EXPECT_EQ(after, balance + movement) << code << " " << column;
              ++moved;
            }
            balance += movement;
            EXPECT_EQ(movement, yen(account[column])) << code << " " << column;
            EXPECT_EQ(balance, yen(balances[code][column])) << code << " " << column;
          }
          ++checked;
        }
        EXPECT_GT(checked, 50);
        EXPECT_GT(moved, 100);
      }
    }
  }
}

// The sub-account ledgers tie out with the sub-account totals in the same way.
TEST_F(LedgersCli, EverySubAccountLedgerTiesOutWithTheTotals) {
  for (int division = 1; division <= 4; ++division) {
    SCOPED_TRACE(division);
    const auto totals = RunCli("totals " + period(division, 0, 0) + " --table hojokamoku", false);
    ASSERT_EQ(totals.code, 0) << totals.out;
    const auto ledger = RunCli("ledger " + period(division, 0, 0) + " --item 4", false);
    ASSERT_EQ(ledger.code, 0) << ledger.out;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> blocks;
    for (auto& row : table(ledger.out)) blocks[row["Bumonmei"]].push_back(row);
    for (auto& sub : table(totals.out)) {
      const auto& block = blocks[sub["kamoku_CD"] + sub["hojo_CD"]];
      ASSERT_GE(block.size(), 3u);
      EXPECT_EQ(amount(block.front().at("zandaka")), amount(sub["前残高"]));
      EXPECT_EQ(amount(block.back().at("Lkingaku")), amount(sub["借方"]));
      EXPECT_EQ(amount(block.back().at("Rkingaku")), amount(sub["貸方"]));
      EXPECT_EQ(amount(block.back().at("zandaka")), amount(sub["残高合計"]));
    }
  }
}

// The fund ledger of every posting fund line starts from the fund totals' 前残高; its amounts
// differ from the statement's only where the ledger's own rules book otherwise.
TEST_F(LedgersCli, FundLedgersStartFromTheFundTotals) {
  for (int division = 1; division <= 4; ++division) {
    SCOPED_TRACE(division);
    const auto totals = RunCli("totals " + period(division, 0, 0) + " --table kamoku2", false);
    ASSERT_EQ(totals.code, 0) << totals.out;
    const auto ledger = RunCli("fund-ledger " + period(division, 0, 0) + " --item 2", false);
    ASSERT_EQ(ledger.code, 0) << ledger.out;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> blocks;
    for (auto& row : table(ledger.out)) blocks[row["Code"]].push_back(row);
    std::vector<std::string> differing;
    for (auto& line : table(totals.out)) {
      if (line["FlgA"] != "0") continue;
      const auto& block = blocks[line["SNo"]];
      ASSERT_GE(block.size(), 3u) << line["SNo"];
      EXPECT_EQ(amount(block.front().at("zandaka")), amount(line["前残高"])) << line["SNo"];
      if (amount(block.back().at("Lkingaku")) != amount(line["借方"]) ||
          amount(block.back().at("Rkingaku")) != amount(line["貸方"]))
        differing.push_back(line["code"]);
    }
    EXPECT_EQ(differing, std::vector<std::string>{});
  }
}

TEST_F(LedgersCli, ExportPdfAndRefusals) {
  const auto out = dir->path() / "元帳.CSV";
  const auto pdf = dir->path() / "ledger.pdf";
  // The fonts' library keeps caches the leak checker would report in the child.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r =
      RunCli("ledger " + period(1, 0, 0) + " --item 1 --first 10000 --last 19999 --no-activity skip " +
             "--export " + Quoted(out) + " --pdf " + Quoted(pdf) + " --page-numbers --duplex");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::file_size(out) > 0);
  std::ifstream in(pdf, std::ios::binary);
  std::string magic(4, '\0');
  in.read(magic.data(), 4);
  EXPECT_EQ(magic, "%PDF");

  const auto detail = RunCli("trial-detail " + period(1, 0, 0) + " --table sub-accounts", false);
  ASSERT_EQ(detail.code, 0) << detail.out;
  EXPECT_NE(detail.out.find("\"合　　計\""), std::string::npos);
  const auto wtbl = RunCli("fund-ledger " + period(1, 0, 0) + " --item 2 --table WTBL2", false);
  ASSERT_EQ(wtbl.code, 0);
  EXPECT_EQ(wtbl.out.substr(0, 14), "\"Code\",\"SNo\",\"");

  EXPECT_EQ(RunCli("ledger " + period(1, 0, 0) + " --item 0").code, 2);  // no account
  EXPECT_EQ(RunCli("ledger " + period(1, 0, 0) + " --item 5 --account 10040").code, 2);
  EXPECT_EQ(RunCli("fund-ledger " + period(1, 0, 0) + " --item 0 --line 1 --table X").code, 2);
  EXPECT_EQ(RunCli("trial-detail " + period(1, 0, 0) + " --table WTBL").code, 2);  // no account
  // Division 0 is the total of the divisions the demo marks for 合計処理, built on the way.
  const auto zero = RunCli("ledger " + period(0, 0, 0) + " --item 3", false);
  EXPECT_EQ(zero.code, 0) << zero.out;
  EXPECT_NE(zero.out.find("10030"), std::string::npos);
}

}  // namespace
