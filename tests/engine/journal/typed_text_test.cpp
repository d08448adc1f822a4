#include <gtest/gtest.h>

#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal/tekiyou.h"
#include "journal_fixture.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using testing::ScriptedDialogs;

// Texts typed with an input method outside Windows: the look-alikes become the CP932 characters
// before the checks, and that form is what is kept; characters CP932 lacks are still refused.
TEST(TypedText, DescriptionsAreKeptInTheirCp932Form) {
  JournalFixture f;
  ScriptedDialogs d;
  TInput3 t(f.session(), f.ask(), d, std::nullopt, Date::fromYmd(2025, 5, 10));
  EXPECT_EQ(t.setField(0, Field::Desc1, "4月〜6月"), "");
  EXPECT_EQ(t.setField(0, Field::Desc2, "A−B‖C—D ¢£¬"), "");
  EXPECT_EQ(t.line(0).desc1, "4月～6月");
  EXPECT_EQ(t.line(0).desc2, "A－B∥C―D ￠￡￢");
  EXPECT_EQ(t.setField(0, Field::Desc1, "5月〜한국"), "「한」は入力できない文字です。");
  EXPECT_EQ(t.line(0).desc1, "4月～6月");

  t.setField(0, Field::LCode, "51200");
  t.setField(0, Field::LAmount, "100");
  t.setField(0, Field::RCode, "11100");
  t.setField(0, Field::RAmount, "100");
  ASSERT_TRUE(t.save());
  EXPECT_EQ(f.rows(R"(SELECT "tekiyou1", "tekiyou2" FROM "data"."denpyou1")"),
            std::vector<std::string>{"4月～6月|A－B∥C―D ￠￡￢"});

  // The search finds it whichever form is typed.
  auto& search = t.search();
  for (const char* typed : {"〜", "～"}) {
    search.conditions = SearchConditions{};
    search.conditions.from = Date::fromYmd(2025, 4, 1);
    search.conditions.to = Date::fromYmd(2026, 3, 31);
    search.conditions.text = typed;
    ASSERT_TRUE(search.run());
    EXPECT_EQ(search.rowCount(), 1) << typed;
  }
}

TEST(TypedText, TheLearningBoxKeepsTheCp932Form) {
  JournalFixture f;
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 1);
  EXPECT_EQ(box.insert(), 0);
  // Fifteen full-width characters fit, the typed wave dash counting as the CP932 one.
  EXPECT_EQ(box.setText(0, 0, "あいうえおかきくけこさしすせ〜"), "");
  EXPECT_EQ(box.setText(0, 0, "あいうえおかきくけこさしすせそ〜"), msg::kTekiyouTooLong);
  EXPECT_EQ(box.setText(0, 0, "電気代〜"), "");
  ASSERT_TRUE(box.choose(0));
  EXPECT_EQ(box.chosen(), "電気代～");
  EXPECT_EQ(f.rows(R"(SELECT "摘要名" FROM "work"."TEKIYOU")"), std::vector<std::string>{"電気代～"});
}

}  // namespace
}  // namespace y5::journal
