#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../demo/template_folder.h"
#include "demo/demo_corporation.h"
#include "fixtures/session_fixture.h"
#include "tax/tax_run.h"
#include "tax/tax_tables.h"
#include "tax/worksheet.h"

namespace y5::testing {
namespace {

std::string one(SessionFixture& fx, const std::string& sql) {
  const auto r = fx.rows(sql);
  return r.empty() ? "?" : r.front();
}

// On the demo corporation's whole year, the tables agree with sums taken straight from the
// division's voucher lines, and the worksheet's figures follow from them.
TEST(TaxDemo, TablesTieOutToTheVoucherLines) {
  SessionFixture fx;
  demo::BuildDemoCorporation(fx.session(), ShippedTemplate(fx.dir() / "templates", 0), {0, 0, 7}, fx.ask());
  for (int division : {2, 4}) {  // the nursing home; the workshop sells its products
    SCOPED_TRACE(division);
    fx.session().currentDivision = division;
    tax::Tsyohizei dialog(fx.session(), fx.ask());
    dialog.activate();
    ASSERT_TRUE(dialog.setFrom(demo::DemoFiscalStart()) && dialog.setTo(demo::DemoFiscalEnd()));
    ASSERT_TRUE(dialog.execute()) << fx.ask().last();

    // (1): taxable amounts on income accounts in natural direction, from the lines themselves (the
    // workshop's food sales carry the reduced-rate category 7, which counts as taxable too).
    const std::string direct = one(fx, R"(
        SELECT coalesce(sum(CASE WHEN k."code" = d."Rcode" AND d."RflgS" IN (1, 7) THEN d."Rkingaku" ELSE 0 END
                          - CASE WHEN k."code" = d."Lcode" AND d."LflgS" IN (1, 7) THEN d."Lkingaku" ELSE 0 END), 0)
        FROM "work"."denpyou1" d JOIN "work"."kamoku" k ON k."code" IN (d."Lcode", d."Rcode")
        WHERE d."FlgT" > 0 AND k."FlgB" = 2 AND k."FlgC" = 1)");
    EXPECT_EQ(one(fx, R"(SELECT coalesce(sum("kin1"), 0) FROM "work"."WTBL9a" WHERE "flgC" = 1)"), direct);
    // Every side with a category has one journal-detail row.
    EXPECT_EQ(
        one(fx, R"(SELECT count(*) FROM "work"."WTBL9b")"),
        one(fx,
            R"(SELECT (SELECT count(*) FROM "work"."denpyou1" d JOIN "work"."kamoku" k ON k."code" = d."Lcode"
                                 WHERE d."FlgT" > 0 AND d."LflgS" IS NOT NULL)
                              + (SELECT count(*) FROM "work"."denpyou1" d JOIN "work"."kamoku" k ON k."code" = d."Rcode"
                                 WHERE d."FlgT" > 0 AND d."RflgS" IS NOT NULL))"));

    const tax::Worksheet w = tax::CurrentWorksheet(fx.session(), tax::Allocation::Proportional);
    EXPECT_EQ(one(fx, R"(SELECT coalesce(sum("kin1"), 0) FROM "work"."WTBL9a" WHERE "flgC" = 1)"),
              w.s1.plainText());
    // Meals are bought at the reduced rate; the workshop sells food and buys some materials and
    // goods without a qualified invoice, deducted at the year's share.
    auto group = [&](const char* name) -> const tax::GroupLines* {
      for (const tax::GroupLines& g : w.groups) {
        if (g.group == name) return &g;
      }
      return nullptr;
    };
    const tax::GroupLines* reduced = group("軽減8%");
    ASSERT_TRUE(reduced);
    EXPECT_GT(reduced->purchases5, Money::zero());
    if (division == 4) {
      EXPECT_GT(w.s1, Money::zero());
      EXPECT_GT(reduced->sales1, Money::zero());
      const tax::GroupLines* standard = group("10%");
      ASSERT_TRUE(standard);
      for (const tax::GroupLines* g : {standard, reduced}) {
        const auto at80 = std::find_if(g->shares.begin(), g->shares.end(),
                                       [](const tax::ShareLines& l) { return l.share == 80; });
        ASSERT_NE(at80, g->shares.end()) << g->group;
        EXPECT_GT(at80->purchases5, Money::zero());
      }
    }
    EXPECT_GT(w.s5, Money::zero());
    EXPECT_EQ(w.c5, w.c2 - w.c3 - w.c4);
    EXPECT_EQ(w.c8, w.c6 + w.c7);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace y5::testing
