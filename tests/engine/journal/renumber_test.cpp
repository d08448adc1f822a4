/*
 * Tests RenumberVouchers in both numbering modes, when it refuses, and when it fails. Each line
 * added through add records its own old "SNo-Sub_No" in tekiyou1, so lines() shows where every
 * line moved to. fileBytes reads the data file together with its WAL, so a refusal can be shown to
 * write nothing at all. schema and changeCount check that the renumbering leaves the indexes,
 * triggers and change counting of denpyou1 as they were.
 */
#include "journal/renumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/files.h"
#include "journal_fixture.h"
#include "store/sqlite.h"

namespace y5::journal::testing {
namespace {

class RenumberTest : public ::testing::Test, public JournalFixture {
 protected:
  // A line whose first description names where it stood: "SNo-Sub_No".
  void add(int sno, int sub, const std::string& date, int division) {
    // Debit 51200, credit 11100, 100 each way; only the number, date and division vary.
    addLine(sno, sub, date, "51200", "11100", 100, 100, division);
    auto st =
        db().prepare(R"(UPDATE "data"."denpyou1" SET "tekiyou1" = ?3 WHERE "SNo" = ?1 AND "Sub_No" = ?2)");
    st.bind(1, sno).bind(2, sub).bind(3, fmt::format("{}-{}", sno, sub)).run();
  }
  std::vector<std::string> lines() {
    return rows(
        R"(SELECT "SNo", "Sub_No", "hizuke", "tekiyou1", "FlgT" FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
  std::string fileBytes() {
    const auto file = session().dataFolder / store::kDataFile;
    // The WAL file is included because writes that have not yet been checkpointed into the main
    // file appear only there.
    return y5::testing::FileBytes(file) + y5::testing::FileBytes(file.string() + "-wal");
  }
  std::int64_t changeCount() {
    // coalesce turns a missing counter into 0, so the comparison after a write still works.
    return std::get<std::int64_t>(db().scalar(R"(SELECT coalesce("ChangeCount", 0) FROM "data"."Head")"));
  }
  std::vector<std::string> schema() {
    return rows(
        R"(SELECT type, name FROM "data".sqlite_master WHERE tbl_name IN ('denpyou1', 'W$$$') ORDER BY name)");
  }
};

TEST_F(RenumberTest, PerDivisionInDateOrder) {
  add(990007, 1, "2025-05-01", 0);
  add(990003, 1, "2025-05-01", 0);  // same date: the lower old number first
  add(20009, 2, "2025-04-20", 2);   // lines 2 and 5 become 1 and 2
  add(20009, 5, "2025-04-20", 2);
  add(20004, 1, "2025-06-01", 2);
  add(20004, 2, "2025-04-02", 2);  // a voucher over two dates becomes two vouchers
  add(50001, 1, "2025-07-01", 5);
  add(50002, 1, "2025-04-01", 5);
  // A falsy result means nothing was refused; the mode is then stored both in PM1 and in the
  // session.
  ASSERT_FALSE(RenumberVouchers(session(), 1));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"20001|1|2025-04-02|20004-2|2", "20002|1|2025-04-20|20009-2|2",
                                      "20002|2|2025-04-20|20009-5|2", "20003|1|2025-06-01|20004-1|2",
                                      "50001|1|2025-04-01|50002-1|5", "50002|1|2025-07-01|50001-1|5",
                                      "990001|1|2025-05-01|990003-1|0", "990002|1|2025-05-01|990007-1|0"}));
  EXPECT_EQ(rows(R"(SELECT "PM1" FROM "data"."Head")"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(session().numberingMode, 1);
}

// In mode 0, all divisions share one sequence from 1 in date order. At the 04-20 tie, 20009 comes
// before 990001 because the lower old number goes first.
TEST_F(RenumberTest, OneSequenceWritesTheModeAndKeepsIndexesAndTriggers) {
  add(20009, 1, "2025-04-20", 2);
  add(990001, 1, "2025-04-20", 0);
  add(10003, 1, "2025-04-10", 1);
  const auto before = schema();
  ASSERT_NE(std::find(before.begin(), before.end(), "trigger|denpyou1.changes.INSERT"), before.end());
  ASSERT_FALSE(RenumberVouchers(session(), 0));
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|2025-04-10|10003-1|1", "2|1|2025-04-20|20009-1|2",
                                               "3|1|2025-04-20|990001-1|0"}));
  EXPECT_EQ(rows(R"(SELECT "PM1" FROM "data"."Head")"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(session().numberingMode, 0);
  // The scratch table has been swapped in, yet the same indexes and triggers are expected on
  // denpyou1 afterwards.
  EXPECT_EQ(schema(), before);
  // The change counter still follows every write to the lines.
  const auto count = changeCount();
  add(4, 1, "2025-04-30", 1);
  EXPECT_GT(changeCount(), count);
}

TEST_F(RenumberTest, RefusalsChangeNothing) {
  add(10001, 1, "2025-04-10", 1);
  add(9, 1, "2025-04-11", 21);
  auto bytes = fileBytes();
  auto refused = RenumberVouchers(session(), 1);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->division, -1);
  EXPECT_EQ(refused->count, 1);
  EXPECT_EQ(fileBytes(), bytes);

  db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "FlgT" = 21)");
  db().exec(R"(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10000)
               INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "FlgT") SELECT 30000 + n, 1, '2025-05-11', 3 FROM c)");
  bytes = fileBytes();
  refused = RenumberVouchers(session(), 1);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->division, 3);
  EXPECT_EQ(refused->count, 10000);
  EXPECT_NE(MsgRenumberRefused(*refused, "伝票番号の付替え").find("30001～39999"), std::string::npos);
  EXPECT_EQ(fileBytes(), bytes);
}

// The view takes the scratch table's name, so copying into it throws StoreError. The lines, PM1
// and the session's numbering mode must all keep their previous values.
TEST_F(RenumberTest, AFailureBeforeTheSwapChangesNothing) {
  add(10002, 1, "2025-04-10", 1);
  add(10001, 1, "2025-04-11", 1);
  const auto before = lines();
  // A view in the way of the scratch table makes the copy fail.
  db().exec(R"(CREATE VIEW "data"."W$$$" AS SELECT 1)");
  EXPECT_THROW(RenumberVouchers(session(), 0), store::StoreError);
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(rows(R"(SELECT "PM1" FROM "data"."Head")"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(session().numberingMode, 1);
}

}  // namespace
}  // namespace y5::journal::testing
