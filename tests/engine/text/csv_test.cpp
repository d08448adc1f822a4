/*
 * Exercises the CSV layer on real files in a fresh TempDir per test. CsvWriter collects lines in
 * memory and writes them as CP932 with CR LF on save. ReadCp932Lines and Cp932LineReader decode a
 * file back into lines. CsvFileWriter streams to disk but replaces the target only when commit()
 * is called. Tests check both the bytes on disk and the decoded text, and encoding errors must
 * name the offending line.
 */
#include "text/csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "fixtures/files.h"
#include "fixtures/temp_dir.h"
#include "text/comma_text.h"
#include "text/cp932.h"

namespace y5::text {
namespace {

using y5::testing::FileBytes;

// Binary mode keeps the bytes unchanged, so the reader tests see exactly the line ends written
// here.
void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

TEST(CsvWriter, WritesCp932WithCrLfAndReadsBackIdentically) {
  y5::testing::TempDir dir;
  const std::vector<std::vector<CsvValue>> rows = {
      {CsvValue::quote("2025/04/01"), CsvValue::bare("-1234.5"), CsvValue::quote("旅費／交通費")},
      {CsvValue::quote("say \"hi\", then go"), CsvValue::quote(""), CsvValue::quote("　全角　空白 ")},
      {CsvValue::quote("～＼－①"), CsvValue::bare("0")},
  };
  CsvWriter w;
  for (const auto& row : rows) w.addLine(row);
  w.save(dir / "out.csv");

  std::string bytes = FileBytes(dir / "out.csv");
  // A quoted value keeps its quotes and a bare value is written as given.
  EXPECT_EQ(bytes.substr(0, 20), "\"2025/04/01\",-1234.5");
  const std::string tail = "\"" + toCp932("～＼－①") + "\",0\r\n";
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  // Decoding the whole file must equal the in-memory lines joined by CR LF, so lines() holds each
  // line's text before encoding.
  EXPECT_EQ(fromCp932(bytes), w.lines()[0] + "\r\n" + w.lines()[1] + "\r\n" + w.lines()[2] + "\r\n");

  std::vector<std::string> lines = ReadCp932Lines(dir / "out.csv");
  ASSERT_EQ(lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> expected;
    for (const CsvValue& v : rows[i]) expected.push_back(v.text);
    // Splitting each read line must return the original texts, whether they were written bare or
    // quoted.
    EXPECT_EQ(SplitCommaText(lines[i]), expected) << lines[i];
  }
}

// A bare value with a comma or blank, and any value with a line break, is refused at addLine, and
// the writer keeps no line from it.
TEST(CsvWriter, RefusesValuesThatWouldNotReadBack) {
  CsvWriter w;
  EXPECT_THROW(w.addLine({CsvValue::bare("1,000")}), std::invalid_argument);
  EXPECT_THROW(w.addLine({CsvValue::bare("1 000")}), std::invalid_argument);
  EXPECT_THROW(w.addLine({CsvValue::quote("two\r\nlines")}), std::invalid_argument);
  EXPECT_TRUE(w.lines().empty());
}

TEST(CsvWriter, NamesTheLineOfAnUnwritableCharacterAndWritesNothing) {
  y5::testing::TempDir dir;
  CsvWriter w;
  w.addLine({CsvValue::quote("普通預金")});
  w.addLine({CsvValue::quote("寿司🍣の代金")});
  try {
    w.save(dir / "out.csv");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("line 2"), std::string::npos) << what;
    EXPECT_NE(what.find("🍣"), std::string::npos) << what;
  }
  // The failed save leaves the directory empty, so no partial file remains after the error.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Even an empty writer reports a missing directory as runtime_error.
  EXPECT_THROW(CsvWriter().save(dir / "missing" / "out.csv"), std::runtime_error);
}

// Both CR LF and a bare LF end a line. A final line end adds no extra line, and a last line
// without one is still returned.
TEST(ReadCp932Lines, LineEnds) {
  y5::testing::TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n\r\n", {"a", "", "b", ""}},  // only the final empty line is dropped
      {"", {}},
      {"\r\n", {""}},
      {toCp932("給料\r\n賞与"), {"給料", "賞与"}},
  };
  for (const Case& c : cases) {
    writeBytes(dir / "in.csv", c.bytes);
    EXPECT_EQ(ReadCp932Lines(dir / "in.csv"), c.lines) << c.bytes;
  }
}

TEST(ReadCp932Lines, NamesTheLineWithBadBytes) {
  y5::testing::TempDir dir;
  writeBytes(dir / "in.csv", "ok\r\nbad\x85\x40\r\n");
  try {
    ReadCp932Lines(dir / "in.csv");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
  EXPECT_THROW(ReadCp932Lines(dir / "none.csv"), std::runtime_error);
}

TEST(CsvFileWriter, ReplacesTheFileOnlyOnCommit) {
  y5::testing::TempDir dir;
  writeBytes(dir / "out.csv", "old\r\n");
  {
    CsvFileWriter w(dir / "out.csv");
    w.addLine({CsvValue::bare("1"), CsvValue::quote("普通\"預金\"")});
    // Beyond one write buffer, so part of the file has reached the disk before commit().
    for (int i = 0; i < 20000; ++i) w.addLine({CsvValue::bare(std::to_string(i)), CsvValue::quote("給料")});
    // The old file still reads back unchanged while the writer is alive, even after part of the
    // new data has reached the disk.
    EXPECT_EQ(FileBytes(dir / "out.csv"), "old\r\n");
  }
  // Dropped without commit (a failure on the way): the old file stays, no part file is left.
  EXPECT_EQ(FileBytes(dir / "out.csv"), "old\r\n");
  // Destroying the writer without commit removes its part file, so the directory holds only the
  // old file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  CsvFileWriter w(dir / "out.csv");
  w.addLine({CsvValue::bare("1"), CsvValue::quote("普通\"預金\"")});
  // A line refused for encoding is dropped while the writer keeps going, so the committed file
  // holds only the other two lines.
  EXPECT_THROW(w.addLine({CsvValue::quote("寿司🍣")}), EncodingError);
  w.addLine({CsvValue::quote("")});
  w.commit();
  EXPECT_EQ(FileBytes(dir / "out.csv"), "1,\"" + toCp932("普通\"\"預金\"\"") + "\"\r\n\"\"\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_THROW(CsvFileWriter(dir / "missing" / "out.csv"), std::runtime_error);
}

TEST(Cp932LineReader, GivesTheLinesOneByOne) {
  y5::testing::TempDir dir;
  // A line longer than the read buffer, and a CR LF split across two reads.
  const std::string longLine(70000, 'x');
  const std::string split = std::string(65535, 'y');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"", {}},
      {longLine + "\r\n" + toCp932("賞与"), {longLine, "賞与"}},
      {split + "\r\nz\r\n", {split, "z"}},
  };
  for (const Case& c : cases) {
    writeBytes(dir / "in.csv", c.bytes);
    Cp932LineReader in(dir / "in.csv");
    std::vector<std::string> got;
    std::string line;
    while (in.next(line)) {
      // lineNo counts from 1, and rawSize is the line's length in CP932 bytes without its line
      // end.
      EXPECT_EQ(in.lineNo(), got.size() + 1);
      EXPECT_EQ(in.rawSize(), toCp932(line).size());
      got.push_back(line);
    }
    EXPECT_EQ(got, c.lines);
    // next keeps returning false once the end has been reached.
    EXPECT_FALSE(in.next(line));
  }
}

}  // namespace
}  // namespace y5::text
