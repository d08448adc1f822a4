#include "journal/input3.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal/shiwake_mem.h"
#include "journal/tax_category_picker.h"
#include "journal_fixture.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using testing::ScriptedDialogs;

struct Screen {
  JournalFixture f;
  ScriptedDialogs d;
  std::unique_ptr<TInput3> t;

  explicit Screen(std::optional<int> voucher = std::nullopt, bool open = true) {
    if (open) start(voucher);
  }
  void start(std::optional<int> voucher = std::nullopt) {
    t = std::make_unique<TInput3>(f.session(), f.ask(), d, voucher, Date::fromYmd(2025, 5, 10));
  }
  // Types into a field and presses Enter.
  Focus type(int row, Field field, const std::string& text) {
    EXPECT_EQ(t->setField(row, field, text), "");
    return t->enter(row, field);
  }
  Focus at(int row, Field field) const { return Focus{Place::Grid, row, field}; }
};

TEST(TInput3Entry, AVoucherTypedFromTheKeyboardIsSaved) {
  Screen s;
  auto& t = *s.t;
  EXPECT_EQ(t.modeLabel(), msg::kNewMode);
  EXPECT_EQ(t.number(), 10001);
  EXPECT_EQ(t.enterDate(Place::Day), s.at(0, Field::LCode));

  EXPECT_EQ(s.type(0, Field::LCode, "51200"), s.at(0, Field::LAmount));
  EXPECT_EQ(t.line(0).debit.name, "消耗品費");
  // "/" stands for "000"; the taxable account gives its category on the first visit.
  EXPECT_EQ(s.type(0, Field::LAmount, "12/"), s.at(0, Field::LTax));
  EXPECT_EQ(t.line(0).debit.amount, Money::yen(12000));
  EXPECT_EQ(t.line(0).debit.tax, Flag(1));
  EXPECT_EQ(t.enter(0, Field::LTax), s.at(0, Field::RCode));
  EXPECT_EQ(s.type(0, Field::RCode, "11100"), s.at(0, Field::RAmount));
  // An empty credit amount takes the debit amount; cash is not taxable.
  EXPECT_EQ(t.enter(0, Field::RAmount), s.at(0, Field::Desc1));
  EXPECT_EQ(t.line(0).credit.amount, Money::yen(12000));
  s.d.descriptions.push_back("文具／");
  EXPECT_EQ(t.enter(0, Field::Desc1), s.at(0, Field::Desc2));
  EXPECT_EQ(s.d.opened.back(), "tekiyou:51200/11100/1");
  EXPECT_EQ(t.line(0).desc1, "文具／");
  EXPECT_EQ(t.enter(0, Field::Desc2), s.at(1, Field::LCode));

  // "*" copies the line above and leaves the cursor on description 1.
  EXPECT_EQ(s.type(1, Field::LCode, "*"), s.at(1, Field::Desc1));
  EXPECT_EQ(t.line(1).credit.code, "11100");
  EXPECT_EQ(t.debitTotalText(), "           24,000");

  ASSERT_TRUE(t.save());
  EXPECT_EQ(t.notice(), msg::kWritten);
  EXPECT_EQ(t.lastSavedNumber(), 10001);
  EXPECT_EQ(
      s.f.rows(
          R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "LflgS", "RflgS", "tekiyou1",
                               "FlgT", "FlgW" FROM "data"."denpyou1" ORDER BY 2)"),
      (std::vector<std::string>{"10001|1|2025-05-10|51200|11100|12000|1||文具／|1|0",
                                "10001|2|2025-05-10|51200|11100|12000|1||文具／|1|0"}));
  // A new empty voucher with the next number and the same date.
  EXPECT_EQ(t.number(), 10002);
  EXPECT_EQ(t.dayText(), "10");
  EXPECT_TRUE(t.line(0).debit.code.empty());
  EXPECT_EQ(t.voucherCount(), 1);
}

TEST(TInput3Entry, AmountKeys) {
  EXPECT_EQ(TInput3::AmountKey("12", '/'), "12000");
  EXPECT_EQ(TInput3::AmountKey("12", '.'), "12");
  EXPECT_EQ(TInput3::AmountKey("12", '5'), "125");
  Screen s;
  EXPECT_EQ(s.t->setField(0, Field::LAmount, "1.5/"), "");
  EXPECT_EQ(s.t->line(0).debit.amount, Money::yen(15000));
  EXPECT_EQ(s.t->setField(0, Field::LAmount, "12a"), msg::kAmountNotNumber);
  EXPECT_EQ(s.t->line(0).debit.amount, Money::yen(15000));
}

TEST(TInput3Entry, TypedAmountsStopAtTwelveDigits) {
  Screen s;
  auto& t = *s.t;
  // "1" and five "/" keys: 10^15 yen, refused as too large (it once overflowed).
  std::string typed = "1";
  for (int i = 0; i < 5; ++i) typed = TInput3::AmountKey(typed, '/');
  struct Case {
    std::string typed;
    std::string refusal;
    std::int64_t yen;  // the amount afterwards
  } cases[] = {
      {"999,999,999,999", "", 999'999'999'999},
      {typed, kMsgAmountTooLarge, 999'999'999'999},
      {"1////", kMsgAmountTooLarge, 999'999'999'999},
      {"-1000000000000", kMsgAmountTooLarge, 999'999'999'999},
      {"1" + std::string(30, '0'), kMsgAmountTooLarge, 999'999'999'999},
      {"-999999999999", "", -999'999'999'999},
      {"12/", "", 12'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(t.setField(0, Field::RAmount, c.typed), c.refusal);
    EXPECT_EQ(t.line(0).credit.amount, Money::yen(c.yen));
  }
}

TEST(TInput3Entry, CodeFieldRules) {
  Screen s;
  auto& t = *s.t;
  // A total row and a fund-difference row are not taken.
  for (const char* code : {"50000", "52100", "99999"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(s.type(0, Field::LCode, code), s.at(0, Field::LCode));
    EXPECT_TRUE(t.line(0).debit.code.empty());
  }
  // An account with sub-accounts goes to the sub-code; a short sub-code opens its picker.
  EXPECT_EQ(s.type(0, Field::LCode, "11200"), s.at(0, Field::LSub));
  s.d.subAccounts.push_back("002");
  EXPECT_EQ(s.type(0, Field::LSub, ""), s.at(0, Field::LAmount));
  EXPECT_EQ(s.d.opened.back(), "sub:11200");
  EXPECT_EQ(t.line(0).debit.subName, "Ｂ銀行");
  // A short code opens the account picker near it.
  s.d.accounts.push_back("71100");
  EXPECT_EQ(s.type(0, Field::RCode, "71"), s.at(0, Field::RAmount));
  EXPECT_EQ(s.d.opened.back(), "account:71");
  EXPECT_EQ(t.line(0).credit.name, "事業収入");
  // An empty credit code offers the credit learning list of 11200, learnt just now.
  t.setField(1, Field::LCode, "11200");
  t.enter(1, Field::LCode);
  s.d.credits.push_back("71100");
  EXPECT_EQ(t.enter(1, Field::RCode), s.at(1, Field::RAmount));
  EXPECT_EQ(s.d.opened.back(), "credits:11200");
  // With the budget pop-up ticked the information window opens for the account.
  t.budgetPopup = true;
  s.type(2, Field::LCode, "51200");
  EXPECT_EQ(s.d.opened.back(), "budget:1/51200");
  // Up from the first line's debit code goes to the day field.
  EXPECT_EQ(t.arrow(0, Field::LCode, Arrow::Up).place, Place::Day);
}

TEST(TInput3Entry, TaxCategoryPickerTakesTheChosenCategoryAndGoesOn) {
  Screen s;
  auto& t = *s.t;
  s.type(0, Field::LCode, "51200");
  s.type(0, Field::LAmount, "1080");
  // Chosen: the category and its label, and the cursor goes on as Enter would.
  s.d.categories.push_back(7);
  EXPECT_EQ(t.pickTaxCategory(0, false), s.at(0, Field::RCode));
  EXPECT_EQ(s.d.opened.back(), "tax:1");
  EXPECT_EQ(t.line(0).debit.tax, Flag(7));
  EXPECT_EQ(t.line(0).debit.taxLabel, "課税軽減");
  // Cancelled: nothing changes and the cursor stays in the category.
  s.d.categories.push_back(std::nullopt);
  EXPECT_EQ(t.pickTaxCategory(0, false), s.at(0, Field::LTax));
  EXPECT_EQ(t.line(0).debit.tax, Flag(7));
  // A side without an account opens no picker.
  const std::size_t opened = s.d.opened.size();
  EXPECT_EQ(t.pickTaxCategory(1, true), s.at(1, Field::RTax));
  EXPECT_EQ(s.d.opened.size(), opened);
}

TEST(TInput3Entry, TaxCategoryPickerListsTheMethodsCategoriesWithLabels) {
  // Only the categories of the year's table get a label, as in the grid: the seed has no 5 or 6.
  struct Case {
    int method;
    std::vector<std::string> rows;  // code|label
  };
  const Case cases[] = {
      {0,
       {"0|非課税", "1|課　税", "2|個別対応", "3|使途特定", "4|使途不特定", "7|課税軽減", "8|個別軽減",
        "11|課　税5%", "15|非適格課税", "16|非適格個別", "17|非適格軽減", "18|非適格軽個"}},
      {1,
       {"0|非課税", "1|第一種90%", "2|第二種80%", "3|第三種70%", "4|第四種60%", "25|第一種軽減",
        "26|第二種軽減", "27|第三種軽減", "28|第四種軽減", "29|第五種軽減", "30|第六種軽減"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    JournalFixture f;
    f.db().exec("UPDATE \"data\".\"Head\" SET \"PM3\" = " + std::to_string(c.method));
    session::LoadTaxCategoryLabels(f.session());
    TaxCategoryPicker picker(f.session(), Flag(17));
    std::vector<std::string> rows;
    for (int r = 0; r < picker.rowCount(); ++r) rows.push_back(picker.text(r, 0) + "|" + picker.text(r, 1));
    EXPECT_EQ(rows, c.rows);
    // Opened on 17 (or the next category after it); digits jump to the nearest category.
    EXPECT_EQ(picker.text(picker.currentRow(), 0), c.method == 0 ? "17" : "25");
    picker.typeDigit('7');
    EXPECT_EQ(picker.enter(), master::Picker::Outcome::Jumped);
    EXPECT_EQ(picker.enter(), master::Picker::Outcome::Chosen);
    EXPECT_EQ(picker.result()->code, c.method == 0 ? "7" : "25");
  }
}

TEST(TInput3Entry, DebitLearningListRanks) {
  Screen s;
  auto& t = *s.t;
  // With no learnt codes the account picker opens.
  s.d.accounts.push_back(std::nullopt);
  t.enter(0, Field::LCode);
  EXPECT_EQ(s.d.opened.back(), "account:");
  for (const char* code : {"11100", "51200", "71100", "11100"}) s.type(0, Field::LCode, code);
  EXPECT_EQ(s.f.rows(R"(SELECT "code1", "renNo" FROM "work"."WKTBL0" ORDER BY "renNo")"),
            (std::vector<std::string>{"11100|1", "71100|2", "51200|3"}));
  t.setField(0, Field::LCode, "");
  s.d.debits.push_back("71100");
  EXPECT_EQ(t.enter(0, Field::LCode), s.at(0, Field::LAmount));
  EXPECT_EQ(s.d.opened.back(), "debits");
}

TEST(TInput3Entry, CommonVoucherRefusesACompoundLineOnEnter) {
  Screen s;
  auto& t = *s.t;
  ASSERT_TRUE(t.chooseDivision(0));
  EXPECT_EQ(t.number(), 990001);
  s.type(0, Field::LCode, "51100");
  t.setField(0, Field::LAmount, "1000");
  t.enter(0, Field::LAmount);
  s.type(0, Field::RCode, "11100");
  EXPECT_EQ(s.type(0, Field::RAmount, "900"), s.at(0, Field::RAmount));
  EXPECT_EQ(s.f.ask().last(), msg::kCommonCompound);
  // And again on save.
  EXPECT_FALSE(t.save());
  EXPECT_EQ(s.f.ask().last(), "番号【1】の仕訳は複合仕訳になっていますので、伝票登録は出来ません。");
  EXPECT_EQ(s.f.count(), 0);
  // A subtotal row cannot be chosen.
  EXPECT_FALSE(t.chooseDivision(4));
  EXPECT_EQ(s.f.ask().last(), "ここは[小計]であるので、選択できません。");
  EXPECT_EQ(t.division(), 0);
}

TEST(TInput3Entry, StarCopiesThePreviousLineFromLineTwoOn) {
  Screen s;
  auto& t = *s.t;
  s.type(0, Field::LCode, "51200");
  t.setField(0, Field::LAmount, "300");
  s.type(1, Field::LCode, "71100");
  t.setField(1, Field::LAmount, "500");
  t.setField(1, Field::Desc2, "二行目");
  EXPECT_EQ(t.star(0), s.at(0, Field::LCode));
  EXPECT_EQ(t.line(0).debit.code, "51200");
  EXPECT_EQ(t.star(2), s.at(2, Field::Desc1));
  EXPECT_EQ(t.line(2).debit.code, "71100");
  EXPECT_EQ(t.line(2).debit.amount, Money::yen(500));
  EXPECT_EQ(t.line(2).desc2, "二行目");
}

TEST(TInput3Entry, InsertAndDeleteLines) {
  Screen s;
  auto& t = *s.t;
  s.type(0, Field::LCode, "51200");
  s.type(1, Field::LCode, "71100");
  EXPECT_FALSE(t.insertLine(19));
  EXPECT_EQ(s.f.ask().last(), msg::kNoMoreInsert);
  ASSERT_TRUE(t.insertLine(0));
  EXPECT_TRUE(t.line(0).debit.code.empty());
  EXPECT_EQ(t.line(1).debit.code, "51200");
  EXPECT_EQ(t.line(2).debit.code, "71100");
  EXPECT_EQ(t.line(2).line, 3);
  t.deleteLine(0);
  EXPECT_EQ(t.line(0).debit.code, "51200");
  EXPECT_EQ(t.line(19).line, 20);
  s.type(19, Field::RCode, "11100");
  s.f.ask().shown.clear();
  EXPECT_FALSE(t.insertLine(3));
  EXPECT_EQ(s.f.ask().last(), msg::kNoMoreInsert);
}

TEST(TInput3Correction, LoadsSavesCopiesAndDeletes) {
  Screen s(std::nullopt, false);
  s.f.addLine(10003, 2, "2025-05-02", "51200", "11100", 500, 500, 1);
  s.f.addLine(10003, 5, "2025-05-02", "71100", "11100", 80, 80, 1);
  s.f.addLine(10007, 1, "2025-05-03", "51200", "11100", 10, 10, 1);
  s.start(10003);
  auto& t = *s.t;
  EXPECT_EQ(t.mode(), TInput3::Mode::Correction);
  EXPECT_EQ(t.modeLabel(), msg::kCorrectionMode);
  EXPECT_EQ(t.templateCaption(), msg::kTemplateRegister);
  EXPECT_EQ(t.line(0).debit.code, "51200");
  EXPECT_EQ(t.line(1).debit.code, "71100");
  EXPECT_EQ(t.dayText(), "2");
  // Saving the corrected voucher renumbers its lines by row.
  t.setField(1, Field::LAmount, "90");
  t.setField(1, Field::RAmount, "90");
  ASSERT_TRUE(t.save());
  EXPECT_EQ(s.f.rows(R"(SELECT "Sub_No", "Lkingaku" FROM "data"."denpyou1" WHERE "SNo" = 10003 ORDER BY 1)"),
            (std::vector<std::string>{"1|500", "2|90"}));
  EXPECT_EQ(t.number(), 10003);
  t.next();
  EXPECT_EQ(t.number(), 10007);
  t.previous();
  EXPECT_EQ(t.number(), 10003);

  // Copy as a new voucher.
  s.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(t.copyVoucher());
  EXPECT_EQ(t.mode(), TInput3::Mode::New);
  EXPECT_EQ(t.number(), 10008);
  ASSERT_TRUE(t.save());
  EXPECT_EQ(s.f.count(R"("SNo" = 10008)"), 2);

  // Delete: back to the previous voucher.
  t.openNumber(10007);
  s.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(t.deleteVoucher());
  EXPECT_EQ(s.f.count(R"("SNo" = 10007)"), 0);
  EXPECT_EQ(t.number(), 10003);
}

TEST(TInput3Correction, ACommonVoucherNumberOpensTheCommonDivision) {
  Screen s(std::nullopt, false);
  s.f.addLine(990002, 1, "2025-05-02", "51100", "11100", 500, 500, 0);
  s.start(990002);
  EXPECT_EQ(s.t->division(), 0);
  EXPECT_EQ(s.t->divisionName(), msg::kCommonDivision);
}

TEST(TInput3Correction, TheNumberSearchOpensTheVoucherWithItsDivision) {
  struct Case {
    const char* name;
    int mode;
    int number;
    std::string message;  // empty: the voucher opens
    int division;         // the screen's division afterwards
  } cases[] = {
      {"per-division, own number", 1, 10003, "", 1},
      {"per-division, held only by another division", 1, 20001,
       "info: 伝票番号【20001】はこの部門の伝票ではありません（施設Ａの伝票です）。", 1},
      {"per-division, a common voucher", 1, 990001, "", 0},
      {"one sequence, another division's voucher", 0, 20001, "", 2},
      {"no such number", 1, 4, std::string("info: ") + msg::kNoSuchVoucher, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(std::nullopt, false);
    s.f.session().numberingMode = c.mode;
    s.f.addLine(10003, 1, "2025-05-02", "51200", "11100", 500, 500, 1);
    s.f.addLine(20001, 1, "2025-05-03", "71100", "11100", 70, 70, 2);
    s.f.addLine(20002, 1, "2025-05-03", "71100", "11100", 70, 70, 2);
    s.f.addLine(990001, 1, "2025-05-04", "51100", "11100", 30, 30, 0);
    s.start();
    auto& t = *s.t;
    s.f.ask().shown.clear();
    t.openNumber(c.number);
    EXPECT_EQ(t.division(), c.division);
    EXPECT_EQ(s.f.session().currentDivision, c.division);
    if (!c.message.empty()) {
      EXPECT_EQ(s.f.ask().shown, (std::vector<std::string>{c.message}));
      EXPECT_EQ(t.mode(), TInput3::Mode::New);
      continue;
    }
    EXPECT_TRUE(s.f.ask().shown.empty());
    EXPECT_EQ(t.mode(), TInput3::Mode::Correction);
    EXPECT_EQ(t.number(), c.number);
    // The division's voucher count goes with it.
    EXPECT_EQ(t.voucherCount(), VoucherStore(s.f.session()).count(c.division));
    EXPECT_EQ(t.line(0).divisionCode, std::to_string(c.division));
  }
}

TEST(TInput3Correction, AVoucherLongerThanTheScreenIsShownButNotChanged) {
  Screen s(std::nullopt, false);
  for (int line = 1; line <= 21; ++line) s.f.addLine(10001, line, "2025-05-02", "51200", "11100", 5, 5, 1);
  s.f.ask().shown.clear();
  s.start(10001);
  auto& t = *s.t;
  EXPECT_TRUE(t.readOnly());
  ASSERT_FALSE(s.f.ask().shown.empty());
  EXPECT_NE(s.f.ask().shown.front().find("21行"), std::string::npos) << s.f.ask().shown.front();
  EXPECT_TRUE(t.grid().readOnly(0, static_cast<int>(Field::LAmount)));
  EXPECT_EQ(t.setField(0, Field::LAmount, "9"), msg::kTooManyLinesSave);
  EXPECT_FALSE(t.save());
  EXPECT_FALSE(t.copyVoucher());
  EXPECT_FALSE(t.insertLine(0));
  EXPECT_EQ(s.f.ask().last(), msg::kTooManyLinesSave);
  EXPECT_EQ(s.f.count(R"("SNo" = 10001 AND "Lkingaku" = 5)"), 21);
  // A new voucher is entered as usual.
  t.newVoucher();
  EXPECT_FALSE(t.readOnly());
}

TEST(TInput3Correction, ADamagedAmountIsNamedNotWrapped) {
  Screen s;
  s.f.addLine(10003, 2, "2025-05-02", "51200", "11100", 500, 500, 1);
  s.f.db().exec(R"(UPDATE "data"."denpyou1" SET "Lkingaku" = 1000000000000000)");
  s.t->openNumber(10003);
  EXPECT_EQ(s.f.ask().last(), std::string(msg::kErrorPrefix) +
                                  "denpyou1の伝票番号10003-2の金額が999,999,999,999円を超えています。"
                                  "データが壊れていないか確認してください。");
  EXPECT_EQ(s.t->mode(), TInput3::Mode::New);
  EXPECT_TRUE(s.t->line(0).debit.amount.isBlank());
}

TEST(TInput3Entry, UnsavedVoucherQuestionOnTabChange) {
  Screen s;
  auto& t = *s.t;
  s.type(0, Field::LCode, "51200");
  t.setField(0, Field::LAmount, "1500");
  s.type(0, Field::RCode, "11100");
  t.enter(0, Field::RAmount);
  s.f.ask().shown.clear();
  s.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(t.changeTab(Tab::List));
  EXPECT_EQ(s.f.ask().shown.front(), std::string("yesNo: ") + msg::kAskSaveUnsaved);
  EXPECT_EQ(s.f.count(), 1);
  EXPECT_EQ(t.list().rowCount(), 1);  // the entry date's lines
}

TEST(TInput3Entry, TemplateRegisterAndRecallWithoutAmounts) {
  Screen s(std::nullopt, false);
  s.f.addLine(10001, 1, "2025-05-02", "51200", "11100", 500, 500, 1);
  s.f.db().exec(R"(UPDATE "data"."denpyou1" SET "tekiyou1" = '電気代', "LflgS" = 1)");
  s.start(10001);
  // Register the stored voucher as pattern 1.
  s.d.memory = [&](VoucherBuffer& b, bool reg, int division) {
    TShiwakeMem3 m(s.f.session(), s.f.ask(), reg ? TShiwakeMem3::Role::Register : TShiwakeMem3::Role::Read,
                   division, b);
    m.withAmounts = false;
    return reg ? m.registerPattern(0) : m.selectPattern(0);
  };
  ASSERT_TRUE(s.t->templateButton());
  s.t->newVoucher();
  ASSERT_TRUE(s.t->templateButton());
  const VoucherSlot& v = s.t->line(0);
  EXPECT_EQ(v.debit.code, "51200");
  EXPECT_EQ(v.desc1, "電気代");
  EXPECT_TRUE(v.debit.amount.isBlank());
  EXPECT_TRUE(v.credit.amount.isBlank());
  EXPECT_TRUE(v.debit.taxable());
  EXPECT_EQ(v.number, 10002);
}

// Leaving a code field by an arrow, Tab or a click does what Enter does for the learning lists and
// the budget window; a field only passed through, or already confirmed by Enter, opens no window.
TEST(TInput3Entry, LeavingACodeFieldLearnsAndShowsTheBudget) {
  Screen s;
  auto& t = *s.t;
  t.budgetPopup = true;
  auto budgets = [&] {
    return std::count_if(s.d.opened.begin(), s.d.opened.end(),
                         [](const std::string& o) { return o.rfind("budget:", 0) == 0; });
  };
  auto debits = [&] { return s.f.rows(R"(SELECT "renNo", "code1" FROM "work"."WKTBL0" ORDER BY "renNo")"); };
  auto credits = [&] {
    return s.f.rows(R"(SELECT "code1", "renNo", "code2" FROM "work"."WKTBL1" ORDER BY "code1", "renNo")");
  };

  ASSERT_EQ(t.setField(0, Field::LCode, "51200"), "");
  EXPECT_EQ(t.arrow(0, Field::LCode, Arrow::Right), s.at(0, Field::LSub));  // Right, or Tab
  EXPECT_EQ(s.d.opened.back(), "budget:1/51200");
  EXPECT_EQ(debits(), (std::vector<std::string>{"1|51200"}));

  ASSERT_EQ(t.setField(0, Field::RCode, "11100"), "");
  t.leaveCode(0, true);  // a click on another cell
  EXPECT_EQ(s.d.opened.back(), "budget:1/11100");
  EXPECT_EQ(credits(), (std::vector<std::string>{"51200|1|11100"}));
  EXPECT_EQ(budgets(), 2);

  // Passing through: the lists take the code again, no window.
  EXPECT_EQ(t.arrow(0, Field::RCode, Arrow::Down), s.at(1, Field::RCode));
  EXPECT_EQ(budgets(), 2);
  // Enter confirms the code (one window); leaving the field afterwards adds none.
  EXPECT_EQ(s.type(1, Field::LCode, "71100"), s.at(1, Field::LAmount));
  t.leaveCode(1, false);
  EXPECT_EQ(budgets(), 3);
  EXPECT_EQ(debits(), (std::vector<std::string>{"1|71100", "2|51200"}));
  // A code the chart refuses is cleared and learns nothing.
  ASSERT_EQ(t.setField(2, Field::LCode, "50000"), "");
  EXPECT_EQ(t.arrow(2, Field::LCode, Arrow::Up), s.at(1, Field::LCode));
  EXPECT_EQ(budgets(), 3);
  EXPECT_EQ(debits(), (std::vector<std::string>{"1|71100", "2|51200"}));
}

// F5 starts a new voucher in new mode too: a voucher typed but not stored gets the unsaved-voucher
// question first (Yes stores it, No leaves it).
TEST(TInput3Entry, NewVoucherInNewModeAsksForTheVoucherTyped) {
  Screen s;
  auto& t = *s.t;
  auto typeLine = [&] {
    s.type(0, Field::LCode, "51200");
    t.setField(0, Field::LAmount, "1500");
    s.type(0, Field::RCode, "11100");
    t.enter(0, Field::RAmount);
  };
  typeLine();
  s.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(t.newVoucher());
  EXPECT_EQ(s.f.ask().shown.back(), std::string("yesNo: ") + msg::kAskSaveUnsaved);
  EXPECT_EQ(s.f.count(), 1);
  EXPECT_EQ(t.mode(), TInput3::Mode::New);
  EXPECT_EQ(t.number(), 10002);
  EXPECT_TRUE(t.line(0).debit.code.empty());

  typeLine();
  s.f.ask().answers.push_back(Answer::No);
  ASSERT_TRUE(t.newVoucher());
  EXPECT_EQ(s.f.count(), 1);
  EXPECT_TRUE(t.line(0).debit.code.empty());
  EXPECT_EQ(t.number(), 10002);

  // Nothing typed: no question.
  const auto asked = s.f.ask().shown.size();
  ASSERT_TRUE(t.newVoucher());
  EXPECT_EQ(s.f.ask().shown.size(), asked);
}

// The list tab is read again on every entry: vouchers saved since, the entry date and division.
TEST(TInput3Tabs, TheListIsReadAgainOnEveryEntry) {
  Screen s(std::nullopt, false);
  s.f.addLine(10001, 1, "2025-05-10", "51200", "11100", 500, 500, 1);
  s.f.addLine(10002, 1, "2025-05-11", "51200", "11100", 700, 700, 1);
  s.start();
  auto& t = *s.t;
  ASSERT_TRUE(t.changeTab(Tab::List));
  EXPECT_EQ(t.list().rowCount(), 1);  // the entry date, 10 May

  ASSERT_TRUE(t.changeTab(Tab::Entry));
  s.type(0, Field::LCode, "51200");
  t.setField(0, Field::LAmount, "900");
  s.type(0, Field::RCode, "11100");
  t.enter(0, Field::RAmount);
  ASSERT_TRUE(t.save());
  ASSERT_TRUE(t.changeTab(Tab::List));
  EXPECT_EQ(t.list().rowCount(), 2);  // the voucher just saved

  ASSERT_TRUE(t.changeTab(Tab::Entry));
  t.setDay("11");
  ASSERT_TRUE(t.changeTab(Tab::List));
  ASSERT_EQ(t.list().rowCount(), 1);  // the new entry date
  EXPECT_EQ(t.list().voucherAt(0)->first, 10002);

  // The full list comes back on the line last selected, with what was deleted gone.
  t.list().showAll(JournalList::Order::Number, std::nullopt, std::nullopt, std::nullopt);
  ASSERT_EQ(t.list().rowCount(), 3);
  t.listRowSelected(2);
  ASSERT_TRUE(t.changeTab(Tab::Entry));
  t.openNumber(10001);
  s.f.ask().answers.push_back(Answer::Yes);
  ASSERT_TRUE(t.deleteVoucher());
  ASSERT_TRUE(t.changeTab(Tab::List));
  ASSERT_EQ(t.list().rowCount(), 2);
  EXPECT_EQ(t.list().cursorRow(), 1);
  EXPECT_EQ(t.list().voucherAt(t.list().cursorRow())->first, 10003);
}

}  // namespace
}  // namespace y5::journal
