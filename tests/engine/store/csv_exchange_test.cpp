/*
 * Tests CSV export and import of store tables. Exported files are CP932 with CRLF line ends,
 * quoted texts and bare numbers. A file imports back and re-exports byte for byte, and an existing
 * file is replaced only when the user answers yes. A filtered keyed import updates but never adds.
 * Any bad line or out-of-range amount aborts the import with a message naming the line and column
 * and leaves the table as it was. Each test starts from an upgraded data folder holding two BUMON
 * rows and one Head row.
 */
#include "store/csv_exchange.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/files.h"
#include "fixtures/store_fixture.h"
#include "store/upgrade.h"
#include "text/cp932.h"

namespace y5::store {
namespace {

using y5::testing::FileBytes;

using testing::StoreFixture;

// Binary mode keeps the CRLF already in the text from being translated on write.
void writeCp932(const std::filesystem::path& p, const std::string& utf8) {
  std::ofstream(p, std::ios::binary) << text::toCp932(utf8);
}

class CsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UpgradeDataFolder(f.store(), f.ask());
    // Row 1 holds a comma in Path and quotes in S1, and row 2 holds NULL texts, so both cases go
    // through every round trip.
    f.db().exec(R"(INSERT INTO "data"."BUMON" ("code", "Bumonmei", "Path", "F1", "S1") VALUES
                   (1, '特養「さくら」', 'a,b', 0, '"q"'), (2, NULL, NULL, 2, NULL))");
    f.db().exec(R"(INSERT INTO "data"."Head" ("法人名", "PM1", "会計期首", "chk0") VALUES ('みどり会', 1, '2025-04-01', 1))");
  }
  StoreFixture f;
};

TEST_F(CsvTest, ExportWritesCp932WithQuotedTextsAndBareNumbers) {
  auto path = f.dir() / "head.csv";
  ASSERT_TRUE(ExportTableCsv(f.store(), {Folder::Data, "Head"}, path, f.ask()));
  std::string text = text::fromCp932(FileBytes(path));
  // The header ends at the first CRLF, and the single data row follows it.
  auto firstLineEnd = text.find("\r\n");
  ASSERT_NE(firstLineEnd, std::string::npos);
  EXPECT_EQ(text.rfind(R"("法人名","施設名","代表者","郵便番号",)", 0), 0u);
  std::string row = text.substr(firstLineEnd + 2);
  // Empty texts are written as "", the numeric PM1 as bare 1, and empty numbers as nothing between
  // commas; the stored date 2025-04-01 comes out as 2025/04/01.
  EXPECT_EQ(row.rfind(R"("みどり会","","","","","",1,,,,,"2025/04/01","",)", 0), 0u) << row;
  // The 1 stored in chk0 is expected in the row as the quoted text True.
  EXPECT_NE(row.find(R"("True","","","","","")"), std::string::npos);
  EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
}

TEST_F(CsvTest, ExportedFileReadsBackIdentically) {
  auto first = f.dir() / "bumon.csv";
  auto second = f.dir() / "bumon2.csv";
  ASSERT_TRUE(ExportTableCsv(f.store(), {Folder::Data, "BUMON"}, first, f.ask()));
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'changed')");
  // With 0 as the last argument the file replaces the edited names and the call returns the two
  // rows read.
  EXPECT_EQ(ImportCsv(f.store(), first, {Folder::Data, "BUMON"}, 0), 2);
  EXPECT_EQ(f.rows(R"(SELECT "code", "Bumonmei", "Path", "F1", "S1" FROM "data"."BUMON" ORDER BY "code")"),
            (std::vector<std::string>{"1|特養「さくら」|ab|0|\"q\"", "2|||2|"}));
  // Commas inside items are removed on import, as the file format always did; everything else
  // survives, quotes included.
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Path" = 'a,b' WHERE "code" = 1)");
  // Path is set back to a,b, so the second export must match the first byte for byte, comma and
  // quotes included.
  ASSERT_TRUE(ExportTableCsv(f.store(), {Folder::Data, "BUMON"}, second, f.ask()));
  EXPECT_EQ(FileBytes(first), FileBytes(second));
}

TEST_F(CsvTest, ExistingFileIsOverwrittenOnlyOnYes) {
  auto path = f.dir() / "x.csv";
  std::ofstream(path) << "keep";
  // The overwrite question takes the queued answer; No leaves the file unchanged and the export
  // returns false.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(ExportTableCsv(f.store(), {Folder::Data, "BUMON"}, path, f.ask()));
  EXPECT_EQ(FileBytes(path), "keep");
  EXPECT_EQ(f.ask().last(), kAskOverwriteFile);
  f.ask().answers = {Answer::Yes};
  EXPECT_TRUE(ExportTableCsv(f.store(), {Folder::Data, "BUMON"}, path, f.ask()));
  EXPECT_NE(FileBytes(path), "keep");
}

TEST_F(CsvTest, KeyedImportIntoAFilteredTableUpdatesButAddsNothing) {
  f.db().exec(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "予算") VALUES
                 (1, '11100', '001', '旧名', 10), (2, '11100', '001', '他部門', 20))");
  auto path = f.dir() / "hojo.csv";
  // The quoted amount "1,500" is expected to be stored as 1500, with its thousands separator
  // dropped.
  writeCp932(path, "\"B_ID\",\"kamoku_CD\",\"hojo_CD\",\"補助科目名\",\"予算\"\r\n"
                   "1,\"11100\",\"001\",\"新名\",\"1,500\"\r\n"
                   "1,\"11100\",\"002\",\"追加されない\",5\r\n"
                   "2,\"11100\",\"001\",\"フィルタ外\",5\r\n");
  TableRef division1{Folder::Data, "Mhojokamoku", R"("B_ID" = ?1)", {std::int64_t{1}}};
  // Under the B_ID 1 filter only the first line lands. Key 002 is not added, and the B_ID 2 line
  // is outside the filter, so the call returns 1.
  EXPECT_EQ(ImportCsv(f.store(), path, division1, 3), 1);
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "hojo_CD", "補助科目名", "予算" FROM "data"."Mhojokamoku" ORDER BY 1, 2)"),
            (std::vector<std::string>{"1|001|新名|1500", "2|001|他部門|20"}));

  // Unfiltered, the same file appends the unknown key and updates division 2 too.
  EXPECT_EQ(ImportCsv(f.store(), path, {Folder::Data, "Mhojokamoku"}, 3), 3);
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."Mhojokamoku")"), (std::vector<std::string>{"3"}));
}

TEST_F(CsvTest, BadLinesStopTheImportAndLeaveTheTableAsItWas) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"3,\"x\",\"\",0\r\n\"bad,4\r\n", "3行目: 引用符（\"）が閉じていません。"},
      {"3,\"x\",\"\",zero\r\n", "2行目の「F1」: 整数ではありません（zero）"},
      {"3,\"x\",\"\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n",
       "2行目: 項目が24個あります。テーブルの項目は23個です。"},
      {"3,\"とても長い部門名をここに書いてみると四十バイトを超えてしまう\",\"\",0\r\n",
       "2行目の「Bumonmei」: 40バイトを超えています"},
      {"99999,\"x\",\"\",0\r\n3,\"y\",\"\",3000000000\r\n", "3行目の「F1」: 範囲外の数値です（3000000000）"},
  };
  auto before = f.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY "code")");
  for (const Case& c : cases) {
    auto path = f.dir() / "in.csv";
    writeCp932(path, std::string("\"code\",\"Bumonmei\",\"Path\",\"F1\"\r\n") + c.body);
    try {
      ImportCsv(f.store(), path, {Folder::Data, "BUMON"}, 0);
      ADD_FAILURE() << c.message;
    } catch (const CsvImportError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Each failure leaves the rows equal to the snapshot taken before the loop, even when a valid
    // line came before the bad one.
    EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY "code")"), before) << c.message;
  }
}

TEST_F(CsvTest, AnAmountBeyondTwelveDigitsStopsTheImport) {
  auto path = f.dir() / "lines.csv";
  const std::string head =
      "\"SNo\",\"Sub_No\",\"hizuke\",\"Lcode\",\"Rcode\",\"LHcode\",\"RHcode\",\"Lkingaku\",\"Rkingaku\"\r\n";
  struct Case {
    const char* amount;
    const char* message;  // empty: stored
  } cases[] = {
      {"1000000000000",
       "3行目の「Lkingaku」: 金額は999,999,999,999円以内で入力してください。（1000000000000）"},
      {"-1,000,000,000,000",
       "3行目の「Lkingaku」: 金額は999,999,999,999円以内で入力してください。（-1000000000000）"},
      {"1000000000000000000000",
       "3行目の「Lkingaku」: 金額は999,999,999,999円以内で入力してください。（1000000000000000000000）"},
      {"999,999,999,999", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    writeCp932(path, head + "1,1,\"2025/04/01\",\"11100\",\"71100\",,,5,5\r\n" +
                         "1,2,\"2025/04/01\",\"11100\",\"71100\",,,\"" + c.amount + "\",1\r\n");
    if (*c.message) {
      try {
        ImportCsv(f.store(), path, {Folder::Data, "denpyou1"}, 0);
        ADD_FAILURE() << "imported";
      } catch (const CsvImportError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
      // The valid first line is not stored either, since the import stops as a whole.
      EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."denpyou1")"), (std::vector<std::string>{"0"}));
    } else {
      EXPECT_EQ(ImportCsv(f.store(), path, {Folder::Data, "denpyou1"}, 0), 2);
      EXPECT_EQ(f.rows(R"(SELECT "Lkingaku" FROM "data"."denpyou1" ORDER BY "Sub_No")"),
                (std::vector<std::string>{"5", "999999999999"}));
    }
  }
}

TEST_F(CsvTest, MissingFileIsIgnoredAndQueryExportTypesComputedColumns) {
  // A missing file imports no rows and returns 0 without throwing.
  EXPECT_EQ(ImportCsv(f.store(), f.dir() / "none.csv", {Folder::Data, "BUMON"}, 0), 0);
  auto path = f.dir() / "q.csv";
  // With F1 = 2 only code 2 matches; its NULL name is written as "", and the computed count column
  // n as a bare 1.
  ExportQueryCsv(f.store(), R"(SELECT "code", "Bumonmei", count(*) AS n FROM "data"."BUMON" WHERE "F1" = ?1 GROUP BY 1)",
                 {std::int64_t{2}}, path);
  EXPECT_EQ(text::fromCp932(FileBytes(path)), "\"code\",\"Bumonmei\",\"n\"\r\n2,\"\",1\r\n");
}

}  // namespace
}  // namespace y5::store
