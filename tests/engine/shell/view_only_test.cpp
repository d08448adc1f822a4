#include <gtest/gtest.h>

#include "fixtures/session_fixture.h"
#include "session/access.h"
#include "session/init.h"
#include "shell/data_folders.h"
#include "shell/header_settings.h"
#include "shell/main_menu.h"
#include "shell/messages.h"
#include "store/sqlite.h"

namespace y5::shell {
namespace {

namespace fs = std::filesystem;
using session::kMsgRestrictedSession;

// A year whose data folder was prepared by a full session, then a view-only login on it. A second
// year "2026" of this edition, and folders the view-only login must not take over, lie beside it.
class ViewOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    other = f.dir() / "2026";
    const fs::path keep = f.session().dataFolder;
    f.session().dataFolder = other;
    session::Init(f.session(), f.ask(), *Date::fromYmd(2026, 6, 1), session::DataFolderUse::Create);
    mark(other, kEditionCode);
    f.session().dataFolder = keep;
    session::Init(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
    f.db().exec(
        R"(INSERT INTO "main"."PathRec" ("No", "会計年度", "データパス名") VALUES (1, '2025年度', 'data/'))");
    storedFolder = session::ReadInstallation(f.session()).dataFolder;
    f.session().restricted = true;
    f.ask().shown.clear();
  }
  static void mark(const fs::path& folder, const std::string& code) {
    fs::create_directories(folder);
    store::Database db(folder / store::kDataFile);
    db.exec(R"(CREATE TABLE IF NOT EXISTS "Head" ("PassWord" CHARACTER(10)))");
    if (!db.prepare(R"(SELECT 1 FROM "Head")").step()) db.exec(R"(INSERT INTO "Head" DEFAULT VALUES)");
    db.prepare(R"(UPDATE "Head" SET "PassWord" = ?1)").bind(1, store::textValue(code)).run();
  }
  static std::string editionOf(const fs::path& folder) {
    store::Database db(folder / store::kDataFile);
    return store::valueText(db.scalar(R"(SELECT "PassWord" FROM "Head")"));
  }
  std::int64_t count(const std::string& table) {
    return std::get<std::int64_t>(f.db().scalar("SELECT count(*) FROM " + table));
  }

  testing::SessionFixture f;
  fs::path other;
  std::string storedFolder;
};

TEST_F(ViewOnly, TheStoreRefusesEveryWriteToTheProgramAndDataFolders) {
  const char* refused[] = {
      R"(INSERT INTO "main"."PathRec" ("No") VALUES (9))",
      R"(UPDATE "main"."HeadM" SET "PathName1" = 'x/')",
      R"(DELETE FROM "main"."PathRec")",
      R"(INSERT INTO "data"."BUMON" ("code") VALUES (99))",
      R"(UPDATE "data"."Head" SET "PassWord" = 'ZZ')",
      R"(DELETE FROM "data"."BUMON")",
      R"(INSERT INTO "data"."BUMON" ("code") SELECT "code" + 100 FROM "work"."Head")",
      R"(CREATE TABLE "data"."x" ("a" INTEGER))",
      R"(CREATE INDEX "data"."ix" ON "BUMON" ("F1"))",
      R"(DROP TABLE "main"."PathRec")",
      R"(ALTER TABLE "data"."BUMON" ADD COLUMN "z" INTEGER)",
      R"(ALTER TABLE "main"."PathRec" RENAME TO "PathRec2")",
      R"(CREATE TABLE "x" ("a" INTEGER))",  // unqualified: the program folder
  };
  const std::int64_t bumon = count(R"("data"."BUMON")"), paths = count(R"("main"."PathRec")");
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    try {
      f.db().exec(sql);
      ADD_FAILURE() << "written";
    } catch (const store::WriteRefused& e) {
      EXPECT_STREQ(e.what(), kMsgRestrictedSession);
    }
    EXPECT_THROW(f.db().prepare(sql), store::WriteRefused);
  }
  EXPECT_EQ(count(R"("data"."BUMON")"), bumon);
  EXPECT_EQ(count(R"("main"."PathRec")"), paths);
  EXPECT_EQ(f.rows(R"(SELECT "PathName1" FROM "main"."HeadM")"), std::vector<std::string>{storedFolder});
  EXPECT_FALSE(f.session().store().tableExists(store::Folder::Data, "x"));

  // Reading goes on, and so do the work folder's report tables (in one transaction with reads).
  {
    store::Transaction tx(f.db());
    f.db().exec(R"(CREATE TABLE "work"."scratch" ("a" INTEGER))");
    f.db().exec(R"(INSERT INTO "work"."scratch" SELECT "code" FROM "data"."BUMON")");
    f.db().exec(R"(UPDATE "work"."Head" SET "自期日" = '2025-05-01')");
    f.db().exec(R"(CREATE TEMP TABLE "t" AS SELECT * FROM "main"."HeadM")");
    tx.commit();
  }
  EXPECT_EQ(count(R"("work"."scratch")"), bumon);
  // A full login writes again.
  f.session().restricted = false;
  f.db().exec(R"(DELETE FROM "main"."PathRec")");
  EXPECT_EQ(count(R"("main"."PathRec")"), 0);
}

// The desktop start after a view-only login: a connection restricted before it has read anything
// opens the year (SQLite's own schema bookkeeping for its table functions is no write).
TEST_F(ViewOnly, AStartAfterTheViewOnlyLoginOpensTheYear) {
  session::Session fresh(f.session().programFolder());
  fresh.restricted = true;
  fresh.dataFolder = f.session().dataFolder;
  const auto names = session::Init(fresh, f.ask(), *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(count(R"("data"."BUMON")"), 21);
  EXPECT_THROW(fresh.db().exec(R"(DELETE FROM "data"."BUMON")"), store::WriteRefused);
}

TEST_F(ViewOnly, TheDataPathDialogOnlyOpensAnExistingFolderOfThisEdition) {
  mark(f.dir() / "unmarked", "");
  mark(f.dir() / "r1", kRelatedEditionR1);
  fs::create_directories(f.dir() / "empty");
  DataPathController c(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
  c.activate();
  const fs::path before = f.session().dataFolder;
  struct Case {
    fs::path folder;
    const char* message;
  } refused[] = {
      {f.dir() / "new" / "2027", msg::kCannotSelectFolder},  // would be created
      {f.dir() / "empty", msg::kNotADataFolder},
      {f.dir() / "unmarked", kMsgRestrictedSession},  // would be marked
      {f.dir() / "r1", kMsgRestrictedSession},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.folder.string());
    f.ask().shown.clear();
    EXPECT_FALSE(c.ok(k.folder.string()));
    EXPECT_EQ(f.ask().shown, std::vector<std::string>{std::string("warn: ") + k.message});  // no question
    EXPECT_EQ(f.session().dataFolder, before);
  }
  EXPECT_FALSE(fs::exists(f.dir() / "new"));
  EXPECT_FALSE(fs::exists(f.dir() / "empty" / store::kDataFile));
  EXPECT_EQ(editionOf(f.dir() / "unmarked"), "");
  EXPECT_EQ(editionOf(f.dir() / "r1"), kRelatedEditionR1);

  // A year of this edition opens for the session; the installation keeps its folder.
  ASSERT_TRUE(c.ok(other.string()));
  EXPECT_EQ(f.session().dataFolder, other / "");
  EXPECT_EQ(session::ReadInstallation(f.session()).dataFolder, storedFolder);
  session::Init(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{"2026-04-01"});
}

TEST_F(ViewOnly, TheRegistryOnlySelectsForTheSession) {
  mark(f.dir() / "r2", kRelatedEditionR2);
  f.session().restricted = false;
  auto add = f.db().prepare(
      R"(INSERT INTO "main"."PathRec" ("No", "会計年度", "データパス名") VALUES (?1, ?2, ?3))");
  add.bind(1, 2).bind(2, "2026年度").bind(3, other.string()).run();
  add.reset();
  add.bind(1, 3).bind(2, "旧版").bind(3, (f.dir() / "r2").string()).run();
  f.session().restricted = true;

  PathRegistryController reg(f.session(), f.ask());
  reg.activate();
  ASSERT_EQ(reg.rowCount(), 3);
  const std::string refusal = std::string("warn: ") + kMsgRestrictedSession;
  // Adding, deleting and typing are refused before anything is asked or stored.
  reg.add();
  reg.setCursor(0);
  reg.remove();
  EXPECT_EQ(f.ask().shown, (std::vector<std::string>{refusal, refusal}));
  EXPECT_TRUE(reg.readOnly(0, 1));
  EXPECT_EQ(reg.setText(0, 1, "変更"), kMsgRestrictedSession);
  EXPECT_EQ(reg.postRow(0), kMsgRestrictedSession);
  EXPECT_EQ(f.rows(R"(SELECT "No", "会計年度" FROM "main"."PathRec" ORDER BY "No")"),
            (std::vector<std::string>{"1|2025年度", "2|2026年度", "3|旧版"}));
  // A folder of the related edition would be marked: refused, left as it is.
  reg.setCursor(2);
  EXPECT_FALSE(reg.select());
  EXPECT_EQ(f.ask().last(), kMsgRestrictedSession);
  EXPECT_EQ(editionOf(f.dir() / "r2"), kRelatedEditionR2);
  // A year of this edition is taken for the session only.
  reg.setCursor(1);
  ASSERT_TRUE(reg.select());
  EXPECT_EQ(f.session().dataFolder, other / "");
  EXPECT_EQ(session::ReadInstallation(f.session()).dataFolder, storedFolder);
}

TEST_F(ViewOnly, AMissingRegistryTableIsNotCreated) {
  f.session().restricted = false;
  f.db().exec(R"(DROP TABLE "main"."PathRec")");
  f.session().restricted = true;
  PathRegistryController reg(f.session(), f.ask());
  reg.activate();
  EXPECT_EQ(reg.rowCount(), 0);
  EXPECT_FALSE(f.session().store().tableExists(store::Folder::Program, "PathRec"));
  EXPECT_TRUE(f.ask().shown.empty());
}

TEST_F(ViewOnly, InitOpensTheYearAsItIs) {
  // Division rows missing and no fiscal start: a full login's Init would fill them in.
  f.session().restricted = false;
  f.db().exec(R"(DELETE FROM "data"."BUMON" WHERE "code" > 10; UPDATE "data"."Head" SET "会計期首" = NULL)");
  f.db().exec(R"(DROP TABLE "work"."kamoku")");
  f.session().restricted = true;
  session::Init(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(count(R"("data"."BUMON")"), 11);
  EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{""});
  EXPECT_TRUE(f.session().store().tableExists(store::Folder::Work, "kamoku"));  // the work folder is rebuilt

  // A folder without a database, or no folder at all, is not created.
  fs::create_directories(f.dir() / "empty");
  for (const char* folder : {"empty", "none"}) {
    SCOPED_TRACE(folder);
    f.session().dataFolder = f.dir() / folder;
    EXPECT_THROW(session::Init(f.session(), f.ask(), *Date::fromYmd(2025, 6, 1)), session::InitError);
  }
  EXPECT_FALSE(fs::exists(f.dir() / "none"));
  EXPECT_FALSE(fs::exists(f.dir() / "empty" / store::kDataFile));
}

TEST_F(ViewOnly, TheMenuRefusesTheButtonsThatWriteAndRunsTheRest) {
  MainMenuController menu(f.session(), f.ask());
  ASSERT_TRUE(menu.runInit(*Date::fromYmd(2025, 6, 1)));
  const std::string refusal = std::string("warn: ") + kMsgRestrictedSession;
  f.session().currentDivision = 1;
  for (const std::string& button : RestrictedButtons()) {
    SCOPED_TRACE(button);
    f.ask().shown.clear();
    EXPECT_FALSE(menu.press(button));
    EXPECT_EQ(f.ask().shown, std::vector<std::string>{refusal});
  }
  // The settings screens' lock on the data folder was not taken.
  EXPECT_TRUE(ExclusiveLock::tryAcquire(f.session().dataFolder));
  f.ask().shown.clear();
  for (const char* open : {"BitBtn11", "Button6", "Button22", "Button23", "Button5"})
    EXPECT_TRUE(menu.press(open)) << open;
  EXPECT_TRUE(f.ask().shown.empty());
  // After a folder screen: Init and the working period (a work table) as in a full session.
  f.session().restricted = false;
  f.db().exec(R"(UPDATE "work"."Head" SET "自期日" = '2025-09-01')");
  f.session().restricted = true;
  menu.returned("BitBtn11", true, *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(f.rows(R"(SELECT "自期日" FROM "work"."Head")"), std::vector<std::string>{"2025-04-01"});
}

TEST_F(ViewOnly, ACorporationNameServesTheSessionOnly) {
  const auto before = f.rows(R"(SELECT "法人名" FROM "main"."HeadM")");
  CorporationNameController c(f.session(), f.ask());
  EXPECT_TRUE(c.ok("社会福祉法人　あおば会〜"));
  EXPECT_EQ(f.session().corporationName, "社会福祉法人あおば会～");
  EXPECT_EQ(f.rows(R"(SELECT "法人名" FROM "main"."HeadM")"), before);
  // The next start, before its login, brings the program folder up to date as always.
  MainMenuController menu(f.session(), f.ask());
  menu.startupBegin();
  EXPECT_FALSE(f.session().restricted);
}

}  // namespace
}  // namespace y5::shell
