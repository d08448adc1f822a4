/*
 * Tests the exchange of voucher lines ("data"."denpyou1") through CP932 CSV files. TCSV_Out and
 * ExportVouchers write the files, and ImportVouchers reads them back in Synchronise or Append
 * mode. TCSV_denpyo and ImportExternalVouchers read a second, external layout. The VoucherCsv
 * fixture inserts rows in the catalogue's field order with line and reads them back, sorted by
 * voucher and line number, with lines, so comparing lines() before and after an import shows
 * whether anything was stored. Input files are built with WriteCp932 from kHeader plus fileLine
 * records, and the session's numberingMode decides whether numbers come from a division's band.
 */
#include "journal/voucher_csv.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/files.h"
#include "journal/voucher_exchange.h"
#include "journal_fixture.h"
#include "store/catalogue.h"
#include "text/cp932.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using y5::testing::FileBytes;

// The first record of the fixture's file layout holds 17 quoted column names, in the order that
// fileLine fills and the golden export writes.
const char* const kHeader =
    R"("SNo","Sub_No","hizuke","Lcode","Rcode","LHcode","RHcode","Lkingaku","Rkingaku","tekiyou1","tekiyou2","LflgS","RflgS","FlgT","FlgU","FlgV","FlgW")";

// Writes UTF-8 lines as a CP932 file with CR LF ends.
void WriteCp932(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  // Binary mode writes each "\r\n" exactly as given, with no newline translation by the stream.
  std::ofstream out(file, std::ios::binary);
  for (const std::string& l : lines) out << text::toCp932(l) << "\r\n";
}

class VoucherCsv : public JournalFixture, public ::testing::Test {
 public:
  std::filesystem::path file(const char* name) { return dir() / name; }
  // Every line of denpyou1, every field of the voucher line (not the day it was entered), in key order.
  std::vector<std::string> lines() { return lines(store::catalogue::voucherLines().fieldList()); }
  std::vector<std::string> lines(const std::string& fields) {
    return rows("SELECT " + fields + R"( FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
  void line(const std::string& values) {
    // values is one or more parenthesised tuples of 17 values in fieldList order, so several rows
    // can go in one statement.
    db().exec(R"(INSERT INTO "data"."denpyou1" ()" + store::catalogue::voucherLines().fieldList() + ") VALUES " +
              values);
  }
  // A file line of division `division` with the voucher number `sno` and the sub-code columns.
  static std::string fileLine(int sno, int sub, int division, const std::string& lh = "",
                              const std::string& rh = "", const std::string& yen = "100") {
    // For example, fileLine(10001, 1, 1, "7", "A", "300") gives
    // 10001,1,"2025/05/01","51100","11200","7","A",300,300,"給料","",,,1,,, with the division in the
    // FlgT column.
    return fmt::format(R"({},{},"2025/05/01","51100","11200","{}","{}",{},{},"給料","",,,{},,,)", sno, sub,
                       lh, rh, yen, yen, division);
  }
};

TEST_F(VoucherCsv, ExportWritesTheGoldenBytes) {
  line(
      R"((2, 1, '2025-04-02', '51100', '11200', NULL, '001', 120000, 120000, '四月分 "基本給", 手当', NULL, 1, NULL, 1, NULL, 0, NULL),
          (1, 2, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, '', NULL, NULL, 2, 3, NULL, 7),
          (1, 1, '2025-04-01', '11100', '71100', NULL, NULL, -30, 0, 'ａ', NULL, NULL, NULL, 2, NULL, NULL, NULL),
          (3, 1, '2025-04-03', '11100', '71100', NULL, NULL, 1, 1, '範囲外', NULL, NULL, NULL, 1, NULL, NULL, NULL))");
  TCSV_Out screen(session(), ask(), 1, "本部");
  // The range "1".."2" leaves out voucher 3, and records come out sorted by voucher and line
  // number rather than in insertion order.
  ASSERT_TRUE(screen.exportTo("1", "2", file("out.csv")));
  EXPECT_EQ(ask().last(), kMsgExportDone);
  // Texts are quoted, NULL texts are written as "", NULL numbers are left empty, dates use
  // slashes, and the quotes inside 四月分 "基本給" are doubled.
  const std::string expected =
      std::string(kHeader) + "\r\n" + R"(1,1,"2025/04/01","11100","71100","","",-30,0,"ａ","",,,2,,,)" +
      "\r\n" + R"(1,2,"2025/04/01","11100","71100","","",5,5,"","",,,2,3,,7)" + "\r\n" +
      R"(2,1,"2025/04/02","51100","11200","","001",120000,120000,"四月分 ""基本給"", 手当","",1,,1,,0,)" +
      "\r\n";
  EXPECT_EQ(FileBytes(file("out.csv")), text::toCp932(expected));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir().path()), {}), 3);  // no part file left
}

TEST_F(VoucherCsv, ExportFailureIsReportedAndLeavesNoFile) {
  line(
      "(1, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 1, NULL, NULL, "
      "NULL)");
  TCSV_Out screen(session(), ask(), 1, "本部");
  // The missing directory makes the export fail with a message starting "error: ", and the
  // directory is not created.
  EXPECT_FALSE(screen.exportTo("1", "9", dir() / "missing" / "out.csv"));
  EXPECT_NE(ask().shown.back().rfind("error: ", 0), std::string::npos) << ask().shown.back();
  EXPECT_FALSE(std::filesystem::exists(dir() / "missing"));
  // A non-numeric start, an empty end and a seven-digit end are each refused, and no file is made.
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"1a", "9"}, {"1", ""}, {"1", "1234567"}}) {
    EXPECT_FALSE(screen.exportTo(from, to, file("bad.csv"))) << from << ".." << to;
    EXPECT_FALSE(std::filesystem::exists(file("bad.csv")));
  }
  for (const std::string& s : ask().shown) EXPECT_EQ(s.find(kMsgExportDone), std::string::npos) << s;
  // No file chosen: the message all the same, nothing written.
  EXPECT_TRUE(screen.exportTo("1", "9", std::nullopt));
  EXPECT_EQ(ask().last(), kMsgExportDone);
}

TEST_F(VoucherCsv, ExportWithAccessCodesHoldsOnlyDivisionsTheLoginMayOpen) {
  line(
      R"((1, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL),
          (2, 1, '2025-04-01', '11100', '71100', NULL, NULL, 6, 6, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL))");
  // With access codes enforced, division 2's code 22 matches the login password; division 1 is
  // given no code here, and its voucher is left out of the file.
  session().accessCodesEnforced = 1;
  session().accessCode[2] = 22;
  session().loginPassword = "22";
  ExportVouchers(session(), 1, 999999, file("out.csv"));
  const std::string bytes = FileBytes(file("out.csv"));
  // Every record after the header follows a CR LF, so searching with that prefix finds a record
  // only at the start of a line.
  EXPECT_EQ(bytes.find("\r\n1,1,"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n2,1,"), std::string::npos);
}

TEST_F(VoucherCsv, SynchroniseReadsTheExportBackUnchanged) {
  session().numberingMode = 0;
  // The three lines cover a quoted text holding a comma, a text starting with a full-width space,
  // and amounts at plus and minus 999,999,999,999, the bound the import checks.
  line(
      R"((1, 1, '2025-04-01', '51100', '11200', '', '001', 120000, 120000, '四月分 "基本給", 手当', '二行目', 1, 2, 1, NULL, 0, NULL),
          (1, 2, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, '　全角 空白', NULL, NULL, NULL, 2, 3, NULL, 7),
          (2, 1, '2025-04-30', '11100', '71100', NULL, NULL, 999999999999, -999999999999, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL))");
  // Empty texts come back empty: a stored '' reads back as no value.
  db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = NULL WHERE "LHcode" = '')");
  const auto before = lines();
  ExportVouchers(session(), 1, 999999, file("year.csv"));
  // Under numbering mode 0 the lines of divisions 2 and 3 are taken as well, so all 3 lines are
  // counted.
  auto stored = ImportVouchers(session(), file("year.csv"), ImportMode::Synchronise, 1, ask());
  ASSERT_EQ(stored, 3) << ask().last();
  EXPECT_EQ(lines(), before);
}

TEST_F(VoucherCsv, SynchroniseOverwritesAndAddsByNumberAndLine) {
  session().numberingMode = 1;
  line(
      "(10001, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, '古い', NULL, NULL, NULL, 1, NULL, NULL, "
      "NULL)");
  // Of division 1's lines, 10001/1 overwrites the stored line and 10001/2 is added. 20001 belongs
  // to division 2 and is passed over. The empty record ends the read, so 10002 after it is not
  // stored, and the count is 2.
  WriteCp932(file("in.csv"), {kHeader, fileLine(10001, 1, 1, "7", "A", "300"), fileLine(10001, 2, 1),
                              fileLine(20001, 1, 2), "", fileLine(10002, 1, 1)});
  const std::size_t shown = ask().shown.size();
  ASSERT_EQ(ImportVouchers(session(), file("in.csv"), ImportMode::Synchronise, 1, ask()), 2) << ask().last();
  // A successful import shows no message.
  EXPECT_EQ(ask().shown.size(), shown);
  // Sub-codes are widened to three digits, so "7" becomes 007 and the non-numeric "A" becomes 000;
  // empty sub-codes stay empty.
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "LHcode", "RHcode", "Lkingaku", "tekiyou1", "FlgT")"),
            (std::vector<std::string>{"10001|1|007|000|300|給料|1", "10001|2|||100|給料|1"}));
}

TEST_F(VoucherCsv, SynchroniseRefusesALineHeldByAnotherDivision) {
  session().numberingMode = 1;
  line(
      "(10001, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, '部門2', NULL, NULL, NULL, 2, NULL, "
      "NULL, NULL)");
  const auto before = lines();
  WriteCp932(file("in.csv"), {kHeader, fileLine(10002, 1, 1), fileLine(10001, 1, 1)});
  EXPECT_EQ(ImportVouchers(session(), file("in.csv"), ImportMode::Synchronise, 1, ask()), std::nullopt);
  EXPECT_EQ(ask().last().rfind("3行目: 伝票番号10001の1行目は他の部門の仕訳です。", 0), 0u) << ask().last();
  EXPECT_EQ(lines(), before);
}

TEST_F(VoucherCsv, AppendIntoAnEmptyDivisionNumbersFromItsBand) {
  session().numberingMode = 1;
  // Another division's old line holds 30001: the import steps over it.
  line(
      "(30001, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 2, NULL, NULL, "
      "NULL)");
  WriteCp932(file("in.csv"), {kHeader, fileLine(7, 1, 3, "7"), fileLine(7, 5, 3), fileLine(7, 9, 3),
                              fileLine(8, 1, 1), fileLine(9, 1, 3, "A"), fileLine(7, 1, 3)});
  ASSERT_EQ(ImportVouchers(session(), file("in.csv"), ImportMode::Append, 3, ask()), 5) << ask().last();
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "LHcode", "FlgT")"),
            (std::vector<std::string>{"30001|1||2", "30002|1|007|3", "30002|2||3", "30002|3||3",
                                      "30003|1|000|3", "30004|1||3"}));
  // A second import appends again after the division's highest number.
  ASSERT_EQ(ImportVouchers(session(), file("in.csv"), ImportMode::Append, 3, ask()), 5);
  // The second import takes 30005 to 30007 after the division's highest number, 30004, giving 10
  // lines in all.
  EXPECT_EQ(rows(R"(SELECT MAX("SNo"), COUNT(*) FROM "data"."denpyou1" WHERE "FlgT" = 3)"),
            (std::vector<std::string>{"30007|10"}));
}

TEST_F(VoucherCsv, AppendRefusesNumbersBeyondTheDivisionBand) {
  session().numberingMode = 1;
  line(
      "(39998, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 3, NULL, NULL, "
      "NULL)");
  const auto before = lines();
  // Division 3's highest number is 39998, so only 39999 is left and two vouchers do not fit. The
  // file is refused as a whole rather than stored in part.
  WriteCp932(file("two.csv"), {kHeader, fileLine(1, 1, 3), fileLine(2, 1, 3)});
  EXPECT_EQ(ImportVouchers(session(), file("two.csv"), ImportMode::Append, 3, ask()), std::nullopt);
  EXPECT_EQ(ask().last(), MsgBandFull(3));
  EXPECT_EQ(lines(), before);
  // One voucher fits, until another division holds the last number.
  WriteCp932(file("one.csv"), {kHeader, fileLine(1, 1, 3)});
  // A line of division 5 at 39999 leaves no free number, so even the one-voucher file is refused.
  line(
      "(39999, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 5, NULL, NULL, "
      "NULL)");
  const auto held = lines();
  EXPECT_EQ(ImportVouchers(session(), file("one.csv"), ImportMode::Append, 3, ask()), std::nullopt);
  EXPECT_EQ(ask().last(), MsgBandFull(3));
  EXPECT_EQ(lines(), held);
}

TEST_F(VoucherCsv, AppendInCorporationNumberingTakesEveryDivisionedLine) {
  session().numberingMode = 0;
  line(
      "(41, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 2, NULL, NULL, "
      "NULL)");
  // Numbering continues after the highest number of any division, 41. File voucher 1 becomes 42
  // with lines of divisions 1 and 2, voucher 2 becomes 43 with division 3, and the short record
  // with no division column is not stored.
  WriteCp932(file("in.csv"), {kHeader, fileLine(1, 1, 1), fileLine(1, 2, 2), R"(1,3,"2025/05/01","51100")",
                              fileLine(2, 1, 3)});
  ASSERT_EQ(ImportVouchers(session(), file("in.csv"), ImportMode::Append, 1, ask()), 3) << ask().last();
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "FlgT")"),
            (std::vector<std::string>{"41|1|2", "42|1|1", "42|2|2", "43|1|3"}));
}

TEST_F(VoucherCsv, ACommaAndAQuoteInADescriptionRoundTrip) {
  session().numberingMode = 1;
  line(
      R"((10001, 1, '2025-04-01', '51100', '11200', NULL, '002', 1, 1, '"特別", 賞与', 'a,b', NULL, NULL, 1, NULL, NULL, NULL))");
  // Exporting only voucher 10001 and appending the file into division 1 gives the copy the next
  // number, 10002, with both texts unchanged.
  ExportVouchers(session(), 10001, 10001, file("out.csv"));
  ASSERT_EQ(ImportVouchers(session(), file("out.csv"), ImportMode::Append, 1, ask()), 1) << ask().last();
  EXPECT_EQ(lines(R"("SNo", "RHcode", "tekiyou1", "tekiyou2")"),
            (std::vector<std::string>{R"(10001|002|"特別", 賞与|a,b)", R"(10002|002|"特別", 賞与|a,b)"}));
}

TEST_F(VoucherCsv, TheWholeFileIsCheckedBeforeAnythingIsStored) {
  session().numberingMode = 1;
  line(
      "(10001, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 1, NULL, NULL, "
      "NULL)");
  const auto before = lines();
  std::vector<std::string> big{kHeader};
  for (int i = 1; i < 4999; ++i) big.push_back(fileLine(i, 1, 1));
  big.push_back(fileLine(5000, 1, 1, "", "", "1000000000000"));  // line 5,000 of the file
  struct Case {
    const char* name;
    std::vector<std::string> file;
    std::string message;
  } cases[] = {
      {"amount beyond the bound in line 5,000", big,
       "5000行目の「Lkingaku」: 金額は999,999,999,999円以内で入力してください。（1000000000000）"},
      {"code too long",
       {kHeader, fileLine(1, 1, 1), R"(2,1,"2025/05/01","511000")" + std::string(",,,,,,,,,,1")},
       "3行目の「Lcode」: 5バイトを超えています"},
      {"not a date",
       {kHeader, R"(2,1,"2025/02/30","51100",,,,,,,,,,1)"},
       "2行目の「hizuke」: 日付ではありません（2025/02/30）"},
      {"sub-code beyond three digits",
       {kHeader, fileLine(1, 1, 1, "1234")},
       "2行目の「LHcode」: 3バイトを超えています"},
      {"line too long",
       {kHeader, fileLine(1, 1, 1) + "," + std::string(530, 'x')},
       "2行目: 1行が548バイトを超えています。"},
      {"column too long",
       {kHeader, R"(1,1,"2025/05/01","51100","11200",,,1,1,")" + std::string(101, 'x') + R"(",,,,1)"},
       "2行目の「tekiyou1」: 100バイトを超えています。"},
      {"too many columns",
       {kHeader, fileLine(1, 1, 1) + std::string(290, ',')},
       "2行目: 列が301を超えています。"},
      {"quote not closed", {kHeader, R"(1,1,"2025/05/01)"}, "2行目: 引用符（\"）が閉じていません。"},
  };
  for (const Case& c : cases) {
    WriteCp932(file("in.csv"), c.file);
    // Both modes must refuse the file and leave the table as it was.
    for (ImportMode mode : {ImportMode::Append, ImportMode::Synchronise}) {
      EXPECT_EQ(ImportVouchers(session(), file("in.csv"), mode, 1, ask()), std::nullopt) << c.name;
      EXPECT_EQ(ask().last().rfind(c.message, 0), 0u) << c.name << ": " << ask().last();
      EXPECT_EQ(lines(), before) << c.name;
    }
  }
}

TEST_F(VoucherCsv, TheScreenKeepsItsModeInTheSettingsRow) {
  // The screen's mode lives in "P1" of "main"."Regist" row 501, which is deleted first so that
  // activate has to create it.
  auto p1 = [&] { return rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 501)"); };
  db().exec(R"(DELETE FROM "main"."Regist" WHERE "ID" = 501)");
  {
    TCSV_Out screen(session(), ask(), 1, "本部");
    screen.activate();
    EXPECT_EQ(screen.mode(), ImportMode::Synchronise);
    EXPECT_EQ(p1(), std::vector<std::string>{"0"});  // the row appended on activation
    screen.setMode(ImportMode::Append);
    screen.close();
  }
  // Closing the screen stored Append as P1 = 1, and the next screen reads it back on activation.
  EXPECT_EQ(p1(), std::vector<std::string>{"1"});
  TCSV_Out again(session(), ask(), 1, "本部");
  again.activate();
  EXPECT_EQ(again.mode(), ImportMode::Append);
  session().numberingMode = 0;
  EXPECT_FALSE(again.showsDivision());
  session().numberingMode = 1;
  EXPECT_TRUE(again.showsDivision());
  const std::size_t shown = ask().shown.size();
  // With no file chosen the import returns nullopt and shows no message.
  EXPECT_EQ(again.importFrom(std::nullopt), std::nullopt);
  EXPECT_EQ(ask().shown.size(), shown);
}

// ---- the external layout ----------------------------------------------------------------------

const char* const kExternalHeader = "部門,伝票,日付,借方,名,借方金額,貸方,名,貸方金額,摘要,読込";

TEST(ExternalLayout, SplitsWithQuoteToggling) {
  // Quotes toggle a quoted state and are dropped, and commas inside quotes are dropped rather than
  // kept, so "a,b" gives ab and c"d,e"f gives cdef. The two trailing commas give two empty fields.
  EXPECT_EQ(SplitExternalLine(R"(1,"a,b",c"d,e"f,,)"), (std::vector<std::string>{"1", "ab", "cdef", "", ""}));
  // An empty line still yields one empty field.
  EXPECT_EQ(SplitExternalLine(""), std::vector<std::string>{""});
}

TEST(ExternalLayout, DatesAndFileNames) {
  const Date today = *Date::fromYmd(2026, 1, 15);
  // A month/day date takes today's year, 2026 here, and a two-digit year 25 reads as 2025.
  EXPECT_EQ(ParseExternalDate("2025/4/1", today), Date::fromYmd(2025, 4, 1));
  EXPECT_EQ(ParseExternalDate("4/1", today), Date::fromYmd(2026, 4, 1));
  EXPECT_EQ(ParseExternalDate("25/04/01", today), Date::fromYmd(2025, 4, 1));
  // Refused dates: empty, an impossible day, dashes instead of slashes, one or four parts, and a
  // non-numeric part.
  for (const char* bad : {"", "2025/2/30", "2025-04-01", "4", "2025/4/1/2", "a/1"}) {
    EXPECT_EQ(ParseExternalDate(bad, today), std::nullopt) << bad;
  }
  // The characters / : " * ? are removed and .CSV is appended.
  EXPECT_EQ(ExternalFileName("社会福祉法人 ひかり/会:\"*?"), "社会福祉法人 ひかり会.CSV");
}

class ExternalImport : public VoucherCsv {
 public:
  Date today = *Date::fromYmd(2025, 6, 30);
  // Builds one external record: division, the voucher column "x", date, debit code, fixed names
  // and 1000 on each side, a quoted description holding a comma, and the mark in the 読込 column.
  static std::string ext(const std::string& division, const std::string& date, const std::string& debit,
                         const std::string& mark = "") {
    return fmt::format(R"({},x,{},{},現金,1000,71100,事業収入,1000,"摘要, 一",{})", division, date, debit,
                       mark);
  }
};

TEST_F(ExternalImport, DateRunsBecomeVouchersOfAtMostTwentyLines) {
  session().numberingMode = 1;
  std::vector<std::string> f{kExternalHeader, ext("2", "2025/4/1", "11100"), ext("2", "2025/4/1", "11100"),
                             ext("2", "2025/4/2", "11100")};
  // The 21 lines of 4/3 split into 20003 with 20 lines and 20004 with 1. The undated line falls on
  // today, 2025-06-30, and becomes 20005.
  for (int i = 0; i < 21; ++i) f.push_back(ext("2", "2025/4/3", "51100"));
  f.push_back(ext("2", "", "51200"));  // no date: today
  WriteCp932(file("ext.csv"), f);
  TCSV_denpyo screen(session(), ask());
  ASSERT_TRUE(screen.chooseDivision(2));
  ASSERT_TRUE(screen.run(file("ext.csv"), today)) << ask().last();
  EXPECT_EQ(ask().last(), MsgExternalDone(25));
  EXPECT_EQ(session().currentDivision, 2);
  // Lines are grouped by runs of the same date: the two 4/1 lines share 20001 and the 4/2 line
  // gets 20002, with numbers starting at 20001 for division 2.
  EXPECT_EQ(
      rows(R"(SELECT "SNo", MIN("hizuke"), COUNT(*), MAX("Sub_No") FROM "data"."denpyou1" GROUP BY "SNo")"),
      (std::vector<std::string>{"20001|2025-04-01|2|2", "20002|2025-04-02|1|1", "20003|2025-04-03|20|20",
                                "20004|2025-04-03|1|1", "20005|2025-06-30|1|1"}));
  EXPECT_EQ(
      rows(
          R"(SELECT DISTINCT "Lkingaku", "Rcode", "Rkingaku", "tekiyou1", "tekiyou2", "LHcode", "FlgT", "FlgU"
                    FROM "data"."denpyou1")"),
      std::vector<std::string>{"1000|71100|1000|摘要 一|||2|"});
}

TEST_F(ExternalImport, SkippedLinesKeepTheirNumbersAndTheEndComesAtAnEmptyDebitCode) {
  session().numberingMode = 0;
  line(
      "(7, 1, '2025-04-01', '11100', '71100', NULL, NULL, 5, 5, NULL, NULL, NULL, NULL, 1, NULL, NULL, "
      "NULL)");
  // Lines marked "1" and the division-3 line are skipped but still counted. The 4/1 run has three
  // lines, so the stored 11200 line keeps Sub_No 3, and the skipped 4/2 voucher still uses number
  // 9, so 4/3 gets 10. The empty debit code on the next 4/3 line ends the read and leaves 4/4 out.
  WriteCp932(file("ext.csv"), {kExternalHeader, ext("1", "4/1", "11100", "1"), ext("3", "4/1", "11100"),
                               ext("1", "4/1", "11200"), ext("1", "4/2", "11100", "1"),
                               ext("1", "4/3", "51100"), ext("1", "4/3", ""), ext("1", "4/4", "51100")});
  ASSERT_EQ(ImportExternalVouchers(session(), file("ext.csv"), 1, today, ask()), 2) << ask().last();
  EXPECT_EQ(
      lines(R"("SNo", "Sub_No", "hizuke", "Lcode")"),
      (std::vector<std::string>{"7|1|2025-04-01|11100", "8|3|2025-04-01|11200", "10|1|2025-04-03|51100"}));

  // The first data line already has an empty debit code, so nothing is read and the screen reports
  // 0 lines, yet run still returns true.
  WriteCp932(file("none.csv"), {kExternalHeader, ext("1", "4/1", ""), ext("1", "4/1", "11100")});
  TCSV_denpyo screen(session(), ask());
  ASSERT_TRUE(screen.chooseDivision(1));
  ASSERT_TRUE(screen.run(file("none.csv"), today));
  EXPECT_EQ(ask().last(), MsgExternalDone(0));
}

TEST_F(ExternalImport, RefusesBeforeStoringAnything) {
  session().numberingMode = 1;
  const auto before = lines();
  // These are the same kinds of fault as in the fixture's layout, but this layout's line limit is
  // 500 bytes; ext's 11 columns plus 300 commas make 311 columns.
  struct Case {
    std::vector<std::string> file;
    std::string message;
  } cases[] = {
      {{kExternalHeader, ext("1", "4/1", "11100"), ext("1", "4/1", "111000")},
       "3行目の「Lcode」: 5バイトを超えています"},
      {{kExternalHeader, ext("1", "4/1", "11100") + ",\"" + std::string(480, 'x') + "\""},
       "2行目: 1行が500バイトを超えています。"},
      // A line of another division is not stored, so its value is not checked.
      {{kExternalHeader, ext("2", "4/1", "111000"), ext("1", "4/1", "11100", "") + std::string(300, ',')},
       "3行目: 列が301を超えています。"},
  };
  for (const Case& c : cases) {
    WriteCp932(file("ext.csv"), c.file);
    EXPECT_EQ(ImportExternalVouchers(session(), file("ext.csv"), 1, today, ask()), std::nullopt);
    EXPECT_EQ(ask().last().rfind(c.message, 0), 0u) << ask().last();
    EXPECT_EQ(lines(), before);
  }
  // The selector refuses a subtotal row.
  TCSV_denpyo screen(session(), ask());
  EXPECT_EQ(screen.division(), 1);
  EXPECT_FALSE(screen.chooseDivision(4));
  EXPECT_EQ(screen.division(), 1);
}

}  // namespace
}  // namespace y5::journal
