// Golden display-list dumps of the ledgers' prints (tests/fixtures/report/ledgers_*.txt).
// Y5_UPDATE_GOLDEN=1 rewrites them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/report/report_fixture.h"
#include "engine/totals/totals_fixture.h"
#include "ledgers/detail_totals.h"
#include "ledgers/fund_ledger.h"
#include "ledgers/ledger_screen.h"
#include "report/report_runner.h"

namespace y5::testing {
namespace {

using report::testing::ExpectGolden;

// The sample chart with 45 lines on cash in June (its block runs over a page, with a month
// subtotal) and one on the loan account.
class LedgerPrints : public TotalsFixture {
 protected:
  // Date of line i: i / 30 is the month offset (May for i < 30, June after), and 1 + i % 28 keeps
  // the day within 1–28. For example, i = 30 gives 2025-06-03. The amounts 100 + i differ on each
  // line.
  LedgerPrints() {
    BuildSampleChart(*this);
    store::Transaction tx(db());
    for (int i = 0; i < 45; ++i) {
      line({50000 + i,
            1,
            fmt::format("2025-{:02d}-{:02d}", 5 + i / 30, 1 + i % 28),
            "11100",
            "41100",
            100 + i,
            100 + i,
            {},
            {},
            fmt::format("会費　第{}回", i + 1)});
    }
    line({50100, 1, "2025-06-10", "11100", "22100", 300000, 300000, {}, {}, "借入"});
    tx.commit();
    // run() is called once here, so every print uses the May–June totals.
    run("2025-05-01", "2025-06-30");
  }
};

TEST_F(LedgerPrints, GeneralLedgerRangeDuplexWithPageNumbers) {
  ledgers::Tmotocyou screen(session());
  ASSERT_TRUE(screen.chooseAccount("11100"));
  ledgers::LedgerPrintOptions o;
  o.range = ledgers::PrintRange::AccountRange;
  o.first = "11100";
  o.last = "41100";
  o.printInactive = false;
  o.pageNumbers = true;
  o.duplex = true;
  const auto built = screen.buildForPrint(o);
  // Blocks that the range options do not keep are dropped before the report is laid out.
  ledgers::DropBlocks(session(), built, o);
  ExpectGolden("ledgers_general_duplex", report::Dump(screen.printReport(built, o).layOut()));
  // After printing, restore() brings the screen back to the chosen account, which the grid's first
  // row confirms.
  screen.restore();
  EXPECT_EQ(screen.grid().row(0).bumonmei, "11100");
}

TEST_F(LedgerPrints, GeneralLedgerShownContinuous) {
  ledgers::Tmotocyou screen(session());
  ASSERT_TRUE(screen.chooseAccount("22100"));
  ledgers::LedgerPrintOptions o;
  // Continuous mode prints only the shown account.
  o.continuous = true;
  const auto built = screen.buildForPrint(o);
  ExpectGolden("ledgers_general_shown", report::Dump(screen.printReport(built, o).layOut()));
}

TEST_F(LedgerPrints, FundLedgerRange) {
  ledgers::Tmotocyou2 screen(session());
  ledgers::Tmotocyou2::PrintOptions o;
  o.item = 2;
  o.printInactive = false;
  o.pageNumbers = true;
  ExpectGolden("ledgers_fund_all", report::Dump(screen.print(o).layOut()));
}

TEST_F(LedgerPrints, BreakdownPrints) {
  // Lays out each detail report's layout over its own rows and dumps the result for comparison
  // with the golden file.
  auto dump = [](const ledgers::DetailReport& r) { return report::Dump(report::LayOut(r.layout, *r.rows)); };
  ExpectGolden("ledgers_sub_accounts", dump(ledgers::Tshisanhyou2(session(), ledgers::kAllAccounts).print()));
  ledgers::Tshisanhyou3 descriptions(session(), "11100", "現　金");
  ExpectGolden("ledgers_descriptions", dump(descriptions.print()));
  // Detail print of the first description row.
  ExpectGolden("ledgers_description_detail", dump(descriptions.printDetail(0)));
}

}  // namespace
}  // namespace y5::testing
