#include "session/allocation.h"

#include <gtest/gtest.h>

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
      {101, ratios({50, 50}), {51, 50}},           // first of equal ratios takes the odd yen
      {1000, ratios({20, 40}), {200, 800}},        // ratios adding up to 60: 400 unallocated goes to the 40
      {-101, ratios({50, 50}), {-51, -50}},        // truncation toward zero on negatives
      {1000, ratios({0, 0, 0}), {0, 0, 0}},        // no ratio: nothing for anyone
      {999, ratios({10, 0, 30, 30}), {99, 0, 601, 299}},  // 302 left over: the first 30 takes it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yen(AllocationShares(Money::yen(c.amount), c.r), static_cast<int>(c.expected.size())), c.expected)
        << c.amount;
  }
}

class BuildDivisionVouchersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.addAccount("41000", "事務費", 0, 2, 0, {60, 40});
    f.addAccount("42000", "人件費", 0, 2, 0, {0, 0});
    f.addAccount("43000", "寄附金収益", 0, 2, 1, {30, 70});
    f.addAccount("11100", "現金", 0, 1, 0, {50, 50});  // a B/S account never allocates
    f.addLine(1, 1, "2025-04-10", "41000", "11100", 1001, 1001, 0);  // common, debit has ratios
    f.addLine(2, 1, "2025-04-11", "11100", "43000", 1000, 1000, 0);  // common, credit has ratios
    f.addLine(3, 1, "2025-04-12", "41000", "43000", 1000, 1000, 0);  // both have ratios: debit's rule
    f.addLine(4, 1, "2025-04-13", "11100", "11100", 500, 500, 0);    // common, no ratios: kept whole
    f.addLine(5, 1, "2025-04-14", "42000", "11100", 700, 700, 0);    // ratios all 0: becomes 0, dropped
    f.addLine(6, 1, "2025-04-15", "11100", "11100", 0, 0, 0);        // zero common line: dropped
    f.addLine(10001, 1, "2025-04-16", "41000", "11100", 300, 300, 1);
    f.addLine(20001, 1, "2025-04-17", "41000", "11100", 0, 0, 2);  // own zero line: kept
  }
  std::vector<std::string> build(int division) {
    f.session().currentDivision = division;
    BuildDivisionVouchers(f.session());
    return f.rows(R"(SELECT "SNo", "Lkingaku", "Rkingaku", "FlgT" FROM "work"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
  testing::SessionFixture f;
};

TEST_F(BuildDivisionVouchersTest, SharesCommonLinesForADivision) {
  EXPECT_EQ(build(1), (std::vector<std::string>{"1|601|601|1", "2|300|300|1", "3|600|600|1", "4|500|500|1",
                                                "10001|300|300|1"}));
  EXPECT_EQ(build(2), (std::vector<std::string>{"1|400|400|2", "2|700|700|2", "3|400|400|2", "4|500|500|2",
                                                "20001|0|0|2"}));
}

TEST_F(BuildDivisionVouchersTest, DivisionZeroTakesEveryLineUnallocated) {
  EXPECT_EQ(build(0), (std::vector<std::string>{"1|1001|1001|0", "2|1000|1000|0", "3|1000|1000|0", "4|500|500|0",
                                                "5|700|700|0", "10001|300|300|0", "20001|0|0|0"}));
}

TEST_F(BuildDivisionVouchersTest, DivisionsAddUpToTheCommonAmount) {
  // The consolidation relies on it: every common line's shares add up to the line.
  std::int64_t total = 0;
  for (int d : {1, 2}) {
    build(d);
    total += std::get<std::int64_t>(
        f.db().scalar(R"(SELECT sum("Lkingaku") FROM "work"."denpyou1" WHERE "SNo" IN (1, 2, 3))"));
  }
  EXPECT_EQ(total, 1001 + 1000 + 1000);
}

}  // namespace
}  // namespace y5::session
