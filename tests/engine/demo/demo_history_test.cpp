#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_corporation.h"
#include "fixtures/session_fixture.h"
#include "history/history.h"
#include "history/history_view.h"
#include "template_folder.h"

namespace y5::demo {
namespace {

// The demo leaves one voucher's whole life in the history, and the voucher itself gone from the
// year's lines; every other voucher is one entry.
TEST(DemoCorporation, HistoryShowsASampleVoucherCorrectedTwiceAndDeleted) {
  testing::SessionFixture fx;
  session::Session& s = fx.session();
  const DemoSummary sum = BuildDemoCorporation(s, testing::ShippedTemplate(fx.dir() / "templates", 0), {}, fx.ask());
  ASSERT_GT(sum.correctedVoucher, 0);
  history::VoucherHistory h(s, sum.correctedDivision, sum.correctedVoucher);
  std::vector<std::string> acts;
  for (const auto& v : h.versions()) acts.push_back(v.act);
  EXPECT_EQ(acts, (std::vector<std::string>{"登録", "訂正", "訂正", "削除"}));
  auto left = s.db().prepare(R"(SELECT COUNT(*) FROM "data"."denpyou1" WHERE "SNo" = ?1 AND "FlgT" = ?2)");
  left.bind(1, sum.correctedVoucher).bind(2, sum.correctedDivision);
  ASSERT_TRUE(left.step());
  EXPECT_EQ(left.getInt(0), 0);

  history::Filter entries;
  entries.act = history::Act::Entry;
  std::int64_t entered = 0;
  history::ForEachRow(s, entries, [&](const history::Row&) { ++entered; });
  // The year's lines and the sample's first line (the line its second correction added is part of
  // that correction).
  EXPECT_EQ(entered, sum.lines + 1);

  // The demo's history is sealed when the year opens, and its chain holds: besides the entries,
  // the first correction's row, the second's added line (its first line, written again unchanged,
  // leaves no row) and the two deletions.
  const history::Verification v = history::Verify(s);
  EXPECT_EQ(v.sealed, entered + 4);
  EXPECT_FALSE(v.firstBroken.has_value());
  EXPECT_TRUE(v.unsealed.empty());
}

}  // namespace
}  // namespace y5::demo
