/*
 * Checks that one combined scan of the voucher lines for several divisions gives each division the
 * same sums as scanning that division's own work copy. VoucherLineTotals is turned into sorted
 * text lines, so two results compare as plain string lists. The lines cover own-division lines,
 * common lines split by account ratios, and lines that must be dropped, under two voucher option
 * sets.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "session/allocation.h"
#include "totals/line_scan.h"
#include "totals/totals_run.h"

namespace y5::testing {
namespace {

using totals::VoucherLineTotals;

// Prints a blank amount as "-" so that a blank and a zero never compare equal.
std::string shown(const Money& m) {
  return m.isBlank() ? "-" : m.plainText();
}

// Everything the totals read from the summed lines, by text, in a fixed order.
std::vector<std::string> rendered(const VoucherLineTotals& t) {
  std::vector<std::string> out;
  // Each key packs two interned ids; first and second unpack them, and the text tables turn them
  // back into codes. The output therefore does not depend on the order in which ids were assigned.
  for (const auto& [key, s] : t.bySide) {
    out.push_back(fmt::format("side {}/{}: {} {} {} {}", t.codes.text(VoucherLineTotals::first(key)),
                              t.subCodes.text(VoucherLineTotals::second(key)), shown(s.debitIn),
                              shown(s.debitBefore), shown(s.creditIn), shown(s.creditBefore)));
  }
  for (const auto& [key, s] : t.byDescription) {
    out.push_back(fmt::format("text {}/{}: {} {} {} {} {}", t.codes.text(VoucherLineTotals::first(key)),
                              t.descriptions.text(VoucherLineTotals::second(key)), s.count, shown(s.debitIn),
                              shown(s.debitBefore), shown(s.creditIn), shown(s.creditBefore)));
  }
  for (const totals::PairSums& p : t.pairs) {
    out.push_back(fmt::format("pair {}>{} {} {}: {} {}", t.codes.text(p.debitCode), t.codes.text(p.creditCode),
                              p.compound, p.inPeriod, shown(p.debit), shown(p.credit)));
  }
  // The maps and the pair list may come out in different orders from the two scans, so only the
  // sorted lines are compared.
  std::sort(out.begin(), out.end());
  return out;
}

// The carry's one read of every division's lines sums for each division exactly what that
// division's work copy of the lines sums to: own lines, shares of common lines, lines dropped.
TEST(ScanDivisionLines, EachDivisionSumsAsItsWorkCopyDoes) {
  SessionFixture f;
  f.addAccount("41000", "事務費", 0, 2, 0, {60, 40});
  f.addAccount("42000", "人件費", 0, 2, 0, {0, 0});
  f.addAccount("43000", "寄附金収益", 0, 2, 1, {30, 70});
  f.addAccount("11100", "現金", 0, 1, 0, {50, 50});
  f.addLine(1, 1, "2025-04-10", "41000", "11100", 1001, 1001, 0);  // shared by the debit's ratios
  f.addLine(2, 1, "2025-04-12", "11100", "43000", 1000, 1000, 0);  // by the credit's
  f.addLine(3, 1, "2025-04-13", "41000", "43000", 1000, 1000, 0);
  f.addLine(4, 1, "2025-04-14", "11100", "11100", 500, 700, 0);   // kept whole, compound
  f.addLine(5, 1, "2025-04-14", "42000", "11100", 700, 700, 0);   // dropped: ratios all 0
  f.addLine(6, 1, "2025-04-15", "11100", "11100", 0, 0, 0);       // dropped: zero
  f.addLine(7, 1, "2025-04-20", "42000", "43000", 2000, 2000, 0);  // after the period end
  f.addLine(8, 1, "2025-04-13", "41000", "11100", 900, 900, 0);   // adjustment and unsettled
  f.addLine(10001, 1, "2025-04-11", "41000", "11100", 300, 300, 1);
  f.addLine(10001, 2, "2025-04-11", "11100", "41000", 50, 50, 1);
  f.addLine(10002, 1, "2025-04-13", "41000", "11100", 0, 0, 1);
  f.addLine(20001, 1, "2025-04-12", "41000", "11100", 400, 400, 2);
  f.addLine(30001, 1, "2025-04-12", "41000", "11100", 999, 999, 3);  // a division not summed
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "FlgU" = 1, "FlgV" = 1 WHERE "SNo" IN (8, 10002))");
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001', "tekiyou1" = '文具／四月' WHERE "SNo" IN (1, 10001))");
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "tekiyou1" = '寄附' WHERE "SNo" IN (2, 20001))");

  const totals::Period period{*Date::fromYmd(2025, 4, 1), *Date::fromYmd(2025, 4, 12), *Date::fromYmd(2025, 4, 15)};
  for (const totals::VoucherOptions options : {totals::VoucherOptions{0, 0}, totals::VoucherOptions{1, 1}}) {
    const totals::LineSelection selection(period, options);
    // The result is indexed by division number, so all[1] and all[2] are the divisions asked for.
    const std::vector<VoucherLineTotals> all = totals::ScanDivisionLines(f.session(), selection, {1, 2});
    for (int d : {1, 2}) {
      f.session().currentDivision = d;
      // Rebuilds the work copy for the division just set, so the per-division scan reads that
      // division alone.
      session::BuildDivisionVouchers(f.session());
      const std::vector<std::string> copy = rendered(totals::ScanVoucherLines(f.db(), selection));
      // Guards against a vacuous pass, where both sides would be empty.
      EXPECT_FALSE(copy.empty());
      EXPECT_EQ(rendered(all[static_cast<std::size_t>(d)]), copy)
          << "division " << d << ", options " << options.adjustment << "/" << options.unsettled;
    }
    // Division 3's line belongs to no requested division, so its slot holds nothing.
    EXPECT_TRUE(all[3].bySide.empty());
  }
}

}  // namespace
}  // namespace y5::testing
