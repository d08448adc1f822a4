/*
 * Exercises the bulk journal tools on JournalFixture data: range deletion and its count, sub-code
 * removal, tax categories over a period, tax category replacement, renumbering by date and the
 * learning rebuild. VoucherToolsTest adds helpers that seed and edit lines by raw SQL and read the
 * data and work files byte for byte. Each tool takes the session and an ask object, and a queued
 * Yes answers its confirmation question, whose text ends with counts of vouchers and lines. Every
 * refusal must leave both files byte-identical.
 */
#include "journal/voucher_tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/files.h"
#include "fixtures/scripted_ask.h"
#include "journal/renumber.h"
#include "journal_fixture.h"
#include "store/sqlite.h"

namespace y5::journal::testing {
namespace {

// Combines gtest's Test with JournalFixture, so every TEST_F gets its own fixture with session(),
// ask(), db() and rows() at hand.
class VoucherToolsTest : public ::testing::Test, public JournalFixture {
 protected:
  // Puts division before the amounts so most calls can leave both amounts at 100.
  void add(int sno, int sub, const std::string& date, const std::string& l, const std::string& r,
           int division, std::int64_t lyen = 100, std::int64_t ryen = 100) {
    addLine(sno, sub, date, l, r, lyen, ryen, division);
  }
  // assignments is raw SQL for the SET clause, applied to the one line picked by SNo and Sub_No.
  void set(int sno, int sub, const std::string& assignments) {
    db().exec(fmt::format(R"(UPDATE "data"."denpyou1" SET {} WHERE "SNo" = {} AND "Sub_No" = {})",
                          assignments, sno, sub));
  }
  // Concatenates the data file and the work file, so one comparison covers writes to either.
  std::string fileBytes() {
    return y5::testing::FileBytes(session().dataFolder / store::kDataFile) +
           y5::testing::FileBytes(session().workFolder() / store::kWorkFile);
  }
  // Ordered by SNo then Sub_No, so results can be indexed by line position.
  std::vector<std::string> lines(const std::string& columns) {
    return rows(fmt::format(R"(SELECT {} FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")", columns));
  }
  // Queues one Yes for the next confirmation question.
  void yes() { ask().answers.push_back(Answer::Yes); }
  // Login with division 1's access code only, codes enforced.
  void enforceAccessToDivisionOne() {
    session().accessCodesEnforced = 1;
    // Every access code is cleared, then division 1 alone gets 4321, which matches the login
    // password.
    session().accessCode.fill(0);
    session().accessCode[1] = 4321;
    session().loginPassword = "4321";
  }
};

TEST_F(VoucherToolsTest, RefusalsNameTheFaultAndLeaveBothFilesAsTheyWere) {
  add(10001, 1, "2025-04-10", "51200", "11100", 1);
  set(10001, 1, R"("LHcode" = '001', "LflgS" = 1)");
  add(20001, 1, "2025-04-11", "51200", "11100", 2);
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::string message;
  };
  auto& s = session();
  // Full-width digits are refused as a range, and a range from 30000 down to 20000 touches
  // nothing. Month 13 is not a date, category 5 has no line to replace, and mode 2 is neither of
  // the modes 0 and 1 used later.
  const std::vector<Case> cases{
      {"range not a number", [&] { return DeleteRange(s, ask(), "１０", "20"); },
       "伝票番号の範囲には半角数字の整数を入力してください。"},
      {"empty range", [&] { return DeleteRange(s, ask(), "30000", "20000"); }, msg::kNothingTouched},
      {"no account", [&] { return RemoveSubCodes(s, ask(), ""); }, msg::kNoAccount},
      {"account with sub-accounts", [&] { return RemoveSubCodes(s, ask(), "11200"); },
       msg::kAccountHasSubAccounts},
      {"bad period",
       [&] {
         return BulkSetTax(s, ask(), {TaxAction::Set, "2025-04-01", "2025-13-01", "1", "9"});
       },
       "期間範囲には日付を入力してください。"},
      {"bad category",
       [&] {
         return BulkSetTax(s, ask(), {TaxAction::Clear, "2025-04-01", "2026-03-31", "a", "9"});
       },
       "消費税区分コードには半角数字の整数を入力してください。"},
      {"no tax code", [&] { return ReplaceTax(s, ask(), "1", ""); }, msg::kNoTaxCode},
      {"tax code not a number", [&] { return ReplaceTax(s, ask(), "1", "1x"); },
       "消費税区分コードには半角数字の整数を入力してください。"},
      {"no line of the category", [&] { return ReplaceTax(s, ask(), "5", "11"); }, msg::kNothingTouched},
      {"bad numbering mode", [&] { return RenumberByDate(s, ask(), 2); }, msg::kBadMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A Yes is queued before each run so any refusal comes from the tool's own checks. The answers
    // are cleared afterwards so an unused Yes cannot reach the next case.
    const std::string before = fileBytes();
    yes();
    EXPECT_FALSE(c.run());
    EXPECT_EQ(ask().last(), c.message);
    EXPECT_EQ(fileBytes(), before);
    ask().answers.clear();
  }
  // A "No" to the question changes nothing either.
  const std::string before = fileBytes();
  // With no answer queued, the question gets No; its text still ends with the counts, one voucher
  // and one line.
  EXPECT_FALSE(DeleteRange(s, ask(), "10001", "10001"));
  EXPECT_EQ(ask().last(), std::string(msg::kAskDeleteRange) + "\r\r対象：伝票1件、仕訳1行");
  EXPECT_EQ(fileBytes(), before);
  // A view-only login is refused.
  s.restricted = true;
  // A restricted session blocks RebuildLearning even with a Yes queued.
  yes();
  EXPECT_FALSE(RebuildLearning(s, ask()));
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(VoucherToolsTest, DeleteRangeCountsAndKeepsDivisionsTheLoginMayNotOpen) {
  add(10001, 1, "2025-04-10", "51200", "11100", 1);
  add(10001, 2, "2025-04-10", "51200", "11100", 1);
  add(10002, 1, "2025-04-11", "51200", "11100", 1);
  add(10003, 1, "2025-04-12", "51200", "11100", 2);  // an old number of division 2 in the range
  add(10004, 1, "2025-04-12", "51200", "11100", 1);
  yes();
  // 10001 and 10002 give two vouchers and three lines; 10003 and 10004 lie outside the range.
  ASSERT_TRUE(DeleteRange(session(), ask(), "10001", "10002"));
  EXPECT_EQ(ask().last(), std::string(msg::kAskDeleteRange) + "\r\r対象：伝票2件、仕訳3行");
  EXPECT_EQ(lines(R"("SNo", "FlgT")"), (std::vector<std::string>{"10003|2", "10004|1"}));

  enforceAccessToDivisionOne();
  // With access limited to division 1, the range 10000..10009 counts only 10004, so 10003 of
  // division 2 survives the delete.
  auto t = CountRangeDelete(session(), ask(), "10000", "10009");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->lines, 1);
  yes();
  ASSERT_TRUE(DeleteRange(session(), ask(), "10000", "10009"));
  EXPECT_EQ(lines(R"("SNo", "FlgT")"), (std::vector<std::string>{"10003|2"}));
}

TEST_F(VoucherToolsTest, RemoveSubCodesClearsOnlyTheAccountsSides) {
  add(10001, 1, "2025-04-10", "51200", "71100", 1);
  set(10001, 1, R"("LHcode" = '001', "RHcode" = '009')");
  add(10002, 1, "2025-04-10", "71100", "51200", 2);
  set(10002, 1, R"("LHcode" = '003', "RHcode" = '002')");
  add(10003, 1, "2025-04-10", "51200", "71100", 1);  // no sub-code: not touched
  yes();
  ASSERT_TRUE(RemoveSubCodes(session(), ask(), "51200"));
  // Only sides whose code is 51200 lose their sub-code; the 71100 sides keep 009 and 003. 10003
  // has no sub-code and is not counted.
  EXPECT_EQ(ask().shown.back(), "yesNo: 消耗品費の補助コードをすべて削除します。\r\r対象：伝票2件、仕訳2行");
  EXPECT_EQ(lines(R"("SNo", "LHcode", "RHcode")"),
            (std::vector<std::string>{"10001||009", "10002|003|", "10003||"}));
}

TEST_F(VoucherToolsTest, ReplaceTaxChangesEverySideOfTheCategoryInAllDivisionsAndDates) {
  add(10001, 1, "2025-04-10", "51200", "11100", 1);
  set(10001, 1, R"("LflgS" = 1, "RflgS" = 1)");
  add(20001, 1, "2026-03-31", "51200", "11100", 2);
  set(20001, 1, R"("LflgS" = 2, "RflgS" = 1)");
  add(990001, 1, "2025-05-01", "51200", "11100", 0);
  set(990001, 1, R"("LflgS" = 11, "RflgS" = 3)");
  yes();
  // Category 1 becomes 11 on either side, in divisions 1 and 2 alike and up to 2026-03-31. 10001
  // has it on both sides yet counts as one line, and 990001 has no 1, so the count is two.
  ASSERT_TRUE(ReplaceTax(session(), ask(), "1", "11"));
  EXPECT_EQ(ask().last(), std::string(msg::kAskReplaceTax) + "\r\r対象：伝票2件、仕訳2行");
  EXPECT_EQ(lines(R"("LflgS", "RflgS")"), (std::vector<std::string>{"11|11", "2|11", "11|3"}));
}

TEST_F(VoucherToolsTest, BulkSetTaxTable) {
  // The debit account: 51200 (FlgF 3, inside 1..5) or 51100 (FlgF 9, outside). The counter
  // account: 11100 (a fund account, no FlgF), 71100 (not a fund account, FlgF 4) or 88888 (not in
  // the chart). Every line starts with the categories 7 (debit) and 8 (credit).
  db().exec(R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "code" = '11100';
               UPDATE "data"."kamoku" SET "FlgF" = 3 WHERE "code" = '51200';
               UPDATE "data"."kamoku" SET "FlgF" = 9 WHERE "code" = '51100';
               UPDATE "data"."kamoku" SET "FlgF" = 4 WHERE "code" = '71100')");
  struct Case {
    const char* counter;
    bool equal;
    bool inside;
    const char* set;    // "debit|credit" after 設定
    const char* clear;  // after 解除
  };
  // Set writes the debit account's FlgF 3 into LflgS and Clear empties it, while 51100 (FlgF 9,
  // outside 1..5) keeps 7. Unequal amounts: Set gives the 71100 side its FlgF 4 and Clear empties
  // it, while 11100 and 88888 keep 8. Equal amounts empty the credit side, and with 71100 or 88888
  // the debit side as well.
  const std::vector<Case> cases{
      {"11100", true, true, "3|", "|"},    {"11100", true, false, "7|", "7|"},
      {"11100", false, true, "3|8", "|8"}, {"11100", false, false, "7|8", "7|8"},
      {"71100", true, true, "|", "|"},     {"71100", true, false, "|", "|"},
      {"71100", false, true, "3|4", "|"},  {"71100", false, false, "7|4", "7|"},
      {"88888", true, true, "|", "|"},     {"88888", true, false, "|", "|"},
      {"88888", false, true, "3|8", "|8"}, {"88888", false, false, "7|8", "7|8"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int sno = 10001 + static_cast<int>(i);
    // Inside cases debit 51200 and the others 51100; unequal cases store 60 against the debit's
    // 100.
    add(sno, 1, "2025-06-01", c.inside ? "51200" : "51100", c.counter, 1, 100, c.equal ? 100 : 60);
    set(sno, 1, R"("LflgS" = 7, "RflgS" = 8)");
  }
  // Outside the period: never touched.
  add(10100, 1, "2025-07-01", "51200", "11100", 1);
  set(10100, 1, R"("LflgS" = 7, "RflgS" = 8)");
  // Two empty amounts are equal.
  add(10101, 1, "2025-06-02", "51200", "71100", 1);
  set(10101, 1, R"("Lkingaku" = NULL, "Rkingaku" = NULL, "LflgS" = 7, "RflgS" = 8)");

  for (TaxAction action : {TaxAction::Set, TaxAction::Clear, TaxAction::ClearAll}) {
    SCOPED_TRACE(static_cast<int>(action));
    // Every line goes back to 7|8 before each action, so each action starts from the same state.
    db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 7, "RflgS" = 8)");
    yes();
    ASSERT_TRUE(BulkSetTax(session(), ask(), {action, "2025-04-01", "2025-06-30", "1", "5"}));
    EXPECT_EQ(ask().shown[ask().shown.size() - 1],
              std::string("yesNo: ") + msg::kAskBulkSetTax + "\r\r対象：伝票13件、仕訳13行");
    const auto got = lines(R"("LflgS", "RflgS")");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(i);
      const char* want = action == TaxAction::Set     ? cases[i].set
                         : action == TaxAction::Clear ? cases[i].clear
                                                      : "|";
      EXPECT_EQ(got[i], want);
    }
    EXPECT_EQ(got[cases.size()], "7|8");
    // 10101 with two NULL amounts behaves like an equal-amount 71100 line and ends empty on both
    // sides under every action.
    EXPECT_EQ(got[cases.size() + 1], "|");
  }
}

TEST_F(VoucherToolsTest, RenumberByDateAsksWithTheCountsAndWritesTheChosenMode) {
  add(10005, 1, "2025-04-10", "51200", "11100", 1);
  add(10005, 2, "2025-04-10", "51200", "11100", 1);
  add(10002, 1, "2025-04-11", "51200", "11100", 1);
  yes();
  // Mode 0 numbers vouchers by date: 10005 of 04-10 becomes 1 and 10002 of 04-11 becomes 2, each
  // keeping its Sub_Nos, and the chosen mode is written to the session.
  ASSERT_TRUE(RenumberByDate(session(), ask(), 0));
  EXPECT_EQ(ask().last(), std::string(msg::kAskRenumber) + "\r\r対象：伝票2件、仕訳3行");
  EXPECT_EQ(lines(R"("SNo", "Sub_No")"), (std::vector<std::string>{"1|1", "1|2", "2|1"}));
  EXPECT_EQ(session().numberingMode, 0);
}

TEST_F(VoucherToolsTest, RenumberByDateChecksAgainWhatChangedWhileItsQuestionWasOpen) {
  add(10005, 1, "2025-04-10", "51200", "11100", 1);
  add(20003, 1, "2025-04-11", "51200", "11100", 2);
  // Answers Yes after a line of no division 0..20 has been written, which the per-division
  // numbering must refuse although the count before the question found nothing to refuse.
  class WritingAsk : public y5::testing::ScriptedAsk {
   public:
    std::function<void()> write;
    // Records the question like ScriptedAsk, then runs the write before answering Yes, so the tool
    // has to check again after the answer.
    bool yesNo(std::string_view t, Tone tone) override {
      ScriptedAsk::yesNo(t, tone);
      write();
      return true;
    }
  };
  // A line of division 25 under 30001. {} takes the table name: unprefixed for a second connection
  // on the data file, "data"-prefixed for the fixture's own connection.
  constexpr const char* kStray =
      R"(INSERT INTO {} ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
         VALUES (30001, 1, '2025-04-12', '51200', '11100', 100, 100, 25))";
  struct Case {
    const char* writer;
    std::function<void()> write;
  };
  const std::vector<Case> cases{
      {"another program on the folder",
       [&] {
         store::Database other(session().dataFolder / store::kDataFile);
         other.exec(fmt::format(kStray, R"("denpyou1")"));
       }},
      {"this program", [&] { db().exec(fmt::format(kStray, R"("data"."denpyou1")")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    WritingAsk writing;
    writing.write = c.write;
    // Mode 1 is refused because of the stray line, and no line is renumbered, the stray one
    // included.
    EXPECT_FALSE(RenumberByDate(session(), writing, 1));
    EXPECT_EQ(writing.last(), MsgRenumberRefused({-1, 1}, msg::kRenumberCommand));
    EXPECT_EQ(lines(R"("SNo", "Sub_No", "FlgT")"),
              (std::vector<std::string>{"10005|1|1", "20003|1|2", "30001|1|25"}));
    // The stray line is removed so the next case and the final run start from the two seeded
    // lines.
    db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "FlgT" = 25)");
  }
  // Nothing written in between: the renumbering goes ahead on the question's check.
  yes();
  ASSERT_TRUE(RenumberByDate(session(), ask(), 1));
  // Per-division numbering: 10005 of division 1 becomes 10001 and 20003 of division 2 becomes
  // 20001.
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "FlgT")"), (std::vector<std::string>{"10001|1|1", "20001|1|2"}));
  EXPECT_EQ(session().numberingMode, 1);
}

TEST_F(VoucherToolsTest, LearningRebuildRanksByFirstAppearance) {
  // 50 debit codes: the first 40 keep ranks 1..40, rank 41 holds the last further code met.
  for (int i = 1; i <= 50; ++i) add(i, 1, "2025-04-10", fmt::format("5{:04}", i), "11100", 1);
  add(51, 1, "2025-04-10", "50003", "11100", 1);  // already ranked: nothing moves
  add(52, 2, "2025-04-11", "50001", "71100", 2);
  set(52, 2, R"("tekiyou1" = '交通費／山田')");
  add(52, 3, "2025-04-11", "50001", "71100", 3);
  set(52, 3, R"("tekiyou1" = '交通費／佐藤')");  // the same text up to "／": not entered again
  add(53, 1, "2025-04-12", "", "71100", 1);      // an empty code is entered like any other
  // A stale row the rebuild must clear, since only 41 rows remain afterwards.
  db().exec(R"(INSERT INTO "work"."WKTBL0" ("renNo", "code1") VALUES (99, 'OLD'))");
  yes();
  ASSERT_TRUE(RebuildLearning(session(), ask()));
  auto debit = rows(R"(SELECT "renNo", "code1" FROM "work"."WKTBL0" ORDER BY "renNo")");
  ASSERT_EQ(debit.size(), 41u);
  EXPECT_EQ(debit[0], "1|50001");
  EXPECT_EQ(debit[39], "40|50040");
  EXPECT_EQ(debit[40], "41|");
  // 50001's counter codes are ranked as met: 11100 on voucher 1, then 71100 on voucher 52.
  EXPECT_EQ(rows(R"(SELECT "renNo", "code2" FROM "work"."WKTBL1" WHERE "code1" = '50001' ORDER BY "renNo")"),
            (std::vector<std::string>{"1|11100", "2|71100"}));
  // Texts are kept up to and including "／", with the division of the first line that used them
  // (2). A line without text gives an empty entry under its own counter code.
  EXPECT_EQ(
      rows(
          R"(SELECT "RenNo", "摘要名", "BMNFlg" FROM "work"."TEKIYOU" WHERE "code1" = '50001' ORDER BY "code2", "RenNo")"),
      (std::vector<std::string>{"1||1", "1|交通費／|2"}));

  // Lines stored last are met where their numbers put them: one numbered first, one of a further
  // code numbered before the last line, and one like the last line numbered before both.
  add(0, 1, "2025-04-09", "50002", "71100", 4);
  add(52, 1, "2025-04-11", "50048", "11100", 1);
  add(50, 2, "2025-04-10", "", "71100", 1);
  yes();
  ASSERT_TRUE(RebuildLearning(session(), ask()));
  debit = rows(R"(SELECT "renNo", "code1" FROM "work"."WKTBL0" ORDER BY "renNo")");
  ASSERT_EQ(debit.size(), 41u);
  EXPECT_EQ(debit[0], "1|50002");
  EXPECT_EQ(debit[1], "2|50001");
  EXPECT_EQ(debit[39], "40|50040");
  EXPECT_EQ(debit[40], "41|");
  // 50002 now meets 71100 on voucher 0 before 11100 on voucher 2.
  EXPECT_EQ(rows(R"(SELECT "renNo", "code2" FROM "work"."WKTBL1" WHERE "code1" = '50002' ORDER BY "renNo")"),
            (std::vector<std::string>{"1|71100", "2|11100"}));
  // One entry per counter code, each with the division of the line that brought it: 1 for 11100, 4
  // for 71100.
  EXPECT_EQ(rows(R"(SELECT "RenNo", "摘要名", "BMNFlg" FROM "work"."TEKIYOU" WHERE "code1" = '50002' ORDER BY "code2")"),
            (std::vector<std::string>{"1||1", "1||4"}));
}

}  // namespace
}  // namespace y5::journal::testing
