#include "session/allocation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"

namespace y5::session {
namespace {

Ratios ratios(std::initializer_list<int> r) {
  Ratios out{};
  std::size_t k = 1;
  for (int v : r) out[k++] = v;
  return out;
}

std::vector<std::int64_t> yen(const Shares& s, int n) {
  std::vector<std::int64_t> out;
  for (int k = 1; k <= n; ++k) out.push_back(s[static_cast<std::size_t>(k)].wholeYen());
  return out;
}

TEST(AllocationShares, TruncatesAndGivesTheRemainderToTheLargestRatio) {
  struct Case {
    std::int64_t amount;
    Ratios r;
    std::vector<std::int64_t> expected;
  } cases[] = {
      {1000, ratios({33, 33, 34}), {330, 330, 340}},
      {100, ratios({50, 50}), {50, 50}},
      {101, ratios({50, 50}), {51, 50}},     // first of equal ratios takes the odd yen
      {1000, ratios({20, 40}), {200, 800}},  // ratios adding up to 60: 400 unallocated goes to the 40
      {-101, ratios({50, 50}), {-51, -50}},  // truncation toward zero on negatives
      {1000, ratios({0, 0, 0}), {0, 0, 0}},  // no ratio: nothing for anyone
      {999, ratios({10, 0, 30, 30}), {99, 0, 601, 299}},  // 302 left over: the first 30 takes it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yen(AllocationShares(Money::yen(c.amount), c.r), static_cast<int>(c.expected.size())),
              c.expected)
        << c.amount;
  }
}

// One rule for every common line: the debit account's ratios when it carries any, else the credit
// account's; the shares add up to the line.
TEST(ChooseCommonLineRatios, DebitRatiosFirstThenCreditRatios) {
  const std::map<std::string, Ratios> table = {{"41000", ratios({60, 40})},
                                               {"43000", ratios({30, 70})},
                                               {"42000", ratios({0, 0})},
                                               {"44000", Ratios{}}};
  struct Case {
    const char* what;
    const char* lcode;
    const char* rcode;
    std::int64_t debit, credit;
    std::vector<std::int64_t> expected;  // divisions 1, 2; empty: no ratios apply
    bool listed;
  } cases[] = {
      {"debit with ratios", "41000", "11100", 1001, 1001, {601, 400}, false},
      {"credit with ratios", "11100", "43000", 1000, 1000, {300, 700}, false},
      {"both with ratios: the debit account's", "41000", "43000", 1000, 1000, {600, 400}, false},
      {"debit without ratios against credit with", "42000", "43000", 1001, 1001, {300, 701}, false},
      {"debit with blank ratios against credit with", "44000", "43000", 1000, 1000, {300, 700}, false},
      {"debit with ratios against credit without", "41000", "42000", 1000, 1000, {600, 400}, false},
      {"the credit account's ratios share the credit amount", "11100", "43000", 500, 1000, {300, 700}, false},
      {"neither, one an activity account without ratios", "42000", "11100", 1000, 1000, {}, true},
      {"neither, no activity account", "11100", "11200", 1000, 1000, {}, false},
  };
  for (const Case& c : cases) {
    const CommonLineRatios by = ChooseCommonLineRatios(table, c.lcode, c.rcode);
    EXPECT_EQ(by.listed, c.listed) << c.what;
    if (c.expected.empty()) {
      EXPECT_EQ(by.ratios, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(by.ratios, nullptr) << c.what;
    const Shares sh = by.shares(Money::yen(c.debit), Money::yen(c.credit));
    EXPECT_EQ(yen(sh, 2), c.expected) << c.what;
    Money sum = Money::zero();
    for (const Money& m : sh) sum += m;
    EXPECT_EQ(sum, Money::yen(c.expected[0] + c.expected[1])) << c.what;  // nothing beyond division 2
    EXPECT_EQ(sum, Money::yen(by.byDebit ? c.debit : c.credit)) << c.what;
  }
}

class BuildDivisionVouchersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.addAccount("41000", "事務費", 0, 2, 0, {60, 40});
    f.addAccount("42000", "人件費", 0, 2, 0, {0, 0});
    f.addAccount("43000", "寄附金収益", 0, 2, 1, {30, 70});
    f.addAccount("11100", "現金", 0, 1, 0, {50, 50});                // a B/S account never allocates
    f.addLine(1, 1, "2025-04-10", "41000", "11100", 1001, 1001, 0);  // common, debit has ratios
    f.addLine(2, 1, "2025-04-11", "11100", "43000", 1000, 1000, 0);  // common, credit has ratios
    f.addLine(3, 1, "2025-04-12", "41000", "43000", 1000, 1000, 0);  // both have ratios: debit's rule
    f.addLine(4, 1, "2025-04-13", "11100", "11100", 500, 500, 0);    // common, no ratios: kept whole
    f.addLine(5, 1, "2025-04-14", "42000", "11100", 700, 700, 0);    // ratios all 0: becomes 0, dropped
    f.addLine(6, 1, "2025-04-15", "11100", "11100", 0, 0, 0);        // zero common line: dropped
    f.addLine(7, 1, "2025-04-15", "42000", "43000", 2000, 2000, 0);  // debit without ratios: credit's
    f.addLine(10001, 1, "2025-04-16", "41000", "11100", 300, 300, 1);
    f.addLine(20001, 1, "2025-04-17", "41000", "11100", 0, 0, 2);  // own zero line: kept
  }
  std::vector<std::string> build(int division) {
    f.session().currentDivision = division;
    BuildDivisionVouchers(f.session());
    return f.rows(
        R"(SELECT "SNo", "Lkingaku", "Rkingaku", "FlgT" FROM "work"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
  testing::SessionFixture f;
};

TEST_F(BuildDivisionVouchersTest, SharesCommonLinesForADivision) {
  EXPECT_EQ(build(1), (std::vector<std::string>{"1|601|601|1", "2|300|300|1", "3|600|600|1", "4|500|500|1",
                                                "7|600|600|1", "10001|300|300|1"}));
  EXPECT_EQ(build(2), (std::vector<std::string>{"1|400|400|2", "2|700|700|2", "3|400|400|2", "4|500|500|2",
                                                "7|1400|1400|2", "20001|0|0|2"}));
}

TEST_F(BuildDivisionVouchersTest, DivisionZeroTakesEveryLineUnallocated) {
  EXPECT_EQ(build(0),
            (std::vector<std::string>{"1|1001|1001|0", "2|1000|1000|0", "3|1000|1000|0", "4|500|500|0",
                                      "5|700|700|0", "7|2000|2000|0", "10001|300|300|0", "20001|0|0|0"}));
}

TEST_F(BuildDivisionVouchersTest, DivisionsAddUpToTheCommonAmount) {
  // The consolidation relies on it: every common line's shares add up to the line.
  std::int64_t total = 0;
  for (int d : {1, 2}) {
    build(d);
    total += std::get<std::int64_t>(
        f.db().scalar(R"(SELECT sum("Lkingaku") FROM "work"."denpyou1" WHERE "SNo" IN (1, 2, 3, 7))"));
  }
  EXPECT_EQ(total, 1001 + 1000 + 1000 + 2000);
}

}  // namespace
}  // namespace y5::session
