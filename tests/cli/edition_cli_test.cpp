/*
 * Builds an empty home and a legacy year fixture, then converts the legacy folders once and checks
 * the per-table row counts it prints. A second conversion into the now-filled folder is refused
 * with exit 1. export-edition then writes Conv*.CSV files under home/Conv, with ConvBUMON.CSV
 * listed first.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "edition/conversion.h"
#include "engine/edition/legacy_fixture.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

TEST(EditionCli, ConvertOnceThenExport) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("init" + home + " --data data").code, 0);
  y5::testing::LegacyYear legacy(dir / "legacy");
  const std::string folders =
      " --legacy-data " + Quoted(legacy.data) + " --legacy-program " + Quoted(legacy.program);

  // --legacy-data without --legacy-program is an argument error, exit 2.
  EXPECT_EQ(RunCli("convert-edition" + home + " --legacy-data x").code, 2);
  auto r = RunCli("convert-edition" + home + folders, false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\"denpyou1\",3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Mkamoku\",12\n"), std::string::npos) << r.out;
  // The folder now holds lines: a second conversion is refused with the screen's message.
  r = RunCli("convert-edition" + home + folders);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("このデータフォルダには既に既存のデータがありますので"), std::string::npos) << r.out;

  r = RunCli("export-edition" + home, false);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string conv = (dir / "home" / "Conv").string();
  // The summary starts with its header and then the ConvBUMON.CSV row.
  EXPECT_EQ(r.out.rfind("\"file\",\"rows\"\n\"" + conv + "/ConvBUMON.CSV\",", 0), 0u) << r.out;
  // The exported line file holds the same 3 rows the conversion reported.
  EXPECT_NE(r.out.find("\"" + conv + "/Convdenpyou1.CSV\",3\n"), std::string::npos) << r.out;
}

}  // namespace
