#include "session/work_copy.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "fixtures/session_fixture.h"
#include "session/allocation.h"
#include "session/init.h"
#include "store/store.h"
#include "store/upgrade.h"

namespace y5::session {
namespace {

namespace fs = std::filesystem;

// A year with a shared cost and lines of two divisions; division 1's copy is built once.
struct Year {
  Year() {
    f.addAccount("41000", "事務費", 0, 2, 0, {60, 40});
    f.addAccount("11100", "現金", 0, 1, 0);
    f.addLine(1, 1, "2025-04-10", "41000", "11100", 1000, 1000, 0);
    f.addLine(10001, 1, "2025-04-11", "41000", "11100", 300, 300, 1);
    f.addLine(20001, 1, "2025-04-12", "41000", "11100", 500, 500, 2);
    s().currentDivision = 1;
    EnsureDivisionVouchers(s());
  }
  Session& s() { return f.session(); }
  // Marks every line of the copy, runs the preparation and tells whether it built the copy again
  // (the marks are gone).
  bool rebuilt() {
    f.db().exec(R"(UPDATE "work"."denpyou1" SET "tekiyou2" = 'mark')");
    EnsureDivisionVouchers(s());
    return f.rows(R"(SELECT 1 FROM "work"."denpyou1" WHERE "tekiyou2" = 'mark')").empty();
  }
  std::vector<std::string> copy() {
    return f.rows(R"(SELECT "SNo", "Lkingaku", "FlgT" FROM "work"."denpyou1" ORDER BY "SNo")");
  }
  // Points the session at another data folder, as the data-folder screen does.
  void open(const fs::path& folder) {
    s().dataFolder = folder;
    Init(s(), f.ask(), *Date::fromYmd(2025, 6, 1), DataFolderUse::Create);
    s().currentDivision = 1;
  }
  std::int64_t changes() {
    return std::get<std::int64_t>(f.db().scalar(R"(SELECT "ChangeCount" FROM "data"."Head")"));
  }
  testing::SessionFixture f;
};

TEST(WorkCopy, AnUnchangedFolderIsNotCopiedAgain) {
  Year y;
  EXPECT_EQ(y.copy(), (std::vector<std::string>{"1|600|1", "10001|300|1"}));
  EXPECT_FALSE(y.rebuilt());
  EXPECT_FALSE(y.rebuilt());
  EXPECT_EQ(y.copy(), (std::vector<std::string>{"1|600|1", "10001|300|1"}));
}

TEST(WorkCopy, EveryChangeTheCopyDependsOnBuildsItAgain) {
  struct Case {
    const char* name;
    std::function<void(Year&)> change;
    std::vector<std::string> copy;
  } cases[] = {
      {"a saved voucher",
       [](Year& y) { y.f.addLine(10002, 1, "2025-04-13", "41000", "11100", 200, 200, 1); },
       {"1|600|1", "10001|300|1", "10002|200|1"}},
      {"a deleted voucher",
       [](Year& y) { y.f.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 10001)"); },
       {"1|600|1"}},
      {"a changed ratio",
       [](Year& y) {
         y.f.db().exec(R"(UPDATE "data"."kamoku" SET "A01" = 30, "A02" = 70 WHERE "code" = '41000')");
       },
       {"1|300|1", "10001|300|1"}},
      {"a division renamed",
       [](Year& y) { y.f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '本部' WHERE "code" = 1)"); },
       {"1|600|1", "10001|300|1"}},
      {"another division in between",
       [](Year& y) {
         y.s().currentDivision = 2;
         EnsureDivisionVouchers(y.s());
         y.s().currentDivision = 1;
       },
       {"1|600|1", "10001|300|1"}},
      {"the copy built by another caller",
       [](Year& y) {
         y.s().currentDivision = 2;
         BuildDivisionVouchers(y.s());
         y.s().currentDivision = 1;
       },
       {"1|600|1", "10001|300|1"}},
      {"an external write through sqlite3",
       [](Year& y) {
         const fs::path file = y.s().dataFolder / store::kDataFile;
         const std::string cmd = fmt::format(
             R"(sqlite3 '{}' 'UPDATE denpyou1 SET Lkingaku = 301, Rkingaku = 301 WHERE SNo = 10001')",
             file.string());
         ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
       },
       {"1|600|1", "10001|301|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Year y;
    c.change(y);
    EXPECT_TRUE(y.rebuilt());
    EXPECT_EQ(y.copy(), c.copy);
    EXPECT_FALSE(y.rebuilt());  // and kept from then on
  }
}

// Another data folder whose counter stands where this one's stood is another folder; so is a copy
// of this one in another place.
TEST(WorkCopy, AnotherFolderIsNeverTakenForThisOne) {
  Year y;
  const std::int64_t count = y.changes();
  const fs::path here = y.s().dataFolder;

  y.open(y.f.dir() / "other");
  y.f.addAccount("41000", "事務費", 0, 2, 0, {60, 40});
  y.f.db().exec(fmt::format(R"(UPDATE "data"."Head" SET "ChangeCount" = {})", count));
  EXPECT_TRUE(y.rebuilt());
  EXPECT_TRUE(y.copy().empty());

  fs::create_directories(y.f.dir() / "copy");
  fs::copy_file(here / store::kDataFile, y.f.dir() / "copy" / store::kDataFile);
  y.open(y.f.dir() / "copy");
  EXPECT_TRUE(y.rebuilt());
  EXPECT_EQ(y.copy(), (std::vector<std::string>{"1|600|1", "10001|300|1"}));
  y.open(here);
  EXPECT_TRUE(y.rebuilt());
  EXPECT_FALSE(y.rebuilt());
}

// Every row written to the lines, the chart or the divisions raises the counter, by any writer;
// other tables do not. The triggers are made again for a table that a rebuild replaced, and a
// folder without an identity gets one.
TEST(WorkCopy, TriggersCountEveryWriteToTheWatchedTables) {
  Year y;
  const char* watched[] = {
      R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No") VALUES (5, 1), (5, 2))",
      R"(UPDATE "data"."denpyou1" SET "tekiyou1" = 'x' WHERE "SNo" = 5)",
      R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 5)",
      R"(INSERT INTO "data"."kamoku" ("code") VALUES ('90000'), ('90001'))",
      R"(UPDATE "data"."kamoku" SET "A03" = 1 WHERE "code" >= '90000')",
      R"(DELETE FROM "data"."kamoku" WHERE "code" >= '90000')",
      R"(UPDATE "data"."BUMON" SET "S1" = 'x' WHERE "code" IN (1, 2))",
  };
  for (const char* sql : watched) {
    SCOPED_TRACE(sql);
    const std::int64_t before = y.changes();
    y.f.db().exec(sql);
    EXPECT_EQ(y.changes(), before + 2);
  }
  const std::int64_t before = y.changes();
  y.f.db().exec(R"(UPDATE "data"."Mkamoku" SET "予算" = 1; UPDATE "data"."Head" SET "PM3" = 1;
                   UPDATE "data"."kamoku2" SET "FlgI" = 1)");
  EXPECT_EQ(y.changes(), before);

  y.f.db().exec(
      R"(ALTER TABLE "data"."BUMON" RENAME TO "XXXX"; CREATE TABLE "data"."BUMON" AS SELECT * FROM "data"."XXXX";
                   UPDATE "data"."Head" SET "FolderID" = NULL)");
  store::UpgradeDataFolder(y.s().store(), y.f.ask());
  y.f.db().exec(R"(UPDATE "data"."BUMON" SET "S2" = 'y' WHERE "code" = 3)");
  EXPECT_EQ(y.changes(), before + 1);
  y.open(y.s().dataFolder);
  EXPECT_EQ(y.f.rows(R"(SELECT length("FolderID") FROM "data"."Head")"), std::vector<std::string>{"32"});
}

}  // namespace
}  // namespace y5::session
