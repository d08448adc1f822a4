/*
 * Tests the data-folder screen and the path registry against small hand-made data files.
 * markedFolder writes a header table whose PassWord column holds an edition code, and editionOf
 * reads it back. Together they show which folders are refused and how accepting a folder rewrites
 * that code to kEditionCode. Every refusal is also checked to leave both the stored installation
 * and the session's folder unchanged.
 */
#include "shell/data_folders.h"

#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"
#include "session/init.h"
#include "shell/messages.h"
#include "store/sqlite.h"

namespace y5::shell {
namespace {

namespace fs = std::filesystem;

// A folder holding a year header marked with `code`.
fs::path markedFolder(const fs::path& folder, const std::string& code) {
  fs::create_directories(folder);
  store::Database db(folder / store::kDataFile);
  db.exec(R"(CREATE TABLE "Head" ("法人名" CHARACTER(40), "PassWord" CHARACTER(10)))");
  // The code is bound as a parameter, so any text can be stored as the edition.
  db.prepare(R"(INSERT INTO "Head" VALUES ('x', ?1))").bind(1, store::textValue(code)).run();
  return folder;
}

std::string editionOf(const fs::path& folder) {
  store::Database db(folder / store::kDataFile);
  return store::valueText(db.scalar(R"(SELECT "PassWord" FROM "Head")"));
}

// With no stored path, a date of 2025-02-10 proposes "2024" and a separator, because February
// still belongs to the year that began the previous April.
TEST(DataPath, ProposalAndNewRelativeFolder) {
  testing::SessionFixture f;
  f.db().exec(R"(UPDATE "main"."HeadM" SET "PathName1" = NULL)");
  DataPathController c(f.session(), f.ask(), *Date::fromYmd(2025, 2, 10));
  c.activate();
  EXPECT_EQ(c.pathText(), std::string("2024") + FolderSeparator());
  EXPECT_EQ(c.examples()[0], std::string("(例１) 2024") + FolderSeparator());

  // Answering No to creating the folder refuses it and writes nothing to the installation.
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(c.ok("2008/sub"));
  EXPECT_EQ(c.pathText(), "2008/sub");  // the refused text stays in the box
  EXPECT_EQ(session::ReadInstallation(f.session()).dataFolder, "");
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(c.ok("2008/sub"));
  EXPECT_TRUE(fs::is_directory(f.session().programFolder() / "2008" / "sub"));
  // The relative text is resolved under the program folder. The session keeps it with a trailing
  // slash, and the installation stores the text with FolderSeparator.
  EXPECT_EQ(f.session().dataFolder, f.session().programFolder() / "2008" / "sub/");
  EXPECT_EQ(session::ReadInstallation(f.session()).dataFolder, std::string("2008/sub") + FolderSeparator());
  // A folder inside the program folder is given back as relative text; one outside it stays
  // absolute. Both end with the separator.
  EXPECT_EQ(c.browsed(f.session().programFolder() / "2008"), std::string("2008") + FolderSeparator());
  EXPECT_EQ(c.browsed("/elsewhere/y"), std::string("/elsewhere/y") + FolderSeparator());
}

// An empty folder is refused as not a data folder, and R2 or unknown codes as another edition.
// Only R1 is accepted, and its code is rewritten to kEditionCode.
TEST(DataPath, ExistingFoldersAreCheckedBeforeAnythingIsStored) {
  testing::SessionFixture f;
  const std::string before = session::ReadInstallation(f.session()).dataFolder;
  const fs::path old = f.session().dataFolder;
  fs::create_directories(f.dir() / "empty");
  auto r1 = markedFolder(f.dir() / "r1", kRelatedEditionR1);
  auto r2 = markedFolder(f.dir() / "r2", kRelatedEditionR2);
  auto other = markedFolder(f.dir() / "other", "ZZ9");
  DataPathController c(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
  c.activate();
  struct Case {
    fs::path folder;
    const char* message;
  } refused[] = {{f.dir() / "empty", msg::kNotADataFolder}, {r2, msg::kOtherEdition}, {other, msg::kOtherEdition}};
  for (const Case& k : refused) {
    EXPECT_FALSE(c.ok(k.folder.string()));
    EXPECT_EQ(f.ask().last(), k.message);
    EXPECT_EQ(session::ReadInstallation(f.session()).dataFolder, before);
    EXPECT_EQ(f.session().dataFolder, old);
  }
  // Refusing a folder leaves its edition code untouched.
  EXPECT_EQ(editionOf(other), "ZZ9");
  ASSERT_TRUE(c.ok(r1.string()));
  EXPECT_EQ(editionOf(r1), kEditionCode);
  auto lower = markedFolder(f.dir() / "lower", "y5");  // letter case does not matter
  EXPECT_TRUE(c.ok(lower.string()));
}

// setText and postRow return an empty string on success and a message on refusal. Column 0 holds
// the number given by add and refuses "x", and column 1 refuses 51 characters.
TEST(PathRegistry, CursorAddSelectAndDelete) {
  testing::SessionFixture f;
  PathRegistryController reg(f.session(), f.ask());
  reg.activate();
  EXPECT_EQ(reg.rowCount(), 0);
  reg.add();
  EXPECT_EQ(reg.text(0, 0), "1");
  auto r2 = markedFolder(f.dir() / "y2007", kRelatedEditionR2);
  ASSERT_EQ(reg.setText(0, 1, "２００７年度会計"), "");
  ASSERT_EQ(reg.setText(0, 2, r2.string()), "");
  ASSERT_EQ(reg.postRow(0), "");
  reg.add();
  ASSERT_EQ(reg.setText(1, 2, (f.dir() / "missing").string()), "");
  ASSERT_EQ(reg.postRow(1), "");
  EXPECT_NE(reg.setText(1, 0, "x"), "");
  EXPECT_NE(reg.setText(1, 1, std::string(51, 'a')), "");

  reg.setCursor(1);
  // The row that points to a missing folder is stored, but selecting it is refused.
  EXPECT_FALSE(reg.select());
  EXPECT_EQ(f.ask().last(), msg::kCannotSelectFolder);
  reg.setCursor(0);
  ASSERT_TRUE(reg.select());  // the registry takes over an R2 folder
  EXPECT_EQ(editionOf(r2), kEditionCode);
  EXPECT_EQ(f.session().dataFolder, r2.string() + FolderSeparator());

  // Reopened, the cursor looks for the stored folder by exact text: the row typed without the
  // separator does not match, so the cursor ends on the last row; with the separator it matches.
  PathRegistryController again(f.session(), f.ask());
  again.activate();
  EXPECT_EQ(again.currentFolderText(), r2.string() + FolderSeparator());
  EXPECT_EQ(again.cursor(), 1);
  ASSERT_EQ(again.setText(0, 2, r2.string() + FolderSeparator()), "");
  ASSERT_EQ(again.postRow(0), "");
  again.activate();
  EXPECT_EQ(again.cursor(), 0);

  // The first removal is answered Cancel and keeps the row; the second is answered Yes and deletes
  // it.
  f.ask().answers = {Answer::Cancel, Answer::Yes};
  again.remove();
  EXPECT_EQ(again.rowCount(), 2);
  again.remove();
  EXPECT_EQ(again.rowCount(), 1);
  EXPECT_TRUE(fs::is_directory(r2));  // only the registry row goes
}

}  // namespace
}  // namespace y5::shell
