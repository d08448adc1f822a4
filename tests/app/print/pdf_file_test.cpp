/*
 * Writes reports to PDF files in a temporary directory and inspects them with the pdfinfo,
 * pdftotext and pdffonts tools through a popen helper. Ledger builds a three-account row source,
 * and the expected page count comes from the layout engine's own LayOut, so the file is checked
 * against pagination rather than a fixed number. Other tests cover font-family fallback, a job
 * with no pages, and an output path inside a missing directory.
 */
#include "print/pdf_file.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/report/sample_ledger.h"
#include "fixtures/temp_dir.h"
#include "print/font_map.h"
#include "print/gui_guard.h"
#include "report/report_runner.h"

namespace y5::print {
namespace {

using report::Fields;

// Reads the command's standard output in 4 KiB chunks until end of file and returns all of it; if
// popen fails the pipe is null and the result is empty, and pclose runs as the deleter when the
// pipe leaves scope.
std::string Shell(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  while (pipe && !feof(pipe.get())) out.append(buf, fread(buf, 1, sizeof buf, pipe.get()));
  return out;
}

int PageCount(const std::filesystem::path& pdf) {
  std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  auto at = info.find("Pages:");
  // stoi skips the blanks after "Pages:"; -1 means the output had no such field, for example when
  // the tool could not read the file.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PdfText(const std::filesystem::path& pdf) {
  // The trailing "-" makes pdftotext write the text to standard output instead of a file.
  return Shell("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
}

// Each account gets perAccount rows dated May 2 + i % 28 wrapping, so i = 1 is 2024-05-02 and i =
// 28 is May 1; every fifth row is -1500 (shown as △1,500), the rest 12345 × i.
report::VectorRowSource Ledger(int perAccount) {
  std::vector<report::Row> rows;
  for (const char* name : {"現金", "普通預金", "事業未払金"}) {
    for (int i = 1; i <= perAccount; ++i) {
      rows.push_back({std::string(name), std::string(name), *Date::fromYmd(2024, 5, 1 + i % 28),
                      fmt::format("{}の摘要{}", name, i), Money::yen(i % 5 == 0 ? -1500 : 12345 * i)});
    }
  }
  return report::VectorRowSource(Fields({"code", "name", "date", "memo", "amount"}), rows);
}

TEST(PdfFile, ChainedReportsGiveTheirPagesWithSearchableJapaneseText) {
  testing::TempDir dir;
  report::PageSetup a4;
  report::Layout ledger = report::testing::LedgerLayout(a4);
  report::PageSetup landscape{report::Paper::A4, report::Orientation::Landscape, {}};
  report::Layout wide = report::testing::LedgerLayout(landscape);
  wide.title = "横長";
  // Forty rows per account give a multi-page portrait ledger, and two per account a short
  // landscape one; at least four pages are required so the page number "-3-" can appear.
  auto rows1 = Ledger(40);
  auto rows2 = Ledger(2);
  const std::size_t expected =
      report::LayOut(ledger, rows1).pages().size() + report::LayOut(wide, rows2).pages().size();
  ASSERT_GE(expected, 4u);

  WriteReportPdf({{ledger, rows1}, {wide, rows2}}, dir / "ledger.pdf");
  EXPECT_EQ(PageCount(dir / "ledger.pdf"), static_cast<int>(expected));
  std::string text = PdfText(dir / "ledger.pdf");
  if (std::getenv("Y5_KEEP_PDF"))
    std::filesystem::copy_file(dir / "ledger.pdf", std::getenv("Y5_KEEP_PDF"),
                               std::filesystem::copy_options::overwrite_existing);
  // 人 and 金 must not come out as radicals (see TextMapFix).
  // pdftotext drops the blanks around narrow glyphs, so the page number "- 3 -" reads "-3-".
  std::erase(text, ' ');
  for (const char* expect :
       {"普通預金の摘要17", "事業未払金", "△1,500", "令和6年5月2日", "-3-", "会計責任者", "社会福祉法人"}) {
    EXPECT_NE(text.find(expect), std::string::npos) << expect;
  }
  std::string fonts = Shell("pdffonts '" + (dir / "ledger.pdf").string() + "'");
  EXPECT_NE(fonts.find("IPAexMincho"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("IPAexGothic"), std::string::npos) << fonts;
  // With -f and -l covering every page, pdfinfo prints each page's size, so both the portrait and
  // the landscape sizes must appear.
  std::string sizes =
      Shell("pdfinfo -f 1 -l " + std::to_string(expected) + " '" + (dir / "ledger.pdf").string() + "'");
  EXPECT_NE(sizes.find("595 x 842 pts"), std::string::npos) << sizes;  // A4 portrait, in points
  EXPECT_NE(sizes.find("842 x 595 pts"), std::string::npos) << sizes;  // the landscape report
}

TEST(PdfFile, FontsMapToInstalledJapaneseFaces) {
  EnsureGuiApplication();
  EXPECT_EQ(MapFamily(report::kMincho), "IPAexMincho");
  EXPECT_EQ(MapFamily(report::kGothic), "IPAexGothic");
  // The two unknown names show the fallback: the one naming Gothic goes to IPAexGothic, the other
  // to IPAexMincho.
  EXPECT_EQ(MapFamily("存在しない書体"), "IPAexMincho");
  EXPECT_EQ(MapFamily("No Such Gothic"), "IPAexGothic");

  testing::TempDir dir;
  report::Layout l;
  l.title = "書体";
  report::CellStyle style;
  style.font.family = "存在しない書体";
  l.summary.height = 10;
  l.summary.cells = {report::Cell::label({0, 0, 100, 10}, "代替書体で印刷される△", style)};
  // With no rows, only the summary band is printed, so the label text is the sole content to find.
  report::VectorRowSource none(Fields({"x"}), {});
  WriteReportPdf({{l, none}}, dir / "font.pdf");
  EXPECT_NE(PdfText(dir / "font.pdf").find("代替書体で印刷される△"), std::string::npos);
}

TEST(PdfFile, AnEmptyJobStillMakesAValidFileAndABadPathIsReported) {
  testing::TempDir dir;
  {
    // Finished inside the block so the file is closed before pdfinfo reads it; even with no pages
    // it must report one page.
    PdfFile empty(dir / "empty.pdf");
    empty.finish();
  }
  EXPECT_EQ(PageCount(dir / "empty.pdf"), 1);
  report::Layout l = report::testing::LedgerLayout({});
  auto rows = Ledger(1);
  try {
    // The directory "missing" does not exist, so the write must throw, and the message must name
    // the file.
    WriteReportPdf({{l, rows}}, dir / "missing" / "out.pdf");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("out.pdf"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace y5::print
