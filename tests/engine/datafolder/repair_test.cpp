/*
 * Tests RunRepair, which checks every listed table of the data and work folders. It reindexes
 * mismatched indexes, rebuilds tables lacking their key, and renumbers WKTBL0. It returns a
 * RepairReport with a result and row count per table and the path of a saved copy of the data
 * file. The fixture creates the work folder's tables and six Mkamoku rows. result() finds one
 * table's entry, reattach() reopens the data file after schema edits, and passes() runs an
 * integrity check on a single table.
 */
#include "datafolder/repair.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/session_fixture.h"
#include "session/access.h"
#include "shell/exclusive_lock.h"
#include "shell/messages.h"
#include "store/sqlite.h"
#include "store/upgrade.h"

namespace y5::datafolder {
namespace {

namespace fs = std::filesystem;

// The saved copy's folder name is built from this moment: 修復前-20251103-091530.
const Moment kAt{*Date::fromYmd(2025, 11, 3), 9, 15, 30};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Repair : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work tables must exist so the test can drop TEKIYOU and refill WKTBL0.
    store::RunFolderScript(f.session().store(), store::Folder::Work);
    for (int b = 1; b <= 2; ++b) {
      for (const char* code : {"1110", "1120", "5110"}) {
        f.db()
            .prepare(
                R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgC", "FlgB") VALUES (?1, ?2, 'x', 1, 1))")
            .bind(1, b)
            .bind(2, code)
            .run();
      }
    }
  }
  const RepairedTable& result(const RepairReport& r, const std::string& folder, const std::string& table) {
    for (const RepairedTable& t : r.tables) {
      if (t.folder == folder && t.table == table) return t;
    }
    // A static empty record lets a missing table fail the test while still returning a valid
    // reference.
    static const RepairedTable none{};
    ADD_FAILURE() << folder << "." << table << " not reported";
    return none;
  }
  // Reopens the data file, so that what was written around SQLite takes effect.
  void reattach() {
    f.session().store().detach(store::Folder::Data);
    f.session().store().attach(store::Folder::Data, f.session().dataFolder);
  }
  bool passes(const std::string& table) {
    // An integrity check limited to one table passes only when its first row reads "ok".
    auto st = f.db().prepare(R"(PRAGMA "data".integrity_check()" + store::quoteId(table) + ")");
    return st.step() && st.getText(0) == "ok";
  }
  testing::SessionFixture f;
};

TEST_F(Repair, MendsIndexesSkipsMissingWorkTablesAndRenumbersTheLearningList) {
  // An index whose entries no longer match its rows, and one that is gone.
  f.db().exec(R"(PRAGMA writable_schema = ON;
                 UPDATE "data".sqlite_master SET sql = replace(sql, '"FlgB", "code"', '"code", "FlgB"')
                   WHERE name = 'Mkamoku.FlgCBcode';
                 PRAGMA writable_schema = OFF;)");
  reattach();
  ASSERT_FALSE(passes("Mkamoku"));
  f.db().exec(R"(DROP INDEX "data"."kamoku2.CCode")");
  f.db().exec(R"(DROP TABLE "work"."TEKIYOU")");
  // Renumbering keeps the order of renNo: 5→1 for a, 9→2 for b, 20→3 for c.
  f.db().exec(
      R"(DELETE FROM "work"."WKTBL0"; INSERT INTO "work"."WKTBL0" ("renNo", "code1") VALUES (20, 'c'), (5, 'a'), (9, 'b'))");

  const RepairReport r = RunRepair(f.session(), f.ask(), kAt);
  EXPECT_TRUE(r.allPassed());
  EXPECT_EQ(f.ask().last(), kMsgRepairDone);
  EXPECT_EQ(result(r, "data", "Mkamoku").result, "reindexed");
  // Six rows: divisions 1 and 2 times three codes.
  EXPECT_EQ(result(r, "data", "Mkamoku").rows, 6);
  EXPECT_TRUE(passes("Mkamoku"));
  EXPECT_EQ(result(r, "data", "denpyou1").result, "ok");
  EXPECT_EQ(result(r, "work", "TEKIYOU").result, "missing");
  EXPECT_EQ(result(r, "work", "WK05").result, "missing");  // a listed table the work folder never had
  // Missing tables are reported too, so the count covers every listed table.
  EXPECT_EQ(r.tables.size(), 27u);
  EXPECT_EQ(f.rows(R"(SELECT "renNo", "code1" FROM "work"."WKTBL0" ORDER BY "renNo")"),
            (std::vector<std::string>{"1|a", "2|b", "3|c"}));
  EXPECT_TRUE(fs::is_regular_file(r.savedCopy / store::kDataFile));
  EXPECT_EQ(r.savedCopy, f.session().programFolder() / "修復前-20251103-091530");
}

TEST_F(Repair, RebuildsATableWithoutItsKeyKeepingItsRowsAndTriggers) {
  // A file from before the key: the same rows, no key, and a trigger on the table.
  f.db().exec(R"(CREATE TABLE "data"."old" AS SELECT * FROM "data"."Mkamoku";
                 DROP TABLE "data"."Mkamoku";
                 ALTER TABLE "data"."old" RENAME TO "Mkamoku";
                 CREATE TABLE "data"."log" ("code" TEXT);
                 CREATE TRIGGER "data"."Mkamoku.log" AFTER INSERT ON "Mkamoku" BEGIN
                   INSERT INTO "log" VALUES (new."code"); END;)");
  const RepairReport r = RunRepair(f.session(), f.ask(), kAt);
  EXPECT_EQ(result(r, "data", "Mkamoku").result, "rebuilt");
  EXPECT_EQ(result(r, "data", "Mkamoku").rows, 6);
  EXPECT_EQ(f.session().store().describe(store::Folder::Data, "Mkamoku").primaryKey,
            (std::vector<std::string>{"B_ID", "code"}));
  // Division 3 is new. The log row shows the trigger still fires on the rebuilt table.
  f.db().exec(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code") VALUES (3, '9999'))");
  EXPECT_EQ(f.rows(R"(SELECT "code" FROM "data"."log")"), std::vector<std::string>{"9999"});

  // Rows that break the key: the rebuild cannot take them all, so the table stays as it was.
  f.db().exec(R"(CREATE TABLE "data"."old" AS SELECT * FROM "data"."Mkamoku";
                 INSERT INTO "data"."old" SELECT * FROM "data"."Mkamoku" WHERE "B_ID" = 1;
                 DROP TABLE "data"."Mkamoku";
                 ALTER TABLE "data"."old" RENAME TO "Mkamoku";)");
  // A new moment gives this run its own saved-copy folder.
  const RepairReport again = RunRepair(f.session(), f.ask(), Moment{kAt.date, 9, 16, 0});
  EXPECT_FALSE(again.allPassed());
  EXPECT_EQ(result(again, "data", "Mkamoku").result, "failed");
  // Ten rows: the six from setup plus 9999 makes seven, and duplicating the three rows of B_ID 1
  // adds three.
  EXPECT_EQ(result(again, "data", "Mkamoku").rows, 10);
  EXPECT_NE(f.ask().last().find("data.Mkamoku"), std::string::npos) << f.ask().last();
  EXPECT_NE(f.ask().last().find(again.savedCopy.string()), std::string::npos);
}

TEST_F(Repair, ReportsATableItCannotRepairAndKeepsTheFileAsItWas) {
  // 300 rows with 100-byte names make kamoku2 span more than its root page.
  for (int i = 0; i < 300; ++i) {
    f.db()
        .prepare(R"(INSERT INTO "data"."kamoku2" ("SNo", "科目名") VALUES (?1, ?2))")
        .bind(1, i + 1)
        .bind(2, std::string(100, 'k'))
        .run();
  }
  const auto root = std::get<std::int64_t>(
      f.db().scalar(R"(SELECT rootpage FROM "data".sqlite_master WHERE name = 'kamoku2')"));
  const auto pageSize = std::get<std::int64_t>(f.db().scalar(R"(PRAGMA "data".page_size)"));
  // The file is detached so that no open connection holds it while its bytes are overwritten.
  f.session().store().detach(store::Folder::Data);
  {
    std::fstream file(f.session().dataFolder / store::kDataFile,
                      std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so the root page starts at (root−1)×pageSize. For example, root 5
    // with 4096-byte pages starts at byte 16384.
    file.seekp((root - 1) * pageSize);
    file << std::string(static_cast<std::size_t>(pageSize), '\x7f');
  }
  // The damaged bytes are kept so they can be compared with the saved copy.
  const std::string damaged = readFile(f.session().dataFolder / store::kDataFile);
  f.session().store().attach(store::Folder::Data, f.session().dataFolder);

  const RepairReport r = RunRepair(f.session(), f.ask(), kAt);
  EXPECT_FALSE(r.allPassed());
  EXPECT_EQ(result(r, "data", "kamoku2").result, "failed");
  EXPECT_EQ(result(r, "data", "Mkamoku").result, "ok");
  // rfind at position 0 returns 0 only when the message starts with "error: ".
  EXPECT_EQ(f.ask().shown.back().rfind("error: ", 0), 0u);
  EXPECT_NE(f.ask().last().find("data.kamoku2"), std::string::npos) << f.ask().last();
  EXPECT_EQ(readFile(r.savedCopy / store::kDataFile), damaged);
}

TEST_F(Repair, RefusedWhileAnotherProgramHoldsTheFolderOrTheSessionIsViewOnly) {
  {
    // The lock is held until the end of this block, so only the first run meets it.
    auto held = shell::ExclusiveLock::tryAcquire(f.session().dataFolder);
    ASSERT_TRUE(held);
    EXPECT_TRUE(RunRepair(f.session(), f.ask(), kAt).refused);
    EXPECT_EQ(f.ask().last(), shell::msg::kOtherUserEditing);
  }
  f.session().restricted = true;
  EXPECT_TRUE(RunRepair(f.session(), f.ask(), kAt).refused);
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
  // Neither refusal may create a saved copy.
  EXPECT_FALSE(fs::exists(f.session().programFolder() / "修復前-20251103-091530"));
}

}  // namespace
}  // namespace y5::datafolder
