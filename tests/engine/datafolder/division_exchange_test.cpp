#include "datafolder/division_exchange.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "datafolder/backup.h"
#include "fixtures/session_fixture.h"
#include "history/history.h"
#include "session/access.h"
#include "shell/messages.h"
#include "store/sqlite.h"

namespace y5::datafolder {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Every row of every table of a data file, for "nothing changed".
Rows contents(const fs::path& folder) {
  store::Database db(folder / store::kDataFile, store::Database::Access::ReadOnly);
  Rows out;
  auto tables = db.prepare(R"(SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name)");
  while (tables.step()) {
    const std::string t = tables.getText(0);
    auto rows = db.prepare("SELECT * FROM " + store::quoteId(t) + " ORDER BY rowid");
    while (rows.step()) {
      std::string r = t;
      for (int i = 0; i < rows.columnCount(); ++i) r += "|" + store::valueText(rows.value(i));
      out.push_back(r);
    }
  }
  return out;
}

void name(testing::SessionFixture& f, int d, const std::string& text, int accessCode) {
  f.db()
      .prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F2" = ?3, "Path" = 'p' WHERE "code" = ?1)")
      .bind(1, d)
      .bind(2, text)
      .bind(3, accessCode)
      .run();
}

void master(testing::SessionFixture& f, int d, const std::string& code, std::int64_t budget) {
  f.db()
      .prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "予算") VALUES (?1, ?2, ?3))")
      .bind(1, d)
      .bind(2, code)
      .bind(3, budget)
      .run();
}

class DivisionExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // Here: divisions 3 and 5 with masters and a voucher each, and a voucher of division 1.
    name(here, 1, "本部", 1111);
    name(here, 3, "特養", 3333);
    name(here, 5, "保育", 5555);
    master(here, 3, "11100", 300);
    master(here, 5, "11100", 500);
    here.addLine(30001, 1, "2025-05-01", "61000", "11100", 1000, 0, 3);
    here.addLine(30001, 2, "2025-05-01", "61000", "11100", 0, 1000, 3);
    here.addLine(50001, 1, "2025-05-02", "61000", "11100", 5000, 0, 5);
    here.addLine(10001, 1, "2025-05-03", "61000", "11100", 7, 0, 1);
    // There: division 1 and 3 of its own, with a master row only it has.
    name(there, 1, "本部（先）", 9111);
    name(there, 2, "在宅", 9222);
    name(there, 3, "特養（先）", 9333);
    master(there, 3, "11100", 1);
    master(there, 3, "21100", 2);
    there.addLine(30007, 1, "2025-06-01", "61000", "11100", 70, 0, 3);
    there.addLine(10001, 1, "2025-06-02", "61000", "11100", 11, 0, 1);
    there.addLine(50001, 1, "2025-06-03", "61000", "11100", 55, 0, 5);
    there.addLine(50002, 1, "2025-06-03", "61000", "11100", 56, 0, 5);
  }
  fs::path hereFolder() const { return here.dir() / "data"; }
  fs::path thereFolder() const { return there.dir() / "data"; }
  std::string thereText() const { return thereFolder().string(); }

  testing::SessionFixture here;
  testing::SessionFixture there;
};

TEST_F(DivisionExchange, ExportReplacesOnlyTheMarkedDivisionsLinesAndNamesOnlyThem) {
  const std::string folderId = store::valueText(there.db().scalar(R"(SELECT "FolderID" FROM "data"."Head")"));
  const Rows hereBefore = contents(hereFolder());
  const std::string external = R"(SELECT count(*) FROM "data"."rireki" WHERE "Sousa" = '外部')";
  const Rows externalBefore = there.rows(external);
  const auto out = ExportDivisions(here.session(), thereText(), {3});

  EXPECT_EQ(there.rows(R"(SELECT "SNo", "Sub_No", "FlgT", "Lkingaku" FROM "data"."denpyou1" ORDER BY 1, 2)"),
            (Rows{"10001|1|1|11", "30001|1|3|1000", "30001|2|3|0", "50001|1|5|55", "50002|1|5|56"}));
  // The registry names division 3 only (and 0), with the exporting folder's name and code.
  EXPECT_EQ(
      there.rows(R"(SELECT "code", "Bumonmei", "F2", "Path" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND 20
                          AND ("Bumonmei" IS NOT NULL OR "F2" IS NOT NULL OR "Path" IS NOT NULL) ORDER BY 1)"),
      (Rows{"3|特養|3333|p"}));
  EXPECT_EQ(there.rows(R"(SELECT * FROM "data"."BUMON" WHERE "code" = 0)"),
            here.rows(R"(SELECT * FROM "data"."BUMON" WHERE "code" = 0)"));
  // Masters of division 3 updated or added; a row only the target had stays.
  EXPECT_EQ(there.rows(R"(SELECT "B_ID", "code", "予算" FROM "data"."Mkamoku" ORDER BY 1, 2)"),
            (Rows{"3|11100|300", "3|21100|2"}));
  // The target keeps its identity, and its change counter moved on.
  EXPECT_EQ(store::valueText(there.db().scalar(R"(SELECT "FolderID" FROM "data"."Head")")), folderId);
  // The exporting folder is only read.
  EXPECT_EQ(contents(hereFolder()), hereBefore);
  // The target's history has the lines it lost and gained under one change of its own.
  EXPECT_EQ(there.rows(R"(SELECT "Sousa", "FlgT", "SNo", "Sub_No", "Mae" IS NULL, "Ato" IS NULL FROM "data"."rireki"
                          WHERE "HenkouID" = (SELECT max("HenkouID") FROM "data"."rireki") ORDER BY "RID")"),
            (Rows{"取込|3|30007|1|0|1", "取込|3|30001|1|1|0", "取込|3|30001|2|1|0"}));
  EXPECT_EQ(there.rows(external), externalBefore);
  EXPECT_EQ(there.rows(R"(SELECT count(*) FROM "data"."rireki_ctx" WHERE "HenkouID" IS NOT NULL)"), (Rows{"0"}));

  Rows listed;
  for (const ExchangedTable& t : out) listed.push_back(fmt::format("{}|{}|{}", t.division, t.table, t.rows));
  EXPECT_EQ(listed, (Rows{"0|hojokamoku|0", "0|kamoku|0", "0|kamoku2|0", "0|BUMON|21", "0|Head|1",
                          "3|Mkamoku|1", "3|Mkamoku2|0", "3|Mhojokamoku|0", "3|denpyou1|2"}));
}

TEST_F(DivisionExchange, ImportKeepsLocalOnlyMastersAndLeavesChartRegistryAndHeader) {
  master(here, 3, "31100", 33);
  const Rows registry = here.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY 1)");
  const Rows head = here.rows(R"(SELECT "PassWord", "FolderID", "会計期首" FROM "data"."Head")");
  const Rows thereBefore = contents(thereFolder());
  ImportDivisions(here.session(), thereText(), {3, 5});

  EXPECT_EQ(here.rows(R"(SELECT "SNo", "Sub_No", "FlgT", "Lkingaku" FROM "data"."denpyou1" ORDER BY 1, 2)"),
            (Rows{"10001|1|1|7", "30007|1|3|70", "50001|1|5|55", "50002|1|5|56"}));
  EXPECT_EQ(here.rows(R"(SELECT "B_ID", "code", "予算" FROM "data"."Mkamoku" ORDER BY 1, 2)"),
            (Rows{"3|11100|1", "3|21100|2", "3|31100|33", "5|11100|500"}));
  EXPECT_EQ(here.rows(R"(SELECT * FROM "data"."BUMON" ORDER BY 1)"), registry);
  EXPECT_EQ(here.rows(R"(SELECT "PassWord", "FolderID", "会計期首" FROM "data"."Head")"), head);
  EXPECT_EQ(contents(thereFolder()), thereBefore);
}

// The import writes the lines with the triggers dropped and their history at once: the same rows
// and entry dates as deleting the old lines and inserting the new ones under the triggers. Kept
// lines: one replaced by a changed line of the same number whose entry date is blank (stays
// blank), one changed with an old entry date (carried over), one coming back unchanged (its date
// kept: the triggers' row of it, a correction that changed nothing, is dropped by the seal), one
// only the import has (today's), others only here.
TEST_F(DivisionExchange, ImportLogsWhatTheLineTriggersWould) {
  there.addLine(30001, 2, "2025-06-04", "61000", "11100", 0, 99, 3);
  for (testing::SessionFixture* f : {&here, &there}) f->addLine(50003, 1, "2025-06-05", "61000", "11100", 9, 0, 5);
  here.db().exec(R"(UPDATE "data"."denpyou1" SET "入力日" = NULL WHERE "SNo" = 30001 AND "Sub_No" = 2)");
  here.db().exec(R"(UPDATE "data"."denpyou1" SET "入力日" = '2025-05-02' WHERE "SNo" = 50001)");
  here.db().exec(R"(UPDATE "data"."denpyou1" SET "入力日" = '2025-05-03' WHERE "SNo" = 50003)");
  history::Seal(here.session());
  auto historyOf = [](const char* also) {
    return fmt::format(R"(SELECT "HenkouID", "Sousa", "Login", "FlgT", "SNo", "Sub_No", "Mae", "Ato" FROM "data"."rireki"
                          WHERE "HenkouID" = (SELECT max("HenkouID") FROM "data"."rireki"){} ORDER BY "RID")",
                       also);
  };
  const std::string history = historyOf("");
  const std::string lines = R"(SELECT * FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")";
  const std::string triggers = R"(SELECT "name", "sql" FROM "data".sqlite_master WHERE "type" = 'trigger' ORDER BY 1)";
  const Rows triggersBefore = here.rows(triggers);
  Rows expectedHistory, expectedLines;
  {
    // The rows as the triggers write them, rolled back.
    history::Change change(here.session(), history::Act::Import);
    here.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "FlgT" IN (3, 5))");
    here.addLine(30007, 1, "2025-06-01", "61000", "11100", 70, 0, 3);
    here.addLine(30001, 2, "2025-06-04", "61000", "11100", 0, 99, 3);
    here.addLine(50001, 1, "2025-06-03", "61000", "11100", 55, 0, 5);
    here.addLine(50002, 1, "2025-06-03", "61000", "11100", 56, 0, 5);
    here.addLine(50003, 1, "2025-06-05", "61000", "11100", 9, 0, 5);
    // Before the seal, which keeps no row of a line written again as it was.
    expectedHistory = here.rows(historyOf(R"( AND "Mae" IS NOT "Ato")"));
    expectedLines = here.rows(lines);
  }
  ASSERT_EQ(expectedHistory.size(), 5u);
  ImportDivisions(here.session(), thereText(), {3, 5});
  EXPECT_EQ(here.rows(history), expectedHistory);
  EXPECT_EQ(here.rows(lines), expectedLines);
  EXPECT_EQ(here.rows(triggers), triggersBefore);
  EXPECT_EQ(here.rows(R"(SELECT count(*) FROM "data"."rireki" WHERE "Hash" IS NULL)"), (Rows{"0"}));
  // The triggers are back: a later write is logged again.
  here.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 10001)");
  EXPECT_EQ(here.rows(R"(SELECT "Sousa", "SNo" FROM "data"."rireki" ORDER BY "RID" DESC LIMIT 1)"),
            (Rows{"外部|10001"}));
}

// An empty folder becomes a data folder of this edition, which the division comes back from.
TEST_F(DivisionExchange, ExportIntoAnEmptyFolderAndBackAgain) {
  const fs::path empty = here.dir() / "empty";
  fs::create_directories(empty);
  ExportDivisions(here.session(), empty.string(), {5});
  EXPECT_EQ(DataFolderRefusal(empty), "");
  here.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "FlgT" = 5)");
  ImportDivisions(here.session(), empty.string(), {5});
  EXPECT_EQ(here.rows(R"(SELECT "SNo", "Lkingaku" FROM "data"."denpyou1" WHERE "FlgT" = 5)"),
            (Rows{"50001|5000"}));
}

TEST_F(DivisionExchange, RefusalsChangeNothing) {
  const fs::path notData = here.dir() / "plain";
  fs::create_directories(notData);
  const fs::path link = here.dir() / "link";
  fs::create_directory_symlink(hereFolder(), link);
  there.db().exec(R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "FlgT") VALUES (30001, 2, 1))");
  here.db().exec(R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "FlgT") VALUES (50002, 1, 1))");

  struct Case {
    const char* what;
    bool exporting;
    std::string folder;
    std::vector<int> divisions;
    std::string message;
  };
  const std::string same = kMsgExchangeSameFolder;
  const Case cases[] = {
      {"empty", true, "", {3}, kMsgBadExchangePath},
      {"same, absolute", true, hereFolder().string() + "/", {3}, same},
      {"same, relative", true, "../data", {3}, same},
      {"same, through a link", true, link.string(), {3}, same},
      {"same, import", false, "../home/../data/", {3}, same},
      {"missing target", true, (here.dir() / "nowhere").string(), {3}, kMsgNoExportFolder},
      {"import from a folder without data", false, notData.string(), {3}, shell::msg::kNotADataFolder},
      {"import from a missing folder",
       false,
       (here.dir() / "nowhere").string(),
       {3},
       shell::msg::kNotADataFolder},
      {"export: a line of division 1 holds 30001-2",
       true,
       thereText(),
       {3},
       "伝票番号 30001 は、コピー先で他の部門の伝票が使っていますので、実行できません。"},
      {"import: here a line of division 1 holds 50002-1",
       false,
       thereText(),
       {3, 5},
       "伝票番号 50002 は、コピー先で他の部門の伝票が使っていますので、実行できません。"},
      {"no such division", true, thereText(), {21}, "部門 21 はありません。"},
  };
  const Rows hereBefore = contents(hereFolder());
  const Rows thereBefore = contents(thereFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.exporting)
        ExportDivisions(here.session(), c.folder, c.divisions);
      else
        ImportDivisions(here.session(), c.folder, c.divisions);
      ADD_FAILURE() << "not refused";
    } catch (const ExchangeRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(contents(hereFolder()), hereBefore);
    EXPECT_EQ(contents(thereFolder()), thereBefore);
    EXPECT_FALSE(fs::exists(notData / store::kDataFile));
  }
}

TEST_F(DivisionExchange, AnotherEditionAccessCodesAndViewOnlyAreRefused) {
  const Rows thereBefore = contents(thereFolder());
  // Another edition's folder is refused both ways; its mark is not rewritten.
  there.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'ZZ')");
  const Rows marked = contents(thereFolder());
  for (bool exporting : {true, false}) {
    try {
      if (exporting)
        ExportDivisions(here.session(), thereText(), {3});
      else
        ImportDivisions(here.session(), thereText(), {3});
      ADD_FAILURE() << "not refused";
    } catch (const ExchangeRefused& e) {
      EXPECT_EQ(std::string(e.what()), shell::msg::kOtherEdition);
    }
    EXPECT_EQ(contents(thereFolder()), marked);
  }
  there.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = NULL)");
  EXPECT_EQ(contents(thereFolder()), thereBefore);

  // With access codes enforced a division the login may not open is refused, one it may is not.
  here.session().accessCodesEnforced = 1;
  here.session().accessCode[3] = 3333;
  here.session().accessCode[5] = 5555;
  here.session().loginPassword = "3333";
  EXPECT_EQ(MarkRefusal(here.session(), 5), shell::msg::kNoPermission);
  EXPECT_EQ(MarkRefusal(here.session(), 3), "");
  EXPECT_THROW(ExportDivisions(here.session(), thereText(), {3, 5}), ExchangeRefused);
  EXPECT_EQ(contents(thereFolder()), thereBefore);

  here.session().restricted = true;
  try {
    ImportDivisions(here.session(), thereText(), {3});
    ADD_FAILURE() << "not refused";
  } catch (const ExchangeRefused& e) {
    EXPECT_EQ(std::string(e.what()), session::kMsgRestrictedSession);
  }
}

// A failure after some rows were written leaves the destination as it was.
TEST_F(DivisionExchange, AFailureMidwayChangesNothing) {
  there.db().exec(R"(CREATE TRIGGER "data"."stop" BEFORE INSERT ON "denpyou1" WHEN NEW."FlgT" = 5
                     BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
  const Rows thereBefore = contents(thereFolder());
  EXPECT_THROW(ExportDivisions(here.session(), thereText(), {3, 5}), store::StoreError);
  EXPECT_EQ(contents(thereFolder()), thereBefore);
  EXPECT_FALSE(here.session().store().isAttached(store::Folder::Other));

  here.db().exec(R"(CREATE TRIGGER "data"."stop" BEFORE INSERT ON "denpyou1" WHEN NEW."FlgT" = 5
                    BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
  const Rows hereBefore = contents(hereFolder());
  EXPECT_THROW(ImportDivisions(here.session(), thereText(), {3, 5}), store::StoreError);
  EXPECT_EQ(contents(hereFolder()), hereBefore);

  // Into an empty folder: no data file is left behind, so the folder is still an empty one.
  const fs::path empty = here.dir() / "empty";
  fs::create_directories(empty);
  here.db().exec(R"(UPDATE "data"."Mkamoku" SET "code" = '一二三四五六' WHERE "B_ID" = 5)");
  EXPECT_ANY_THROW(ExportDivisions(here.session(), empty.string(), {3, 5}));
  EXPECT_TRUE(fs::is_empty(empty));
}

// The screen keeps its marks in the registry's mark field; the access codes stay.
TEST_F(DivisionExchange, ScreenMarksLiveApartFromAccessCodes) {
  const Rows codes = here.rows(R"(SELECT "code", "F2" FROM "data"."BUMON" ORDER BY 1)");
  DivisionExchangeController c(here.session(), here.ask());
  c.open();
  EXPECT_EQ(c.text(2, 0), "特養");
  EXPECT_EQ(c.setText(2, 1, "1"), "");
  EXPECT_EQ(c.setText(4, 1, "1"), "");
  EXPECT_NE(c.setText(5, 1, "x"), "");
  c.setFolderText(thereText());
  EXPECT_EQ(c.marked(), (std::vector<int>{3, 5}));

  here.ask().answers = {Answer::No};
  EXPECT_FALSE(c.exportDivisions());
  here.ask().answers = {Answer::Yes};
  ASSERT_TRUE(c.exportDivisions());
  EXPECT_EQ(there.rows(R"(SELECT count(*) FROM "data"."denpyou1" WHERE "FlgT" IN (3, 5))"), (Rows{"3"}));
  c.close();
  EXPECT_EQ(here.rows(R"(SELECT "code" FROM "data"."BUMON" WHERE "F4" = 1 ORDER BY 1)"), (Rows{"3", "5"}));
  EXPECT_EQ(here.rows(R"(SELECT "code", "F2" FROM "data"."BUMON" ORDER BY 1)"), codes);
  EXPECT_EQ(here.rows(R"(SELECT "PathName3" FROM "main"."HeadM")"), (Rows{thereText()}));

  DivisionExchangeController again(here.session(), here.ask());
  again.open();
  EXPECT_EQ(again.marked(), (std::vector<int>{3, 5}));
  EXPECT_EQ(again.folderText(), thereText());
  here.session().accessCodesEnforced = 1;
  here.session().loginPassword = "1";
  EXPECT_EQ(again.setText(0, 1, "1"), shell::msg::kNoPermission);
  EXPECT_EQ(again.setText(0, 1, ""), "");
}

}  // namespace
}  // namespace y5::datafolder
