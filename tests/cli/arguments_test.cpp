// Command lines the batch tool refuses, and data folders it must not recreate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

namespace fs = std::filesystem;
using y5::testing::Quoted;
using y5::testing::RunCli;

// Each case runs the tool once and checks its exit code and a part of its output; exit code 2
// marks a refused argument.
TEST(CliArguments, OneReadingOfDatesNumbersAndAddresses) {
  y5::testing::TempDir dir;
  const std::string home = "--home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("init " + home + " --data data").code, 0);
  fs::create_directories(dir / "out");
  const std::string totals = "totals " + home + " --table kamoku ";
  const std::string year = " --from 2025-04-01 --to 2026-03-31";
  const std::string trial = "trial-balance " + home + " --division 1 ";
  // message is searched for anywhere in the output, not matched whole.
  struct Case {
    std::string args;
    int code;
    const char* message;  // a part of what is printed
  } cases[] = {
      {totals + "--division +1" + year, 2, "--division must be a whole number from 0 to 20"},
      {totals + "--division ' 1'" + year, 2, "--division must be a whole number from 0 to 20"},
      {totals + "--division -0" + year, 2, "--division must be a whole number from 0 to 20"},
      {totals + "--division 1x" + year, 2, "--division must be a whole number from 0 to 20"},
      {totals + "--division 1 --from 2025-4-01 --to 2026-03-31", 2, "--from must be a date YYYY-MM-DD"},
      {totals + "--division 1 --from 2025/04/01 --to 2026-03-31", 2, "--from must be a date YYYY-MM-DD"},
      {totals + "--division 1 --from 2025-04-01 --to 2026-02-30", 2, "--to must be a date YYYY-MM-DD"},
      {totals + "--division 1 --from ' 2025-04-01' --to 2026-03-31", 2, "--from must be a date YYYY-MM-DD"},
      {trial + "--from 2025/4/1", 2, "--from must be a date YYYY-MM-DD"},
      {trial + "--to 2026-3-31", 2, "--to must be a date YYYY-MM-DD"},
      {trial + "--adjust +1", 2, "--adjust must be a whole number from 0 to 2"},
      {trial + "--xlsx " + Quoted(dir / "out"), 2, "--xlsx must name a file, not a folder"},
      {trial + "--xlsx " + Quoted(dir / "out") + "/", 2, "--xlsx must name a file, not a folder"},
      {"demo " + home + " --data demo --vouchers +5", 2, "--vouchers must be a whole number"},
      {"settings " + home + " --web-links http://a,http://b,http://c,http://d,http://e", 2,
       "--web-links takes at most four addresses"},
      {"settings " + home + " --web-links \"$(printf 'http://a\\001b')\"", 2,
       "--web-links: an address holds a control character"},
      {"settings " + home + " --web-links \"$(printf 'http://a,https://b\\tc')\"", 2,
       "--web-links: an address holds a control character"},
      // The forms that are meant still pass.
      {totals + "--division 01" + year, 0, "\"code\""},
      {trial + "--from 2025-04-01 --to 2026-03-31", 0, "データパス名【"},
      {"settings " + home + " --web-links https://a,,http://c", 0, "settings stored"},
  };
  for (const Case& c : cases) {
    const y5::testing::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  // Refused lines stored nothing and wrote nothing beside the folder.
  y5::store::Database program(dir / "home" / "program.sqlite3");
  // Only the last passing settings case stores web links; its empty middle address is read back
  // through ifnull as an empty part.
  EXPECT_EQ(y5::store::valueText(program.scalar(
                R"(SELECT "S1" || '|' || ifnull("S2", '') || '|' || "S3" FROM "Regist" WHERE "ID" = 410)")),
            "https://a||http://c");
  // Both refused --xlsx cases point at this folder, so it staying empty shows that they wrote no
  // file.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  // The refused demo line must not have begun creating its data folder.
  EXPECT_FALSE(fs::exists(dir / "home" / "demo"));
}

// Every case breaks the data folder after init in its own way, and the command must then stop with
// exit code 1 and leave the folder as the fault left it.
TEST(CliArguments, AVanishedDataFolderIsNeverMadeAnew) {
  struct Case {
    const char* name;
    void (*fault)(const fs::path& data);
    const char* command;
  } cases[] = {
      {"folder deleted", [](const fs::path& d) { fs::remove_all(d); },
       "totals --division 1 --from 2025-04-01 --to 2026-03-31 --table kamoku"},
      {"file deleted", [](const fs::path& d) { fs::remove(d / "data.sqlite3"); },
       "trial-balance --division 1"},
      {"file of 0 bytes", [](const fs::path& d) { fs::resize_file(d / "data.sqlite3", 0); },
       "trial-balance --division 0"},
      {"folder deleted, build", [](const fs::path& d) { fs::remove_all(d); }, "build-division --division 1"},
      {"folder deleted, init without --data", [](const fs::path& d) { fs::remove_all(d); }, "init"},
  };
  for (const Case& c : cases) {
    // A fresh home per case keeps one fault from reaching the next.
    y5::testing::TempDir dir;
    const fs::path home = dir / "home", data = home / "data";
    ASSERT_EQ(RunCli("init --home " + Quoted(home) + " --data data").code, 0);
    c.fault(data);
    // What the fault left behind is recorded so the run can be checked not to have recreated the
    // folder or the file.
    const bool folderWas = fs::exists(data), fileWas = fs::exists(data / "data.sqlite3");
    const y5::testing::CliResult r = RunCli(std::string(c.command) + " --home " + Quoted(home));
    EXPECT_EQ(r.code, 1) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out, "データフォルダ【" + data.string() + "】が見つかりません。\n") << c.name;
    EXPECT_EQ(fs::exists(data), folderWas) << c.name;
    EXPECT_EQ(fs::exists(data / "data.sqlite3"), fileWas) << c.name;
    // The emptied file must still be 0 bytes, not filled with a new database.
    if (fileWas) {
      EXPECT_EQ(fs::file_size(data / "data.sqlite3"), 0u) << c.name;
    }
  }
  // The act that makes a year still makes it.
  y5::testing::TempDir dir;
  const fs::path home = dir / "home";
  ASSERT_EQ(RunCli("init --home " + Quoted(home) + " --data data").code, 0);
  // Init with --data after the folder is removed succeeds, unlike the refused init without --data
  // above.
  fs::remove_all(home / "data");
  EXPECT_EQ(RunCli("init --home " + Quoted(home) + " --data data").code, 0);
  EXPECT_TRUE(fs::is_regular_file(home / "data" / "data.sqlite3"));
}

TEST(CliArguments, AFiscalStartAtTheEndOfTheCalendarIsAMessageNotACrash) {
  y5::testing::TempDir dir;
  const fs::path home = dir / "home";
  ASSERT_EQ(RunCli("init --home " + Quoted(home) + " --data data").code, 0);
  {
    // The block ends the Database's lifetime before the tool opens the same file.
    y5::store::Database data(home / "data" / "data.sqlite3");
    data.exec(R"(UPDATE "Head" SET "会計期首" = '9999-04-01')");
  }
  const y5::testing::CliResult r = RunCli("trial-balance --home " + Quoted(home) + " --division 1");
  EXPECT_EQ(r.code, 1) << r.out;
  // Adding a year to a start in 9999 leaves the four-digit year range, and the tool reports that
  // date and step with exit code 1.
  EXPECT_NE(r.out.find("9999/04/01 の +1 年"), std::string::npos) << r.out;
}

}  // namespace
