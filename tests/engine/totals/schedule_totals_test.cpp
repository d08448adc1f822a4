/*
 * Checks FillScheduleTotals on one schedule. L builds a line from a flag and yen amounts, and
 * texts reads each line back as its amounts joined by "/".
 */
#include "totals/schedule_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace y5::totals {
namespace {

ScheduleLine L(Flag a, std::vector<std::int64_t> yen, bool subAccount = false) {
  ScheduleLine l{a, subAccount, {}};
  for (std::int64_t v : yen) l.values.push_back(Money::yen(v));
  return l;
}

std::vector<std::string> texts(const std::vector<ScheduleLine>& lines) {
  std::vector<std::string> out;
  for (const ScheduleLine& l : lines) {
    std::string t;
    // The "/" goes only between amounts, so {100, 1} reads "100/1".
    for (const Money& m : l.values) t += (t.empty() ? "" : "/") + m.plainText();
    out.push_back(t);
  }
  return out;
}

TEST(FillScheduleTotals, SubtotalsRestartTotalsNever) {
  std::vector<ScheduleLine> lines = {
      L(3, {7, 7}),                                            // heading: shown as 0
      L(0, {100, 1}),    L(0, {200, 2}), L({}, {5, 5}, true),  // a sub-account line: shown, not summed
      L(100, {}),                                              // 300
      L(0, {50, -3}),    L(200, {}),                           // 350: everything above
      L({}, {1000, 10}),                                       // a blank FlgA counts
      L(100, {}),                                              // restarted by the 200 line
      L(200, {}),
  };
  FillScheduleTotals(lines);
  // Subtotal 300/3 is 100+200 and 1+2, and total 350/0 also takes in 50 and −3. After that total
  // the next subtotal starts again at 1000/10, while the last total is 350+1000 and 0+10.
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"0/0", "100/1", "200/2", "5/5", "300/3", "50/-3", "350/0",
                                                    "1000/10", "1000/10", "1350/10"}));
}

}  // namespace
}  // namespace y5::totals
