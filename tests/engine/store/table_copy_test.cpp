/*
 * Tests the store's copy and rebuild helpers, single-field text conversion, folder file operations
 * and transaction rollback. Each test uses a StoreFixture whose database opens the program, data
 * and work folders as the schemas "main", "data" and "work". Results are read back through rows()
 * as pipe-joined strings, so a NULL appears as an empty slot. layout() lists each field as "name
 * TYPE". CopyTableInto takes a source spec (folder, table, optional WHERE with ?1 bound from a
 * value list), a target folder and table, and a mode number.
 */
#include "store/table_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/store_fixture.h"
#include "store/field_value.h"
#include "store/folders.h"
#include "store/upgrade.h"

namespace y5::store {
namespace {

using testing::StoreFixture;

TEST(CopyTableInto, ModesOverwriteUpdateOrAppend) {
  StoreFixture f;
  auto& db = f.db();
  db.exec(R"(CREATE TABLE "work"."src" ("k1" INTEGER, "k2" CHARACTER(3), "v" MONEY, "d" DATE))");
  // Both source rows share k1 = 1 and differ in k2, which is what makes the modes give different
  // results.
  db.exec(R"(INSERT INTO "work"."src" VALUES (1, 'a', 10, '2025-04-01'), (1, 'b', 20.5, NULL))");

  // A missing target is created with the source's layout; mode 0 keeps one row, the last copied.
  CopyTableInto(f.store(), {Folder::Work, "src"}, Folder::Data, "one", 0);
  EXPECT_EQ(f.layout(Folder::Data, "one"),
            (std::vector<std::string>{"k1 INTEGER", "k2 CHARACTER(3)", "v MONEY", "d DATE"}));
  // Mode 0 leaves only the last copied row, and its NULL date shows as the empty last slot.
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."one")"), (std::vector<std::string>{"1|b|20.5|"}));

  db.exec(R"(CREATE TABLE "data"."keyed" ("k1" INTEGER, "k2" VARCHAR(3), "v" MONEY, "d" DATE))");
  db.exec(R"(INSERT INTO "data"."keyed" VALUES (1, 'a', 0, NULL), (9, 'z', 9, NULL))");
  // With mode 2, the existing (1, a) row takes the source values and (1, b) is appended. This
  // matches a key of k1 and k2, and (9, z) is left alone.
  CopyTableInto(f.store(), {Folder::Work, "src"}, Folder::Data, "keyed", 2);
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."keyed" ORDER BY 1, 2)"),
            (std::vector<std::string>{"1|a|10|2025-04-01", "1|b|20.5|", "9|z|9|"}));
  // Mode 1 matches on the first field only: both source rows land on the one k1 = 1 row... which
  // then holds the last one.
  db.exec(R"(DELETE FROM "data"."keyed" WHERE "k2" = 'b')");
  CopyTableInto(f.store(), {Folder::Work, "src"}, Folder::Data, "keyed", 1);
  // The single k1 = 1 row also took k2 = 'b' from the last source row, so k2 is overwritten as
  // well.
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."keyed" ORDER BY 1, 2)"), (std::vector<std::string>{"1|b|20.5|", "9|z|9|"}));
}

// Another data folder attached beside the data folder: rows of one division go there and come
// back by name, and a table created there has the data folder's key and indexes.
TEST(CopyTableInto, ReachesAnotherDataFolderBothWays) {
  StoreFixture f;
  const std::filesystem::path other = f.dir() / "other";
  std::filesystem::create_directories(other);
  f.store().create(Folder::Data, catalogue::dataTable("Mkamoku"));
  f.db().exec(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名") VALUES (3, '1110', '現金'), (5, '1110', '他'))");
  f.store().attach(Folder::Other, other);
  ASSERT_TRUE(f.store().isAttached(Folder::Other));

  // The WHERE clause binds 3 to ?1, so only the B_ID 3 row is copied. The missing target in the
  // other folder is created from the catalogue layout.
  CopyTableInto(f.store(), {Folder::Data, "Mkamoku", R"("B_ID" = ?1)", {3}}, Folder::Other, "Mkamoku", 2);
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "code", "科目名" FROM "other"."Mkamoku")"),
            (std::vector<std::string>{"3|1110|現金"}));
  // The created table carries the catalogue index under the stored name "table.index". The check
  // on sql IS NOT NULL leaves out the automatic indexes that SQLite builds for keys.
  EXPECT_EQ(f.rows(R"(SELECT name FROM "other".sqlite_master WHERE type = 'index' AND sql IS NOT NULL)"),
            (std::vector<std::string>{"Mkamoku.FlgCBcode"}));

  f.db().exec(R"(UPDATE "other"."Mkamoku" SET "科目名" = '小口現金')");
  // Copying back with mode 2 updates the data folder's B_ID 3 row in place and leaves B_ID 5 as it
  // was.
  CopyTableInto(f.store(), {Folder::Other, "Mkamoku", R"("B_ID" = ?1)", {3}}, Folder::Data, "Mkamoku", 2);
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "科目名" FROM "data"."Mkamoku" ORDER BY 1)"),
            (std::vector<std::string>{"3|小口現金", "5|他"}));

  // The rows live in the other folder's own data file.
  f.store().detach(Folder::Other);
  EXPECT_FALSE(f.store().isAttached(Folder::Other));
  // After the detach, the other folder's data file is opened directly and read-only, which shows
  // the updated text was written to that file.
  Database file(other / kDataFile, Database::Access::ReadOnly);
  EXPECT_EQ(valueText(file.scalar(R"(SELECT "科目名" FROM "Mkamoku")")), "小口現金");
}

// The set-based append gives each value exactly what the row-by-row copy gives it (numbers at the
// ends of their ranges, money with fractions, blanks, dates in either form, texts changed to their
// stored form), only the named fields; a value that does not fit stops it with nothing appended.
TEST(AppendRows, CopiesEachValueAsTheRowByRowCopyDoes) {
  StoreFixture f;
  auto& db = f.db();
  const std::string layout =
      R"(("k" INTEGER, "s" SMALLINT, "m" MONEY, "d" DATE, "c" CHARACTER(6), "x" INTEGER, PRIMARY KEY ("k")))";
  db.exec(R"(CREATE TABLE "work"."src" )" + layout);
  db.exec(R"(CREATE TABLE "data"."byRow" )" + layout);
  db.exec(R"(CREATE TABLE "data"."bySet" )" + layout);
  // The rows hit the SMALLINT limits, a large money value, dates with slashes, dashes and no zero
  // padding, numbers held as text, a real written as 1e3, an empty text and texts with spaces or
  // full-width characters.
  db.exec(R"(INSERT INTO "work"."src" VALUES
               (1, 32767, 999999999999, '2025/04/01', 'ab', 7),
               (2, -32768, 12.5, '2025-04-02', '', 8),
               (3, NULL, -3, NULL, '～', 9),
               (4, '12', '15', '2025-4-3', ' x ', 10),
               (2147483647, 0, 1e3, '2025-04-04', 'ＡＢＣ', 11))");
  // Mode 1 into the empty byRow table matches nothing, so every row is appended. This gives the
  // row-by-row result that the set-based append must equal.
  CopyTableInto(f.store(), {Folder::Work, "src", R"("k" > ?1)", {0}}, Folder::Data, "byRow", 1);
  AppendRows(f.store(), {Folder::Work, "src", R"("k" > ?1)", {0}}, Folder::Data, "bySet", {"k", "s", "m", "d", "c"});
  // typeof compares storage classes, so a number stored as text would not match. quote tells a
  // NULL apart from an empty string.
  const std::string read = R"(SELECT "k", typeof("s"), "s", typeof("m"), "m", "d", quote("c") FROM "data".)";
  EXPECT_EQ(f.rows(read + R"("bySet" ORDER BY 1)"), f.rows(read + R"("byRow" ORDER BY 1)"));
  // AppendRows was not given x, so all five appended rows leave it NULL.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."bySet" WHERE "x" IS NULL)"), (std::vector<std::string>{"5"}));

  db.exec(R"(CREATE TABLE "data"."empty" )" + layout);
  // Each entry breaks one field: 40000 is beyond SMALLINT, 'abcdefg' is seven characters for
  // CHARACTER(6), February has no 30th, and 'abc' is not money.
  const struct {
    const char* row;
    const char* field;
  } unfit[] = {{"(5, 40000, 0, NULL, NULL, 0)", "s"},
               {"(6, 0, 0, NULL, 'abcdefg', 0)", "c"},
               {"(7, 0, 0, '2025-02-30', NULL, 0)", "d"},
               {"(8, 0, 'abc', NULL, NULL, 0)", "m"}};
  for (const auto& u : unfit) {
    // This removes the previous round's bad row (keys 5 to 8) and keeps the five good rows. Each
    // round's source therefore mixes fitting rows with one that does not fit.
    db.exec(R"(DELETE FROM "work"."src" WHERE "k" > 4 AND "k" < 100)");
    db.exec(std::string(R"(INSERT INTO "work"."src" VALUES )") + u.row);
    try {
      AppendRows(f.store(), {Folder::Work, "src"}, Folder::Data, "empty", {"k", "s", "m", "d", "c"});
      ADD_FAILURE() << u.row << " was appended";
    } catch (const FieldError& e) {
      // The FieldError message names the failing field inside 「」 brackets.
      EXPECT_NE(std::string(e.what()).find(std::string("「") + u.field + "」"), std::string::npos) << e.what();
    }
    // None of the fitting rows were appended, so one bad value stops the whole append.
    EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."empty")"), (std::vector<std::string>{"0"})) << u.row;
  }
}

TEST(RebuildByCopy, KeepsFittingRowsAndSkipsTheRest) {
  StoreFixture f;
  f.db().exec(R"(CREATE TABLE "data"."t" ("id" INTEGER PRIMARY KEY, "name" VARCHAR(20), "gone" INTEGER))");
  f.db().exec(R"(INSERT INTO "data"."t" VALUES (1, 'short', 5), (2, '十バイトを超える名前', 6), (3, NULL, 7))");
  // The rebuild target is named t$. The new layout narrows name to CHARACTER(10), drops gone, adds
  // new, keeps id as the key and has one index on name.
  TableDef narrow{"t$", {{"id", FieldType::Integer, 0}, {"name", FieldType::Character, 10}, {"new", FieldType::Money, 0}},
                  {"id"}, {{"byName", {"name"}}}};
  RebuildByCopy(f.store(), Folder::Data, "t", narrow);
  EXPECT_EQ(f.layout(Folder::Data, "t"), (std::vector<std::string>{"id INTEGER", "name CHARACTER(10)", "new MONEY"}));
  // Rows are copied into the new layout by field name. Row 2's name is too long for CHARACTER(10),
  // so that row is skipped. The new field is blank and gone is dropped.
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."t" ORDER BY 1)"), (std::vector<std::string>{"1|short|", "3||"}));
  EXPECT_FALSE(f.store().tableExists(Folder::Data, "t$"));
  // Once t$ has replaced t, the index is stored under the table's own name as "t.byName".
  EXPECT_EQ(f.rows(R"(SELECT name FROM "data".sqlite_master WHERE type = 'index')"), (std::vector<std::string>{"t.byName"}));
}

// A full disk is no row that does not fit: the rebuild stops, and the old table keeps its layout
// and every row.
TEST(RebuildByCopy, StopsOnAStoreFailureAndKeepsTheOldTable) {
  StoreFixture f;
  auto& db = f.db();
  db.exec(R"(CREATE TABLE "data"."t" ("id" INTEGER PRIMARY KEY, "name" VARCHAR(200)))");
  // This writes 200 rows, each holding 150 hex characters.
  db.exec(R"(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 200)
             INSERT INTO "data"."t" SELECT n, hex(zeroblob(75)) FROM c)");
  const auto pages = std::get<std::int64_t>(db.scalar(R"(PRAGMA "data".page_count)"));
  // The data file is capped at two pages more than it now has, so building t$ runs out of room
  // partway through.
  db.exec("PRAGMA \"data\".max_page_count = " + std::to_string(pages + 2));
  TableDef wider{
      "t$",
      {{"id", FieldType::Integer, 0}, {"name", FieldType::Varchar, 200}, {"new", FieldType::Money, 0}},
      {"id"},
      {}};
  // A failure to store raises StoreError instead of being treated as a row that does not fit.
  EXPECT_THROW(RebuildByCopy(f.store(), Folder::Data, "t", wider), StoreError);
  EXPECT_EQ(f.layout(Folder::Data, "t"), (std::vector<std::string>{"id INTEGER", "name VARCHAR(200)"}));
  EXPECT_EQ(f.rows(R"(SELECT count(*), min("id"), max("id") FROM "data"."t")"),
            (std::vector<std::string>{"200|1|200"}));
  EXPECT_FALSE(f.store().tableExists(Folder::Data, "t$"));
}

TEST(CopyRowsByName, ReportsAFieldThatDoesNotFitAndGoesOn) {
  StoreFixture f;
  f.db().exec(R"(CREATE TABLE "data"."a" ("x" VARCHAR(10), "y" VARCHAR(10), "only_a" INTEGER))");
  f.db().exec(R"(CREATE TABLE "data"."b" ("y" SMALLINT, "x" VARCHAR(10)))");
  f.db().exec(R"(INSERT INTO "data"."a" VALUES ('p', '12', 1), ('q', 'abc', 2))");
  // Fields are matched by name whatever their order, and only_a has no match in b. The ask()
  // handle from the fixture receives any messages.
  CopyRowsByName(f.store(), Folder::Data, "a", "b", f.ask());
  // 'abc' cannot become a SMALLINT, so that row is still copied with y left blank, and the copy
  // goes on.
  EXPECT_EQ(f.rows(R"(SELECT "x", "y" FROM "data"."b" ORDER BY 1)"), (std::vector<std::string>{"p|12", "q|"}));
  EXPECT_EQ(f.ask().shown, (std::vector<std::string>{"error: y"}));
}

TEST(FieldValue, TextIsCheckedAndConvertedByFieldType) {
  struct Case {
    FieldDef field;
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {{"c", FieldType::Character, 5}, "ab", "ab"},
      {{"c", FieldType::Character, 4}, "現金", "現金"},
      {{"c", FieldType::Character, 3}, "現金", nullptr},        // 4 CP932 bytes
      {{"c", FieldType::Varchar, 10}, "🍣", nullptr},            // not in CP932
      {{"c", FieldType::Varchar, 10}, "4月〜6月", "4月～6月"},  // the wave dash an input method types
      {{"c", FieldType::Varchar, 7}, "4月−6月", nullptr},       // 8 CP932 bytes as "4月－6月"
      {{"s", FieldType::SmallInt, 0}, " 12 ", "12"},
      {{"s", FieldType::SmallInt, 0}, "32768", nullptr},
      {{"s", FieldType::SmallInt, 0}, "1.5", nullptr},
      {{"i", FieldType::Integer, 0}, "3.0", "3"},
      {{"m", FieldType::Money, 0}, "-12.5", "-12.5"},
      {{"m", FieldType::Money, 0}, "1,000", nullptr},
      {{"f", FieldType::Float, 0}, "0.26984126984127", "0.26984126984127"},
      {{"d", FieldType::Date, 0}, "2025/4/1", "2025-04-01"},
      {{"d", FieldType::Date, 0}, "2025/2/30", nullptr},
      {{"b", FieldType::Boolean, 0}, "True", "1"},
      {{"b", FieldType::Boolean, 0}, "yes", nullptr},
      {{"i", FieldType::Integer, 0}, "", ""},
  };
  for (const Case& c : cases) {
    if (c.out) {
      // A value that is accepted is compared through valueText, its stored form as text. A refused
      // value must throw FieldError.
      EXPECT_EQ(valueText(parseFieldText(c.field, c.in)), c.out) << c.in;
    } else {
      EXPECT_THROW(parseFieldText(c.field, c.in), FieldError) << c.in;
    }
  }
  // fieldText turns a stored value back into display text. Dates get slashes and booleans read
  // False or True. The money sum 0.1 + 0.2 prints as 0.3 rather than the long binary digits.
  EXPECT_EQ(fieldText({"d", FieldType::Date, 0}, std::string("2025-04-01")), "2025/04/01");
  EXPECT_EQ(fieldText({"b", FieldType::Boolean, 0}, std::int64_t{0}), "False");
  EXPECT_EQ(fieldText({"m", FieldType::Money, 0}, 0.1 + 0.2), "0.3");
}

TEST(Folders, ChainCreatesOnlyComponentsFollowedByASeparator) {
  testing::TempDir dir;
  // 表 is 0x95 0x5C in CP932: its second byte is a backslash, never a separator here.
  std::string base = dir.path().string();
  // Backslash and slash both separate components. "last" has no separator after it, so it is not
  // created.
  EXPECT_TRUE(MakeFolderChain(base + "\\表\\能/last"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "表" / "能"));
  EXPECT_FALSE(std::filesystem::exists(dir / "表" / "能" / "last"));
  // Every folder in this chain already exists, and the call gives false.
  EXPECT_FALSE(MakeFolderChain(base + "/表/"));

  std::filesystem::create_directories(dir / "src" / "sub");
  std::ofstream(dir / "src" / "cyuki1.txt") << "new";
  std::ofstream(dir / "src" / "sub" / "x.txt") << "x";
  std::filesystem::create_directories(dir / "dst");
  std::ofstream(dir / "dst" / "cyuki1.txt") << "old";
  // The existing target file is overwritten, as the read of "new" further down shows.
  EXPECT_TRUE(CopyFileToFolder(dir / "src", dir / "dst", "cyuki1.txt"));
  EXPECT_FALSE(CopyFileToFolder(dir / "src", dir / "dst", "missing.txt"));
  // CopyFolder gives 1 on success, creates the missing copy/deep chain and puts the source under
  // its own name.
  EXPECT_EQ(1, CopyFolder(dir / "src", dir / "copy" / "deep"));
  EXPECT_TRUE(std::filesystem::exists(dir / "copy" / "deep" / "src" / "sub" / "x.txt"));
  std::ifstream copied(dir / "dst" / "cyuki1.txt");
  std::string content;
  copied >> content;
  EXPECT_EQ(content, "new");

  std::filesystem::path home = "/opt/y5home";
  // A relative path with backslashes is placed under home. An absolute path is kept as it is, and
  // ".." is resolved against home, giving /opt/other.
  EXPECT_EQ(ResolveFolder("data\\2025", home), home / "data" / "2025");
  EXPECT_EQ(ResolveFolder("/srv/share/会計", home), std::filesystem::path("/srv/share/会計"));
  EXPECT_EQ(ResolveFolder("../other", home), std::filesystem::path("/opt/other"));
}

TEST(Folders, CopyFolderCopiesTheFolderUnderItsNameAndReportsEveryFailure) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  fs::create_directories(dir / "会計" / "2025" / "sub");
  std::ofstream(dir / "会計" / "2025" / "data.sqlite3") << "year";
  std::ofstream(dir / "会計" / "2025" / "sub" / "x.txt") << "x";
  // With or without a closing separator, the folder arrives under its own name.
  for (const std::string& source :
       {(dir / "会計" / "2025").string(), (dir / "会計" / "2025").string() + "/"}) {
    SCOPED_TRACE(source);
    // The destination is cleared each round so the second form of the path cannot pass on the
    // first round's copy.
    fs::remove_all(dir / "控");
    EXPECT_EQ(1, CopyFolder(source, dir / "控" / "USB"));
    EXPECT_TRUE(fs::exists(dir / "控" / "USB" / "2025" / "data.sqlite3"));
    EXPECT_TRUE(fs::exists(dir / "控" / "USB" / "2025" / "sub" / "x.txt"));
    EXPECT_FALSE(fs::exists(dir / "控" / "USB" / "data.sqlite3"));
  }
  // Nothing to copy, a copy into the folder itself, and a file that cannot be read: 0.
  EXPECT_EQ(0, CopyFolder(dir / "missing", dir / "控"));
  EXPECT_FALSE(fs::exists(dir / "控" / "missing"));
  // Copying a folder into its own subfolder gives 0.
  EXPECT_EQ(0, CopyFolder(dir / "会計" / "2025", dir / "会計" / "2025" / "sub"));
  // Copying into its own parent, where it already sits, gives 0 and the folder stays intact.
  EXPECT_EQ(0, CopyFolder(dir / "会計" / "2025", dir / "会計"));
  EXPECT_TRUE(fs::exists(dir / "会計" / "2025" / "data.sqlite3"));
  if (::geteuid() != 0) {  // root reads every file
    fs::permissions(dir / "会計" / "2025" / "sub" / "x.txt", fs::perms::none);
    EXPECT_EQ(0, CopyFolder(dir / "会計" / "2025", dir / "別"));
    // Read access is restored so that CopyFolderContents below can read this file.
    fs::permissions(dir / "会計" / "2025" / "sub" / "x.txt", fs::perms::owner_read | fs::perms::owner_write);
  }

  // The contents alone, for a template folder.
  EXPECT_TRUE(CopyFolderContents(dir / "会計" / "2025", dir / "Data1"));
  EXPECT_TRUE(fs::exists(dir / "Data1" / "data.sqlite3"));
  EXPECT_FALSE(CopyFolderContents(dir / "missing", dir / "Data2"));
}

TEST(Transactions, AFailedWriteInTheMiddleLeavesNothing) {
  StoreFixture f;
  // The data folder upgrade creates BUMON from the catalogue before the inserts.
  UpgradeDataFolder(f.store(), f.ask());
  try {
    Transaction tx(f.db());
    insertRow(f.store(), Folder::Data, catalogue::dataTable("BUMON"), {std::int64_t{1}, std::string("本部")});
    // The second insert repeats key 1 and throws StoreError, so commit() is never reached.
    insertRow(f.store(), Folder::Data, catalogue::dataTable("BUMON"), {std::int64_t{1}, std::string("重複")});
    tx.commit();
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const StoreError&) {
  }
  // Leaving the scope without commit undid the first insert as well.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."BUMON")"), (std::vector<std::string>{"0"}));
}

}  // namespace
}  // namespace y5::store
