/*
 * Exercises the Tanbunsette ratio screen over a small chart. SetUp names three divisions, the
 * third with F1 2, and adds one balance-sheet account, a header, four posting accounts and an
 * inline row, some with preset ratios. Each test gets the screen through screen(), edits cells
 * through its grid, and reads the saved ratios back from data.kamoku with stored(). The tests
 * cover the check that each row totals 100 or 0, cell validation and column locks, Enter movement,
 * copying one row's ratios to every posting account, and CSV import and export.
 */
#include "master/allocation_ratios.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/master/chart_fixture.h"
#include "master/picker_messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;
// Grid column of division 1's ratio, so column kA01 + n holds division n + 1: kA01 + 1 is
// captioned with division 2's name, and kA01 + 19 is division 20.
constexpr int kA01 = Tanbunsette::kFirstRatioColumn;

class AllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.nameDivision(1, "本 部");
    f.nameDivision(2, "特養");
    // Passing 2 stores F1 = 2 for division 3; the cell test below expects that division's ratio
    // column to be grey and read-only.
    f.nameDivision(3, "施設小計", 2);
    // The braced list fills A01, A02 and so on in order and leaves the A00 sum blank, which is why
    // 51000 reads back as "||50|30|20" before any recalculation.
    f.addAccount("11110", "現金", 0, 1, 0, {70, 30});  // balance sheet: not listed
    f.addAccount("50000", "サービス活動収益", 3, 2, 1);
    f.addAccount("51000", "介護保険事業収益", 0, 2, 1, {50, 30, 20});
    f.addAccount("52000", "寄附金収益", 0, 2, 1);
    f.addAccount("53000", "受取利息", 0, 2, 1, {50, 30});
    f.addAccount("54000", "雑収益", 0, 2, 1, {50, 30});
    f.addAccount("55000", "内書き", 10, 2, 1);
  }
  // Returns the grid row whose code column equals the given code; the result is dereferenced with
  // no check, so callers pass only codes that appear on screen.
  int row(const std::string& code) { return *screen().grid().find("code", code, 0, false); }
  // Builds the screen on the first call, after SetUp and any addAccount a test makes first, so the
  // grid loads those accounts; later calls return the same instance.
  Tanbunsette& screen() {
    if (!t) t = std::make_unique<Tanbunsette>(f.session(), f.ask());
    return *t;
  }
  // Selects code and A00 to A03 for the given codes in code order, as pipe-joined rows in which an
  // unset column shows as an empty field; codes is pasted into the IN list as raw SQL, so each
  // code must carry its own quotes.
  Rows stored(const char* codes = "'51000', '52000', '53000', '54000'") {
    return f.rows(
        std::string(R"(SELECT "code", "A00", "A01", "A02", "A03" FROM "data"."kamoku" WHERE "code" IN ()") +
        codes + R"() ORDER BY "code")");
  }
  testing::ChartFixture f;
  std::unique_ptr<Tanbunsette> t;
};

TEST_F(AllocationTest, CheckPassesAtOneHundredOrZeroAndStopsOnTheFirstOtherRow) {
  Tanbunsette& s = screen();
  EXPECT_EQ(s.grid().rowCount(), 6);  // FlgB 2 rows only
  // recalc stops at 53000, whose 50 + 30 = 80 is neither 100 nor 0, and puts the cursor there;
  // 51000 sums to 50 + 30 + 20 = 100 and 52000 to 0, and 54000 is never reached, so its A00 stays
  // blank.
  EXPECT_FALSE(s.recalc());
  EXPECT_EQ(f.ask().last(), kMsgTotalNot100);
  EXPECT_EQ(s.cursorRow, row("53000"));
  // Sums are stored up to the row that stopped the check.
  EXPECT_EQ(stored(), (Rows{"51000|100|50|30|20", "52000|0|||", "53000|80|50|30|", "54000||50|30|"}));
  // close fails too while 53000 still sums to 80; after the second ratio of both rows is set to 50
  // they sum to 50 + 50 = 100 and close succeeds.
  EXPECT_FALSE(s.close());

  for (const char* code : {"53000", "54000"}) s.grid().setText(row(code), kA01 + 1, "50");
  EXPECT_TRUE(s.close());
  EXPECT_EQ(stored("'53000', '54000'"), (Rows{"53000|100|50|50|", "54000|100|50|50|"}));
}

TEST_F(AllocationTest, CellsTakeWholeNumbersUpTo100InWhiteColumnsOfPostingRows) {
  Tanbunsette& s = screen();
  const int r = row("52000");
  // Each value is refused with the range message: above 100, negative, not a number, and not
  // whole; the cell is still empty afterwards.
  for (const char* bad : {"101", "-1", "abc", "2.5"}) {
    EXPECT_EQ(s.grid().setText(r, kA01, bad), kMsgRatioRange) << bad;
  }
  EXPECT_EQ(s.grid().text(r, kA01), "");
  // An accepted entry updates the sum column at once, and clearing the cell sets the sum back to 0
  // rather than blank.
  EXPECT_EQ(s.grid().setText(r, kA01, "100"), "");
  EXPECT_EQ(s.grid().text(r, Tanbunsette::kSumColumn), "100");
  EXPECT_EQ(s.grid().setText(r, kA01, ""), "");
  EXPECT_EQ(s.grid().text(r, Tanbunsette::kSumColumn), "0");

  EXPECT_TRUE(s.grid().readOnly(row("50000"), kA01));   // header
  EXPECT_FALSE(s.grid().readOnly(row("55000"), kA01));  // inline row
  EXPECT_TRUE(s.grid().readOnly(r, Tanbunsette::kSumColumn));
  EXPECT_EQ(s.grid().style(r, kA01 + 2).background, 0xC0C0C0u);  // division 3 is a subtotal row
  // Divisions 3 and 20 (and every other grey one) open with the label.
  for (int column : {kA01 + 2, kA01 + 19}) {
    EXPECT_TRUE(s.grid().readOnly(r, column));
    EXPECT_EQ(s.grid().setText(r, column, "10"), "");
    EXPECT_EQ(s.grid().text(r, column), "");
  }
  // unlock makes the grey division columns editable.
  s.unlock();
  for (int column : {kA01 + 2, kA01 + 19}) EXPECT_FALSE(s.grid().readOnly(r, column));
  EXPECT_EQ(s.divisionNameOf(kA01), "本部");
  EXPECT_EQ(s.grid().columns()[static_cast<std::size_t>(kA01 + 1)].caption, "特養");
}

TEST_F(AllocationTest, EnterRunsAlongTheRatiosAndSkipsRowsThatTakeNone) {
  Tanbunsette& s = screen();
  const int r = row("51000");
  // Enter moves right along the ratios; from division 20's column it wraps to the sum column of
  // the next row, and from the sum column it goes to the first ratio.
  EXPECT_EQ(s.grid().nextOnEnter(r, kA01)->column, kA01 + 1);
  auto wrap = s.grid().nextOnEnter(r, kA01 + 19);
  EXPECT_EQ(wrap->row, r + 1);
  EXPECT_EQ(wrap->column, Tanbunsette::kSumColumn);
  EXPECT_EQ(s.grid().nextOnEnter(r, Tanbunsette::kSumColumn)->column, kA01);
  // The header row takes no ratios, so Enter there moves straight down and keeps the column.
  auto down = s.grid().nextOnEnter(row("50000"), kA01 + 4);
  EXPECT_EQ(down->row, row("50000") + 1);
  EXPECT_EQ(down->column, kA01 + 4);
}

TEST_F(AllocationTest, AutoSetCopiesTheCursorRowToEveryPostingAccount) {
  f.addAccount("56000", "按分元", 0, 2, 1, {60, 40});
  Tanbunsette& s = screen();
  s.cursorRow = row("56000");
  // With No, autoSet returns false and changes nothing: 51000 keeps its preset ratios and has no
  // sum.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(s.autoSet());
  EXPECT_EQ(stored("'51000'"), Rows{"51000||50|30|20"});

  f.ask().answers = {Answer::Yes};
  // With Yes, every posting account gets 56000's 60 and 40 with a sum of 100, and 51000's third
  // ratio of 20 is cleared, so the following recalc passes.
  ASSERT_TRUE(s.autoSet());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNoCancel: ") + kAskAutoSet);
  EXPECT_EQ(stored(), (Rows{"51000|100|60|40|", "52000|100|60|40|", "53000|100|60|40|", "54000|100|60|40|"}));
  // Header, inline and balance-sheet rows keep theirs.
  EXPECT_EQ(stored("'50000', '55000', '11110'"), (Rows{"11110||70|30|", "50000||||", "55000||||"}));
  EXPECT_TRUE(s.recalc());
}

TEST_F(AllocationTest, CsvFileWithARatioOutsideTheRangeChangesNothing) {
  Tanbunsette& s = screen();
  const auto good = f.dir() / "good.CSV";
  const auto bad = f.dir() / "bad.CSV";
  // code, name, FlgA..FlgAN (13), A00, A01, A02
  std::ofstream(good) << "\"code\",\"x\"\r\n\"52000\",\"ABC\",0,2,1,,,,,,,,,,,100,60,40\r\n";
  std::ofstream(bad) << "\"code\",\"x\"\r\n\"52000\",\"ABC\",0,2,1,,,,,,,,,,,100,150,-50\r\n";
  EXPECT_FALSE(s.importCsv(bad));
  EXPECT_EQ(f.ask().last(), fmt::format(fmt::runtime(kMsgRatioRangeInFile), "52000"));
  EXPECT_EQ(stored("'52000'"), Rows{"52000||||"});
  // An accepted import writes the table and the grid shows the new value, 60 in the first ratio
  // column.
  ASSERT_TRUE(s.importCsv(good));
  EXPECT_EQ(stored("'52000'"), Rows{"52000|100|60|40|"});
  EXPECT_EQ(s.grid().text(row("52000"), kA01), "60");

  // The export is checked only for returning true and creating the file.
  ASSERT_TRUE(s.exportCsv(f.dir() / "out.CSV"));
  EXPECT_TRUE(std::filesystem::exists(f.dir() / "out.CSV"));
}

}  // namespace
}  // namespace y5::master
