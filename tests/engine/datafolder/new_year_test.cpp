/*
 * Tests NewYearController, which closes a fiscal year at a boundary date. It makes the new year's
 * folder under the home folder, carries openings, budgets and the lines after the boundary,
 * registers the folder, and switches the session to it. The NewYear fixture builds a year from
 * 2024-04-01 with divisions 0, 1 and 2. It has three accounts, one sub-account and fund budgets,
 * plus four lines: two on 2025-03-31 and two on 2025-04-02. prepared() activates a controller,
 * sets its path and queues a Yes answer. Tests compare snapshot() of folders and registry() rows
 * before and after, to show that refusals and failures change nothing.
 */
#include "datafolder/new_year.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "fixtures/session_fixture.h"
#include "history/bulk_rows.h"
#include "history/history.h"
#include "session/access.h"
#include "session/init.h"
#include "shell/exclusive_lock.h"
#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::datafolder {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `folder` with its bytes (folders with an empty text), except the scratch work
// folder and the lock file, which say nothing about the data.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = e.path().lexically_relative(folder).generic_string();
    // The scratch folder and lock file are skipped.
    if (rel.starts_with("home/WKData") || e.path().filename() == shell::ExclusiveLock::kFileName) continue;
    // Folders map to an empty text, so a folder that appears or disappears still changes the map.
    out[rel] = e.is_regular_file() ? readFile(e.path()) : std::string();
  }
  return out;
}

// A progress gauge that fails when it is first moved: a failure once the copy is being worked on.
class FailingProgress : public Progress {
 public:
  // The thrown text "停止" is what the failure test expects to find in the shown message.
  void setValue(int) override { throw std::runtime_error("停止"); }
  void setText(std::string_view) override {}
};

class FailingAsk : public testing::ScriptedAsk {
 public:
  // Every progress request gets a failing gauge, while answers still come from ScriptedAsk.
  std::unique_ptr<Progress> progress(std::string_view, int) override {
    return std::make_unique<FailingProgress>();
  }
};

// A year from 2024-04-01 with two plain divisions and the consolidated total, lines on the last
// day of the year and on the second day of the next one.
class NewYear : public ::testing::Test {
 protected:
  NewYear() {
    auto& db = f.db();
    db.exec(R"(UPDATE "data"."Head" SET "会計期首" = '2024-04-01')");
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人合計' WHERE "code" = 0)");
    // Division 1's F2 of 7 is checked after the year change to show access codes are kept.
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '本部', "F1" = 1, "F2" = 7 WHERE "code" = 1)");
    db.exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '保育所', "F1" = 1 WHERE "code" = 2)");
    f.addAccount("11100", "現金預金", 0, 1, 0);
    f.addAccount("31100", "純資産", 0, 1, 1);
    f.addAccount("41100", "事業収益", 0, 2, 1);
    for (int d : {0, 1, 2}) {
      const int k = d;
      // With k equal to the division, division 0 starts with zero in every amount. The expected
      // results show it rebuilt as the sum of divisions 1 and 2.
      master(d, "11100", "現金預金", 1, 0, k * 1000, {});
      master(d, "31100", "純資産", 1, 1, k * 1000, {});
      master(d, "41100", "事業収益", 2, 1, {}, 100 * k);
      auto sub = db.prepare(
          R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
                               VALUES (?1, '11100', '001', '普通預金', ?2))");
      sub.bind(1, d).bind(2, k * 1000).run();
      auto fund = db.prepare(
          R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC",
                                                               "予算", "次年度予算", "注記２")
                                VALUES (?1, 300, '41100', '事業収入', 0, 2, 1, ?2, ?3, '来期'))");
      fund.bind(1, d).bind(2, 900 * k).bind(3, 950 * k).run();
    }
    db.exec(R"(UPDATE "data"."Mkamoku" SET "注記２" = '新年度の注記' WHERE "code" = '41100')");
    // Boundary-day lines: SNo 5 is 300 for division 1 and SNo 9 is 200 for division 2. The two
    // below, dated 2025-04-02, are the ones carried.
    line(5, "2025-03-31", 300, 1);
    line(9, "2025-03-31", 200, 2);
    line(12, "2025-04-02", 50, 1);
    line(3, "2025-04-02", 70, 2);
    writeFile(data() / "注記.txt", "脚注");
    writeFile(data() / "sub" / "old.txt", "前の年");
    // Created through the catalogue so the table exists in the data file. The modes test expects
    // its rows in the new year.
    f.session().store().create(store::Folder::Data, store::catalogue::dataTable("kariireB"));
    db.exec(R"(INSERT INTO "data"."kariireB" ("ID") VALUES (1), (2))");
  }

  void master(int d, const std::string& code, const std::string& name, int flgB, int flgC,
              std::optional<std::int64_t> opening, std::optional<std::int64_t> budget) {
    auto st =
        f.db().prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC",
                                                             "期首繰越", "予算")
                                VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7))");
    st.bind(1, d).bind(2, code).bind(3, name).bind(4, flgB).bind(5, flgC);
    // An empty optional binds a null, which shows as an empty field in the expected rows, such as
    // the opening of 41100.
    st.bind(6, opening ? store::Value(*opening) : store::Value());
    st.bind(7, budget ? store::Value(*budget) : store::Value());
    st.run();
  }
  // Cash against income, on the sub-account 001.
  void line(int sno, const std::string& date, std::int64_t yen, int division) {
    auto st = f.db().prepare(
        R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "LHcode", "Rcode", "Lkingaku", "Rkingaku",
                                          "tekiyou1", "FlgT")
           VALUES (?1, 1, ?2, '11100', '001', '41100', ?3, ?3, ?4, ?5))");
    // The date is bound twice, as hizuke and as tekiyou1, so history rows can show the description
    // text.
    st.bind(1, sno).bind(2, date).bind(3, yen).bind(4, date).bind(5, division).run();
  }
  void mode(int pm1) { f.db().prepare(R"(UPDATE "data"."Head" SET "PM1" = ?1)").bind(1, pm1).run(); }

  fs::path data() const { return f.dir() / "data"; }
  fs::path home() const { return f.dir() / "home"; }
  // PathRec rows come first, then HeadM's PathName1, so one comparison covers both registers.
  std::vector<std::string> registry() {
    auto out = f.rows(R"(SELECT "No", "会計年度", "データパス名" FROM "main"."PathRec" ORDER BY "No")");
    out.push_back("PathName1=" + f.rows(R"(SELECT "PathName1" FROM "main"."HeadM")").at(0));
    return out;
  }
  NewYearController prepared(const std::string& path) {
    NewYearController c(f.session(), f.ask());
    c.activate();
    c.path = path;
    f.ask().answers = {Answer::Yes};
    return c;
  }

  testing::SessionFixture f;
  // 2025-04-10 lies after the default boundary of 2025-03-31.
  const Date today = *Date::fromYmd(2025, 4, 10);
};

TEST_F(NewYear, OpensWithTheLastDayOfTheYearAndTheCurrentFolder) {
  NewYearController c(f.session(), f.ask());
  c.activate();
  // The default boundary is the day before the next fiscal start of 2025-04-01.
  EXPECT_EQ(std::vector<int>({c.year, c.month, c.day}), std::vector<int>({2025, 3, 31}));
  EXPECT_EQ(c.path, data().string());
  EXPECT_EQ(c.previousFolder(), data().string());
}

class NewYearModes : public NewYear, public ::testing::WithParamInterface<int> {};

TEST_P(NewYearModes, CarriesEveryDivisionAndOpensTheNextYear) {
  mode(GetParam());
  f.db().exec(
      R"(INSERT INTO "main"."PathRec" ("No", "会計年度", "データパス名") VALUES (4, '2024 年度会計', 'data/'))");
  const auto oldFolder = snapshot(data());
  auto c = prepared("2025");
  ASSERT_TRUE(c.run(today)) << f.ask().last();

  // The relative path "2025" resolves under the home folder.
  const fs::path next = home() / "2025";
  EXPECT_EQ(c.newFolder(), next);
  EXPECT_EQ(f.session().dataFolder, next);
  // The old year's folder must be byte for byte as before.
  EXPECT_EQ(snapshot(data()), oldFolder);
  EXPECT_EQ(registry(),
            (std::vector<std::string>{"4|2024 年度会計|data/", "5|2025 年度会計|2025/", "PathName1=2025/"}));

  // The session now works on the new year.
  EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{"2025-04-01"});
  // Only the 2025-04-02 lines remain. Mode 0 gives SNo 3 (division 2) number 1 and SNo 12 number
  // 2. Mode 1 gives 10001 and 20001.
  EXPECT_EQ(
      f.rows(R"(SELECT "SNo", "Sub_No", "hizuke", "Lkingaku", "FlgT" FROM "data"."denpyou1" ORDER BY "SNo")"),
      (GetParam() == 0 ? std::vector<std::string>{"1|1|2025-04-02|70|2", "2|1|2025-04-02|50|1"}
                       : std::vector<std::string>{"10001|1|2025-04-02|50|1", "20001|1|2025-04-02|70|2"}));

  // Openings are the closings at the boundary; activity totals become the budget; fund budgets move.
  EXPECT_EQ(
      f.rows(R"(SELECT "B_ID", "code", "期首繰越", "当初予算", "予算", "注記" FROM "data"."Mkamoku"
                      ORDER BY "B_ID", "code")"),
      (std::vector<std::string>{"0|11100|3500|||", "0|31100|3000|||", "0|41100||500|500|新年度の注記",
                                "1|11100|1300|||", "1|31100|1000|||", "1|41100||300|300|新年度の注記",
                                "2|11100|2200|||", "2|31100|2000|||", "2|41100||200|200|新年度の注記"}));
  // Division 1 cash is 1000 plus the 300 line, giving 1300. Division 2 is 2000+200=2200. Division
  // 0 is their sum, 3500. Lines after the boundary do not enter the openings.
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "期首繰越" FROM "data"."Mhojokamoku" ORDER BY "B_ID")"),
            (std::vector<std::string>{"0|3500", "1|1300", "2|2200"}));
  // Division 1's budget of 900 becomes the previous year's budget. Its next-year budget of 950
  // becomes both original and current budget. Division 0's 2700 and 2850 are the sums of divisions
  // 1 and 2.
  EXPECT_EQ(
      f.rows(
          R"(SELECT "B_ID", "前年度予算", "当初予算", "予算", "注記" FROM "data"."Mkamoku2" ORDER BY "B_ID")"),
      (std::vector<std::string>{"0|2700|2850|2850|来期", "1|900|950|950|来期", "2|1800|1900|1900|来期"}));

  // The renewed line table has its indexes, the change counter's triggers and the history's.
  EXPECT_EQ(
      f.rows(R"(SELECT "name" FROM "data".sqlite_master WHERE "tbl_name" = 'denpyou1' AND "sql" IS NOT NULL
                      ORDER BY "name")"),
      (std::vector<std::string>{"denpyou1", "denpyou1.FlgTSNo", "denpyou1.changes.DELETE", "denpyou1.changes.INSERT",
                                "denpyou1.changes.UPDATE", "denpyou1.history.DELETE", "denpyou1.history.INSERT",
                                "denpyou1.history.UPDATE", "denpyou1.hizuke"}));

  // Top-level files only; the registers belong to the data file and come with it.
  EXPECT_EQ(readFile(next / "注記.txt"), "脚注");
  // Unlike the copy's default, sub-folders are not carried.
  EXPECT_FALSE(fs::exists(next / "sub"));
  EXPECT_EQ(f.rows(R"(SELECT "ID" FROM "data"."kariireB" ORDER BY "ID")"),
            (std::vector<std::string>{"1", "2"}));
  // Access codes and names stay as they were.
  EXPECT_EQ(f.rows(R"(SELECT "Bumonmei", "F2" FROM "data"."BUMON" WHERE "code" = 1)"),
            std::vector<std::string>{"本部|7"});
  // Nothing is left beside the new folder.
  for (const auto& e : fs::directory_iterator(home()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();

  // The command's report of the new year.
  const auto openings = DivisionOpenings(f.session());
  // One entry per division. Division 1's debit of 1300 is cash and its credit of 1000 is net
  // assets. Division 2 keeps one voucher with one line.
  ASSERT_EQ(openings.size(), 3u);
  EXPECT_EQ(openings[1].name, "本部");
  EXPECT_EQ(openings[1].openingDebit, Money::yen(1300));
  EXPECT_EQ(openings[1].openingCredit, Money::yen(1000));
  EXPECT_EQ(openings[2].vouchers, 1);
  EXPECT_EQ(openings[2].lines, 1);
}

INSTANTIATE_TEST_SUITE_P(BothNumberings, NewYearModes, ::testing::Values(0, 1));

TEST_F(NewYear, TheNewYearKeepsTheHistoryOfTheLinesItCarriesChainedOnFromTheOldYear) {
  mode(0);
  // Every line corrected once (by another program: "外部"), all sealed in the old folder.
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "tekiyou2" = '訂正')");
  history::Seal(f.session());
  // The old folder's last hash; the new year's first history row must carry it.
  const std::string oldHash = history::LastHash(f.session());
  ASSERT_FALSE(oldHash.empty());
  auto c = prepared("2025");
  ASSERT_TRUE(c.run(today)) << f.ask().last();

  const auto& fields = history::LineFields();
  // Looks a field up by name in LineFields. An empty value list, such as no before for an insert
  // or no after for a delete, shows as "-".
  auto at = [&](const std::vector<store::Value>& line, const char* name) {
    if (line.empty()) return std::string("-");
    return store::valueText(line.at(
        static_cast<std::size_t>(std::find(fields.begin(), fields.end(), name) - fields.begin())));
  };
  std::vector<std::string> rows;
  // Each row shows act, division-number-line, before date > after date, and the before
  // description.
  for (const history::Row& r : history::Rows(f.session(), {}))
    rows.push_back(fmt::format("{} {}-{}-{} {}>{} {}", r.act, r.division, r.number, r.line, at(r.before, "hizuke"),
                               at(r.after, "hizuke"), at(r.before, "tekiyou1")));
  // The lines of 2025-03-31 leave no row; the purge says per division how many lines went; the
  // renumbering maps the carried lines' old numbers to the new.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "繰越 0-0-0 2025-03-31>- 前年度の履歴の最後のハッシュ",
                      "外部 1-12-1 ->2025-04-02 -",
                      "外部 2-3-1 ->2025-04-02 -",
                      "外部 1-12-1 2025-04-02>2025-04-02 2025-04-02",
                      "外部 2-3-1 2025-04-02>2025-04-02 2025-04-02",
                      "削除 1-0-0 2025-03-31>- 2025-03-31以前の仕訳1行を年度更新で削除",
                      "削除 2-0-0 2025-03-31>- 2025-03-31以前の仕訳1行を年度更新で削除",
                      "番号付替 1-2-1 2025-04-02>2025-04-02 2025-04-02",
                      "番号付替 2-1-1 2025-04-02>2025-04-02 2025-04-02",
                  }));
  const auto first = history::Rows(f.session(), {}).front();
  // The old hash sits in tekiyou2 of the carry row, which links the two chains.
  EXPECT_EQ(at(first.before, "tekiyou2"), oldHash);
  const history::Verification v = history::Verify(f.session());
  EXPECT_EQ(v.firstBroken, std::nullopt);
  EXPECT_TRUE(v.unsealed.empty());
  // All nine rows are sealed and the chain verifies with no break.
  EXPECT_EQ(v.sealed, static_cast<std::int64_t>(rows.size()));
}

TEST_F(NewYear, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::string path;
    int year, month, day;
    std::string message;
  };
  const fs::path file = f.dir() / "plain.txt";
  writeFile(file, "x");
  // Each case must be refused with its message before anything on disk, in the registers or in the
  // session changes.
  const Case cases[] = {
      {"empty path", "", 2025, 3, 31, kMsgBadNewYearPath},
      {"star", "20*5", 2025, 3, 31, kMsgBadNewYearPath},
      {"angle bracket", "20<5", 2025, 3, 31, kMsgBadNewYearPath},
      {"default path: the current folder", data().string(), 2025, 3, 31, kMsgNewYearFolderExists},
      {"impossible boundary", "2025", 2025, 2, 30, kMsgBadBoundary},
      {"boundary before the fiscal start", "2025", 2024, 3, 31, kMsgBadBoundary},
      {"longer than the stored path", std::string(100, 'a'), 2025, 3, 31, kMsgBadNewYearPath},
      {"below a plain file", (file / "2025").string(), 2025, 3, 31, kMsgBadNewYearPath},
      {"inside the current folder", (data() / "2025").string(), 2025, 3, 31, kMsgBadNewYearPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot covers the whole fixture folder, so neither the new folder nor the old one may
    // change.
    const auto before = snapshot(f.dir().path());
    const auto registered = registry();
    auto controller = prepared(c.path);
    controller.year = c.year;
    controller.month = c.month;
    controller.day = c.day;
    EXPECT_FALSE(controller.run(today));
    EXPECT_EQ(f.ask().last(), c.message);
    EXPECT_EQ(snapshot(f.dir().path()), before);
    EXPECT_EQ(registry(), registered);
    EXPECT_EQ(f.session().dataFolder, data());
  }
  // The question answered No, and a view-only session.
  const auto before = snapshot(f.dir().path());
  // Answering No leaves the question itself as the last message shown.
  NewYearController no(f.session(), f.ask());
  no.activate();
  no.path = "2025";
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(no.run(today));
  EXPECT_EQ(f.ask().last(), kMsgAskNewYear);
  // A view-only session is refused with the session's own message.
  f.session().restricted = true;
  auto viewOnly = prepared("2025");
  EXPECT_FALSE(viewOnly.run(today));
  EXPECT_EQ(f.ask().last(), session::kMsgRestrictedSession);
  EXPECT_EQ(snapshot(f.dir().path()), before);
}

TEST_F(NewYear, AFailureOnTheWayLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool failingGauge;
    std::string shown;
  };
  const Case cases[] = {
      {"failure once the copy is made", [] {}, true, "停止"},
      // Mode 1 refuses to renumber lines that belong to no division.
      {"failure in the purge",
       [this] {
         mode(1);
         line(40, "2025-05-01", 10, 25);
       },
       false, "伝票の整理が出来ませんでした。"},
      // An index whose entries no longer match its rows: the copy is checked before it is carried.
      {"a damaged index in the old year",
       [this] {
         // Swapping two columns in the index's stored definition leaves its entries out of step
         // with its rows. The schema edit needs writable_schema.
         f.db().exec(R"(PRAGMA writable_schema = ON;
                        UPDATE "data".sqlite_master SET sql = replace(sql, '"FlgB", "code"', '"code", "FlgB"')
                          WHERE name = 'Mkamoku.FlgCBcode';
                        PRAGMA writable_schema = OFF;)");
         // Reopening the file makes SQLite read the edited schema.
         f.session().store().detach(store::Folder::Data);
         f.session().store().attach(store::Folder::Data, f.session().dataFolder);
       },
       false, "の検査で異常が見つかりました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // The old year opened again seals its history as any opening does: sealed already here.
    history::Seal(f.session());
    const auto before = snapshot(f.dir().path());
    const auto registered = registry();
    FailingAsk failing;
    failing.answers = {Answer::Yes};
    // Only the first case uses the failing gauge; the others fail inside the work itself.
    testing::ScriptedAsk& ask = c.failingGauge ? failing : f.ask();
    f.ask().answers = {Answer::Yes};
    NewYearController controller(f.session(), ask);
    controller.activate();
    controller.path = "2025";
    EXPECT_FALSE(controller.run(today));
    ASSERT_FALSE(ask.shown.empty());
    // Each failure is shown as "error: " plus the failure message, and contains the case's own
    // text.
    EXPECT_TRUE(ask.shown.back().starts_with(std::string("error: ") + kMsgNewYearFailed)) << ask.shown.back();
    EXPECT_NE(ask.shown.back().find(c.shown), std::string::npos) << ask.shown.back();
    EXPECT_EQ(snapshot(f.dir().path()), before);
    EXPECT_EQ(registry(), registered);
    // The old year is attached again and is what the session works on.
    EXPECT_EQ(f.session().dataFolder, data());
    // The session is back on the old year, as its fiscal start shows.
    EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{"2024-04-01"});
  }
}

TEST_F(NewYear, TheYearNameIsCutToItsFieldWithoutSplittingACharacter) {
  std::string name = "a";
  // Going by the stated 51 bytes, each 会 takes two stored bytes. The expected name keeps 24 of
  // them, 49 bytes, and drops the last character whole.
  for (int i = 0; i < 25; ++i) name += "会";  // 51 bytes as stored
  auto c = prepared(name);
  ASSERT_TRUE(c.run(today)) << f.ask().last();
  std::string kept = "a";
  for (int i = 0; i < 24; ++i) kept += "会";
  EXPECT_EQ(f.rows(R"(SELECT "会計年度", "データパス名" FROM "main"."PathRec")"),
            std::vector<std::string>{kept + "|" + name + "/"});
  // Only the year name is cut; the folder keeps the full name.
  EXPECT_TRUE(fs::is_directory(home() / name));
}

TEST_F(NewYear, AFebruary29StartMovesToThe28th) {
  // The year starts on February 29. 2025 has no such day, and the expected start is 2025-02-28,
  // the day after the boundary set below.
  f.db().exec(R"(UPDATE "data"."Head" SET "会計期首" = '2024-02-29')");
  auto c = prepared("2025");
  c.year = 2025;
  c.month = 2;
  c.day = 27;
  ASSERT_TRUE(c.run(today)) << f.ask().last();
  EXPECT_EQ(f.rows(R"(SELECT "会計期首" FROM "data"."Head")"), std::vector<std::string>{"2025-02-28"});
}

}  // namespace
}  // namespace y5::datafolder
