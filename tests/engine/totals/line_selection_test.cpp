#include "totals/line_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "totals_fixture.h"

namespace y5::testing {
namespace {

using totals::LineSelection;
using totals::LineTiming;

// Fiscal year from 2025-04-01, period June 2025. Each line books on its own expense account, so
// the account shows where the line went: "P" in the period (借方), "B" before it (前残高), "-" not
// read at all.
struct Boundary {
  const char* account;
  const char* date;
  Flag flgU, flgV;
};
const std::vector<Boundary> kLines = {
    {"51001", "2025-03-31", {}, {}},  // the day before the fiscal start
    {"51002", "2025-05-31", {}, {}},  // the day before the period
    {"51003", "2025-06-01", {}, {}},  // the period start
    {"51004", "2025-06-30", {}, {}},  // the period end
    {"51005", "2025-07-01", {}, {}},  // the day after the period
    {"51006", "2025-06-30", 1, {}},   // adjustment voucher at the period end
    {"51007", "2025-05-31", 1, {}},   // adjustment voucher before the period
    {"51008", "2025-06-01", {}, 1},   // unsettled voucher at the period start
    {"51009", "2025-06-15", 1, 1},    // both
};

struct OptionCase {
  int adjustment, unsettled;
  const char* expected;  // one mark per line of kLines
};
const OptionCase kCases[] = {
    {0, 0, "-BPP-PBPP"}, {0, 1, "-BPP-PB--"}, {1, 0, "-BPP---P-"},
    {1, 1, "-BPP-----"}, {2, 0, "-BBB-PBBP"}, {2, 1, "-BBB-PB--"},
};

TEST(LineSelection, TimingOfEachBoundaryUnderEveryOption) {
  for (const OptionCase& c : kCases) {
    LineSelection sel({D("2025-04-01"), D("2025-06-01"), D("2025-06-30")}, {c.adjustment, c.unsettled});
    std::string got;
    for (const Boundary& b : kLines) {
      const LineTiming t = sel.timing(b.date, b.flgU, b.flgV);
      got += t == LineTiming::Ignored ? '-' : t == LineTiming::Before ? 'B' : 'P';
    }
    EXPECT_EQ(got, c.expected) << "adjustment " << c.adjustment << " unsettled " << c.unsettled;
  }
  LineSelection sel({D("2025-04-01"), D("2025-06-01"), D("2025-06-30")}, {});
  EXPECT_EQ(sel.timing("", {}, {}), LineTiming::Ignored);  // a line without a date
  // An inverted period is not refused: every line read lands before it.
  LineSelection inverted({D("2025-04-01"), D("2025-07-01"), D("2025-06-30")}, {});
  EXPECT_EQ(inverted.timing("2025-06-30", {}, {}), LineTiming::Before);
}

class BoundaryTotals : public TotalsFixture {
 protected:
  BoundaryTotals() {
    account({"11100", "現金", 0, 1, 0, {}, {}, 1});
    int sno = 1;
    for (const Boundary& b : kLines) {
      account({b.account, b.account, 0, 2, 0});
      line({sno,
            1,
            b.date,
            b.account,
            "11100",
            sno * 100,
            sno * 100,
            {},
            {},
            "摘要" + std::to_string(sno),
            b.flgU,
            b.flgV});
      ++sno;
    }
  }
};

TEST_F(BoundaryTotals, TheChartAndTheDescriptionTotalsUnderEveryOption) {
  for (const OptionCase& c : kCases) {
    run("2025-06-01", "2025-06-30", c.adjustment, c.unsettled);
    std::string got;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      const std::string amount = std::to_string((i + 1) * 100);
      const std::string debit = acct(kLines[i].account, "借方"), before = acct(kLines[i].account, "前残高");
      got += debit == amount && before == "0"   ? 'P'
             : debit == "0" && before == amount ? 'B'
             : debit == "0" && before == "0"    ? '-'
                                                : '?';
    }
    EXPECT_EQ(got, c.expected) << "adjustment " << c.adjustment << " unsettled " << c.unsettled;

    // The description totals split by date alone, whatever the adjustment option says.
    auto wtbl7 = rows(R"(SELECT "kin0", "kinL" FROM "work"."WTBL7" WHERE "code" = '51003')");
    ASSERT_EQ(wtbl7.size(), 1u);
    EXPECT_EQ(wtbl7[0], "0|300");
    EXPECT_TRUE(rows(R"(SELECT 1 FROM "work"."WTBL7" WHERE "code" IN ('51001', '51005'))").empty());
  }
}

}  // namespace
}  // namespace y5::testing
