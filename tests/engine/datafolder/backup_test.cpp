/*
 * Tests data-folder backup and restore against a session fixture whose data folder holds voucher
 * lines and a text note. BackupTarget turns a destination and a method into a target path.
 * BackupController opens with the choice stored in HeadM, runs copies, reports through the
 * fixture's ask recorder and stores the choice again on close. RestoreDataFolder copies a backup
 * into a folder and refuses non-data folders, other editions, an existing target without replace,
 * and a folder another holder has locked. Refusals and failures are checked by comparing directory
 * listings taken before and after.
 */
#include "datafolder/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "fixtures/session_fixture.h"
#include "session/access.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "shell/data_folders.h"
#include "shell/exclusive_lock.h"
#include "shell/messages.h"
#include "store/sqlite.h"

namespace y5::datafolder {
namespace {

namespace fs = std::filesystem;

// Fixed moment for every run: the stamped backup folder keeps hours and minutes, while the folder
// kept beside a restore also carries the seconds.
const Moment kAt{*Date::fromYmd(2015, 10, 29), 14, 5, 7};

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted relative paths of everything under a folder; an iteration error ends the walk quietly, so
// a missing folder lists as empty.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().lexically_relative(folder));
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the identity recorded in a data file's Head table, to tell copies sharing an identity from
// restored ones.
std::string folderId(const fs::path& folder) {
  store::Database db(folder / store::kDataFile);
  return store::valueText(db.scalar(R"(SELECT "FolderID" FROM "Head")"));
}

TEST(BackupTarget, TextFromDestinationAndMethod) {
  struct Case {
    const char* destination;
    int method;
    std::string expected;
  };
  // Method 0 appends a stamp of date and minute, method 1 only a trailing separator; runs of
  // either slash collapse to one, and an empty destination falls back to the documents folder
  // argument.
  const Case cases[] = {
      {"/d//bk", 0, "/d/bk/2015年10月29日14時05分"},
      {"/d/bk", 1, "/d/bk/"},
      {"/d/bk/", 1, "/d/bk/"},
      {"/d///bk//x", 1, "/d/bk/x/"},
      {"bk\\\\控", 1, "bk\\控/"},
      {"", 1, "/home/u/Documents/"},
      {"", 0, "/home/u/Documents/2015年10月29日14時05分"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    EXPECT_EQ(BackupTarget(c.destination, c.method, kAt, "/home/u/Documents"), c.expected);
  }
  // Twenty-four hours, zero-padded.
  EXPECT_EQ(BackupTarget("/b", 0, Moment{*Date::fromYmd(2025, 1, 2), 21, 3, 0}, "/x"),
            "/b/2025年01月02日21時03分");
}

class Backup : public ::testing::Test {
 protected:
  // Two voucher lines plus a non-database file, so a copy can be checked both for rows and for
  // plain files.
  void SetUp() override {
    f.addLine(1, 1, "2025-05-01", "1110", "5110", 1000, 1000, 1);
    f.addLine(2, 1, "2025-05-02", "1110", "5110", 2000, 2000, 1);
    writeFile(data() / "注記.txt", "注記");
  }
  fs::path data() const { return f.dir() / "data"; }
  testing::SessionFixture f;
};

TEST_F(Backup, OpensWithTheStoredChoiceAndKeepsTheNewOneOnClose) {
  // Seeds the stored choice so that open() is seen reading destination and method from HeadM.
  f.db().exec(R"(UPDATE "main"."HeadM" SET "PathName2" = 'bk/', "PM13" = 1)");
  BackupController c(f.session(), f.ask(), "/docs");
  c.open();
  EXPECT_EQ(c.source(), data().string());
  EXPECT_EQ(c.destination(), "bk/");
  EXPECT_EQ(c.method(), 1);
  c.setDestination("/elsewhere");
  c.setMethod(0);
  c.close();
  BackupController again(f.session(), f.ask(), "/docs");
  again.open();
  EXPECT_EQ(again.destination(), "/elsewhere");
  EXPECT_EQ(again.method(), 0);
  // A browsed folder under the program folder comes back relative, with a trailing separator.
  EXPECT_EQ(again.browsed(f.session().programFolder() / "控"), std::string("控") + shell::FolderSeparator());
}

TEST_F(Backup, RefusedTargetsChangeNothing) {
  struct Case {
    const char* name;
    std::string destination;
    int method;
  };
  // Too-short destinations are refused with the same message as targets that are the data folder's
  // parent when overwriting or that lie inside the data folder.
  const Case cases[] = {
      {"empty", "", 1},
      {"one character", "x", 1},
      {"one Japanese character", "控", 0},
      {"the data folder's parent, overwriting", f.dir().path().string(), 1},
      {"inside the data folder", data().string(), 1},
      {"inside the data folder, stamped", (data() / "sub").string(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole fixture tree is listed before and after, so any file or folder a refused run
    // created would show up.
    const auto before = listing(f.dir().path());
    BackupController b(f.session(), f.ask(), f.dir() / "docs");
    b.open();
    b.setDestination(c.destination);
    b.setMethod(c.method);
    EXPECT_FALSE(b.run(kAt));
    EXPECT_EQ(f.ask().last(), kMsgBadBackupTarget);
    EXPECT_EQ(listing(f.dir().path()), before);
  }
  // A restricted session is refused with its own message even for an acceptable target, and
  // nothing is created.
  f.session().restricted = true;
  BackupController b(f.session(), f.ask(), f.dir() / "docs");
  b.open();
  b.setDestination((f.dir() / "bk").string());
  EXPECT_FALSE(b.run(kAt));
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
  EXPECT_FALSE(fs::exists(f.dir() / "bk"));
}

TEST_F(Backup, CopiesTheDataFolderWithItsNameAndReplacesOnlyAfterTheCopyStands) {
  BackupController c(f.session(), f.ask(), f.dir() / "docs");
  c.open();
  c.setDestination((f.dir() / "bk").string());
  c.setMethod(0);
  ASSERT_TRUE(c.run(kAt)) << f.ask().last();
  // The copy keeps the data folder's own name inside the stamped folder.
  const fs::path stamped = f.dir() / "bk" / "2015年10月29日14時05分" / "data";
  EXPECT_EQ(f.ask().last(), "データのバックアップは終わりました。\r\n保存先は　" + (f.dir() / "bk").string() +
                                "/2015年10月29日14時05分　のフォルダの中です。");
  EXPECT_EQ(readFile(stamped / "注記.txt"), "注記");
  // copied() lists each copied data file with its tables' row counts; the fixture's two lines
  // appear under denpyou1.
  auto lines = std::find_if(c.copied()[0].tables.begin(), c.copied()[0].tables.end(),
                            [](const auto& t) { return t.first == "denpyou1"; });
  ASSERT_NE(lines, c.copied()[0].tables.end());
  EXPECT_EQ(lines->second, 2);
  EXPECT_EQ(c.copied()[0].file, stamped / "data.sqlite3");

  // The same minute again: the new copy replaces the one of that minute.
  writeFile(stamped / "stale.txt", "from the first run");
  f.addLine(3, 1, "2025-05-03", "1110", "5110", 3000, 3000, 1);
  ASSERT_TRUE(c.run(kAt));
  // The file only the earlier copy had is gone, so a rerun in the same minute replaced that folder
  // rather than merging into it.
  EXPECT_FALSE(fs::exists(stamped / "stale.txt"));
  EXPECT_EQ(CountRows(stamped / "data.sqlite3"), c.copied()[0].tables);
  // bk holds only the stamped folder: its listing is the stamped folder's contents plus the folder
  // itself.
  EXPECT_EQ(listing(f.dir() / "bk").size(), listing(f.dir() / "bk" / "2015年10月29日14時05分").size() + 1);

  // "上書保存": a copy that fails keeps the previous one and says why.
  c.setMethod(1);
  ASSERT_TRUE(c.run(kAt));
  const auto previous = listing(f.dir() / "bk" / "data");
  const std::string previousDb = readFile(f.dir() / "bk" / "data" / "data.sqlite3");
  // A FIFO in the data folder makes the next overwrite copy fail once a previous copy already
  // stands.
  ASSERT_EQ(mkfifo((data() / "pipe").c_str(), 0600), 0);  // a file no copy can take
  f.addLine(4, 1, "2025-05-04", "1110", "5110", 4000, 4000, 1);
  EXPECT_FALSE(c.run(kAt));
  // The last message starts with the failure text and names the file that could not be copied.
  EXPECT_EQ(f.ask().shown.back().rfind("error: " + std::string(kMsgBackupFailed), 0), 0u) << f.ask().last();
  EXPECT_NE(f.ask().last().find("pipe"), std::string::npos);
  EXPECT_EQ(listing(f.dir() / "bk" / "data"), previous);
  EXPECT_EQ(readFile(f.dir() / "bk" / "data" / "data.sqlite3"), previousDb);
  EXPECT_EQ(std::count_if(fs::directory_iterator(f.dir() / "bk"), fs::directory_iterator(),
                          [](const auto&) { return true; }),
            2);  // the stamped folder and the overwritten one, no temporary left
}

TEST_F(Backup, RestoreTakesOnlyThisEditionAndKeepsWhatItReplaces) {
  BackupController c(f.session(), f.ask(), f.dir() / "docs");
  c.open();
  c.setDestination((f.dir() / "bk").string());
  c.setMethod(1);
  ASSERT_TRUE(c.run(kAt));
  const fs::path copy = f.dir() / "bk" / "data";

  // Into a new folder: a new identity, the same rows.
  auto files = RestoreDataFolder(copy, f.dir() / "restored", false, kAt);
  EXPECT_EQ(files[0].file, f.dir() / "restored" / "data.sqlite3");
  EXPECT_EQ(files[0].tables, CountRows(copy / "data.sqlite3"));
  // The restored folder gets a new identity, while the backup copy still shares the source's
  // identity.
  EXPECT_NE(folderId(f.dir() / "restored"), folderId(copy));
  EXPECT_EQ(folderId(copy), folderId(data()));

  // Refusals change nothing.
  fs::create_directories(f.dir() / "plain");
  writeFile(f.dir() / "plain" / "a.txt", "a");
  {
    fs::create_directories(f.dir() / "other");
    store::Database db(f.dir() / "other" / store::kDataFile);
    db.exec(R"(CREATE TABLE "Head" ("PassWord" TEXT); INSERT INTO "Head" VALUES ('ZZ9'))");
  }
  {
    fs::create_directories(f.dir() / "older");
    store::Database db(f.dir() / "older" / store::kDataFile);
    db.exec(R"(CREATE TABLE "Head" ("PassWord" TEXT); INSERT INTO "Head" VALUES ('Y4'))");
  }
  struct Case {
    const char* name;
    fs::path from;
    fs::path to;
    bool replace;
    std::string message;
  };
  // Three folders that are not acceptable sources: one with no data file, one whose Head mark is
  // another edition's, and one with an older mark, which counts as not a data folder.
  const Case cases[] = {
      {"not a data folder", f.dir() / "plain", f.dir() / "new1", false, shell::msg::kNotADataFolder},
      {"another edition", f.dir() / "other", f.dir() / "new2", false, shell::msg::kOtherEdition},
      {"an older edition is not marked here", f.dir() / "older", f.dir() / "new3", false,
       shell::msg::kNotADataFolder},
      {"existing without replace", copy, f.dir() / "restored", false, "既に存在します"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto before = listing(f.dir().path());
    try {
      RestoreDataFolder(k.from, k.to, k.replace, kAt);
      ADD_FAILURE() << "not refused";
    } catch (const CopyFailed& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(listing(f.dir().path()), before);
  }
  {
    store::Database db(f.dir() / "older" / store::kDataFile);
    EXPECT_EQ(store::valueText(db.scalar(R"(SELECT "PassWord" FROM "Head")")), "Y4");  // read, not written
  }

  // Replacing the data folder in use while another program holds its lock is refused.
  const session::CopySource before = session::CurrentCopySource(f.session());
  // Records the work copy against the current folder's source, so that after the restore it can be
  // shown not to match the restored folder.
  session::RecordWorkCopy(f.session(), session::kVoucherCopy, before);
  {
    // The lock lives only for this block, so the later replace runs with it free.
    auto held = shell::ExclusiveLock::tryAcquire(data());
    ASSERT_TRUE(held);
    const auto was = listing(f.dir().path());
    try {
      RestoreDataFolder(copy, data(), true, kAt);
      ADD_FAILURE() << "not refused";
    } catch (const CopyFailed& e) {
      EXPECT_EQ(std::string(e.what()), shell::msg::kOtherUserEditing);
    }
    EXPECT_EQ(listing(f.dir().path()), was);
  }

  // With the lock free: the replaced folder is kept beside, and the work copy is not taken for
  // one of the restored folder.
  f.addLine(9, 1, "2025-06-01", "1110", "5110", 9000, 9000, 1);
  session::Reconnect(f.session());
  fs::path kept;
  RestoreDataFolder(copy, data(), true, kAt, &kept);
  EXPECT_EQ(kept, f.dir() / "data.before-restore-20151029-140507");
  {
    store::Database db(kept / store::kDataFile);  // the replaced folder as it was, line 9 included
    EXPECT_EQ(store::valueText(db.scalar(R"(SELECT count(*) FROM "denpyou1")")), "3");
  }
  // Reopening the session over the restored folder shows the copy's two lines and a work copy that
  // no longer matches the current source.
  session::Init(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1), session::DataFolderUse::Existing);
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "data"."denpyou1")"), std::vector<std::string>{"2"});
  EXPECT_FALSE(
      session::WorkCopyHolds(f.session(), session::kVoucherCopy, session::CurrentCopySource(f.session())));
  // The kept folder carries the identity the data folder had before the restore.
  EXPECT_EQ(folderId(kept), before.folderId);
}

}  // namespace
}  // namespace y5::datafolder
