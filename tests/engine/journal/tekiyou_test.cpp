/*
 * Tests the description-learning box Ttekiyou and the journal pattern memory TShiwakeMem3 against
 * a JournalFixture database. The learning tests use learnt to seed "work"."TEKIYOU" rows for the
 * account pair 51200/11100 and then drive a box. They read the table back with pair to check how
 * choosing, typing, removing and searching reorder the ranks. The pattern tests fill a
 * VoucherBuffer, register it as a numbered pattern in "work"."DMemH" and "work"."DMem", then
 * recall or delete it through another TShiwakeMem3 on the same session, so later blocks depend on
 * what earlier ones stored.
 */
#include "journal/tekiyou.h"

#include <gtest/gtest.h>

#include "journal/messages.h"
#include "journal/shiwake_mem.h"
#include "journal_fixture.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;

// Stores one learnt description for 51200/11100: ?1 is the rank ("RenNo"), ?2 the text and ?3 the
// division ("BMNFlg"), the same three columns pair reads back.
void learnt(JournalFixture& f, const std::string& text, int rank, int division) {
  auto st = f.db().prepare(R"(INSERT INTO "work"."TEKIYOU" VALUES ('51200', '11100', ?1, ?2, ?3))");
  st.bind(1, rank).bind(2, text).bind(3, division).run();
}

std::vector<std::string> pair(JournalFixture& f) {
  return f.rows(R"(SELECT "RenNo", "摘要名", "BMNFlg" FROM "work"."TEKIYOU" ORDER BY "RenNo")");
}

TEST(Ttekiyou, ChoosingMakesTheRowRankOne) {
  JournalFixture f;
  learnt(f, "電気代", 1, 1);
  learnt(f, "水道代／", 2, 1);
  learnt(f, "ガス代", 3, 1);
  // All three rows are division 1, so the box lists them in rank order and row 2 is the rank-3
  // ガス代.
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 1);
  ASSERT_EQ(box.rowCount(), 3);
  EXPECT_EQ(box.text(2, 0), "ガス代");
  ASSERT_TRUE(box.choose(2));
  EXPECT_TRUE(box.closed());
  EXPECT_EQ(box.chosen(), "ガス代");
  // The chosen row moves to rank 1 and the rows that ranked above it each move down one: 電気代 goes
  // 1→2 and 水道代／ goes 2→3.
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|ガス代|1", "2|電気代|1", "3|水道代／|1"}));
}

TEST(Ttekiyou, InsertTypeWithSlashAndDelete) {
  JournalFixture f;
  learnt(f, "電気代", 1, 1);
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 2);
  EXPECT_EQ(box.insert(), 0);
  EXPECT_EQ(box.setText(0, 0, "あいうえおかきくけこさしすせそた"), msg::kTekiyouTooLong);
  EXPECT_EQ(box.setText(0, 0, "水道代／６月分"), "");
  ASSERT_TRUE(box.choose(0));
  // What is kept is the text up to and including the full-width slash, and ６月分 after it is
  // dropped. It is stored at rank 1 with the box's division 2, and 電気代 moves down to rank 2.
  EXPECT_EQ(box.chosen(), "水道代／");
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|水道代／|2", "2|電気代|1"}));

  Ttekiyou again(f.session(), f.ask(), "51200", "11100", 2);
  // Row 0 of the new box is the rank-1 水道代／; removing it deletes that row and renumbers the
  // remaining row to rank 1.
  again.remove(0);
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|電気代|1"}));
  again.escape();
  EXPECT_EQ(again.chosen(), "");
}

// ↓ on the last row gives the blank row the box's help speaks of ("空白欄までカーソルを移動する");
// it is stored once typed into, and chosen like any other row.
TEST(Ttekiyou, DownOnTheLastRowAppendsABlankRow) {
  JournalFixture f;
  learnt(f, "電気代", 1, 1);
  learnt(f, "ガス代", 2, 1);
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 1);
  // The returned index is where the blank row lands, after the two stored rows, at 2.
  EXPECT_EQ(box.append(), 2);
  EXPECT_EQ(box.rowCount(), 3);
  EXPECT_EQ(box.text(2, 0), "");
  EXPECT_EQ(box.append(), 2);  // one blank row at a time
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|電気代|1", "2|ガス代|1"}));
  EXPECT_EQ(box.setText(2, 0, "水道代／６月分"), "");
  ASSERT_TRUE(box.choose(2));
  EXPECT_EQ(box.chosen(), "水道代／");
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|水道代／|1", "2|電気代|1", "3|ガス代|1"}));

  // A blank row left empty is never stored.
  Ttekiyou other(f.session(), f.ask(), "51200", "11100", 1);
  ASSERT_EQ(other.append(), 3);
  // The three stored rows push the blank row to index 3. Choosing row 1 (電気代, rank 2) moves it to
  // rank 1 and 水道代／ to rank 2, and the untouched blank row adds no fourth row.
  ASSERT_TRUE(other.choose(1));
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|電気代|1", "2|水道代／|1", "3|ガス代|1"}));

  // An empty list starts with the blank row; a search result or a line without accounts gets none.
  Ttekiyou empty(f.session(), f.ask(), "71100", "11100", 1);
  EXPECT_EQ(empty.append(), 0);
  Ttekiyou searching(f.session(), f.ask(), "51200", "11100", 1);
  searching.search("代");
  EXPECT_EQ(searching.append(), std::nullopt);
  Ttekiyou none(f.session(), f.ask(), "", "", 1);
  EXPECT_EQ(none.append(), std::nullopt);
  EXPECT_EQ(f.ask().last(), msg::kPressEnter);
}

TEST(Ttekiyou, PerDivisionModeShowsTheDivisionRowsButRanksThePair) {
  JournalFixture f;
  // Setting "PM15" to 1 in "main"."HeadM" makes each box list only the rows of its own division.
  f.db().exec(R"(UPDATE "main"."HeadM" SET "PM15" = 1)");
  learnt(f, "二の摘要", 1, 2);
  learnt(f, "三の摘要", 2, 3);
  learnt(f, "二の別摘要", 3, 2);
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 3);
  ASSERT_EQ(box.rowCount(), 1);
  EXPECT_EQ(box.text(0, 0), "三の摘要");
  Ttekiyou two(f.session(), f.ask(), "51200", "11100", 2);
  ASSERT_EQ(two.rowCount(), 2);
  ASSERT_TRUE(two.choose(1));
  // Division 2's box lists ranks 1 and 3 as rows 0 and 1. Choosing row 1 ranks it first across the
  // whole pair, so the division-3 row also moves, from 2 to 3.
  EXPECT_EQ(pair(f), (std::vector<std::string>{"1|二の別摘要|2", "2|二の摘要|2", "3|三の摘要|3"}));
}

TEST(Ttekiyou, SearchMatchesTextLiterally) {
  JournalFixture f;
  learnt(f, "50%割引", 1, 1);
  learnt(f, "500円割引", 2, 1);
  learnt(f, "A_B", 3, 1);
  Ttekiyou box(f.session(), f.ask(), "51200", "11100", 1);
  // "0%" matches only 50%割引, so % is taken as a literal character and not as a wildcard that would
  // also match 500円割引.
  box.search("0%");
  ASSERT_EQ(box.rowCount(), 1);
  EXPECT_EQ(box.text(0, 0), "50%割引");
  box.search("_");
  ASSERT_EQ(box.rowCount(), 1);
  ASSERT_TRUE(box.choose(0));
  EXPECT_EQ(box.chosen(), "A_B");
  EXPECT_EQ(pair(f).front(), "1|A_B|1");
}

TEST(Ttekiyou, APairWithoutCodesAsksForEnter) {
  JournalFixture f;
  Ttekiyou box(f.session(), f.ask(), "", "", 1);
  EXPECT_FALSE(box.choose(0));
  EXPECT_EQ(f.ask().last(), msg::kPressEnter);
}

TEST(TShiwakeMem3, PatternNumbersPerDivisionAndRecall) {
  JournalFixture f;
  VoucherBuffer buffer;
  ResetBuffer(buffer, 30001, Date::fromYmd(2025, 5, 1), "3", "施設Ｂ");
  buffer[1].debit.code = "51200";
  buffer[1].debit.amount = Money::yen(800);
  buffer[1].credit.code = "11100";
  buffer[1].credit.amount = Money::yen(800);
  buffer[1].desc1 = "文具";
  {
    TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Register, 3, buffer);
    m.setScope(TShiwakeMem3::Scope::Division);
    auto& g = m.grid();
    ASSERT_EQ(g.insertRow(0), "");
    EXPECT_EQ(g.setText(0, 0, "5"), "");
    EXPECT_EQ(g.setText(0, 1, "文具購入"), "");
    ASSERT_TRUE(m.registerPattern(0));
  }
  // Typed as 5 under Division scope with division 3, the pattern is stored as ID 30005, next to
  // the existing 一時記憶 with ID 1.
  EXPECT_EQ(f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY "ID")"),
            (std::vector<std::string>{"1|一時記憶", "30005|文具購入"}));
  // The stored line keeps Sub_No 2 from buffer index 1, along with its debit code and amount, and
  // takes FlgT 3 from the registering division.
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "Lcode", "Lkingaku", "FlgT" FROM "work"."DMem")"),
            (std::vector<std::string>{"30005|2|51200|800|3"}));
  {
    VoucherBuffer other;
    TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Read, 2, other);
    m.setScope(TShiwakeMem3::Scope::Division);
    EXPECT_EQ(m.grid().rowCount(), 0);
    EXPECT_TRUE(m.grid().readOnly(0, 1));
  }
  VoucherBuffer fresh;
  ResetBuffer(fresh, 10009, Date::fromYmd(2025, 6, 1), "1", "本部");
  fresh[5].debit.code = "71100";
  TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Read, 1, fresh);
  ASSERT_EQ(m.grid().rowCount(), 2);
  m.withAmounts = false;
  ASSERT_TRUE(m.selectPattern(1));
  EXPECT_TRUE(m.chosen());
  EXPECT_EQ(fresh[0].debit.code, "51200");
  EXPECT_EQ(fresh[0].desc1, "文具");
  EXPECT_TRUE(fresh[0].debit.amount.isBlank());
  EXPECT_EQ(fresh[0].number, 10009);
  EXPECT_EQ(fresh[0].line, 1);
  EXPECT_TRUE(fresh[5].debit.code.empty());

  // Deleting a pattern deletes its lines.
  TShiwakeMem3 r(f.session(), f.ask(), TShiwakeMem3::Role::Register, 3, buffer);
  EXPECT_EQ(r.grid().deleteRow(1), "");
  EXPECT_EQ(f.rows(R"(SELECT COUNT(*) FROM "work"."DMem")"), (std::vector<std::string>{"0"}));
}

// "↓キーを押して追加登録が出来ます": ↓ on the last row of the register role appends a pattern row.
TEST(TShiwakeMem3, DownOnTheLastRowAppendsAPatternRow) {
  JournalFixture f;
  VoucherBuffer buffer;
  ResetBuffer(buffer, 10001, Date::fromYmd(2025, 5, 1), "1", "本部");
  buffer[0].debit.code = "51200";
  buffer[0].debit.amount = Money::yen(300);
  TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Register, 1, buffer);
  ASSERT_EQ(m.grid().rowCount(), 1);
  ASSERT_TRUE(m.appendRow());
  ASSERT_EQ(m.grid().rowCount(), 2);
  m.grid().setText(1, 0, "7");
  m.grid().setText(1, 1, "消耗品");
  ASSERT_TRUE(m.registerPattern(1));
  // In the default scope the typed number 7 is stored as ID 7 unchanged, unlike the Division-scope
  // mapping of 5 to 30005.
  EXPECT_EQ(f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY "ID")"),
            (std::vector<std::string>{"1|一時記憶", "7|消耗品"}));
  TShiwakeMem3 reading(f.session(), f.ask(), TShiwakeMem3::Role::Read, 1, buffer);
  EXPECT_FALSE(reading.appendRow());
  EXPECT_EQ(reading.grid().rowCount(), 2);
}

// A pattern number is one pattern's: typed a second time (the whole list, or a division's block)
// it is refused with the message and nothing is written.
TEST(TShiwakeMem3, APatternNumberUsedTwiceIsRefused) {
  JournalFixture f;
  VoucherBuffer buffer;
  ResetBuffer(buffer, 30001, Date::fromYmd(2025, 5, 1), "3", "施設Ｂ");
  buffer[0].debit.code = "51200";
  buffer[0].debit.amount = Money::yen(800);
  {
    TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Register, 3, buffer);
    m.setScope(TShiwakeMem3::Scope::Division);
    ASSERT_EQ(m.grid().insertRow(0), "");
    m.grid().setText(0, 0, "5");
    m.grid().setText(0, 1, "文具購入");
    ASSERT_TRUE(m.registerPattern(0));
  }
  const auto patterns = f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY "ID")");
  const auto lines = f.rows(R"(SELECT "SNo", "Sub_No", "Lcode" FROM "work"."DMem" ORDER BY "SNo", "Sub_No")");
  // Each case types a number that is already taken: 1 is 一時記憶, 30005 is the pattern just
  // registered, and 5 in Division scope maps to the same 30005 for division 3.
  struct Case {
    TShiwakeMem3::Scope scope;
    const char* typed;
  } cases[] = {{TShiwakeMem3::Scope::All, "1"},
               {TShiwakeMem3::Scope::All, "30005"},
               {TShiwakeMem3::Scope::Division, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    buffer[0].debit.code = "99999";
    TShiwakeMem3 m(f.session(), f.ask(), TShiwakeMem3::Role::Register, 3, buffer);
    m.setScope(c.scope);
    ASSERT_EQ(m.grid().insertRow(0), "");
    m.grid().setText(0, 0, c.typed);
    m.grid().setText(0, 1, "二つ目");
    EXPECT_FALSE(m.registerPattern(0));
    EXPECT_FALSE(m.chosen());
    EXPECT_EQ(f.ask().last(), msg::kMemoryNumberUsed);
    EXPECT_EQ(f.rows(R"(SELECT "ID", "Name" FROM "work"."DMemH" ORDER BY "ID")"), patterns);
    EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "Lcode" FROM "work"."DMem" ORDER BY "SNo", "Sub_No")"),
              lines);
  }
}

}  // namespace
}  // namespace y5::journal
