/*
 * Checks how SplitCommaText splits a line into items, caps the count and refuses an unclosed
 * quote, and that QuoteCommaText output splits back to the value it was given.
 */
#include "text/comma_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace y5::text {
namespace {

using Items = std::vector<std::string>;

// In an unquoted item, blanks and control bytes end the item. A doubled quote inside quotes yields
// one quote, text right after a closing quote starts a new item, and an empty or all-blank line
// yields no items.
TEST(SplitCommaText, Rules) {
  struct Case {
    const char* line;
    Items items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b,c", {"a", "b", "c"}},  // a blank ends an unquoted item
      {"\"x\"\"y\",", {"x\"y", ""}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"  \t a , b ", {"a", "b"}},
      {"\"a b\", \"c,d\"", {"a b", "c,d"}},
      {"\"\",\"\"", {"", ""}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {"給料　手当,１００", {"給料　手当", "１００"}},  // a full-width space is an ordinary character
      {"a\x01"
       "b",
       {"a", "b"}},
      {"", {}},
      {"   ", {}},
      {"2025/04/01,1000,\"旅費\"", {"2025/04/01", "1000", "旅費"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommaText(c.line), c.items) << c.line;
  }
}

// The cap counts items kept, so "a," with a cap of 1 drops the empty trailing item, and a cap of 0
// returns nothing.
TEST(SplitCommaText, StopsAtMaxItems) {
  EXPECT_EQ(SplitCommaText("a,b,c,d", 2), (Items{"a", "b"}));
  EXPECT_EQ(SplitCommaText("a,", 1), (Items{"a"}));
  EXPECT_EQ(SplitCommaText("a,b", 0), Items{});
}

TEST(SplitCommaText, RefusesAnUnclosedQuote) {
  for (const char* line : {"\"abc", "a,\"b\"\"", "\""}) {
    EXPECT_THROW(SplitCommaText(line), std::invalid_argument) << line;
  }
}

// Joining two quoted copies with a comma checks that each value survives, including a leading
// blank and a tab that an unquoted item would lose.
TEST(QuoteCommaText, ReadsBackIdentically) {
  for (const char* value : {"", "plain", "a \"b\", c", "\"", " lead", "給料　手当", "a\tb"}) {
    std::string quoted = QuoteCommaText(value);
    EXPECT_EQ(quoted.front(), '"');
    EXPECT_EQ(SplitCommaText(quoted + "," + quoted), (Items{value, value})) << quoted;
  }
  EXPECT_EQ(QuoteCommaText("x\"y"), "\"x\"\"y\"");
}

}  // namespace
}  // namespace y5::text
