/*
 * Tests the export of a year's tables into the Conv folder for the next edition:
 * CleanDescription's rewriting of descriptions, and NextEditionExport runs on a session whose
 * tables SetUp empties and refills with a few rows each. The runs are checked for byte-identical
 * output against stored golden files and for leaving the stored lines untouched. They are also
 * checked for replacing only the export's own files in an existing folder and for keeping the
 * previous folder when a write fails.
 */
#include "edition/next_edition.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/session_fixture.h"
#include "text/cp932.h"

namespace y5::edition {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The half-width space and comma are dropped, the full-width space is kept, and the half-width dot
// becomes the full-width one; after 38 'a' the wide dot still fits, after 39 it is dropped whole
// rather than cut.
TEST(CleanDescription, DropsSpacesAndCommasAndWidensTheMiddleDot) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a b,c", "abc"},
      {"全角　空白", "全角　空白"},
      {"ｱ･ｲ", "ｱ・ｲ"},
      {std::string(39, 'a') + "･", std::string(39, 'a')},  // the wide dot no longer fits
      {std::string(38, 'a') + "･", std::string(38, 'a') + "・"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CleanDescription(in), want) << in;
}

class NextEditionTest : public ::testing::Test {
 protected:
  testing::SessionFixture fx;

  void SetUp() override {
    for (const char* t : {"data.BUMON", "data.kamoku", "data.kamoku2", "data.hojokamoku", "data.Mkamoku",
                          "data.Mkamoku2", "data.Mhojokamoku", "data.denpyou1", "work.TEKIYOU", "work.WKTBL0",
                          "work.WKTBL1", "work.DMemH", "work.DMem"}) {
      fx.db().exec(std::string("DELETE FROM ") + t);
    }
    // The seeded rows carry the cases the golden files pin down: a sub-account name with double
    // quotes, descriptions with commas, a half-width dot and a full-width space, NULL amounts and
    // flags, and voucher 10002 inserted before 10001.
    fx.db().exec(R"(
      INSERT INTO data.BUMON (code, Bumonmei, F1) VALUES (1, '本部', 1), (0, '法人合計', 0);
      INSERT INTO data.kamoku (code, 科目名, FlgA, FlgB, FlgC, FlgF, FlgI) VALUES ('41100', '介護報酬収益', 3, 2, 1, 1, 9),
                                                                           ('11100', '現金', 1, 0, 0, NULL, 9);
      INSERT INTO data.kamoku2 (SNo, 科目名, FlgA, FlgB, FlgC, code) VALUES (10, '介護保険事業収入', 1, 2, 1, '41100');
      INSERT INTO data.hojokamoku VALUES ('11100', '001', '小口"現金"');
      INSERT INTO data.Mkamoku (B_ID, code, 科目名, 当初予算, 期首繰越, 補正額２, 予算, 前年度予算, 次年度予算, 借方)
        VALUES (1, '11100', '現金', 100, 2500, -30, 70, NULL, 5, 999);
      INSERT INTO data.Mkamoku2 (B_ID, SNo, 科目名, 当初予算, 補正額１, 予算, code) VALUES (1, 10, '介護保険事業収入', 1000, 1, 1001, '41100');
      INSERT INTO data.Mhojokamoku (B_ID, kamoku_CD, hojo_CD, 補助科目名, 期首繰越) VALUES (1, '11100', '001', '小口現金', 12);
      INSERT INTO work.TEKIYOU VALUES ('11100', '41100', 1, '利用料, 4月分', 1);
      INSERT INTO work.WKTBL0 VALUES (1, '11100', 0);
      INSERT INTO work.WKTBL1 VALUES ('11100', 1, '41100', 1);
      INSERT INTO work.DMemH (ID, Name) VALUES (2, 'パターン');
      INSERT INTO data.denpyou1 (SNo, Sub_No, hizuke, Lcode, Rcode, LHcode, Lkingaku, Rkingaku, tekiyou1, tekiyou2, LflgS, RflgS, FlgT)
        VALUES (10002, 1, '2025-04-02', '11100', '41100', '001', 1080, 1080, 'ｻｰﾋﾞｽ･料 4月, 分', '全角　空白', 1, 0, 1),
               (10001, 1, '2025-04-01', '11100', '41100', NULL, 500, NULL, '現金売上', NULL, NULL, NULL, 1);
      INSERT INTO work.DMem (SNo, Sub_No, hizuke, Lcode, Rcode, Lkingaku, Rkingaku, tekiyou1, Lkamoku, Rkamoku, Bumonmei)
        VALUES (1, 1, '2025-04-01', '11100', '41100', 10, 10, 'a b,c', '現金', '介護報酬収益', '本部');
    )");
  }

  // Both line tables in one list, denpyou1 in voucher order, so a single comparison shows the
  // export wrote back to neither.
  std::vector<std::string> stored() {
    auto a = fx.rows("SELECT * FROM data.denpyou1 ORDER BY SNo, Sub_No");
    auto b = fx.rows("SELECT * FROM work.DMem");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(NextEditionTest, GoldenFilesAndStoredLinesUnchanged) {
  const auto before = stored();
  NextEditionExport e(fx.session(), fx.ask());
  ASSERT_TRUE(e.run()) << fx.ask().last();
  EXPECT_EQ(stored(), before);
  const fs::path golden = fs::path(Y5_TEST_DATA_DIR) / "edition" / "Conv";
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(e.folder())) names.push_back(f.path().filename());
  // Both lists are sorted because directory iteration order is unspecified.
  std::sort(names.begin(), names.end());
  auto want = NextEditionFiles();
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
  for (const std::string& f : NextEditionFiles()) {
    // With Y5_UPDATE_GOLDEN set, each output overwrites its golden copy before the comparison,
    // which then passes and leaves the new golden files in place.
    if (std::getenv("Y5_UPDATE_GOLDEN"))
      fs::copy_file(e.folder() / f, golden / f, fs::copy_options::overwrite_existing);
    EXPECT_EQ(readFile(e.folder() / f), readFile(golden / f)) << f;
  }
}

TEST_F(NextEditionTest, ReplacesOnlyItsOwnFilesInTheFolder) {
  const fs::path conv = fx.session().programFolder() / "Conv";
  fs::create_directories(conv);
  std::ofstream(conv / "ConvBUMON.CSV") << "old";
  std::ofstream(conv / "memo.txt") << "kept";
  fs::create_directories(fx.session().programFolder() / "Conv.new" / "stale");
  NextEditionExport e(fx.session(), fx.ask());
  ASSERT_TRUE(e.run()) << fx.ask().last();
  EXPECT_EQ(readFile(conv / "memo.txt"), "kept");
  // The 17 characters are the quoted header start: 6 for the quoted code, 1 comma and 10 for the
  // quoted Bumonmei.
  EXPECT_EQ(readFile(conv / "ConvBUMON.CSV").substr(0, 17), "\"code\",\"Bumonmei\"");
  EXPECT_FALSE(fs::exists(fx.session().programFolder() / "Conv.new"));
  EXPECT_FALSE(fs::exists(fx.session().programFolder() / "Conv.old"));
  // Entry 11 is the vouchers file, holding both seeded denpyou1 lines.
  ASSERT_EQ(e.written().size(), 13u);
  EXPECT_EQ(e.written()[11].file, "Convdenpyou1.CSV");
  EXPECT_EQ(e.written()[11].rows, 2);
}

TEST_F(NextEditionTest, FailedWriteLeavesThePreviousFolder) {
  const fs::path conv = fx.session().programFolder() / "Conv";
  fs::create_directories(conv);
  std::ofstream(conv / "ConvBUMON.CSV") << "old";
  // A text CP932 cannot hold, stored past the checks, stops the export.
  fx.db().exec("UPDATE work.DMem SET tekiyou1='😀'");
  NextEditionExport e(fx.session(), fx.ask());
  EXPECT_FALSE(e.run());
  EXPECT_FALSE(fx.ask().last().empty());
  // The old file still reads "old" and no Conv.new remains, so a failed run leaves the previous
  // folder as it was.
  EXPECT_EQ(readFile(conv / "ConvBUMON.CSV"), "old");
  EXPECT_FALSE(fs::exists(fx.session().programFolder() / "Conv.new"));
}

}  // namespace
}  // namespace y5::edition
