#include <gtest/gtest.h>

#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal_fixture.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using testing::ScriptedDialogs;

// Activity-statement accounts (FlgB 2) whose link number FlgH lies between 21 and 49 are the fund
// difference rows and take no voucher lines; every other link number, one digit or two, is an
// ordinary account (the donation accounts carry 3 and 4).
struct LinkCase {
  const char* code;
  int flgB;
  int flgH;
  bool postable;
};
constexpr LinkCase kCases[] = {
    {"40610", 2, 3, true},    // 経常経費寄附金収益
    {"70050", 2, 4, true},    // donation income of the fund statement
    {"70060", 2, 9, true},    // "9" lies after "49" as text
    {"70080", 2, 20, true},   // just below the range
    {"52110", 2, 21, false},  // the range's ends
    {"52120", 2, 49, false},  //
    {"70090", 2, 50, true},   // just above the range
    {"70100", 2, 210, true},  // "210" lies between "21" and "49" as text
    {"21100", 1, 25, true},   // a balance-sheet account is never a difference row
};

struct LinkScreen {
  JournalFixture f;
  ScriptedDialogs d;
  std::unique_ptr<TInput3> t;
  LinkScreen() {
    for (const LinkCase& c : kCases)
      f.account(c.code, "科目", 0, c.flgB, 1, std::nullopt, std::nullopt, 0, c.flgH);
    auto& s = f.session();
    master::SyncDivisionMasters(s, false, f.ask());
    session::LoadDivisionMasters(s);
    t = std::make_unique<TInput3>(s, f.ask(), d, std::nullopt, Date::fromYmd(2025, 5, 10));
  }
};

TEST(LinkRange, TypedCodesOfEveryLinkNumber) {
  LinkScreen x;
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.code);
    for (bool credit : {false, true}) {
      const Field field = credit ? Field::RCode : Field::LCode;
      ASSERT_EQ(x.t->setField(0, field, c.code), "");
      const Focus next = x.t->enter(0, field);
      const Side& side = credit ? x.t->line(0).credit : x.t->line(0).debit;
      if (c.postable) {
        EXPECT_EQ(side.code, c.code);
        EXPECT_EQ(side.name, "科目");
        EXPECT_EQ(next.field, credit ? Field::RAmount : Field::LAmount);
      } else {
        EXPECT_EQ(side.code, "");
        EXPECT_EQ(next.field, field);
      }
    }
  }
}

TEST(LinkRange, CodesPickedFromTheAccountPicker) {
  LinkScreen x;
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(x.t->setField(1, Field::LCode, std::string(c.code, 2)), "");
    x.d.accounts.push_back(std::string(c.code));
    x.t->enter(1, Field::LCode);
    EXPECT_EQ(x.d.opened.back(), "account:" + std::string(c.code, 2));
    EXPECT_EQ(x.t->line(1).debit.code, c.postable ? c.code : "");
  }
}

TEST(LinkRange, TheCheckTabMarksOnlyTheDifferenceRows) {
  LinkScreen x;
  int sno = 10001;
  for (const LinkCase& c : kCases) x.f.addLine(sno++, 1, "2025-05-10", "11100", c.code, 500, 500, 1);
  auto& check = x.t->check();
  EXPECT_EQ(check.run(), 2);
  std::vector<std::string> found;
  for (int r = 0; r < check.rowCount(); ++r)
    found.push_back(check.text(r, 4) + " " + check.text(r, 7) + " " + check.text(r, 10));
  EXPECT_EQ(found, (std::vector<std::string>{"11100 52110(?\?) 不正な科目コード2",
                                             "11100 52120(?\?) 不正な科目コード2"}));
  EXPECT_EQ(check.voucherAt(0), (std::pair<int, int>(10005, 1)));
  EXPECT_EQ(check.voucherAt(1), (std::pair<int, int>(10006, 1)));
}

}  // namespace
}  // namespace y5::journal
