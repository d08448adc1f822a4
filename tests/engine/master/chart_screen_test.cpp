/*
 * Drives the Tkamoku chart screen, whose account and fund grids edit data.kamoku and data.kamoku2,
 * together with the fixture's ask object, which records each prompt and gives back queued answers.
 * SetUp adds four accounts, sets FlgD 1 on 11100 and 21100 and FlgG 920 on 21100, and adds four
 * fund lines numbered 100 to 400. The tests cover checks when a row is posted, Enter movement,
 * tax-flag input and its help list, fund search, the sub-account panel, a restricted session, CSV
 * round trips in CP932, and a template folder edited apart from the data folder.
 */
#include "master/chart_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/master/chart_fixture.h"
#include "fixtures/files.h"
#include "fixtures/template_chart.h"
#include "master/messages.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "text/cp932.h"

namespace y5::master {
namespace {

using y5::testing::FileBytes;

using Rows = std::vector<std::string>;

class ChartScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.addAccount("11000", "流動資産", 3, 1, 0);
    f.addAccount("11100", "　現金預金", 0, 1, 0);
    f.addAccount("21100", "　借入金", 0, 1, 1);
    f.addAccount("61000", "給料手当", 0, 2, 0);
    f.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1 WHERE "code" IN ('11100', '21100'))");
    f.set(R"(UPDATE "data"."kamoku" SET "FlgG" = 920 WHERE "code" = '21100')");
    f.addFund(100, "61000", "給料手当支出", 0, 0);
    f.addFund(200, "11100", "見出し", 9, 0);
    f.addFund(300, "61000", "給料手当支出（再）", 0, 0);
    f.addFund(400, "*****", "支出計", 4, 0);
  }
  testing::ChartFixture f;
};

TEST_F(ChartScreenTest, BeforePostChecksRefuseTheRowAndKeepItInEdit) {
  Tkamoku chart(f.session(), f.ask());
  TableGrid& a = chart.accounts();
  ASSERT_EQ(a.rowCount(), 4);
  // The new row is appended at index 4, after the four accounts from SetUp.
  ASSERT_EQ(a.insertRow(4), "");
  EXPECT_EQ(a.setText(4, 0, "6200"), "");
  EXPECT_EQ(a.setText(4, 1, "旅費交通費"), "");
  // A four-digit code is refused when the row is posted, and the row stays in edit so it can be
  // corrected; 11100 then fails as a duplicate of an existing account.
  EXPECT_EQ(a.postRow(4), kMsgBadAccountCode);
  EXPECT_TRUE(a.isEdited(4));
  EXPECT_EQ(a.setText(4, 0, "11100"), "");
  EXPECT_EQ(a.postRow(4), kMsgDuplicateAccountCode);
  // A full-width code is 10 bytes: the field refuses it as typed.
  EXPECT_NE(a.setText(4, 0, "６２０００"), "");
  EXPECT_NE(a.setText(4, 2, "ab"), "");  // FlgA is a number
  // With code 62000 the post writes the row to data.kamoku, and lastPostedRow gives the grid row
  // that holds it.
  EXPECT_EQ(a.setText(4, 0, "62000"), "");
  EXPECT_EQ(a.postRow(4), "");
  EXPECT_EQ(a.textOf(a.lastPostedRow(), "科目名"), "旅費交通費");
  EXPECT_EQ(f.rows(R"(SELECT "code", "科目名" FROM "data"."kamoku" WHERE "code" = '62000')"),
            (Rows{"62000|旅費交通費"}));

  TableGrid& fu = chart.funds();
  const int last = fu.rowCount();
  ASSERT_EQ(fu.insertRow(last), "");
  EXPECT_EQ(fu.setText(last, 2, "旅費交通費支出"), "");
  // A fund line with no number is refused, and 300 is refused because SetUp already uses it.
  EXPECT_EQ(fu.postRow(last), kMsgNoFundNumber);
  EXPECT_EQ(fu.setText(last, 0, "300"), "");
  EXPECT_EQ(fu.postRow(last), kMsgDuplicateFundNumber);
  EXPECT_EQ(fu.setText(last, 0, "250"), "");
  // 250 falls between 200 and 300, so among 100, 200, 250, 300, 400 the posted line sits at index
  // 2.
  EXPECT_EQ(fu.postRow(last), "");
  EXPECT_EQ(fu.lastPostedRow(), 2);  // kept in SNo order
  // Changing a number (the table's row id) moves the row and keeps the grid on it.
  EXPECT_EQ(fu.setText(2, 0, "450"), "");
  EXPECT_EQ(fu.postRow(2), "");
  // 450 sorts after 400, so the edited line moves from index 2 to the end, index 4 of 100, 200,
  // 300, 400, 450.
  EXPECT_EQ(fu.lastPostedRow(), 4);
  EXPECT_EQ(fu.textOf(4, "科目名"), "旅費交通費支出");
}

TEST_F(ChartScreenTest, EnterRulesRedRowsAndTheTaxHelp) {
  Tkamoku chart(f.session(), f.ask());
  // Each case gives a grid, a starting cell and the cell Enter should reach, or nullopt where
  // Enter leads nowhere, as from column 8 of the last account row.
  struct Case {
    GridSource* grid;
    CellPos from;
    std::optional<CellPos> to;
  } cases[] = {
      {&chart.accounts(), {0, 0}, CellPos{0, 1}}, {&chart.accounts(), {0, 7}, CellPos{0, 8}},
      {&chart.accounts(), {0, 8}, CellPos{1, 0}},  // FlgH -> code of the next row
      {&chart.accounts(), {1, 9}, CellPos{2, 9}},  // 消費税 -> one row down
      {&chart.accounts(), {3, 8}, std::nullopt},  {&chart.funds(), {0, 5}, CellPos{0, 6}},
      {&chart.funds(), {0, 6}, CellPos{1, 0}},  // 小科目 -> first column of the next row
      {&chart.funds(), {1, 7}, CellPos{1, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.row << "," << c.from.column);
    auto to = c.grid->nextOnEnter(c.from.row, c.from.column);
    // Presence is asserted first, so a missing target stops the case here and the optional is
    // never read while empty.
    ASSERT_EQ(to.has_value(), c.to.has_value());
    if (to) {
      EXPECT_EQ(std::pair(to->row, to->column), std::pair(c.to->row, c.to->column));
    }
  }
  EXPECT_EQ(chart.accounts().columns()[9].caption, "消費税");
  EXPECT_EQ(chart.accounts().style(1, 3).foreground, 0xFF0000u);  // 現金預金 has sub-accounts
  EXPECT_FALSE(chart.accounts().style(3, 3).foreground);

  // The help list depends on Head.PM3, so after PM3 is set to 1 a second screen is built to get
  // the simplified list.
  EXPECT_EQ(chart.taxHelp().front().meaning, "非課税科目");
  f.set(R"(UPDATE "data"."Head" SET "PM3" = 1)");
  Tkamoku simplified(f.session(), f.ask());
  EXPECT_EQ(simplified.taxHelp()[6].meaning, "第六種事業(40%)");
}

TEST_F(ChartScreenTest, TaxFlagTakesBlankOrACategoryUpToThirtyAndTheHelpListsTheLaterCodes) {
  Tkamoku chart(f.session(), f.ask());
  TableGrid& a = chart.accounts();
  // Each case first sets FlgF to 1 and then types the value: 0, 7, 30 and blank are stored as
  // typed, while 31, -1 and 99 get the tax-flag message and FlgF keeps 1.
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"0", true},   {"7", true},   {"30", true}, {"", true},
               {"31", false}, {"-1", false}, {"99", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(a.setText(3, 9, "1"), "");
    EXPECT_EQ(a.setText(3, 9, c.typed), c.taken ? "" : kMsgBadTaxFlag);
    EXPECT_EQ(a.textOf(3, "FlgF"), c.taken ? c.typed : "1");  // a refused value leaves the field
  }
  ASSERT_EQ(a.setText(3, 9, "17"), "");
  ASSERT_EQ(a.postRow(3), "");
  // The posted 17 is read back from FlgF of 61000 in data.kamoku.
  EXPECT_EQ(f.rows(R"(SELECT "FlgF" FROM "data"."kamoku" WHERE "code" = '61000')"), (Rows{"17"}));

  // Joins the lines' value fields with commas; a last line whose value is empty still adds its
  // comma, which is why both expected strings end in one.
  auto values = [](const std::vector<TaxHelpLine>& help) {
    std::string v;
    for (const TaxHelpLine& l : help) v += (v.empty() ? "" : ",") + l.value;
    return v;
  };
  // The standard list skips 5, 6 and 9 to 14, and the simplified one jumps from 6 to 25; both end
  // with a line whose value is empty.
  EXPECT_EQ(values(chart.taxHelp()), "0,1,2,3,4,7,8,15,16,17,18,");
  f.set(R"(UPDATE "data"."Head" SET "PM3" = 1)");
  Tkamoku simplified(f.session(), f.ask());
  EXPECT_EQ(values(simplified.taxHelp()), "0,1,2,3,4,5,6,25,26,27,28,29,30,");
}

TEST_F(ChartScreenTest, FundSearchForwardAndBackward) {
  Tkamoku chart(f.session(), f.ask());
  chart.accountRow = 3;  // 61000
  chart.fundRow = 1;
  ASSERT_TRUE(chart.searchFund(false));  // from the accounts tab: the first row on
  EXPECT_EQ(chart.tab, 1);
  EXPECT_EQ(chart.fundRow, 0);
  // Fund rows are 100 for 61000, 200 for 11100, 300 for 61000 and 400 for a total, so the next
  // match forward from row 0 is row 2.
  ASSERT_TRUE(chart.searchFund(false));
  EXPECT_EQ(chart.fundRow, 2);
  EXPECT_FALSE(chart.searchFund(false));  // none further: the cursor stays
  EXPECT_EQ(chart.fundRow, 2);
  // Backward from row 2 the only earlier match is row 0.
  ASSERT_TRUE(chart.searchFund(true));
  EXPECT_EQ(chart.fundRow, 0);

  chart.tab = 0;
  ASSERT_TRUE(chart.searchFund(true));  // from the accounts tab backward: the last row down
  EXPECT_EQ(chart.fundRow, 2);
  chart.tab = 0;
  chart.accountRow = 2;  // 21100 has no fund account
  // 21100 has no fund line, so the search fails, yet it still switches to the fund tab and leaves
  // fundRow where it was.
  EXPECT_FALSE(chart.searchFund(false));
  EXPECT_EQ(chart.tab, 1);
  EXPECT_EQ(chart.fundRow, 2);
}

TEST_F(ChartScreenTest, SubAccountPanelDoubleClickAndHiddenFunctions) {
  Tkamoku chart(f.session(), f.ask());
  struct Case {
    int row;
    bool panel;
  } cases[] = {{0, false}, {1, true}, {2, false} /* FlgG 920 */, {3, false}};
  for (const Case& c : cases) {
    chart.accountRow = c.row;
    EXPECT_EQ(chart.subAccountPanelVisible(), c.panel) << c.row;
  }
  chart.accountRow = 0;
  // Header 11000 is refused with the not-posting message and false, while 11100 is accepted.
  EXPECT_FALSE(chart.doubleClickAccount());
  EXPECT_EQ(f.ask().last(), kMsgNotPostingAccount);
  chart.accountRow = 1;
  EXPECT_TRUE(chart.doubleClickAccount());

  // perDivisionNames chooses which note describes sub-account names; with shared names the
  // division-name button is also hidden.
  EXPECT_EQ(chart.subAccountNameNote(), kNotePerDivisionSubAccountNames);
  chart.perDivisionNames = false;
  EXPECT_EQ(chart.subAccountNameNote(), kNoteSharedSubAccountNames);
  EXPECT_FALSE(chart.divisionNameButtonVisible());

  EXPECT_FALSE(chart.hiddenFunctionsVisible());
  // showHiddenFunctions makes the functions visible and shows a warning through ask.
  chart.showHiddenFunctions();
  EXPECT_TRUE(chart.hiddenFunctionsVisible());
  EXPECT_EQ(f.ask().shown.back(), std::string("warn: ") + kMsgHiddenFunctions);
}

TEST_F(ChartScreenTest, AViewOnlySessionChangesNothing) {
  // restricted is set before the screen is built: cells are read-only, edits return the restricted
  // message, rows cannot be inserted, copyNames fails even with Yes queued, and CSV import fails.
  f.session().restricted = true;
  Tkamoku chart(f.session(), f.ask());
  EXPECT_TRUE(chart.accounts().readOnly(0, 1));
  EXPECT_EQ(chart.accounts().setText(0, 1, "変更"), session::kMsgRestrictedSession);
  EXPECT_FALSE(chart.accounts().canInsertRows());
  f.ask().answers = {Answer::Yes};
  EXPECT_FALSE(chart.copyNames());
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
  EXPECT_FALSE(chart.importChartCsv(f.dir().path()));
}

TEST(ChartCsv, OutAndInRoundTripsTheThreeTablesByteForByte) {
  testing::ChartFixture from;
  // The source chart has ratios, several flags, a fund line with FlgH 21 and two sub-accounts, so
  // those columns are in the exported files.
  from.addAccount("11100", "　現金預金", 0, 1, 0, {100, 0, 50});
  from.addAccount("61000", "給料手当／人件費", 0, 2, 0);
  from.addAccount("99999", "終端", 9, 3, 0);
  from.set(
      R"(UPDATE "data"."kamoku" SET "FlgD" = 1, "FlgF" = 2, "FlgG" = 1, "B01" = 1 WHERE "code" = '11100')");
  from.addFund(100, "61000", "　　給料手当支出", 0, 0);
  from.addFund(200, "*****", "支出計", 4, 0, 21);
  from.addSub("11100", "001", "普通預金（本部）");
  from.addSub("11100", "002", "定期預金");
  const std::filesystem::path out = from.dir() / "out";
  std::filesystem::create_directories(out);
  Tkamoku a(from.session(), from.ask());
  ASSERT_TRUE(a.exportChartCsv(out));
  ASSERT_TRUE(a.exportSubAccountsCsv(out));
  // CP932 on disk: "現金" is 8C BB 8B E0.
  EXPECT_NE(FileBytes(out / kCsvAccounts).find("\x8C\xBB\x8B\xE0"), std::string::npos);

  // The target starts with an account and a sub-account of its own; the import replaces them, as
  // the grid's three rows and the whole-table comparison below show.
  testing::ChartFixture to;
  to.addAccount("55555", "消える科目", 0, 2, 0);
  to.addSub("55555", "001", "消える補助");
  Tkamoku b(to.session(), to.ask());
  ASSERT_TRUE(b.importChartCsv(out));
  ASSERT_TRUE(b.importSubAccountsCsv(out));
  EXPECT_EQ(b.accounts().rowCount(), 3);  // the grids show what was read
  const std::filesystem::path back = to.dir() / "back";
  std::filesystem::create_directories(back);
  ASSERT_TRUE(b.exportChartCsv(back));
  ASSERT_TRUE(b.exportSubAccountsCsv(back));
  // Each file has a heading line plus its rows, every line ending in CRLF: 3 accounts, 2 fund
  // lines and 2 sub-accounts give 4, 3 and 3.
  const std::pair<const char*, int> files[] = {{kCsvAccounts, 4}, {kCsvFunds, 3}, {kCsvSubAccounts, 3}};
  for (auto [name, lines] : files) {
    SCOPED_TRACE(name);
    const std::string bytes = FileBytes(out / name);
    int ends = 0;
    // Counts CRLF pairs, resuming two bytes past each match, so a lone LF is never counted.
    for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++ends;
    EXPECT_EQ(ends, lines);  // the heading and every row
    EXPECT_EQ(FileBytes(back / name), bytes);
  }
  // Each table is compared whole, in key order, between the source and target databases.
  for (const char* q : {R"(SELECT * FROM "data"."kamoku" ORDER BY "code")",
                        R"(SELECT * FROM "data"."kamoku2" ORDER BY "SNo")",
                        R"(SELECT * FROM "data"."hojokamoku" ORDER BY 1, 2)"}) {
    EXPECT_EQ(to.rows(q), from.rows(q));
  }

  // Writing over existing files asks first; No keeps the file.
  ASSERT_FALSE(a.exportSubAccountsCsv(back));
  EXPECT_EQ(from.ask().last(), store::kAskOverwriteFile);
}

TEST(ChartCsv, AFileThatCannotBeReadChangesNeitherTable) {
  testing::ChartFixture f;
  f.addAccount("11100", "現金預金", 0, 1, 0);
  f.addFund(100, "11100", "現金支出", 0, 0);
  const std::filesystem::path in = f.dir() / "in";
  std::filesystem::create_directories(in);
  // The accounts file is valid and written in CP932, so the failure comes only from the funds
  // file's third line, whose SNo is "abc".
  std::ofstream(in / kCsvAccounts, std::ios::binary)
      << "\"code\",\"x\"\r\n\"22200\",\"" << text::toCp932("新科目") << "\"\r\n";
  std::ofstream(in / kCsvFunds, std::ios::binary) << "\"SNo\"\r\n100\r\nabc\r\n";
  Tkamoku chart(f.session(), f.ask());
  EXPECT_FALSE(chart.importChartCsv(in));
  EXPECT_EQ(f.ask().shown.back().rfind("error: 3行目", 0), 0u) << f.ask().shown.back();
  // Neither table changed, even though the accounts file by itself would have loaded: the import
  // of both files takes effect only as a whole.
  EXPECT_EQ(f.rows(R"(SELECT "code" FROM "data"."kamoku")"), (Rows{"11100"}));
  EXPECT_EQ(f.rows(R"(SELECT "SNo" FROM "data"."kamoku2")"), (Rows{"100"}));
}

TEST(TemplateChartScreen, EditsTheTemplateFolderAndLeavesTheDataFolderAlone) {
  testing::ChartFixture f;
  f.nameDivision(1, "本部");
  // The template chart is built in Data1 under the program folder, away from the session's data
  // schema.
  const std::filesystem::path folder = f.session().programFolder() / "Data1";
  y5::testing::MakeTemplateChart(folder);
  {
    // Passing a folder opens the screen on that template, which sets the template flag, the
    // caption naming the folder, and the CSV folder.
    Tkamoku chart(f.session(), f.ask(), folder);
    EXPECT_TRUE(chart.isTemplate());
    EXPECT_EQ(chart.windowCaption(), "データパス名【" + folder.string() + "】");
    EXPECT_EQ(chart.csvFolder(), folder);
    ASSERT_EQ(chart.accounts().rowCount(), 12);
    chart.accountRow = 2;  // 現金預金 has sub-accounts, but a template shows no panel
    EXPECT_FALSE(chart.subAccountPanelVisible());
    // Row 3 of the template grid is account 11200, which is read back below from the template's
    // own database.
    EXPECT_EQ(chart.accounts().setText(3, 1, "　　未収金"), "");
    ASSERT_TRUE(chart.close());
  }
  store::Database tmpl(folder / store::kDataFile);
  EXPECT_EQ(store::valueText(tmpl.scalar(R"(SELECT "科目名" FROM "kamoku" WHERE "code" = '11200')")),
            "　　未収金");
  // The session's own kamoku is still empty after the template screen closes.
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."kamoku")").empty());
  EXPECT_TRUE(f.rows(R"(SELECT 1 FROM "data"."Mkamoku")").empty());  // no synchronisation
}

}  // namespace
}  // namespace y5::master
