/*
 * Tests CopyDataFolder, which copies a data folder to a target and returns one record per copied
 * file: its path, whether it is a database, and row counts per table. Each test builds a source
 * with makeFolder. It then compares the target with listing() and checks reported counts against
 * CountRows on the copy. Failing cases must throw CopyFailed and leave the temporary directory's
 * listing unchanged. Other tests cover an existing target under each CopyOptions::Existing choice,
 * the finish callback, and a copy taken while another thread writes to the source.
 */
#include "datafolder/folder_copy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace y5::datafolder {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first so nested paths such as sub/memo.txt can be written directly.
// The stream is a temporary, so the file is closed at the end of the statement.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads in binary mode so the "\r\n" ending compares byte for byte. A missing file reads as an
  // empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data folder: a database with two tables, a footnote, a sub-folder, and the files a running
// program leaves beside them.
fs::path makeFolder(const fs::path& folder, int lines = 3) {
  fs::create_directories(folder);
  store::Database db(folder / "data.sqlite3");
  db.exec(R"(CREATE TABLE "denpyou1" ("SNo" INTEGER, "tekiyou1" TEXT); CREATE TABLE "Head" ("PassWord" TEXT);
             INSERT INTO "Head" VALUES ('Y5'))");
  // All inserts are committed together at the commit below, so every row is in the file before any
  // test copies it.
  store::Transaction tx(db);
  for (int i = 0; i < lines; ++i) {
    // Each row carries 200 bytes of text. With 400 rows the file is about 80000 bytes, well past
    // the bytes 12288–28671 the damage test overwrites, so that damage lands inside the file
    // instead of extending it.
    db.prepare(R"(INSERT INTO "denpyou1" VALUES (?1, ?2))").bind(1, i).bind(2, std::string(200, 'x')).run();
  }
  tx.commit();
  writeFile(folder / "注記.txt", "注記の本文\r\n");
  writeFile(folder / "sub" / "memo.txt", "memo");
  // The first test expects this lock file and the empty journal below to be left out of the copy.
  writeFile(folder / "y5.lock", "");
  // What SQLite leaves beside a database between writes when it truncates its journal.
  writeFile(folder / "data.sqlite3-journal", "");
  return folder;
}

// Every entry of a folder (recursive), as relative paths, for "nothing else appeared" checks.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(e.path().lexically_relative(folder));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FolderCopy, CopiesCheckedFilesAndLeavesOutLocksAndJournals) {
  testing::TempDir dir;
  const fs::path src = makeFolder(dir / "2025");
  // The parent "backup" does not exist yet. The listing below shows it is created with nothing
  // beside "2025", so no staging entry is left behind.
  auto files = CopyDataFolder(src, dir / "backup" / "2025");
  const fs::path to = dir / "backup" / "2025";
  EXPECT_EQ(listing(to), (std::vector<std::string>{"data.sqlite3", "sub", "sub/memo.txt", "注記.txt"}));
  EXPECT_EQ(readFile(to / "注記.txt"), "注記の本文\r\n");
  // Three records match the three regular files in the listing, with the database first.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].file, to / "data.sqlite3");
  EXPECT_TRUE(files[0].database);
  // "Head" comes before "denpyou1" although it was created second, which agrees with byte order
  // ('H' sorts before 'd').
  EXPECT_EQ(files[0].tables,
            (std::vector<std::pair<std::string, std::int64_t>>{{"Head", 1}, {"denpyou1", 3}}));
  // Counting the copy itself must give the same list, so the reported counts describe the copy and
  // not only the source.
  EXPECT_EQ(CountRows(to / "data.sqlite3"), files[0].tables);
  EXPECT_EQ(listing(dir / "backup"), (std::vector<std::string>{"2025", "2025/data.sqlite3", "2025/sub",
                                                               "2025/sub/memo.txt", "2025/注記.txt"}));

  // Top-level files only.
  CopyOptions top;
  // With subfolders off, "sub" and its memo are not copied.
  top.subfolders = false;
  CopyDataFolder(src, dir / "top", top);
  EXPECT_EQ(listing(dir / "top"), (std::vector<std::string>{"data.sqlite3", "注記.txt"}));
}

// Each case must throw CopyFailed and leave the whole temporary directory exactly as listed before
// it. The existing target must also keep its files and database bytes.
TEST(FolderCopy, AFailedCopyLeavesNothingAndTheTargetAsItWas) {
  testing::TempDir dir;
  const fs::path src = makeFolder(dir / "2025", 400);
  const fs::path damaged = makeFolder(dir / "damaged", 400);
  {
    // Pages in the middle of the file overwritten: the header still says "database".
    std::fstream f(damaged / "data.sqlite3", std::ios::in | std::ios::out | std::ios::binary);
    // The first page is left intact so the file still opens as a database. Only a check of the
    // copy's content can find the damage.
    f.seekp(4096 * 3);
    f << std::string(4096 * 4, '\x5a');
  }
  writeFile(dir / "plain-file", "not a folder");
  // A one-row copy plus old.txt. The "damaged source" and "existing target refused" cases both aim
  // at it.
  makeFolder(dir / "existing" / "2025", 1);
  writeFile(dir / "existing" / "2025" / "old.txt", "previous copy");
  const auto existingBefore = listing(dir / "existing");
  const std::string existingDb = readFile(dir / "existing" / "2025" / "data.sqlite3");

  struct Case {
    const char* name;
    fs::path source;
    fs::path target;
    CopyOptions::Existing existing;
  };
  const Case cases[] = {
      {"target below a file", src, dir / "plain-file" / "2025", CopyOptions::Existing::Replace},
      {"damaged source", damaged, dir / "existing" / "2025", CopyOptions::Existing::Replace},
      {"existing target refused", src, dir / "existing" / "2025", CopyOptions::Existing::Refuse},
      {"target inside the source", src, src / "sub" / "2025", CopyOptions::Existing::Replace},
      {"target around the source", src / "sub", src, CopyOptions::Existing::Replace},
      {"missing source", dir / "none", dir / "out", CopyOptions::Existing::Replace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listing is taken per case, so each case is judged on its own.
    const auto before = listing(dir.path());
    CopyOptions o;
    o.existing = c.existing;
    EXPECT_THROW(CopyDataFolder(c.source, c.target, o), CopyFailed);
    EXPECT_EQ(listing(dir.path()), before);
  }
  EXPECT_EQ(listing(dir / "existing"), existingBefore);
  EXPECT_EQ(readFile(dir / "existing" / "2025" / "data.sqlite3"), existingDb);
}

TEST(FolderCopy, ThePreviousCopyGoesOnlyOnceTheNewOneStands) {
  testing::TempDir dir;
  const fs::path src = makeFolder(dir / "2025");
  makeFolder(dir / "bk" / "2025", 1);
  writeFile(dir / "bk" / "2025" / "old.txt", "previous copy");

  // A finishing step that fails: the previous copy stays, nothing else is left.
  CopyOptions failing;
  failing.existing = CopyOptions::Existing::Replace;
  // finish receives the new copy before the previous one is replaced. A throw from it must abort
  // the whole replacement.
  failing.finish = [](const fs::path&) { throw CopyFailed("injected"); };
  EXPECT_THROW(CopyDataFolder(src, dir / "bk" / "2025", failing), CopyFailed);
  EXPECT_EQ(readFile(dir / "bk" / "2025" / "old.txt"), "previous copy");
  // The listing of bk holds "2025" plus everything inside it, so a size of one more than the
  // folder's own listing means no staging sibling survived.
  EXPECT_EQ(listing(dir / "bk").size(), listing(dir / "bk" / "2025").size() + 1);

  CopyOptions replace;
  replace.existing = CopyOptions::Existing::Replace;
  fs::path seen;
  // The lambda records the staged copy's path. The path check below shows it sits in bk beside the
  // target.
  replace.finish = [&](const fs::path& copy) {
    seen = copy;
    EXPECT_TRUE(fs::exists(dir / "bk" / "2025" / "old.txt"));  // still in force while finishing
  };
  CopyDataFolder(src, dir / "bk" / "2025", replace);
  EXPECT_EQ(seen.parent_path(), dir / "bk");
  EXPECT_FALSE(fs::exists(dir / "bk" / "2025" / "old.txt"));
  // The listing holds only the new contents: old.txt is gone and no staging folder remains.
  EXPECT_EQ(listing(dir / "bk"), (std::vector<std::string>{"2025", "2025/data.sqlite3", "2025/sub",
                                                           "2025/sub/memo.txt", "2025/注記.txt"}));

  // Kept aside under the name given.
  CopyOptions keep;
  keep.existing = CopyOptions::Existing::KeepAside;
  keep.keepAs = dir / "bk" / "2025.kept";
  // The marker traces where the replaced copy goes.
  writeFile(dir / "bk" / "2025" / "marker.txt", "marker");
  CopyDataFolder(src, dir / "bk" / "2025", keep);
  EXPECT_EQ(readFile(dir / "bk" / "2025.kept" / "marker.txt"), "marker");
  EXPECT_FALSE(fs::exists(dir / "bk" / "2025" / "marker.txt"));
  // ... and never over something already there.
  EXPECT_THROW(CopyDataFolder(src, dir / "bk" / "2025", keep), CopyFailed);
}

TEST(FolderCopy, ACopyTakenWhileAnotherConnectionWritesChecksOut) {
  testing::TempDir dir;
  const fs::path src = makeFolder(dir / "2025", 2000);
  std::atomic<bool> stop{false};
  std::atomic<int> saved{0}, refused{0};
  std::thread writer([&] {
    store::Database db(src / "data.sqlite3");
    // Writing continues until stop is set and at least 50 attempts have run. Refused attempts also
    // advance i.
    for (int i = 0; !stop || i < 50; ++i) {
      try {
        // Keys start at 100000, apart from the 0–1999 written by makeFolder.
        db.prepare(R"(INSERT INTO "denpyou1" VALUES (?1, 'w'))").bind(1, 100000 + i).run();
        ++saved;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a user saves now and then
      } catch (const store::StoreError& e) {
        // Only busy or damage errors are accepted as refusals; each one is counted.
        EXPECT_TRUE(store::IsBusyOrDamage(e.code())) << e.what();  // told, never silent
        ++refused;
      }
    }
  });
  for (int i = 0; i < 5; ++i) {
    try {
      auto files = CopyDataFolder(src, dir / ("copy" + std::to_string(i)));
      // Index 1 is denpyou1, following the Head-then-denpyou1 order seen in the first test. It
      // holds at least the 2000 starting rows.
      const auto lines = files[0].tables[1].second;
      EXPECT_GE(lines, 2000);
      // The copy's own count must equal the reported one, so the copy is a single consistent state
      // even while writes go on.
      EXPECT_EQ(CountRows(dir / ("copy" + std::to_string(i)) / "data.sqlite3")[1].second, lines);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  stop = true;
  writer.join();
  // The source ends with the 2000 starting rows plus one row per successful insert; refused
  // inserts add none.
  EXPECT_EQ(CountRows(src / "data.sqlite3")[1].second, 2000 + saved.load());
}

}  // namespace
}  // namespace y5::datafolder
