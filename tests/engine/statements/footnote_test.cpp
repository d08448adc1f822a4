/*
 * Tests FootnoteEditor, which edits one footnote text file per division and kind, stored as CP932
 * with CRLF line ends. load reads the division's own file, falls back to the template in the
 * program folder, and starts empty if neither exists; setText accepts only text CP932 can hold;
 * close writes through a ".part" file. View-only sessions and own files that cannot be read give a
 * read-only editor, and its close writes nothing.
 */
#include "statements/footnote.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/files.h"
#include "fixtures/session_fixture.h"

namespace y5::testing {
namespace {

using y5::testing::FileBytes;

using statements::FootnoteEditor;
using statements::FootnoteKind;

class FootnoteTest : public ::testing::Test, public SessionFixture {
 protected:
  // Division 3 is current, so own() names the balance-sheet file the editor uses for this
  // division.
  FootnoteTest() { session().currentDivision = 3; }
  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::filesystem::path own() { return session().dataFolder / "cyuki3.txt"; }
  std::filesystem::path templ() { return session().programFolder() / "cyuki.txt"; }
};

TEST_F(FootnoteTest, FilesAndLabelsOfTheTwoFootnotes) {
  FootnoteEditor sheet(session(), ask(), FootnoteKind::BalanceSheet);
  FootnoteEditor funds(session(), ask(), FootnoteKind::Funds);
  EXPECT_EQ(sheet.file(), session().dataFolder / "cyuki3.txt");
  EXPECT_EQ(funds.file(), session().dataFolder / "cyuki3_3.txt");
  EXPECT_EQ(sheet.label(), "貸借対照表の脚注");
  EXPECT_EQ(funds.label(), "収支計算書の脚注");
  session().currentDivision = 0;
  EXPECT_EQ(statements::FootnoteFile(session(), FootnoteKind::Funds, 0),
            session().dataFolder / "cyuki3_0.txt");
}

// The three sources are tried in turn on the same paths: nothing at all gives empty text, a
// template gives its text with CRLF turned into "\n", and an own file takes precedence over the
// template without any message.
TEST_F(FootnoteTest, LoadOrderOwnFileThenTemplateThenEmpty) {
  {
    FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
    e.load();
    EXPECT_EQ(e.text(), "");
  }
  write(templ(), "\x92\x8d\x8b\x4c\r\n1.\r\n");  // "注記" CR LF "1." CR LF
  {
    FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
    e.load();
    EXPECT_EQ(e.text(), "注記\n1.\n");
    // Closing without typing still writes the division's file, here from the template.
    EXPECT_TRUE(e.close());
    // The own file receives the template's bytes unchanged, CRLF included, so it now exists and
    // the next load reads it in place of the template.
    EXPECT_EQ(FileBytes(own()), "\x92\x8d\x8b\x4c\r\n1.\r\n");
  }
  write(own(), "own");
  FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
  e.load();
  EXPECT_EQ(e.text(), "own");
  EXPECT_TRUE(ask().shown.empty());
}

// Text read back after a save matches what was set, so the CP932 round trip keeps circled digits
// and the wave dash, and a successful save leaves no ".part" file behind.
TEST_F(FootnoteTest, Cp932RoundTripOfCircledDigitsAndWaveDash) {
  FootnoteEditor e(session(), ask(), FootnoteKind::Funds);
  e.load();
  ASSERT_TRUE(e.setText("①基本金\n4月～3月"));
  ASSERT_TRUE(e.close());
  const auto file = session().dataFolder / "cyuki3_3.txt";
  EXPECT_EQ(FileBytes(file), "\x87\x40\x8a\xee\x96\x7b\x8b\xe0\r\n4\x8c\x8e\x81\x60\x33\x8c\x8e");
  FootnoteEditor again(session(), ask(), FootnoteKind::Funds);
  again.load();
  EXPECT_EQ(again.text(), "①基本金\n4月～3月");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
  // The wave dash an input method types (U+301C) is held and saved as the CP932 one.
  ASSERT_TRUE(again.setText("4月〜3月"));
  EXPECT_EQ(again.text(), "4月～3月");
  ASSERT_TRUE(again.close());
  // The second save replaces the whole file, so only the new single line is left and it has no
  // CRLF at the end.
  EXPECT_EQ(FileBytes(file), "4\x8c\x8e\x81\x60\x33\x8c\x8e");
}

// A refused setText leaves the previous text in place and names the offending character in its
// warning.
TEST_F(FootnoteTest, CharacterCp932CannotHoldIsRefused) {
  FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
  e.load();
  ASSERT_TRUE(e.setText("前"));
  EXPECT_FALSE(e.setText("前😀"));
  EXPECT_EQ(ask().last(), "「😀」は入力できない文字です。");
  EXPECT_EQ(e.text(), "前");
}

// A save that fails warns with the file's path, keeps the typed text in the editor and leaves the
// old file whole; once the ".part" path is free again, a second close writes the text.
TEST_F(FootnoteTest, FailedSaveNamesTheFileAndKeepsTheText) {
  write(own(), "old");
  FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
  e.load();
  ASSERT_TRUE(e.setText("new text"));
  // The temporary file's place is taken by a folder, so the write cannot start.
  std::filesystem::create_directories(own().string() + ".part/x");
  EXPECT_FALSE(e.close());
  EXPECT_NE(ask().last().find(own().string()), std::string::npos) << ask().last();
  EXPECT_EQ(e.text(), "new text");
  EXPECT_EQ(FileBytes(own()), "old");  // never a cut file
  std::filesystem::remove_all(own().string() + ".part");
  EXPECT_TRUE(e.close());
  EXPECT_EQ(FileBytes(own()), "new text");
}

// Under a restricted session the template is still shown, setText is refused, and close reports
// success without creating the division's file.
TEST_F(FootnoteTest, ViewOnlyReadsAndSavesNothing) {
  write(templ(), "template");
  session().restricted = true;
  FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
  e.load();
  EXPECT_TRUE(e.readOnly());
  EXPECT_EQ(e.text(), "template");
  EXPECT_FALSE(e.setText("changed"));
  EXPECT_TRUE(e.close());
  EXPECT_FALSE(std::filesystem::exists(own()));
}

// When the own file cannot be decoded, load warns with its path and the editor turns read-only, so
// close reports success and leaves the bytes on disk untouched.
TEST_F(FootnoteTest, UnreadableOwnFileIsNeverOverwritten) {
  write(own(), "\x81");  // a lead byte without its trail
  FootnoteEditor e(session(), ask(), FootnoteKind::BalanceSheet);
  e.load();
  EXPECT_NE(ask().last().find(own().string()), std::string::npos);
  EXPECT_TRUE(e.readOnly());
  EXPECT_TRUE(e.close());
  EXPECT_EQ(FileBytes(own()), "\x81");
}

}  // namespace
}  // namespace y5::testing
