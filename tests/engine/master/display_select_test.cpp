/*
 * Checks Tkamoku_View, the grid showing each account's marks B00..B03 in columns from
 * kFirstMarkColumn, the automatic allocation column first and then one per division. The tests
 * cover setting marks in bulk or by column, toggling a cell, the voucher entry picker setting and
 * a CSV round trip. Each opens a view over two named divisions and four accounts and reads the
 * stored marks back with marks().
 */
#include "master/display_select.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "master/picker_messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;

class DisplaySelectTest : public ::testing::Test {
 protected:
  // 11000 serves as a header, 11110 becomes a fund account through FlgG, 51000 gets ratios, and
  // 52000 starts with B00 and a B03 mark for the unnamed division 3.
  void SetUp() override {
    f.nameDivision(1, "法人 本部");
    f.nameDivision(2, "特養");
    f.addAccount("11000", "流動資産", 3, 1, 0);
    f.addAccount("11110", "現金", 0, 1, 0);
    f.addAccount("51000", "介護保険事業収益", 0, 2, 1, {50, 50});
    f.addAccount("52000", "寄附金収益", 0, 2, 1);
    f.set(R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "code" = '11110')");
    f.set(R"(UPDATE "data"."kamoku" SET "A00" = 100 WHERE "code" = '51000')");
    f.set(R"(UPDATE "data"."kamoku" SET "B03" = 1, "B00" = 1 WHERE "code" = '52000')");
  }
  Rows marks() {
    // One row per account as code|B00|B01|B02|B03; an unset mark reads as an empty field.
    return f.rows(R"(SELECT "code", "B00", "B01", "B02", "B03" FROM "data"."kamoku" ORDER BY "code")");
  }
  testing::ChartFixture f;
};

TEST_F(DisplaySelectTest, ColumnTitlesAreTheDivisionNames) {
  Tkamoku_View v(f.session(), f.ask());
  const auto& cols = v.grid().columns();
  EXPECT_EQ(cols[Tkamoku_View::kFirstMarkColumn].caption, kAutoAllocationColumn);
  // Division 1's name shows with its space removed; unnamed division 3 gets a blank caption.
  // Column 1 is read-only, mark columns are not.
  EXPECT_EQ(cols[Tkamoku_View::kFirstMarkColumn + 1].caption, "法人本部");
  EXPECT_EQ(cols[Tkamoku_View::kFirstMarkColumn + 3].caption, "");
  EXPECT_EQ(v.lastNamedDivision(), 2);
  EXPECT_TRUE(v.grid().readOnly(0, 1));
  EXPECT_FALSE(v.grid().readOnly(0, Tkamoku_View::kFirstMarkColumn));
}

TEST_F(DisplaySelectTest, BulkSettingMarksPostingAccountsOfNamedDivisionsOnly) {
  Tkamoku_View v(f.session(), f.ask());
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(v.bulkAll(true));
  EXPECT_EQ(marks()[2], "51000||||");

  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(v.bulkAll(true));
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNoCancel: ") + kAskBulkAll);
  // Headers lose every mark; B00 stays only with ratios (51000) or on a fund account (11110);
  // B03 belongs to no named division and is left alone.
  EXPECT_EQ(marks(), (Rows{"11000||||", "11110|1|1|1|", "51000|1|1|1|", "52000||1|1|1"}));
  // Row 3 is 52000, so the grid already shows the new division 1 mark.
  EXPECT_EQ(v.grid().text(3, Tkamoku_View::kFirstMarkColumn + 1), "1");

  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(v.bulkAll(false));
  // Clearing also spares B03, the mark of a division with no name.
  EXPECT_EQ(marks(), (Rows{"11000||||", "11110||||", "51000||||", "52000||||1"}));
}

TEST_F(DisplaySelectTest, ColumnSettingAndDoubleClickToggle) {
  Tkamoku_View v(f.session(), f.ask());
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(v.bulkColumn(Tkamoku_View::kFirstMarkColumn + 2, true));
  EXPECT_EQ(f.ask().last(), kAskBulkColumn);
  // A column setting marks all four accounts, the header 11000 included, unlike the setting of all
  // columns.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."kamoku" WHERE "B02" = 1)"), Rows{"4"});
  EXPECT_FALSE(v.bulkColumn(1, true));  // not a mark column
  EXPECT_EQ(f.ask().last(), kMsgNotDisplayColumn);

  ASSERT_TRUE(v.toggle(0, Tkamoku_View::kFirstMarkColumn + 1));
  EXPECT_EQ(f.rows(R"(SELECT "B01" FROM "data"."kamoku" WHERE "code" = '11000')"), Rows{"1"});
  ASSERT_TRUE(v.toggle(0, Tkamoku_View::kFirstMarkColumn + 1));
  EXPECT_EQ(f.rows(R"(SELECT "B01" FROM "data"."kamoku" WHERE "code" = '11000')"), Rows{""});
  EXPECT_FALSE(v.toggle(0, 2));
}

TEST_F(DisplaySelectTest, VoucherEntryChoiceIsThePickersSettingAndCsvRoundTrips) {
  {
    Tkamoku_View v(f.session(), f.ask());
    EXPECT_EQ(v.voucherEntry, PickerDisplay::All);
    v.voucherEntry = PickerDisplay::Selected;
    ASSERT_TRUE(v.exportCsv(f.dir() / "view.CSV"));
    ASSERT_TRUE(v.close());
  }
  EXPECT_EQ(ReadPickerDisplay(f.session()), PickerDisplay::Selected);

  // The export held B00 and B03 on 52000 only; the import restores exactly that and clears the B01
  // marks set here.
  f.set(R"(UPDATE "data"."kamoku" SET "B03" = NULL, "B01" = 1)");
  Tkamoku_View v(f.session(), f.ask());
  ASSERT_TRUE(v.importCsv(f.dir() / "view.CSV"));
  EXPECT_EQ(marks(), (Rows{"11000||||", "11110||||", "51000||||", "52000|1|||1"}));
}

}  // namespace
}  // namespace y5::master
