// Start-up over folders and files that are not what the program expects: a vanished data folder,
// damaged, foreign and locked files. Each gives a message naming the cause and the path and
// changes nothing on disk; a damaged work file is set aside and made afresh.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "fixtures/scripted_ask.h"
#include "fixtures/temp_dir.h"
#include "session/init.h"
#include "session/work_file.h"
#include "store/sqlite.h"
#include "store/store.h"

namespace y5::session {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedAsk;
using testing::TempDir;

const Date kToday = *Date::fromYmd(2025, 6, 1);

// Every file under `root` with its bytes (folders as "<dir>").
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) {
      out[e.path().string()] = "<dir>";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out[e.path().string()] = bytes.str();
  }
  return out;
}

// A program folder `home` with a data folder `data` made the way a new year is made, with a
// named division and a few rows of the installation's own learning box in the work file.
void makeInstallation(const TempDir& dir) {
  fs::create_directories(dir / "home");
  Session s(dir / "home");
  ScriptedAsk ask;
  OpenProgramFolder(s, ask);
  StoreDataFolderSetting(s, (dir / "data").string());
  s.dataFolder = StoredDataFolder(s);
  Init(s, ask, kToday, DataFolderUse::Create);
  s.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1)");
  for (int i = 1; i <= 3; ++i) {
    s.db()
        .prepare(
            R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名") VALUES ('11110', '', ?1, ?2))")
        .bind(1, i)
        .bind(2, "摘要" + std::to_string(i))
        .run();
  }
  s.db().exec(R"(INSERT INTO "work"."DMemH" ("GID", "ID", "Name") VALUES (1, 1, '毎月の家賃'))");
}

void overwriteHeader(const fs::path& file) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.write(std::string(100, 'X').data(), 100);
}

void truncateToHalf(const fs::path& file) {
  fs::resize_file(file, fs::file_size(file) / 2);
}

void replaceWithText(const fs::path& file) {
  fs::remove(file);
  std::ofstream(file) << "科目コード,科目名\r\n11110,現金\r\n";
}

void replaceWithFolder(const fs::path& file) {
  fs::remove(file);
  fs::create_directories(file / "inside");
}

// Opens the installation as every start does (never creating a year) and returns the message.
std::string startMessage(const TempDir& dir) {
  Session s(dir / "home");
  ScriptedAsk ask;
  OpenProgramFolder(s, ask);
  s.dataFolder = StoredDataFolder(s);
  try {
    Init(s, ask, kToday);
  } catch (const InitError& e) {
    return e.what();
  }
  return "(opened)";
}

TEST(DataFolderFaults, EachGivesItsMessageAndChangesNothing) {
  const auto missing = [](const TempDir& d) { return MissingDataFolderMessage(d / "data"); };
  const auto damaged = [](const TempDir& d) {
    return "データファイル【" + (d / "data" / "data.sqlite3").string() + "】が壊れています。";
  };
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> fault;
    std::function<std::string(const TempDir&)> message;  // the start of the message
    bool detail;                                         // SQLite's text below it
  } cases[] = {
      {"folder deleted", [](const TempDir& d) { fs::remove_all(d / "data"); }, missing, false},
      {"file deleted", [](const TempDir& d) { fs::remove(d / "data" / "data.sqlite3"); }, missing, false},
      {"file of 0 bytes", [](const TempDir& d) { fs::resize_file(d / "data" / "data.sqlite3", 0); }, missing,
       false},
      {"truncated", [](const TempDir& d) { truncateToHalf(d / "data" / "data.sqlite3"); }, damaged, true},
      {"header overwritten", [](const TempDir& d) { overwriteHeader(d / "data" / "data.sqlite3"); }, damaged,
       true},
      {"text file", [](const TempDir& d) { replaceWithText(d / "data" / "data.sqlite3"); },
       [](const TempDir& d) {
         return "ファイル【" + (d / "data" / "data.sqlite3").string() +
                "】はこのプログラムのデータベースではありません（別の種類のファイルです）。";
       },
       true},
      {"directory in place of the file",
       [](const TempDir& d) { replaceWithFolder(d / "data" / "data.sqlite3"); },
       [](const TempDir& d) { return "【" + (d / "data" / "data.sqlite3").string() + "】はフォルダです。"; },
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    makeInstallation(dir);
    c.fault(dir);
    const auto before = snapshot(dir.path());
    const std::string message = startMessage(dir);
    const std::string expected = c.message(dir);
    EXPECT_EQ(message.substr(0, expected.size()), expected) << c.name << ": " << message;
    EXPECT_EQ(message.find("\n詳細: ") != std::string::npos, c.detail) << c.name << ": " << message;
    // SQLite's English stays below our message.
    const std::string first = message.substr(0, message.find('\n'));
    for (const char* raw : {"database", "malformed", "unable"}) {
      EXPECT_EQ(first.find(raw), std::string::npos) << c.name << ": " << first;
    }
    EXPECT_EQ(snapshot(dir.path()), before) << c.name << ": something was created or changed";
  }
}

TEST(DataFolderFaults, OnlyTheActsThatMakeAYearCreateIt) {
  TempDir dir;
  makeInstallation(dir);
  fs::remove_all(dir / "data");
  EXPECT_EQ(startMessage(dir), MissingDataFolderMessage(dir / "data"));
  EXPECT_FALSE(fs::exists(dir / "data"));

  Session s(dir / "home");
  ScriptedAsk ask;
  OpenProgramFolder(s, ask);
  s.dataFolder = StoredDataFolder(s);
  auto names = Init(s, ask, kToday, DataFolderUse::Create);
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "data.sqlite3"));
  EXPECT_EQ(names[1], "");  // a new, empty year
}

TEST(DataFolderFaults, AFileInUseIsSaidToBeInUseNotDamaged) {
  for (const char* which : {"data", "work", "program"}) {
    TempDir dir;
    makeInstallation(dir);
    const fs::path file = std::string(which) == "data"   ? dir / "data" / "data.sqlite3"
                          : std::string(which) == "work" ? dir / "home" / "WKData" / "work.sqlite3"
                                                         : dir / "home" / "program.sqlite3";
    store::Database other(file);
    other.exec("BEGIN EXCLUSIVE");  // another program in the middle of writing
    const auto before = snapshot(dir.path());
    std::string message;
    try {
      message = startMessage(dir);
    } catch (const store::FileError& e) {  // the program folder's own file is opened first
      message = e.what();
    }
    const std::string expected = "ファイル【" + file.string() + "】は他のプログラムが使用中です。";
    EXPECT_EQ(message.substr(0, expected.size()), expected) << which << ": " << message;
    EXPECT_EQ(snapshot(dir.path()), before) << which;
    other.exec("ROLLBACK");
  }
}

TEST(WorkFileFaults, ADamagedWorkFileIsSetAsideAndMadeAfresh) {
  struct Case {
    const char* name;
    void (*fault)(const fs::path&);
    bool rowsKept;  // the learning box can still be read from the damaged file
  } cases[] = {
      {"header overwritten", overwriteHeader, true},
      {"truncated", truncateToHalf, false},
      {"text file", replaceWithText, false},
      {"directory in place of the file", replaceWithFolder, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    makeInstallation(dir);
    const fs::path work = dir / "home" / "WKData" / "work.sqlite3";
    c.fault(work);
    const auto dataBefore = snapshot(dir / "data");

    Session s(dir / "home");
    ScriptedAsk ask;
    OpenProgramFolder(s, ask);
    s.dataFolder = StoredDataFolder(s);
    std::array<std::string, kDivisionCount> names;
    ASSERT_NO_THROW(names = Init(s, ask, kToday)) << c.name;
    EXPECT_EQ(names[1], "法人本部") << c.name;
    EXPECT_EQ(snapshot(dir / "data"), dataBefore) << c.name;

    // The damaged file is kept beside the new one, and the notice says where.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir / "home" / "WKData")) {
      if (e.path().filename().string().rfind("work.sqlite3.damaged-", 0) == 0) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u) << c.name;
    ASSERT_FALSE(ask.shown.empty()) << c.name;
    const std::string notice = ask.shown.back();
    EXPECT_EQ(notice.rfind("warn: 作業ファイル【" + work.string() + "】が壊れていたので、【" +
                               aside[0].filename().string() + "】として残し、新しく作り直しました。",
                           0),
              0u)
        << c.name << ": " << notice;

    auto rows = s.db().prepare(R"(SELECT "摘要名" FROM "work"."TEKIYOU" ORDER BY "RenNo")");
    std::vector<std::string> kept;
    while (rows.step()) kept.push_back(rows.getText(0));
    if (c.rowsKept) {
      EXPECT_EQ(kept, (std::vector<std::string>{"摘要1", "摘要2", "摘要3"})) << c.name;
      EXPECT_EQ(store::valueText(s.db().scalar(R"(SELECT "Name" FROM "work"."DMemH")")), "毎月の家賃");
      EXPECT_NE(notice.find("の行はすべて移しました。"), std::string::npos) << notice;
    } else if (kept.size() < 3) {
      EXPECT_NE(notice.find("TEKIYOU（"), std::string::npos)
          << c.name << ": the loss is not named: " << notice;
    }
    // The new work file is whole: a second start finds nothing to mend.
    ScriptedAsk again;
    ASSERT_NO_THROW(Init(s, again, kToday)) << c.name;
    EXPECT_TRUE(again.shown.empty()) << c.name;
  }
}

}  // namespace
}  // namespace y5::session
