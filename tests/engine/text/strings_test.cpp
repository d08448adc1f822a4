#include "text/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace y5::text {
namespace {

TEST(StripSpaces, RemovesHalfAndFullWidthSpacesOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"給料　手当 計", "給料手当計"},
      {"  　", ""},
      {"", ""},
      {"\t旅費\n", "\t旅費\n"},  // other white space stays
      {"Ａ　Ｂ", "ＡＢ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripSpaces(c.in), c.out) << c.in;
  }
  EXPECT_EQ(StripSpacesWide(u"給料　手当 計"), u"給料手当計");
  EXPECT_EQ(StripSpacesWide(u" \u3000\t"), u"\t");
}

TEST(NameAfterSlash, KeepsTheSpacesAndTakesTheSecondName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"　　旅費／交通費", "　　交通費"},
      {"旅費交通費", "旅費交通費"},            // no slash: unchanged
      {"  旅費 / 交通費", "  旅費 / 交通費"},  // a half-width slash is no separator
      {"　a b／c　d／e", " 　　c　d／e"},      // half-width spaces first; only the first slash splits
      {"旅費／", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameAfterSlash(c.in), c.out) << c.in;
  }
}

TEST(NameAfterSlash, CutsTheSecondNameTo100Cp932Bytes) {
  std::string second = "a";
  for (int i = 0; i < 60; ++i) second += "費";  // 121 bytes; the 50th 費 would straddle byte 100
  std::string expected = "a";
  for (int i = 0; i < 49; ++i) expected += "費";
  EXPECT_EQ(NameAfterSlash("　科目／" + second), "　" + expected);
}

TEST(IndentedNameAfterSlash, IndentsByTheBytesBeforeTheSlash) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"材料費／原材料費", "  原材料費"},  // 材料費 is 6 bytes, the slash at byte 7: two spaces
      {"ab／c", "c"},                      // slash at byte 3: no indentation
      {"abcd／c", "c"},                    // byte 5: still none
      {"abcde／c", " c"},                  // byte 6: one space
      {"旅費交通費", "旅費交通費"},        // no slash: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(IndentedNameAfterSlash(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace y5::text
