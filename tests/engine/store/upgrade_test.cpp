/*
 * Tests the program, data and work folder upgrades, which bring the "main", "data" and "work"
 * schemas to the catalogue layouts. The upgrades create missing tables with their keys and
 * indexes, rebuild or extend older tables while keeping rows by field name, seed the tax category
 * table and renumber pattern numbers that were used twice. schemaText snapshots every schema
 * object so a repeated upgrade can be shown to change nothing. upgradeAll runs the three upgrades
 * on a fresh fixture in the order program, data, work, which is what the catalogue tests compare
 * against.
 */
#include "store/upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/store_fixture.h"
#include "store/catalogue.h"

namespace y5::store {
namespace {

using testing::StoreFixture;

std::string schemaText(StoreFixture& f) {
  // Collects one line per object in the three schemas, holding schema, name and SQL, sorted by
  // schema and then by name. Two snapshots are equal only if no table, index or definition
  // changed.
  std::string all;
  for (auto row : f.rows(R"(SELECT 'main', name, sql FROM "main".sqlite_master UNION ALL
                           SELECT 'data', name, sql FROM "data".sqlite_master UNION ALL
                           SELECT 'work', name, sql FROM "work".sqlite_master ORDER BY 1, 2)")) {
    all += row + "\n";
  }
  return all;
}

void upgradeAll(StoreFixture& f) {
  UpgradeProgramFolder(f.store(), f.ask());
  UpgradeDataFolder(f.store(), f.ask());
  UpgradeWorkFolder(f.store(), f.ask());
}

TEST(Catalogue, NewFoldersGetEveryTableFieldAndIndex) {
  StoreFixture f;
  upgradeAll(f);
  // Each folder is paired with its catalogue list, so every table in every list is checked.
  const std::pair<Folder, const std::vector<TableDef>*> folders[] = {{Folder::Program, &catalogue::programTables()},
                                                                     {Folder::Data, &catalogue::dataTables()},
                                                                     {Folder::Work, &catalogue::workTables()}};
  for (auto [folder, tables] : folders) {
    for (const TableDef& t : *tables) {
      std::vector<std::string> expected;
      // declType gives the declared type text that layout() reports, such as CHARACTER(5).
      for (const FieldDef& fd : t.fields) expected.push_back(fd.name + " " + fd.declType());
      EXPECT_EQ(f.layout(folder, t.name), expected) << t.name;
      // describe reads the key back from the stored table, not from the catalogue.
      EXPECT_EQ(f.store().describe(folder, t.name).primaryKey, t.primaryKey) << t.name;
      for (const IndexDef& ix : t.indexes) {
        if (ix.unique) {
          // Built over expressions (a blank counting as one value), which index_info does not name.
          EXPECT_EQ(f.rows("SELECT \"unique\" FROM pragma_index_list('" + t.name + "', '" +
                           std::string(schemaOf(folder)) + "') WHERE name = '" +
                           storedIndexName(t.name, ix.name) + "'"),
                    (std::vector<std::string>{"1"}))
              << t.name << "." << ix.name;
          // For a unique index only the flag is checked. The field comparison below applies to the
          // other indexes.
          continue;
        }
        auto cols = f.rows("SELECT name FROM pragma_index_info('" + storedIndexName(t.name, ix.name) + "', '" +
                           std::string(schemaOf(folder)) + "') ORDER BY seqno");
        std::vector<std::string> want;
        for (auto& c : ix.fields) want.push_back(c);
        // Field names in an index keep the case they were written with.
        for (auto& c : cols) c = f.store().describe(folder, t.name).field(c).name;
        // The catalogue side goes through the same mapping, so both lists use the definitions'
        // spelling of each field.
        for (auto& c : want) c = t.field(c).name;
        EXPECT_EQ(cols, want) << t.name << "." << ix.name;
      }
    }
  }
  // A new data folder has no XXXX table. Compare the older folder below, where one is kept after a
  // rebuild.
  EXPECT_FALSE(f.store().tableExists(Folder::Data, "XXXX"));
}

// A few layouts written out in full, so the catalogue itself is checked against the definitions.
TEST(Catalogue, LayoutsMatchTheDefinitions) {
  StoreFixture f;
  upgradeAll(f);
  EXPECT_EQ(f.layout(Folder::Data, "denpyou1"),
            (std::vector<std::string>{"SNo INTEGER", "Sub_No INTEGER", "hizuke DATE", "Lcode CHARACTER(5)",
                                      "Rcode CHARACTER(5)", "LHcode CHARACTER(3)", "RHcode CHARACTER(3)",
                                      "Lkingaku MONEY", "Rkingaku MONEY", "tekiyou1 CHARACTER(40)",
                                      "tekiyou2 CHARACTER(40)", "LflgS SMALLINT", "RflgS SMALLINT", "FlgT SMALLINT",
                                      "FlgU SMALLINT", "FlgV SMALLINT", "FlgW SMALLINT", "入力日 DATE"}));
  // The entry date is the data folder's own: the work copy has the voucher line's 17 fields.
  EXPECT_EQ(f.layout(Folder::Work, "denpyou1").size(), 17u);
  auto head = f.layout(Folder::Data, "Head");
  // The data Head layout lists the company name first, the seal fields at positions 17 to 21, and
  // chk5, FolderID and ChangeCount last.
  EXPECT_EQ(head[0], "法人名 CHARACTER(40)");
  EXPECT_EQ(head[17], "職印１ CHARACTER(8)");
  EXPECT_EQ(head[21], "職印５ CHARACTER(8)");
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[head.size() - 3], "chk5 BOOLEAN");
  EXPECT_EQ(head[head.size() - 2], "FolderID CHARACTER(32)");
  EXPECT_EQ(head.back(), "ChangeCount INTEGER");
  // The work Head declares its first field wider than the data folder's.
  EXPECT_EQ(f.layout(Folder::Work, "Head")[0], "法人名 CHARACTER(100)");
  auto mk = f.layout(Folder::Data, "Mkamoku");
  ASSERT_EQ(mk.size(), 40u);
  EXPECT_EQ(mk[16], "当初予算 MONEY");
  EXPECT_EQ(mk[32], "比 FLOAT");
  EXPECT_EQ(mk[34], "予算増減額２ MONEY");
  EXPECT_EQ(mk[39], "実績比 FLOAT");
  auto bb = f.layout(Folder::Work, "Bumonbetu2");
  // The work Bumonbetu2 table has 80 fields, with code last.
  ASSERT_EQ(bb.size(), 80u);
  EXPECT_EQ(bb[19], "部門１ MONEY");
  EXPECT_EQ(bb[78], "残高２０ MONEY");
  EXPECT_EQ(bb[79], "code CHARACTER(5)");
  // A newly made data kamoku has 67 fields. Compare the 29 that the upgrade below leaves in an
  // older kamoku.
  EXPECT_EQ(f.layout(Folder::Data, "kamoku").size(), 67u);
  EXPECT_EQ(f.layout(Folder::Work, "Mkamoku").back(), "SNo INTEGER");
  EXPECT_EQ(f.layout(Folder::Work, "Mkamoku")[1], "code VARCHAR(5)");
  // The program folder's Regist declares S1 as VARCHAR(100).
  EXPECT_EQ(f.layout(Folder::Program, "Regist")[1], "S1 VARCHAR(100)");
}

TEST(Upgrade, SeedsTheTaxCategoriesOnce) {
  StoreFixture f;
  upgradeAll(f);
  auto rows = f.rows(R"(SELECT * FROM "data"."syohizei" ORDER BY "zeiID")");
  // The 15 seed rows and the 12 later categories.
  ASSERT_EQ(rows.size(), 27u);
  // Every field of a row is shown, and the trailing ones are blank. The index and the zeiID differ
  // because the IDs are not contiguous: rows[6] is 8 and rows[7] is 10.
  EXPECT_EQ(rows[0], "0|非課税科目|1.05|0|105|4|25|100||||");
  EXPECT_EQ(rows[7], "10|非課税科目|1.08|0|108|6.3|17|63||||");
  EXPECT_EQ(rows[5], "7|課税科目（軽減）|1.08|1|108|6.24|22|78||||");
  EXPECT_EQ(rows[6], "8|課税個別対応（軽減）|1.08|2|108|6.24|22|78||||");
  EXPECT_EQ(rows[13], "16|課税個別（非適格）|1.1|2|110|7.8|22|78||||");
  EXPECT_EQ(rows[21], "25|第一種事業（軽減）|1.08|1|108|6.24|22|78||||");
  EXPECT_EQ(rows[20], "24|使途不特定の特定収入|1.1|4|110|7.8|22|78||||");

  // A folder's own row keeps its number and text; only the missing numbers are added.
  StoreFixture g;
  // This older table has only two fields and one category, whose number is 7.
  g.db().exec(R"(CREATE TABLE "data"."syohizei" ("zeiID" INTEGER, "zeimei" CHARACTER(20)))");
  g.db().exec(R"(INSERT INTO "data"."syohizei" VALUES (7, '独自'))");
  UpgradeDataFolder(g.store(), g.ask());
  const auto own = g.rows(R"(SELECT * FROM "data"."syohizei" ORDER BY "zeiID")");
  // The table keeps its two fields, so each row reads "ID|name". It holds 7 and the eleven other
  // later numbers, and none of the first 15.
  ASSERT_EQ(own.size(), 12u);
  EXPECT_EQ(own[0], "7|独自");
  EXPECT_EQ(own[1], "8|課税個別対応（軽減）");
  EXPECT_EQ(own[11], "30|第六種事業（軽減）");
}

TEST(Upgrade, AddsTheLaterTaxCategoriesToASeededFolderOnce) {
  StoreFixture f;
  upgradeAll(f);
  // This removes exactly the twelve later numbers, leaving the 15 seed rows.
  f.db().exec(R"(DELETE FROM "data"."syohizei" WHERE "zeiID" IN (7, 8, 15, 16, 17, 18) OR "zeiID" >= 25)");
  // Renaming one seed row shows that the upgrade adds rows but does not rewrite existing ones.
  f.db().exec(R"(UPDATE "data"."syohizei" SET "zeimei" = '手直し' WHERE "zeiID" = 21)");
  ASSERT_EQ(f.rows(R"(SELECT * FROM "data"."syohizei")").size(), 15u);
  const char* const seeded = R"(SELECT * FROM "data"."syohizei" WHERE "zeiID" NOT IN (7, 8, 15, 16, 17, 18)
                                 AND "zeiID" < 25 ORDER BY "zeiID")";
  const auto before = f.rows(seeded);

  UpgradeDataFolder(f.store(), f.ask());
  const auto once = f.rows(R"(SELECT * FROM "data"."syohizei" ORDER BY "zeiID")");
  ASSERT_EQ(once.size(), 27u);
  // The 15 rows stay as they were (the changed one too); only the missing numbers are added.
  EXPECT_EQ(f.rows(seeded), before);
  EXPECT_EQ(
      f.rows(R"(SELECT "zeimei", "kubun", "zeiritu", "P2" FROM "data"."syohizei" WHERE "zeiID" IN (17, 15, 30)
                      ORDER BY "zeiID")"),
      (std::vector<std::string>{"課税（非適格）|1|1.1|7.8", "課税軽減（非適格）|1|1.08|6.24",
                                "第六種事業（軽減）|1|1.08|6.24"}));

  // A second upgrade finds every number present and leaves the table exactly as it was.
  UpgradeDataFolder(f.store(), f.ask());
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."syohizei" ORDER BY "zeiID")"), once);
}

TEST(Upgrade, OlderDataFolderIsBroughtToTheCurrentLayoutKeepingRows) {
  StoreFixture f;
  auto& db = f.db();
  // Header with narrow seal labels.
  db.exec(R"(CREATE TABLE "data"."Head" ("法人名" CHARACTER(40), "施設名" CHARACTER(40), "職印１" CHARACTER(6)))");
  db.exec(R"(INSERT INTO "data"."Head" VALUES ('社会福祉法人　みどり会', '本部', '理事長'))");
  // Division table with a 50-byte path and only F1..F3.
  db.exec(R"(CREATE TABLE "data"."BUMON" ("code" INTEGER PRIMARY KEY, "Bumonmei" VARCHAR(40), "Path" CHARACTER(50),
             "F1" INTEGER, "F2" INTEGER, "F3" INTEGER, "Old" INTEGER))");
  // BUMON has an extra Old field and no F4, and row 2 holds NULLs.
  db.exec(R"(INSERT INTO "data"."BUMON" VALUES (1, '特養', 'C:\y\1', 0, 1234, 5, 9), (2, '小計', NULL, 2, NULL, NULL, 9))");
  // Division master before the previous-year columns.
  db.exec(R"(CREATE TABLE "data"."Mkamoku" ("B_ID" SMALLINT, "code" CHARACTER(5), "予算" MONEY))");
  db.exec(R"(INSERT INTO "data"."Mkamoku" VALUES (1, '11100', 500))");
  // Chart before the B ratio fields.
  db.exec(R"(CREATE TABLE "data"."kamoku" ("code" CHARACTER(5) PRIMARY KEY, "科目名" CHARACTER(40), "A01" SMALLINT))");
  db.exec(R"(INSERT INTO "data"."kamoku" VALUES ('11100', '現金', 40))");
  // Fund chart before FlgI.
  db.exec(R"(CREATE TABLE "data"."kamoku2" ("SNo" INTEGER PRIMARY KEY, "科目名" CHARACTER(40), "FlgA" SMALLINT,
             "FlgH" SMALLINT, "Gone" INTEGER, "code" CHARACTER(5)))");
  db.exec(R"(INSERT INTO "data"."kamoku2" VALUES (10, '介護保険事業収入', 3, 21, 1, '51000'), (20, '利用者負担金', 0, NULL, 2, '51100'))");

  // One call handles every table: rebuilds where fields must be dropped or widened, and added
  // fields elsewhere.
  UpgradeDataFolder(f.store(), f.ask());

  auto head = f.layout(Folder::Data, "Head");
  // The name field is widened to 100, and 職印１ moves from third place to position 17 of the
  // catalogue layout.
  EXPECT_EQ(head[0], "法人名 CHARACTER(100)");
  EXPECT_EQ(head[17], "職印１ CHARACTER(8)");
  EXPECT_EQ(f.rows(R"(SELECT "法人名", "施設名", "職印１" FROM "data"."Head")"),
            (std::vector<std::string>{"社会福祉法人　みどり会|本部|理事長"}));

  std::vector<std::string> bumon;
  for (auto& fd : catalogue::dataTable("BUMON").fields) bumon.push_back(fd.name + " " + fd.declType());
  EXPECT_EQ(f.layout(Folder::Data, "BUMON"), bumon);
  // F4 is new and blank, and the backslashes in Path survive the copy.
  EXPECT_EQ(f.rows(R"(SELECT "code", "Bumonmei", "Path", "F1", "F2", "F3", "F4" FROM "data"."BUMON" ORDER BY "code")"),
            (std::vector<std::string>{"1|特養|C:\\y\\1|0|1234|5|", "2|小計||2|||"}));
  EXPECT_TRUE(f.store().tableExists(Folder::Data, "XXXX"));  // kept after a successful rebuild

  auto mk = f.layout(Folder::Data, "Mkamoku");
  EXPECT_EQ(std::vector<std::string>(mk.end() - 3, mk.end()),
            (std::vector<std::string>{"前年実績 MONEY", "差異２ MONEY", "実績比 FLOAT"}));
  EXPECT_EQ(f.rows(R"(SELECT "予算" FROM "data"."Mkamoku")"), (std::vector<std::string>{"500"}));

  auto km = f.layout(Folder::Data, "kamoku");
  // An older kamoku keeps its three fields and gains B00 to B25, giving 29 fields rather than the
  // catalogue's 67.
  EXPECT_EQ(km.size(), 3u + 26u);
  EXPECT_EQ(km[3], "B00 INTEGER");
  EXPECT_EQ(km.back(), "B25 INTEGER");
  EXPECT_EQ(f.rows(R"(SELECT "A01", "B01" FROM "data"."kamoku")"), (std::vector<std::string>{"40|"}));

  // FlgI is added and Gone is dropped, so kamoku2 was rebuilt. Its rows keep their values, and the
  // new FlgI is blank.
  EXPECT_TRUE(f.store().field(Folder::Data, "kamoku2", "FlgI"));
  EXPECT_FALSE(f.store().field(Folder::Data, "kamoku2", "Gone"));
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "科目名", "FlgA", "FlgH", "FlgI", "code" FROM "data"."kamoku2" ORDER BY "SNo")"),
            (std::vector<std::string>{"10|介護保険事業収入|3|21||51000", "20|利用者負担金|0|||51100"}));
  // The rebuilt kamoku2 has both of its catalogue indexes.
  EXPECT_EQ(f.rows(R"(SELECT name FROM "data".sqlite_master WHERE type = 'index' AND tbl_name = 'kamoku2' ORDER BY name)"),
            (std::vector<std::string>{"kamoku2.CCode", "kamoku2.FlgCBcode"}));

  // A second start finds nothing to do.
  std::string before = schemaText(f);
  UpgradeDataFolder(f.store(), f.ask());
  EXPECT_EQ(schemaText(f), before);
  // The second run also sends no messages through ask().
  EXPECT_TRUE(f.ask().shown.empty());
}

TEST(Upgrade, OlderProgramAndWorkFoldersAreRebuilt) {
  StoreFixture f;
  auto& db = f.db();
  db.exec(R"(CREATE TABLE "main"."HeadM" ("法人名" CHARACTER(100), "PathName1" CHARACTER(100)))");
  db.exec(R"(INSERT INTO "main"."HeadM" VALUES ('みどり会', 'D:\会計'))");
  db.exec(R"(CREATE TABLE "main"."Regist" ("ID" INTEGER PRIMARY KEY, "S1" VARCHAR(50), "P1" INTEGER))");
  db.exec(R"(INSERT INTO "main"."Regist" VALUES (400, 'x', 1))");
  UpgradeProgramFolder(f.store(), f.ask());
  // The program HeadM table gains PathName3.
  EXPECT_TRUE(f.store().field(Folder::Program, "HeadM", "PathName3"));
  // Regist's S1 is widened from 50 to 100, and row 400 keeps its values.
  EXPECT_EQ(f.layout(Folder::Program, "Regist")[1], "S1 VARCHAR(100)");
  EXPECT_EQ(f.rows(R"(SELECT "ID", "S1", "P1" FROM "main"."Regist")"), (std::vector<std::string>{"400|x|1"}));
  // PathRec did not exist and is created.
  EXPECT_TRUE(f.store().tableExists(Folder::Program, "PathRec"));

  db.exec(R"(CREATE TABLE "work"."kamoku" ("code" CHARACTER(5) PRIMARY KEY, "科目名" CHARACTER(40), "B00" SMALLINT,
             "予算" MONEY))");
  db.exec(R"(INSERT INTO "work"."kamoku" VALUES ('11100', '現金', 1, 300))");
  db.exec(R"(CREATE TABLE "work"."TEKIYOU" ("code1" CHARACTER(5), "code2" CHARACTER(5), "RenNo" SMALLINT,
             "摘要名" CHARACTER(60)))");
  db.exec(R"(CREATE TABLE "work"."Head" ("法人名" CHARACTER(40), "職印１" CHARACTER(8)))");
  db.exec(R"(INSERT INTO "work"."Head" VALUES ('みどり会', '会計'))");
  UpgradeWorkFolder(f.store(), f.ask());
  EXPECT_TRUE(f.store().field(Folder::Work, "kamoku", "前年実績"));
  // The work kamoku gains 前年実績 and loses B00, while the data kamoku above gains B fields instead.
  EXPECT_FALSE(f.store().field(Folder::Work, "kamoku", "B00"));
  EXPECT_EQ(f.rows(R"(SELECT "code", "科目名", "予算" FROM "work"."kamoku")"), (std::vector<std::string>{"11100|現金|300"}));
  EXPECT_EQ(f.rows(R"(SELECT name FROM "work".sqlite_master WHERE type = 'index' AND tbl_name = 'kamoku' AND sql NOT NULL)"),
            (std::vector<std::string>{"kamoku.FlgCBcode"}));
  // TEKIYOU gains BMNFlg even though it has no rows.
  EXPECT_TRUE(f.store().field(Folder::Work, "TEKIYOU", "BMNFlg"));
  EXPECT_EQ(f.layout(Folder::Work, "Head")[0], "法人名 CHARACTER(100)");
  // The work Head is widened to 100, and its row is kept.
  EXPECT_EQ(f.rows(R"(SELECT "法人名", "職印１" FROM "work"."Head")"), (std::vector<std::string>{"みどり会|会計"}));
}

// The journal memory once let one pattern number be used twice. The upgrade tells such patterns
// apart (the later one takes the next free number of its division's block and a copy of the lines
// both recalled) and then keeps every number unique, its never-set group field blank or not.
TEST(Upgrade, PatternNumbersUsedTwiceAreToldApartAndKeptUnique) {
  StoreFixture f;
  auto& db = f.db();
  db.exec(
      R"(CREATE TABLE "work"."DMemH" ("GID" INTEGER, "ID" INTEGER, "Name" CHARACTER(20), PRIMARY KEY ("GID", "ID")))");
  // No GID is given, so every row has a NULL GID. The key on GID and ID then does not stop the
  // repeated numbers 1 and 30005.
  db.exec(R"(INSERT INTO "work"."DMemH" ("ID", "Name") VALUES (1, '一時記憶'), (30005, '文具'), (1, '家賃'),
             (30005, '電話'), (30007, '切手'))");
  const TableDef& dmem = catalogue::workTable("DMem");
  f.store().create(Folder::Work, dmem);
  // Pattern 1 has one line and pattern 30005 has two.
  db.exec(R"(INSERT INTO "work"."DMem" ("SNo", "Sub_No", "Lcode", "Lkingaku") VALUES (1, 1, '52100', 1000),
             (30005, 1, '53100', 200), (30005, 2, '53200', 300))");
  UpgradeWorkFolder(f.store(), f.ask());
  // Each later use of a number is renumbered in place, in rowid order. 1 becomes 2, and 30005
  // becomes 30008, above the 30007 already present.
  EXPECT_EQ(f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY rowid)"),
            (std::vector<std::string>{"1|一時記憶", "30005|文具", "2|家賃", "30008|電話", "30007|切手"}));
  // Each renumbered pattern gets a copy of the lines under its new number, and the original keeps
  // its own lines.
  EXPECT_EQ(
      f.rows(R"(SELECT "SNo", "Sub_No", "Lcode", "Lkingaku" FROM "work"."DMem" ORDER BY "SNo", "Sub_No")"),
      (std::vector<std::string>{"1|1|52100|1000", "2|1|52100|1000", "30005|1|53100|200", "30005|2|53200|300",
                                "30008|1|53100|200", "30008|2|53200|300"}));
  for (const char* again :
       {R"(INSERT INTO "work"."DMemH" ("ID", "Name") VALUES (2, 'x'))",
        R"(INSERT INTO "work"."DMemH" ("GID", "ID", "Name") VALUES (NULL, 30007, 'x'))"}) {
    // After the upgrade, a repeated ID with a NULL GID is refused, whether the GID is left out or
    // given as NULL.
    EXPECT_THROW(db.exec(again), StoreError) << again;
  }
  // Nothing left to do at the next start.
  const std::string before = schemaText(f);
  UpgradeWorkFolder(f.store(), f.ask());
  EXPECT_EQ(schemaText(f), before);
  // A second upgrade adds no further copies of the lines.
  EXPECT_EQ(f.rows(R"(SELECT COUNT(*) FROM "work"."DMem")"), (std::vector<std::string>{"6"}));
}

}  // namespace
}  // namespace y5::store
