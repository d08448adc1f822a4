/*
 * Tests the consumption tax screens for one division. It covers the Tsyohizei period dialog that
 * builds the work tables; TaxWindow's five tabs, totals, method choice, rate shares and prints;
 * and the simplified dialog Tsyohizei2 with its two prints. The fixture selects division 1, sets
 * the fiscal start, adds three accounts and enters four May vouchers. The window tests run
 * RunPrincipleTax first and then set work.Head's period themselves. Prints are read from the text
 * items handed to the preview override, and are also written as PDF when Y5_SCREENSHOT_DIR is set.
 */
#include "tax/tax_window.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/pdf_file.h"
#include "print/preview_dialog.h"
#include "tax/tax_run.h"
#include "totals/kikan_dialog.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Reads a column's horizontal header as a std::string for comparison with the expected captions.
std::string header(ui::DataGrid* g, int column) {
  return g->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}
// Reads a cell's displayed text, so amounts come back with thousands separators.
std::string cell(ui::DataGrid* g, int row, int column) {
  return g->model()->index(row, column).data().toString().toStdString();
}

// Division 1 from 2025-04-01: sales of 11,000,000 taxable and 1,000,000 non-taxable, purchases of
// 2,200,000 taxable and 1,100,000 individually attributed, all in May.
class TaxWindowTest : public ::testing::Test {
 protected:
  TaxWindowTest() {
    ui::QtAsk::setOverride(&f.ask());
    f.session().currentDivision = 1;
    f.session().currentDivisionName = "就労支援事業";
    f.db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2025-04-01', "PM3" = 0;
      INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgF") VALUES
        (1, '11100', '現金', 0, 1, 0, NULL), (1, '41100', '就労支援事業収益', 0, 2, 1, 1),
        (1, '51100', '材料費', 0, 2, 0, 1);
      INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "RflgS",
                                     "LflgS", "tekiyou1", "FlgT") VALUES
        (10001, 1, '2025-05-10', '11100', '41100', 11000000, 11000000, 1, NULL, '製品売上', 1),
        (10002, 1, '2025-05-11', '11100', '41100', 1000000, 1000000, 0, NULL, '非課税分', 1),
        (10003, 1, '2025-05-12', '51100', '11100', 2200000, 2200000, NULL, 1, '材料', 1),
        (10004, 1, '2025-05-13', '51100', '11100', 1100000, 1100000, NULL, 2, '個別材料', 1))");
  }
  ~TaxWindowTest() override { ui::QtAsk::setOverride(nullptr); }

  testing::SessionFixture f;
};

TEST_F(TaxWindowTest, PeriodDialogShowsDatesOnlyAndBuildsTheTables) {
  tax::Tsyohizei c(f.session(), f.ask());
  c.activate();
  KikanDialog d(c, false);
  d.show();
  EXPECT_EQ(d.objectName().toStdString(), "Tsyohizei");
  EXPECT_TRUE(d.findChildren<QRadioButton*>().isEmpty());  // no voucher options
  d.fromBox()->setText(QStringLiteral("2025/04/01"));
  d.toBox()->setText(QStringLiteral("2025/02/30"));
  testing::SaveScreenshot(d, QStringLiteral("tsyohizei-impossible"));
  // The impossible date 2025/02/30 is refused: the dialog stays open and no WTBL9a table is
  // created.
  d.runButton()->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(f.session().store().tableExists(store::Folder::Work, "WTBL9a"));
  d.toBox()->setText(QStringLiteral("2026/03/31"));
  testing::SaveScreenshot(d, QStringLiteral("tsyohizei"));
  d.runButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted) << f.ask().last();
  // WTBL9b holds four rows, as many as the fixture's vouchers.
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "work"."WTBL9b")"), std::vector<std::string>{"4"});
}

TEST_F(TaxWindowTest, TabsGridsAndTheMethodChoice) {
  tax::RunPrincipleTax(f.session(),
                       {*Date::parse("2025-04-01"), *Date::parse("2025-04-01"), *Date::parse("2026-03-31")});
  // The INSERT adds an empty row only when work.Head has none, so the UPDATE has a row to set the
  // period on whether or not the run created one.
  f.db().exec(
      R"(INSERT INTO "work"."Head" ("至期日") SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM "work"."Head");
                 UPDATE "work"."Head" SET "自期日" = '2025-04-01', "至期日" = '2026-03-31')");
  tax::TaxScreen screen(f.session());
  screen.activate();
  TaxWindow w(f.session(), screen);
  w.resize(1400, 820);
  w.show();
  ASSERT_EQ(w.tabs()->count(), 5);
  const char* captions[] = {"収入科目の集計", "支出科目の集計", "消費税計算", "仕訳明細一覧１",
                            "仕訳明細一覧２"};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(w.tabs()->tabText(t).toStdString(), captions[t]);

  ui::DataGrid* totals = w.grid(tax::Tab::Income, true);
  EXPECT_EQ(header(totals, 0), "合　　計");
  // 12,000,000 is the 11,000,000 taxable sale plus the 1,000,000 non-taxable one.
  EXPECT_EQ(cell(totals, 0, 1), "12,000,000");
  ui::DataGrid* income = w.grid(tax::Tab::Income);
  EXPECT_EQ(header(income, 3), "控除割合");
  EXPECT_EQ(header(income, 4), "決済金額");
  EXPECT_EQ(header(income, 12), "旧課税");
  EXPECT_EQ(cell(income, 0, 6), "11,000,000");
  EXPECT_TRUE(w.excelButton()->isVisible());
  // "印    刷" previews the active tab's report.
  std::vector<std::string> previewed;
  print::SetPreviewOverride([&](const report::DisplayList& pages) {
    // Only the first page's text items are kept, which is where the report title is looked for.
    for (const auto& item : pages.pages().at(0).items)
      if (const auto* t = std::get_if<report::TextItem>(&item)) previewed.push_back(t->text);
    // Kept for looking at beside the screenshots.
    if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
      print::WritePdf(pages, std::filesystem::path(dir) / (pages.reports().at(0).title + ".pdf"));
  });
  w.printButton()->click();
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "消費税計算"), previewed.end());
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-income"));
  w.tabs()->setCurrentIndex(1);
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-expense"));
  previewed.clear();
  w.printButton()->click();
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "消費税計算"), previewed.end());

  w.tabs()->setCurrentIndex(2);
  // The Excel button shows on the income tab but is hidden on the calculation tab.
  EXPECT_FALSE(w.excelButton()->isVisible());
  ASSERT_NE(w.box("X"), nullptr);
  EXPECT_EQ(w.box("X")->text().toStdString(), "90.91000");
  EXPECT_NE(w.box("X")->styleSheet().indexOf(QStringLiteral("ffff80")), -1);  // below 95 %: yellow
  EXPECT_EQ(w.box("②")->text().toStdString(), "212,729");
  EXPECT_EQ(w.box("②a"), nullptr);
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-calculation-a"));
  // Method button 1 adds the ②a box and moves ② from 212,729 to 219,819.
  w.methodGroup()->button(1)->click();
  ASSERT_NE(w.box("②a"), nullptr);
  EXPECT_EQ(w.box("②a")->text().toStdString(), "141,819");
  EXPECT_EQ(w.box("②")->text().toStdString(), "219,819");
  EXPECT_EQ(w.box("⑧")->text().toStdString(), "718,000");
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-calculation-b"));
  previewed.clear();
  w.printButton()->click();
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "消費税本則計算"), previewed.end());

  w.tabs()->setCurrentIndex(3);
  ui::DataGrid* d1 = w.grid(tax::Tab::Detail1);
  EXPECT_EQ(d1->model()->rowCount(), 4);
  // 10001-01 joins SNo 10001 with Sub_No 1 padded to two digits; the date 2025-05-10 shows as
  // 25/05/10.
  EXPECT_EQ(cell(d1, 0, 0), "10001-01");
  EXPECT_EQ(cell(d1, 0, 1), "25/05/10");
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-detail1"));
  previewed.clear();
  w.printButton()->click();
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "仕訳明細書（１）"), previewed.end());
  w.tabs()->setCurrentIndex(4);
  ui::DataGrid* d2 = w.grid(tax::Tab::Detail2);
  EXPECT_EQ(header(d2, 8), "仮払消費税");
  EXPECT_EQ(d2->model()->rowCount(), 3);
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-detail2"));
  previewed.clear();
  w.printButton()->click();
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "仕訳明細書（２）"), previewed.end());
  print::SetPreviewOverride({});
}

TEST_F(TaxWindowTest, RateSplitListsThePurchasesPerShareWithTheirTax) {
  // Materials bought without a qualified invoice in May 2025 are deducted at 80 %.
  f.db().exec(
      R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku",
                                                "LflgS", "tekiyou1", "FlgT") VALUES
                   (10005, 1, '2025-05-14', '51100', '11100', 330000, 330000, 15, '材料（適格請求書なし）', 1))");
  tax::RunPrincipleTax(f.session(),
                       {*Date::parse("2025-04-01"), *Date::parse("2025-04-01"), *Date::parse("2026-03-31")});
  f.db().exec(
      R"(INSERT INTO "work"."Head" ("至期日") SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM "work"."Head");
                 UPDATE "work"."Head" SET "自期日" = '2025-04-01', "至期日" = '2026-03-31')");
  tax::TaxScreen screen(f.session());
  screen.activate();
  TaxWindow w(f.session(), screen);
  w.resize(1400, 820);
  w.show();
  // Tab 2 holds the calculation boxes, looked up by keys such as "(5)10%/80" for the 80 % share.
  w.tabs()->setCurrentIndex(2);
  // 2,200,000 × 78/1100 = 156,000 in full; 330,000 × 78/1100 × 80 % = 18,720.
  const std::pair<const char*, const char*> boxes[] = {{"(5)10%/100", "2,200,000"},
                                                       {"(5)税額10%/100", "156,000"},
                                                       {"(5)10%/80", "330,000"},
                                                       {"(5)税額10%/80", "18,720"}};
  for (const auto& [key, text] : boxes) {
    ASSERT_NE(w.box(key), nullptr) << key;
    EXPECT_EQ(w.box(key)->text().toStdString(), text) << key;
  }
  testing::SaveScreenshot(w, QStringLiteral("tsyohizei_fm-calculation-shares"));
  // The print lists the same lines.
  std::vector<std::string> printed;
  print::SetPreviewOverride([&](const report::DisplayList& pages) {
    // Every page is read here, not just the first, so the share line is found wherever it falls.
    for (const auto& page : pages.pages())
      for (const auto& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item)) printed.push_back(t->text);
    if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
      print::WritePdf(pages, std::filesystem::path(dir) / "消費税本則計算-shares.pdf");
  });
  w.printButton()->click();
  // Cleared before printed goes out of scope, so no later print calls a lambda holding a reference
  // to it.
  print::SetPreviewOverride({});
  EXPECT_NE(std::find(printed.begin(), printed.end(), "10%　控除80%　(5) 課税仕入に係る税額"), printed.end());
}

TEST_F(TaxWindowTest, SimplifiedDialogRunsAndPrintsTheChoice) {
  // Bread sold at the reduced rate, class 1.
  f.db().exec(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgF") VALUES
                   (1, '41200', '食品売上', 0, 2, 1, 25);
                 INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku",
                                                "RflgS", "tekiyou1", "FlgT") VALUES
                   (10005, 1, '2025-06-10', '11100', '41200', 540000, 540000, 25, 'パン売上', 1))");
  tax::Tsyohizei2 c(f.session(), f.ask());
  c.activate();
  SimplifiedTaxDialog d(c, false);
  d.show();
  EXPECT_EQ(d.objectName().toStdString(), "Tsyohizei2");
  // The summary choice is checked when the dialog opens.
  EXPECT_TRUE(d.summaryChosen());
  d.fromBox()->setText(QStringLiteral("2025/04/01"));
  d.toBox()->setText(QStringLiteral("2026/03/31"));
  testing::SaveScreenshot(d, QStringLiteral("tsyohizei2"));
  d.runButton()->click();
  ASSERT_EQ(d.result(), QDialog::Accepted) << f.ask().last();
  // kin1 for 41100 equals the 11,000,000 taxable sale without the 1,000,000 sale entered with
  // RflgS 0.
  EXPECT_EQ(f.rows(R"(SELECT "kin1" FROM "work"."WTBL9" WHERE "code" = '41100')"),
            std::vector<std::string>{"11000000"});

  std::vector<std::string> previewed;
  print::SetPreviewOverride([&](const report::DisplayList& pages) {
    for (const auto& item : pages.pages().at(0).items)
      if (const auto* t = std::get_if<report::TextItem>(&item)) previewed.push_back(t->text);
    if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
      print::WritePdf(pages, std::filesystem::path(dir) / (pages.reports().at(0).title + ".pdf"));
  });
  // Passing true prints the summary, the （１） report.
  PrintSimplifiedTax(f.session(), true, &d);
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "簡易消費税計算（１）"), previewed.end());
  // Class 1: (11,000,000 + 2,200,000) / 1.1 × 0.1 × 1/10.
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "120,000"), previewed.end());
  previewed.clear();
  d.choice()->button(1)->click();
  // This call passes summaryChosen, which follows the choice just clicked and gives the （２） report
  // with its reduced-rate line.
  PrintSimplifiedTax(f.session(), d.summaryChosen(), &d);
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "簡易消費税計算（２）"), previewed.end());
  EXPECT_NE(std::find(previewed.begin(), previewed.end(), "軽減90％"), previewed.end());
  print::SetPreviewOverride({});
}

}  // namespace
}  // namespace y5::app
