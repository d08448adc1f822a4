/*
 * Tests the inventory of assets: SyncedInventory merges stored lines with the balance-sheet
 * accounts, InventoryPrintsLine filters lines for printing, and SyncInventory, ReadInventory,
 * InventoryScreen and MakeInventoryReport store, show and print the result. Table-driven cases run
 * the pure functions against a fixed set of accounts and a chart. A session fixture then loads the
 * same accounts into the program chart and the work tables, to check writing to "data"."zaisan",
 * the work-folder copy used by view-only sessions, the grid's editing and the golden reports.
 */
#include "statements/inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "statements_fixture.h"

namespace y5::testing {
namespace {

using statements::InventoryAccount;
using statements::InventoryLine;
using statements::InventoryOptions;

// A blank balance is a default Money, which Texts shows as an empty field; the two fixed fields
// between FlgA and the balance are the same on every line built here.
InventoryLine Line(std::string code, std::string name, std::optional<std::int64_t> yen, std::string note = {},
                   Flag flgA = 0) {
  return {std::move(code), std::move(name), flgA, 1, 0, yen ? Money::yen(*yen) : Money(), std::move(note)};
}

// Each line is flattened to "code|name|balance|note", with a blank balance shown as an empty field
// and not as 0.
std::vector<std::string> Texts(const std::vector<InventoryLine>& lines) {
  std::vector<std::string> out;
  for (const InventoryLine& l : lines)
    out.push_back(l.code + "|" + l.name + "|" + (l.balance.isBlank() ? "" : l.balance.plainText()) + "|" +
                  l.note);
  return out;
}

// A small balance sheet: two assets and their total, one liability and its total.
const std::vector<InventoryAccount> kAccounts{{"11100", "現金預金", 0, 1, 0, Money::yen(700)},
                                              {"12100", "土地", 0, 1, 0, Money::yen(300)},
                                              {"19999", "資産の部合計", 4, 1, 0, Money::yen(1000)},
                                              {"21100", "短期運営資金借入金", 0, 1, 1, Money::yen(400)},
                                              {"29999", "負債の部合計", 4, 1, 1, Money::yen(400)}};
// The chart lists the codes the tests treat as accounts, including 31000 and 41100, which are not
// in kAccounts.
const std::set<std::string> kChart{"11100", "12100", "19999", "21100", "29999", "31000", "41100"};

struct SyncCase {
  const char* name;
  std::vector<InventoryLine> before;
  std::vector<InventoryAccount> accounts;
  std::vector<std::string> after;
};

// Worked numbers: the net assets are the assets total minus the liabilities total, 1000 - 400 =
// 600. The new line's code is one above the highest numeric code: 29999 + 1 = 30000, 19999 + 1 =
// 20000, and 12100 + 1 = 12101 when no totals exist. Results come out in code order, with "A1"
// after the numeric codes.
TEST(SyncedInventory, TableOfCases) {
  const std::vector<SyncCase> cases{
      {"a fresh inventory takes the accounts and the net assets one above the last code",
       {},
       kAccounts,
       {"11100|現金預金|700|", "12100|土地|300|", "19999|資産の部合計|1000|", "21100|短期運営資金借入金|400|",
        "29999|負債の部合計|400|", "30000|正味財産|600|"}},
      {"a user line with a note stays, one without goes; an account keeps its note",
       {Line("11100", "古い名", 5, "普通預金ほか"), Line("15000", "自分の行", 9, "注記あり"),
        Line("15001", "注記なし", 9)},
       kAccounts,
       {"11100|現金預金|700|普通預金ほか", "12100|土地|300|", "15000|自分の行|9|注記あり",
        "19999|資産の部合計|1000|", "21100|短期運営資金借入金|400|", "29999|負債の部合計|400|",
        "30000|正味財産|600|"}},
      {"codes of 30000 and more go, notes or not; the last opening's net-assets line with them",
       {Line("30000", "正味財産", 1), Line("41100", "収益", 5, "注記"), Line("99999", "x", 1, "注記")},
       kAccounts,
       {"11100|現金預金|700|", "12100|土地|300|", "19999|資産の部合計|1000|", "21100|短期運営資金借入金|400|",
        "29999|負債の部合計|400|", "30000|正味財産|600|"}},
      {"an old net-assets line with a note takes the figure and keeps its code, name and note",
       {Line("29000", "差引純資産", 1, "時価評価なし"), Line("11100", "現金預金", 1)},
       kAccounts,
       {"11100|現金預金|700|", "12100|土地|300|", "19999|資産の部合計|1000|", "21100|短期運営資金借入金|400|",
        "29000|差引純資産|600|時価評価なし", "29999|負債の部合計|400|"}},
      {"a code that is no number is kept by the deletes and left out of the next code",
       {Line("A1", "備品台帳外", 3, "別紙")},
       {kAccounts[0], kAccounts[2]},
       {"11100|現金預金|700|", "19999|資産の部合計|1000|", "20000|正味財産|1000|", "A1|備品台帳外|3|別紙"}},
      {"without total lines the net assets are 0",
       {},
       {kAccounts[0], kAccounts[1]},
       {"11100|現金預金|700|", "12100|土地|300|", "12101|正味財産|0|"}},
  };
  // The case name is attached to each failure, so a failing row in the table can be found by its
  // description.
  for (const SyncCase& c : cases) {
    EXPECT_EQ(Texts(statements::SyncedInventory(c.before, c.accounts, kChart)), c.after) << c.name;
  }
}

TEST(InventoryPrintsLine, BalanceHeadingNoteAndOption) {
  struct Case {
    std::optional<std::int64_t> balance;
    Flag flgA;
    const char* note;
    bool zeroWithNotes;
    bool prints;
  };
  // Cases traced: a balance of 5 or -5 always prints. A zero or blank line with FlgA 0 and no note
  // never prints. A zero line with a note, and a blank FlgA 9 line, print only when zeroWithNotes
  // is on. A blank FlgA together with a blank balance does not print.
  const Case cases[] = {
      {5, 0, "", true, true},     {5, 0, "", false, true},   {-5, 0, "", false, true},
      {0, 0, "", true, false},    {{}, 0, "", true, false},  {0, 0, "注", true, true},
      {0, 0, "注", false, false}, {{}, 9, "", true, true},   {{}, 9, "", false, false},
      {0, 9, "注", false, false}, {{}, {}, "", true, false}, {5, 9, "注", false, true},
  };
  for (const Case& c : cases) {
    InventoryOptions o;
    o.zeroWithNotes = c.zeroWithNotes;
    const InventoryLine l = Line("11100", "x", c.balance, c.note, c.flgA);
    EXPECT_EQ(statements::InventoryPrintsLine(l, o), c.prints)
        << (c.balance ? std::to_string(*c.balance) : "blank") << " FlgA " << flagText(c.flgA) << " note '"
        << c.note << "' option " << c.zeroWithNotes;
  }
}

class InventoryTest : public ::testing::Test, public SessionFixture {
 protected:
  // Each account is written both to the program chart and to the work table with its closing
  // balance, so a sync reads the same figures that the pure cases above use.
  InventoryTest() {
    for (const InventoryAccount& a : kAccounts) {
      addAccount(a.code, a.name, static_cast<int>(*a.flgA), 1, static_cast<int>(*a.flgC));
      AddWorkAccount(*this, {a.code, a.name, a.flgA, a.flgC, {}, {}, a.closing.wholeYen(), {}, {}});
    }
    // An activity account is no line of the inventory.
    addAccount("41100", "介護報酬収益", 0, 2, 1);
    AddWorkAccount(*this, {"41100", "介護報酬収益", 0, 1, {}, {}, 900, {}, {}, 2});
    db().exec(R"(INSERT INTO "work"."Head" ("法人名", "施設名", "自期日", "至期日")
                 VALUES ('社会福祉法人　みどり会', '特別養護老人ホーム　みどり', '2025-04-01', '2026-03-31'))");
  }
  // Lines added here have a code, name and note but no balance, as a line typed by the user would
  // have.
  void addLine(const std::string& code, const std::string& name, const char* note) {
    db().prepare(R"(INSERT INTO "data"."zaisan" ("code", "科目名", "注記") VALUES (?1, ?2, ?3))")
        .bind(1, code)
        .bind(2, name)
        .bind(3, store::textValue(note))
        .run();
  }
};

// The first sync drops 15001, which has no note, keeps 15000 with its note and a blank balance,
// and appends 30000 with 600. The second sync must give the same 7 lines and keep the note on
// 11100.
TEST_F(InventoryTest, OpeningWritesTheDataFolderAndKeepsNotes) {
  addLine("15000", "預け金", "理事長へ確認済");
  addLine("15001", "仮の行", "");
  statements::SyncInventory(session());
  EXPECT_EQ(
      rows(R"(SELECT "code", "科目名", "残高", "注記" FROM "data"."zaisan" ORDER BY "code")"),
      (std::vector<std::string>{"11100|現金預金|700|", "12100|土地|300|", "15000|預け金||理事長へ確認済",
                                "19999|資産の部合計|1000|", "21100|短期運営資金借入金|400|",
                                "29999|負債の部合計|400|", "30000|正味財産|600|"}));
  // A second opening finds the same lines: no second net-assets line, the note still there.
  db().exec(R"(UPDATE "data"."zaisan" SET "注記" = '現金実査済' WHERE "code" = '11100')");
  statements::SyncInventory(session());
  EXPECT_EQ(rows(R"(SELECT count(*), sum("注記" = '現金実査済') FROM "data"."zaisan")"),
            (std::vector<std::string>{"7|1"}));
}

// A restricted session leaves "data"."zaisan" as it was, with 15001 still the only row, and
// synchronises into the work folder instead. That copy reads as 6 lines (5 accounts plus net
// assets), and the grid allows neither note editing nor new rows.
TEST_F(InventoryTest, ViewOnlySessionSynchronisesAWorkCopyOnly) {
  addLine("15001", "仮の行", "");
  session().restricted = true;
  statements::SyncInventory(session());
  EXPECT_EQ(rows(R"(SELECT "code" FROM "data"."zaisan")"), (std::vector<std::string>{"15001"}));
  EXPECT_EQ(statements::InventoryFolder(session()), store::Folder::Work);
  EXPECT_EQ(statements::ReadInventory(session()).size(), 6u);
  statements::InventoryScreen screen(session(), ask());
  screen.open();
  EXPECT_TRUE(screen.grid().readOnly(0, statements::InventoryGrid::kNoteColumn));
  EXPECT_FALSE(screen.grid().canInsertRows());
}

// Row 2 is 19999, whose balance column is read-only. Enter moves from column 2 to 3, then from 3
// back to column 0 of the same row.
TEST_F(InventoryTest, GridShowsTheBalanceAndEnterWalksTheColumns) {
  statements::InventoryScreen screen(session(), ask());
  screen.open();
  auto& g = screen.grid();
  ASSERT_EQ(g.rowCount(), 6);
  EXPECT_EQ(g.text(2, statements::InventoryGrid::kBalanceColumn), "1,000");
  EXPECT_TRUE(g.readOnly(2, statements::InventoryGrid::kBalanceColumn));
  EXPECT_EQ(g.nextOnEnter(2, 2)->column, 3);
  EXPECT_EQ(g.nextOnEnter(2, 3)->column, 0);
  EXPECT_EQ(g.nextOnEnter(2, 3)->row, 2);
  // A note typed and posted is there at the next opening.
  EXPECT_EQ(g.setText(0, statements::InventoryGrid::kNoteColumn, "普通預金　みどり銀行"), "");
  EXPECT_EQ(g.postRow(0), "");
  statements::InventoryScreen again(session(), ask());
  again.open();
  EXPECT_EQ(again.grid().text(0, statements::InventoryGrid::kNoteColumn), "普通預金　みどり銀行");
}

// Page numbering starts from the text in firstPage, so "3" prints "- 3 -". 預け金 appears in the
// first report only because it has a note and no balance.
TEST_F(InventoryTest, GoldenWithAndWithoutNotes) {
  addLine("15000", "預け金", "理事長へ確認済");
  statements::SyncInventory(session());
  // A typed line named as the chart names the net assets gets the rule above it.
  db().exec(R"(INSERT INTO "data"."zaisan" ("code", "科目名", "残高") VALUES ('29500', '差引純資産', 600))");
  const std::vector<InventoryLine> lines = statements::ReadInventory(session());
  InventoryOptions o;
  o.firstPage = "3";
  std::string with = report::Dump(
      statements::MakeInventoryReport(o, statements::InventoryHeadingOf(session()), lines).layOut());
  report::testing::ExpectGolden("inventory_notes", with);
  EXPECT_NE(with.find("\"- 3 -\""), std::string::npos);
  EXPECT_NE(with.find("\"金　　額\""), std::string::npos);
  EXPECT_NE(with.find("預け金"), std::string::npos);  // no balance but a note
  // With notes, zero-with-notes and page numbers all turned off, the amount heading, the page
  // number and the note-only 預け金 line are all gone, and a row height that is not a number is
  // passed in as well.
  o.notes = false;
  o.zeroWithNotes = false;
  o.pageNumbers = false;
  o.rowHeight = "x";
  std::string without = report::Dump(
      statements::MakeInventoryReport(o, statements::InventoryHeadingOf(session()), lines).layOut());
  report::testing::ExpectGolden("inventory_no_notes", without);
  EXPECT_EQ(without.find("\"金　　額\""), std::string::npos);
  EXPECT_EQ(without.find("- 1 -"), std::string::npos);
  EXPECT_EQ(without.find("預け金"), std::string::npos);
}

}  // namespace
}  // namespace y5::testing
