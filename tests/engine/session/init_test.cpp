/*
 * Exercises session start-up against real folders: creating a data folder whose header defaults
 * come from today's date, restoring division rows, refusing unusable data folders, and checking
 * that a second run leaves everything unchanged. It also covers tax rates by date, tax category
 * labels by method and period date captions. The `start` helper always opens the program folder
 * before it sets the data folder and calls Init with Create. The Init tests depend on that order.
 */
#include "session/init.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/session_fixture.h"
#include "session/period_format.h"
#include "session/tax_rates.h"

namespace y5::session {
namespace {

using testing::ScriptedAsk;
using testing::TempDir;

// Opens a fresh program folder and a data folder under `dir`, initialised on `today`.
std::unique_ptr<Session> start(const TempDir& dir, const Date& today, const std::string& data = "data") {
  std::filesystem::create_directories(dir / "home");
  auto s = std::make_unique<Session>(dir / "home");
  ScriptedAsk ask;
  // The program folder is opened before `dataFolder` is assigned, so Init runs against a session
  // whose installation is already set up.
  OpenProgramFolder(*s, ask);
  s->dataFolder = dir / data;
  // Create lets Init make the data folder, which does not exist yet under the temporary directory.
  Init(*s, ask, today, DataFolderUse::Create);
  return s;
}

// The fiscal year begins in April, but a March date already falls in the coming year. For example,
// 2026-01-15 gives 2025-04-01 to 2026-03-31, while 2026-03-01 gives 2026-04-01 to 2027-03-31.
TEST(Init, NewDataFolderGetsTheHeaderDefaults) {
  struct Case {
    Date today;
    const char* start;
    const char* end;
  } cases[] = {
      {*Date::fromYmd(2026, 1, 15), "2025-04-01", "2026-03-31"},
      {*Date::fromYmd(2026, 2, 28), "2025-04-01", "2026-03-31"},
      {*Date::fromYmd(2026, 3, 1), "2026-04-01", "2027-03-31"},  // March already counts as the new year
      {*Date::fromYmd(2026, 12, 12), "2026-04-01", "2027-03-31"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto s = start(dir, c.today);
    // count(*) is read with the columns, so the same step also proves the header holds exactly one
    // row.
    auto st = s->db().prepare(R"(SELECT "会計期首", "自期日", "至期日", "PM1", "PM2", count(*) FROM "data"."Head")");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getText(0), c.start);
    // A new header's period starts on the fiscal start itself.
    EXPECT_EQ(st.getText(1), c.start);
    EXPECT_EQ(st.getText(2), c.end);
    EXPECT_EQ(st.getInt(3), 1);
    EXPECT_EQ(st.getInt(4), 1);
    EXPECT_EQ(st.getInt(5), 1);
  }
}

// Codes 3 and 20 are deleted and Init is run again on the existing folder. It puts the table back
// to 21 rows, and the restored code 3 has an empty name.
TEST(Init, FillsMissingDivisionRowsAndLeavesNoDivisionChosen) {
  TempDir dir;
  auto s = start(dir, *Date::fromYmd(2025, 6, 1));
  s->db().exec(R"(DELETE FROM "data"."BUMON" WHERE "code" IN (3, 20))");
  s->db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '本部', "F1" = 0, "F2" = 1234 WHERE "code" = 1)");
  s->db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '小計', "F1" = 2 WHERE "code" = 2)");
  s->currentDivision = 1;
  ScriptedAsk ask;
  // With no DataFolderUse argument, Init is run on an already existing folder. Its result is
  // indexed by division code.
  auto names = Init(*s, ask, *Date::fromYmd(2025, 6, 1));
  EXPECT_EQ(names[1], "本部");
  EXPECT_EQ(names[2], "小計");
  EXPECT_EQ(names[3], "");
  // F1 is read into rowKind and F2 into accessCode, both indexed by code.
  EXPECT_EQ(s->rowKind[2], 2);
  EXPECT_EQ(s->accessCode[1], 1234);
  // The division chosen before Init does not survive it.
  EXPECT_EQ(s->currentDivision, kNoDivision);
  EXPECT_EQ(std::get<std::int64_t>(s->db().scalar(R"(SELECT count(*) FROM "data"."BUMON")")), 21);
}

// With the full set of rows present, inserting code 99 is refused. After code 20 is removed,
// inserting 20 succeeds.
TEST(Init, BumonNeverHoldsMoreThanTwentyOneRows) {
  testing::SessionFixture f;
  EXPECT_FALSE(InsertBumonRow(f.session(), 99));
  f.db().exec(R"(DELETE FROM "data"."BUMON" WHERE "code" = 20)");
  EXPECT_TRUE(InsertBumonRow(f.session(), 20));
}

// "blocker" is a plain file standing where a folder should be, and "damaged" holds a text file
// under the data file's name. Both Existing and Create must end in InitError.
TEST(Init, UnusableDataFolderGivesTheDataPathMessage) {
  TempDir dir;
  std::filesystem::create_directories(dir / "home");
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  std::filesystem::create_directories(dir / "damaged");
  std::ofstream(dir / "damaged" / "data.sqlite3") << "this is not a database, just some text that is long enough";

  // The message for a non-database file ends in "詳細: " followed by detail text, so only this
  // prefix is compared.
  const std::string foreign =
      "ファイル【" + (dir / "damaged" / "data.sqlite3").string() +
      "】はこのプログラムのデータベースではありません（別の種類のファイルです）。\n詳細: ";
  for (auto [folder, message] :
       {std::pair<const char*, std::string>{"blocker", BadDataPathMessage(dir / "blocker")},
        {"damaged", foreign}}) {
    for (DataFolderUse use : {DataFolderUse::Existing, DataFolderUse::Create}) {
      Session s(dir / "home");
      ScriptedAsk ask;
      OpenProgramFolder(s, ask);
      s.dataFolder = dir / folder;
      try {
        Init(s, ask, *Date::fromYmd(2025, 6, 1), use);
        ADD_FAILURE() << folder << " was accepted";
      } catch (const InitError& e) {
        // The thrown text is cut to the expected message's length, which lets the trailing detail
        // vary.
        EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
      }
    }
  }
  // The bad-path message is kMsgBadDataPath, then a newline, then the path.
  EXPECT_EQ(BadDataPathMessage(dir / "blocker"),
            std::string(kMsgBadDataPath) + "\n" + (dir / "blocker").string());
}

// The second Init gets a later date, 2027-01-01, yet neither the schema nor the fiscal start
// changes. Today's date matters only when a folder is created.
TEST(Init, SecondRunChangesNothing) {
  TempDir dir;
  auto s = start(dir, *Date::fromYmd(2025, 6, 1));
  auto schema = [&] {
    std::string all;
    // The schemas of all three attached databases are joined into one text for comparison.
    for (const char* db : {"main", "data", "work"}) {
      auto st = s->db().prepare(std::string("SELECT name, sql FROM \"") + db + "\".sqlite_master ORDER BY name");
      while (st.step()) all += st.getText(0) + ":" + st.getText(1) + "\n";
    }
    return all;
  };
  std::string before = schema();
  auto head = s->db().scalar(R"(SELECT "会計期首" FROM "data"."Head")");
  ScriptedAsk ask;
  Init(*s, ask, *Date::fromYmd(2027, 1, 1));
  EXPECT_EQ(schema(), before);
  EXPECT_EQ(store::valueText(s->db().scalar(R"(SELECT "会計期首" FROM "data"."Head")")), store::valueText(head));
}

// Each case sits on one side of a switch date: 5% up to 2014-03-31, 8% from 2014-04-01, 10% from
// 2019-10-01. localToNational is (total − national) / national. For example, (0.08 − 0.063) /
// 0.063 = 17/63.
TEST(TaxRates, SwitchDates) {
  testing::SessionFixture f;
  struct Case {
    Date date;
    double gross, total, national, ratio;
  } cases[] = {
      {*Date::fromYmd(2014, 3, 31), 1.05, 0.05, 0.04, 0.25},
      {*Date::fromYmd(2014, 4, 1), 1.08, 0.08, 0.063, 17.0 / 63.0},
      {*Date::fromYmd(2019, 9, 30), 1.08, 0.08, 0.063, 17.0 / 63.0},
      {*Date::fromYmd(2019, 10, 1), 1.10, 0.10, 0.078, 22.0 / 78.0},
  };
  for (const Case& c : cases) {
    TaxRateSet r = TaxRatesForDate(f.session(), c.date);
    EXPECT_DOUBLE_EQ(r.grossFactor, c.gross) << c.date.iso();
    EXPECT_DOUBLE_EQ(r.totalRate, c.total);
    EXPECT_DOUBLE_EQ(r.nationalRate, c.national);
    EXPECT_DOUBLE_EQ(r.localToNational, c.ratio);
    // Only positions 3 and 5 of the factors carry the gross factor; the rest are zero.
    EXPECT_EQ(r.factors, (std::array<double, 6>{0, 0, 0, c.gross, 0, c.gross}));
  }
}

// Labels follow the tax method. With the default, index 11 has a label. After PM3 in the header is
// set to 1, LoadTaxCategoryLabels reads method 1, fills index 0 and index 6, and leaves index 11
// empty.
TEST(TaxLabels, ByMethod) {
  testing::SessionFixture f;
  LoadTaxCategoryLabels(f.session());
  EXPECT_EQ(f.session().taxLabels[1], "課　税");
  EXPECT_EQ(f.session().taxLabels[11], "課　税5%");
  f.db().exec(R"(UPDATE "data"."Head" SET "PM3" = 1)");
  LoadTaxCategoryLabels(f.session());
  EXPECT_EQ(f.session().taxMethod, 1);
  EXPECT_EQ(f.session().taxLabels[0], "非課税");
  EXPECT_EQ(f.session().taxLabels[6], "第六種40%");
  EXPECT_EQ(f.session().taxLabels[11], "");
}

// Mode 1 writes Western years and mode 0 writes era years. Start and End captions pad one-digit
// months and days with a space; Plain does not.
TEST(PeriodFormat, CaptionsPadOneDigitMonthsAndDays) {
  testing::SessionFixture f;
  Session& s = f.session();
  Date sep1 = *Date::fromYmd(2015, 9, 1);
  Date dec25 = *Date::fromYmd(2025, 12, 25);
  s.dateDisplayMode = 1;
  EXPECT_EQ(FormatPeriodDate(s, PeriodDateKind::Start, sep1), "(自)2015年 9月 1日");
  EXPECT_EQ(FormatPeriodDate(s, PeriodDateKind::End, dec25), "(至)2025年12月25日");
  EXPECT_EQ(FormatPeriodDate(s, PeriodDateKind::Plain, sep1), "2015年9月1日");
  s.dateDisplayMode = 0;
  EXPECT_EQ(FormatPeriodDate(s, PeriodDateKind::Start, sep1), "(自)平成27年 9月 1日");
  // In era mode the year is written with two digits, so year 7 becomes "07".
  EXPECT_EQ(FormatPeriodDate(s, PeriodDateKind::Plain, dec25), "令和07年12月25日");

  // The formats hold literal text in quotes around date codes. With the last argument true, `to`
  // becomes an unquoted pattern with no caption.
  auto fmts = SetPeriodDisplayFormats(s, sep1, dec25, false);
  EXPECT_EQ(fmts.from, R"x("(自)"ggee"年" m"月" d"日")x");
  EXPECT_EQ(fmts.to, R"x("(至)"ggee"年"m"月"d"日")x");
  EXPECT_EQ(fmts.fiscalStart, "gg''ee' 年度");
  s.dateDisplayMode = 1;
  fmts = SetPeriodDisplayFormats(s, sep1, dec25, true);
  EXPECT_EQ(fmts.from, R"x("(自)"yyyy"年" m"月" d"日")x");
  EXPECT_EQ(fmts.to, "yyyy'年'm'月'd'日'");
}

}  // namespace
}  // namespace y5::session
