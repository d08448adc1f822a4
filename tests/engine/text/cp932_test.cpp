#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace y5::text {
namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(Cp932, MapsCharactersTheWayWindowsDoes) {
  struct Case {
    const char* utf8;
    std::string cp932;
  } cases[] = {
      {"A\\~", "A\\~"},             // 0x5C and 0x7E stay ASCII
      {"～", bytes({0x81, 0x60})},  // U+FF5E, not the wave dash
      {"＼", bytes({0x81, 0x5F})},  // U+FF3C
      {"－", bytes({0x81, 0x7C})},  // U+FF0D, not the minus sign
      {"∥", bytes({0x81, 0x61})},   // U+2225
      {"￢", bytes({0x81, 0xCA})},  // U+FFE2
      {"￤", bytes({0xFA, 0x55})},  // U+FFE4
      {"①", bytes({0x87, 0x40})},   // NEC special characters
      {"ｱ", bytes({0xB1})},         // half-width katakana
      {"給料", bytes({0x8B, 0x8B, 0x97, 0xBF})},
      {"\xEE\x80\x80", bytes({0xF0, 0x40})},  // U+E000, first user-defined character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(fromCp932(c.cp932), c.utf8) << c.utf8;
  }
  // NEC-selected IBM extensions read as the same character as the IBM extensions.
  EXPECT_EQ(fromCp932(bytes({0xED, 0x40})), "纊");
  EXPECT_EQ(toCp932("纊"), bytes({0xFA, 0x5C}));
}

TEST(Cp932, RefusesWhatItCannotHoldInsteadOfSubstituting) {
  // Look-alikes that no input method types for a CP932 character, and characters outside CP932.
  for (const char* text : {"¥", "‾", "¦", "🍣", "𠮷", "é", "ẞ", "한"}) {
    std::string line = std::string("摘要") + text + "x";
    EXPECT_FALSE(fitsCp932(line)) << text;
    EXPECT_EQ(firstNonCp932(line), text);
    try {
      toCp932(line);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EncodingError& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
    EXPECT_THROW(toCp932(line), EncodingError) << "the second time: " << text;
  }
  EXPECT_TRUE(fitsCp932("普通預金　①～"));
  EXPECT_EQ(firstNonCp932("普通預金"), "");
  EXPECT_THROW(toCp932("a\xFF"), EncodingError);
  EXPECT_FALSE(fitsCp932("a\xC3"));
}

TEST(Cp932, RefusesBytesThatAreNotCp932) {
  struct Case {
    std::string in;
    const char* where;
  } cases[] = {
      {bytes({'a', 0x80}), "at byte 2"},
      {bytes({'a', 'b', 0xA0}), "at byte 3"},
      {bytes({0xFF}), "at byte 1"},
      {bytes({0x85, 0x40}), "at byte 1"},       // unassigned double-byte code
      {bytes({'x', 0x81, 0x20}), "at byte 2"},  // lead byte without a trail byte
      {bytes({'x', 0x81}), "at byte 2"},        // cut off at the end
  };
  for (const Case& c : cases) {
    try {
      fromCp932(c.in);
      ADD_FAILURE() << "no error for case " << c.where;
    } catch (const EncodingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // The converter is usable again after an error.
  EXPECT_EQ(fromCp932(bytes({0x82, 0xA0})), "あ");
}

TEST(Cp932, EverySingleByteAndEveryDoubleByteSurvivesARoundTrip) {
  // Bytes below 0x80 are themselves both ways (0x1A ends many old CSV files).
  for (int b = 0; b < 0x80; ++b) {
    const std::string one = bytes({b});
    EXPECT_EQ(fromCp932(one), one) << std::hex << b;
    EXPECT_EQ(toCp932(fromCp932(one)), one) << std::hex << b;
  }
  EXPECT_EQ(fromCp932(bytes({'a', 0x1A, 0x82, 0xA0, 0x1C, 0x7F, 0x0D, 0x0A})),
            "a\x1A\xE3\x81\x82\x1C\x7F\r\n");
  // Half-width katakana.
  for (int b = 0xA1; b <= 0xDF; ++b) {
    const std::string one = bytes({b});
    EXPECT_EQ(toCp932(fromCp932(one)), one) << std::hex << b;
  }
  // Every double-byte code the table holds. CP932 gives a few characters two codes (the NEC and
  // IBM rows of the same symbols); the encoder writes one of them, and that one comes back exactly.
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string two = bytes({lead, trail});
      std::string text;
      try {
        text = fromCp932(two);
      } catch (const EncodingError&) {
        continue;  // not a code of the table
      }
      ++decoded;
      const std::string back = toCp932(text);
      EXPECT_EQ(fromCp932(back), text) << std::hex << lead << ' ' << trail;
      if (back != two) {
        EXPECT_EQ(toCp932(fromCp932(back)), back) << std::hex << lead << ' ' << trail;
      }
      // The same code between single bytes (its trail byte may lie below 0x80) decodes alike.
      EXPECT_EQ(fromCp932("\x1A" + two + "\x7F"), "\x1A" + text + "\x7F") << std::hex << lead << ' ' << trail;
    }
  }
  // JIS X 0208 alone has 6879 characters; the table holds them all and the vendor rows besides.
  EXPECT_GT(decoded, 6879);
}

TEST(Cp932, LookAlikesTypedByInputMethodsTakeTheirCp932Form) {
  struct Case {
    const char* typed;
    const char* form;
    std::string cp932;
  } cases[] = {
      {"〜", "～", bytes({0x81, 0x60})},  // U+301C -> U+FF5E
      {"−", "－", bytes({0x81, 0x7C})},   // U+2212 -> U+FF0D
      {"‖", "∥", bytes({0x81, 0x61})},    // U+2016 -> U+2225
      {"¢", "￠", bytes({0x81, 0x91})},   // U+00A2 -> U+FFE0
      {"£", "￡", bytes({0x81, 0x92})},   // U+00A3 -> U+FFE1
      {"¬", "￢", bytes({0x81, 0xCA})},   // U+00AC -> U+FFE2
      {"—", "―", bytes({0x81, 0x5C})},    // U+2014 -> U+2015
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string line = std::string("4月") + c.typed + "6月";
    const std::string form = std::string("4月") + c.form + "6月";
    EXPECT_EQ(ToCp932Form(line), form);
    EXPECT_EQ(ToCp932Form(form), form);
    EXPECT_TRUE(fitsCp932(line));
    EXPECT_EQ(firstNonCp932(line), "");
    EXPECT_EQ(toCp932(line), toCp932(form));
    EXPECT_EQ(fromCp932(toCp932(line)), form);
    EXPECT_EQ(toCp932(c.typed), c.cp932);
    EXPECT_EQ(cp932Length(line), 8u);
  }
  // Everything else is left as it is, also characters CP932 lacks and bytes that are not UTF-8.
  EXPECT_EQ(ToCp932Form("a～－∥🍣ẞ"), "a～－∥🍣ẞ");
  const std::string broken = std::string("a\xFF") + "b";
  EXPECT_EQ(ToCp932Form(broken), broken);
  EXPECT_EQ(ToCp932Form(""), "");
  EXPECT_EQ(firstNonCp932("4月〜6月🍣"), "🍣");
}

TEST(Cp932, LengthAndCutCountCp932Bytes) {
  struct Case {
    const char* text;
    std::size_t length;
    std::size_t max;
    const char* cut;
  } cases[] = {
      {"", 0, 5, ""},           {"abc", 3, 2, "ab"},
      {"ｱｲｳ", 3, 2, "ｱｲ"},                             // half-width katakana: one byte each, three in UTF-8
      {"a給料", 5, 4, "a給"},   {"a給料", 5, 2, "a"},  // the lead byte of 給 would be byte 2: dropped whole
      {"a給料", 5, 5, "a給料"}, {"a給料", 5, 100, "a給料"},
      {"給料", 4, 1, ""},       {"a🍣b", 4, 2, "a"},  // refused characters count two
      {"a🍣b", 4, 3, "a🍣"},
      {"a\xff", 3, 2, "a"},  // a byte that is not UTF-8 counts two as well
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp932Length(c.text), c.length) << c.text;
    EXPECT_EQ(cutToBytes(c.text, c.max), c.cut) << c.text << " to " << c.max;
  }
}

}  // namespace
}  // namespace y5::text
