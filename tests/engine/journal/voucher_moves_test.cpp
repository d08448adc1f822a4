/*
 * Tests the voucher moves: remapping account or sub-account codes through a code map, moving
 * vouchers to another division, and loading vouchers from another data folder. Each test seeds
 * lines through JournalFixture, scripts the confirmation answers on ask(), and calls ChangeCodes,
 * MoveDivision or LoadVouchers. It then checks the MoveOutcome kind and counts, the last message
 * shown, and the denpyou1 rows that result. Refusals and declines are checked by comparing the
 * data file's bytes before and after the call, so a write on any of those paths fails the test.
 * Mode 1 numbers vouchers per division in bands, and mode 0 numbers them corporation-wide.
 */
#include "journal/voucher_moves.h"

#include <gtest/gtest.h>

#include "fixtures/files.h"
#include "journal_fixture.h"
#include "store/store.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using Kind = MoveOutcome::Kind;

class VoucherMovesTest : public ::testing::Test, public JournalFixture {
 protected:
  // Reads the whole data file so a test can assert that a refused or declined call wrote nothing.
  std::string dataBytes() { return y5::testing::FileBytes(session().dataFolder / store::kDataFile); }

  // Replaces the whole code map, because ResetCodeMap drops earlier rows first. Each pair is an
  // old code followed by a new code.
  void mapRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    ResetCodeMap(session());
    for (const auto& [o, n] : rows) {
      db().prepare(R"(INSERT INTO "work"."Conv$$" VALUES (?1, ?2))").bind(1, o).bind(2, n).run();
    }
  }
  // Writes the mode both to the session and to Head.PM1 so the stored head and the in-memory
  // session agree. Loops that switch modes between cases rely on both being set.
  void setMode(int mode) {
    session().numberingMode = mode;
    db().prepare(R"(UPDATE "data"."Head" SET "PM1" = ?1)").bind(1, mode).run();
  }
  // Returns rows ordered by voucher and line, each joined with '|'. The default columns give the
  // SNo|Sub_No|Lcode|Rcode|FlgT form used by CodeCase::expected.
  std::vector<std::string> lines(const std::string& fields = R"("SNo", "Sub_No", "Lcode", "Rcode", "FlgT")") {
    return rows(R"(SELECT )" + fields + R"( FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
};

// ---- code change ------------------------------------------------------------------------------

struct CodeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> map;
  std::optional<int> division;
  bool period;                        // only 2025-04-02
  std::vector<std::string> expected;  // SNo|Sub_No|Lcode|Rcode|FlgT
};

class CodeChangeCases : public VoucherMovesTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeChangeCases, MapsEachSideOnceWithinTheScope) {
  const CodeCase& c = GetParam();
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(10001, 2, "2025-04-01", "51200", "51100", 50, 50, 1);
  addLine(10002, 1, "2025-04-02", "51200", "11100", 30, 30, 1);
  addLine(20001, 1, "2025-04-01", "51100", "51200", 70, 70, 2);
  mapRows(c.map);
  // The confirmation is answered Yes. With no answer scripted, the call ends Declined, as the next
  // test shows.
  ask().answers = {Answer::Yes};
  CodeChange change;
  change.division = c.division;
  // Setting from equal to to limits the change to that single day. Only voucher 10002, dated
  // 04-02, has its 51200 turned into 59999.
  if (c.period) change.from = change.to = Date::fromYmd(2025, 4, 2);
  EXPECT_EQ(ChangeCodes(session(), ask(), change).kind, Kind::Done);
  EXPECT_EQ(lines(), c.expected) << c.name;
}

// Case names become test-name suffixes, so spaces are replaced, since gtest parameter names allow
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, CodeChangeCases,
                         ::testing::Values(CodeCase{"swap",
                                                    {{"51100", "51200"}, {"51200", "51100"}},
                                                    std::nullopt,
                                                    false,
                                                    {"10001|1|51200|11100|1", "10001|2|51100|51200|1",
                                                     "10002|1|51100|11100|1", "20001|1|51200|51100|2"}},
                                           CodeCase{"chain",
                                                    {{"51100", "51200"}, {"51200", "52100"}},
                                                    std::nullopt,
                                                    false,
                                                    {"10001|1|51200|11100|1", "10001|2|52100|51200|1",
                                                     "10002|1|52100|11100|1", "20001|1|51200|52100|2"}},
                                           CodeCase{"division 2 only",
                                                    {{"51100", "51200"}, {"51200", "51100"}},
                                                    2,
                                                    false,
                                                    {"10001|1|51100|11100|1", "10001|2|51200|51100|1",
                                                     "10002|1|51200|11100|1", "20001|1|51200|51100|2"}},
                                           CodeCase{"one date only",
                                                    {{"51200", "59999"}},
                                                    std::nullopt,
                                                    true,
                                                    {"10001|1|51100|11100|1", "10001|2|51200|51100|1",
                                                     "10002|1|59999|11100|1", "20001|1|51100|51200|2"}}),
                         [](const auto& param) {
                           std::string n = param.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// Only lines holding a mapped source code are counted. 51100 sits on 10001|1 and 10002|1, which
// gives 2 vouchers and 2 lines; 10001|2 holds only 51200 and is not counted. With no answer
// scripted, the question is declined, and the counts still come back in the outcome and the
// message.
TEST_F(VoucherMovesTest, CodeChangeAsksWithTheCountsAndNoChangesNothing) {
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(10001, 2, "2025-04-01", "51200", "11100", 50, 50, 1);
  addLine(10002, 1, "2025-04-02", "51100", "11100", 30, 30, 1);
  mapRows({{"51100", "51200"}});
  const std::string before = dataBytes();
  MoveOutcome out = ChangeCodes(session(), ask(), {});
  EXPECT_EQ(out.kind, Kind::Declined);
  EXPECT_EQ(out.vouchers, 2);
  EXPECT_EQ(out.lines, 2);
  EXPECT_EQ(ask().last(), "科目コードの変更を行います。\r\n（対象：伝票2件、仕訳2行）");
  EXPECT_TRUE(dataBytes() == before);

  // A map whose source code matches no line ends Nothing and leaves the file unchanged.
  mapRows({{"99999", "51200"}});
  EXPECT_EQ(ChangeCodes(session(), ask(), {}).kind, Kind::Nothing);
  EXPECT_TRUE(dataBytes() == before);
}

// An empty new code, an empty old code and a code of only spaces are all treated as blank. The
// call is refused even though Yes was scripted.
TEST_F(VoucherMovesTest, CodeChangeRefusesAMapRowWithAnEmptyCode) {
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  for (auto row : {std::pair<std::string, std::string>{"51100", ""}, {"", "51100"}, {"51100", "   "}}) {
    mapRows({row});
    const std::string before = dataBytes();
    ask().answers = {Answer::Yes};
    EXPECT_EQ(ChangeCodes(session(), ask(), {}).kind, Kind::Refused);
    EXPECT_EQ(ask().last(), "変更前・変更後のコードが空欄の行がありますので、処理を中断します。");
    EXPECT_TRUE(dataBytes() == before);
  }
}

TEST_F(VoucherMovesTest, SubCodeChangeSwapsOnlyTheChosenAccountsSides) {
  addLine(10001, 1, "2025-04-01", "11200", "11200", 100, 100, 1);
  db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001', "RHcode" = '002')");
  addLine(10002, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001' WHERE "SNo" = 10002)");
  mapRows({{"001", "002"}, {"002", "001"}});
  ask().answers = {Answer::Yes};
  CodeChange change{true, "11200", std::nullopt, std::nullopt, std::nullopt};
  MoveOutcome out = ChangeCodes(session(), ask(), change);
  EXPECT_EQ(out.kind, Kind::Done);
  EXPECT_EQ(out.lines, 1);
  EXPECT_EQ(lines(R"("SNo", "LHcode", "RHcode")"), (std::vector<std::string>{"10001|002|001", "10002|001|"}));
}

// Codes on either side of a map row are checked against the chosen account's sub-accounts. The
// message names the unknown code whether it is the new one (009) or the old one (007).
TEST_F(VoucherMovesTest, SubCodeChangeRefusesACodeThatIsNoSubAccountAndNamesIt) {
  addLine(10001, 1, "2025-04-01", "11200", "11100", 100, 100, 1);
  db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '001')");
  const std::string before = dataBytes();
  for (const auto& [map, named] : std::vector<std::pair<std::pair<std::string, std::string>, std::string>>{
           {{"001", "009"}, "009"}, {{"007", "001"}, "007"}}) {
    mapRows({map});
    ask().answers = {Answer::Yes};
    EXPECT_EQ(ChangeCodes(session(), ask(), {true, "11200", {}, {}, {}}).kind, Kind::Refused);
    EXPECT_EQ(ask().last(), named + "は存在しない補助コードですので処理を中断します。");
    EXPECT_TRUE(dataBytes() == before);
  }
  // An empty account code is refused without consulting the map.
  EXPECT_EQ(ChangeCodes(session(), ask(), {true, "", {}, {}, {}}).kind, Kind::Refused);
  EXPECT_EQ(ask().last(), "勘定科目が指定されていません。");
}

// With access codes enforced, the login password equals division 1's access code. Only division
// 1's line is remapped, and asking explicitly for division 2 is refused.
TEST_F(VoucherMovesTest, AccessCodesKeepOtherDivisionsLinesUnchanged) {
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(20001, 1, "2025-04-01", "51100", "11100", 100, 100, 2);
  auto& s = session();
  s.accessCodesEnforced = 1;
  s.accessCode[1] = 11;
  s.accessCode[2] = 22;
  s.loginPassword = "11";
  mapRows({{"51100", "51200"}});
  ask().answers = {Answer::Yes};
  EXPECT_EQ(ChangeCodes(s, ask(), {}).lines, 1);
  EXPECT_EQ(lines(R"("SNo", "Lcode")"), (std::vector<std::string>{"10001|51200", "20001|51100"}));
  ask().answers = {Answer::Yes};
  EXPECT_EQ(ChangeCodes(s, ask(), {false, "", 2, {}, {}}).kind, Kind::Refused);
}

// ---- division change --------------------------------------------------------------------------

TEST_F(VoucherMovesTest, DivisionChangeInModeZeroMovesOnlyTheSourceDivisionsLines) {
  setMode(0);
  addLine(5, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(5, 2, "2025-04-01", "51200", "11100", 100, 100, 2);
  addLine(6, 1, "2025-04-02", "51100", "11100", 100, 100, 1);
  addLine(7, 1, "2025-04-03", "51100", "11100", 100, 100, 1);
  ask().answers = {Answer::Yes};
  MoveOutcome out = MoveDivision(session(), ask(), {"5", "6", 1, 3, 0});
  EXPECT_EQ(out.kind, Kind::Done);
  EXPECT_EQ(out.vouchers, 2);
  EXPECT_EQ(out.lines, 2);
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "FlgT")"),
            (std::vector<std::string>{"5|1|3", "5|2|2", "6|1|3", "7|1|1"}));
}

// The range 10002–20001 covers a division-1 voucher and a division-2 voucher, and both move to
// division 3. Voucher 10001 lies below the range and stays in division 1.
TEST_F(VoucherMovesTest, DivisionChangeInModeOneMovesTheRange) {
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(10002, 1, "2025-04-02", "51100", "11100", 100, 100, 1);
  addLine(20001, 1, "2025-04-02", "51100", "11100", 100, 100, 2);
  // The shown list is cleared so that front() is the first question this call asks.
  ask().shown.clear();
  ask().answers = {Answer::Yes};
  // The source is not asked for in the per-division numbering: the numbers say the division.
  EXPECT_EQ(MoveDivision(session(), ask(), {"10002", "20001", std::nullopt, 3, 1}).kind, Kind::Done);
  EXPECT_EQ(ask().shown.front(), "yesNo: 伝票の部門を変更します。\r\n（対象：伝票2件、仕訳2行）");
  EXPECT_EQ(lines(R"("SNo", "FlgT")"), (std::vector<std::string>{"10001|1", "10002|3", "20001|3"}));
}

// Each case is refused with the message it names. The cases are a missing start number, a missing
// target, a mode-0 move without a source, a non-numeric bound, a subtotal target, and a range with
// no lines.
TEST_F(VoucherMovesTest, DivisionChangeRefusalsLeaveTheFileAsItWas) {
  addLine(5, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  const std::string incomplete = "設定項目が不備ですので、中断します。";
  struct Case {
    int mode;
    DivisionMove move;
    std::string message;
  };
  const std::vector<Case> cases{
      {1, {"", "10001", {}, 2, 1}, incomplete},
      {1, {"1", "10001", {}, std::nullopt, 1}, incomplete},
      {0, {"1", "10001", std::nullopt, 2, 0}, incomplete},
      {1, {"1x", "10001", {}, 2, 1}, "伝票の範囲は数字で入力してください。"},
      {1, {"1", "10001", {}, 4, 1}, "ここは[小計]であるので、選択できません。"},
      {1, {"20000", "29999", {}, 2, 1}, "対象となる仕訳がありませんので、処理を中断します。"},
  };
  // Marks division 4 as a subtotal row, which the fifth case relies on.
  session().rowKind[4] = 2;
  for (const Case& c : cases) {
    // The mode is set before the bytes are taken, because setMode itself writes to Head.
    setMode(c.mode);
    const std::string before = dataBytes();
    ask().answers = {Answer::Yes};
    EXPECT_NE(MoveDivision(session(), ask(), c.move).kind, Kind::Done) << c.message;
    EXPECT_EQ(ask().last(), c.message);
    EXPECT_TRUE(dataBytes() == before) << c.message;
  }
}

// Inserts 9999 division-2 vouchers, 20001 to 29999, which fills that division's band. Moving 10001
// into division 2 in mode 1 would need a 10000th number, so the move is refused.
TEST_F(VoucherMovesTest, DivisionChangeRefusesWhenTheRenumberingWouldLeaveTheBand) {
  db().exec(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
               INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "FlgT")
               SELECT 20000 + i, 1, '2025-04-01', '51100', '11100', 2 FROM n)");
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  const std::string before = dataBytes();
  ask().answers = {Answer::Yes};
  EXPECT_EQ(MoveDivision(session(), ask(), {"10001", "10001", {}, 2, 1}).kind, Kind::Refused);
  EXPECT_EQ(ask().last(),
            "経理区分2の伝票が10000件あり、伝票番号の範囲（20001～29999）に収まりません。\r"
            "部門変更の実行を中止しました。データは変更されていません。");
  EXPECT_TRUE(dataBytes() == before);
  // Renumbered corporation-wide there is no band to leave.
  ask().answers = {Answer::Yes};
  EXPECT_EQ(MoveDivision(session(), ask(), {"10001", "10001", {}, 2, 0}).kind, Kind::Done);
}

// ---- voucher load -----------------------------------------------------------------------------

class VoucherLoadTest : public VoucherMovesTest {
 protected:
  // A second session fixture whose data folder serves as the load source.
  y5::testing::SessionFixture source;

  // The source head's PassWord is set here. Changing it to another value makes the load refused,
  // as RefusalsAndDeclinesLeaveTheFileAsItWas shows.
  VoucherLoadTest() { source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')"); }

  // Loads from the source folder over a period that defaults to April 2025.
  MoveOutcome load(const std::string& from = "2025-04-01", const std::string& to = "2025-04-30") {
    return LoadVouchers(session(), ask(),
                        {source.session().dataFolder.string(), Date::parse(from), Date::parse(to)});
  }
};

// Division-1 vouchers are renumbered from the start of the band in date order. 10009 (04-01)
// becomes 10001, and 10010 (04-03) becomes 10002 but keeps its line number 2. The division-0
// voucher becomes 990001. The May voucher is left out, leaving 3 vouchers and 4 lines.
TEST_F(VoucherLoadTest, IntoAnEmptyModeOneFolderEachDivisionStartsItsBlock) {
  source.addLine(990007, 1, "2025-04-02", "51100", "11100", 100, 100, 0);
  source.addLine(990007, 2, "2025-04-02", "51100", "11100", 50, 50, 0);
  source.addLine(10009, 1, "2025-04-01", "51200", "11100", 30, 30, 1);
  source.addLine(10010, 2, "2025-04-03", "51200", "11100", 30, 30, 1);  // starts at line 2
  source.addLine(10011, 1, "2025-05-01", "51200", "11100", 30, 30, 1);  // outside the period
  ask().answers = {Answer::Yes};
  MoveOutcome out = load();
  EXPECT_EQ(out.kind, Kind::Done);
  EXPECT_EQ(out.vouchers, 3);
  EXPECT_EQ(out.lines, 4);
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "hizuke", "Lkingaku", "FlgT")"),
            (std::vector<std::string>{"10001|1|2025-04-01|30|1", "10002|2|2025-04-03|30|1",
                                      "990001|1|2025-04-02|100|0", "990001|2|2025-04-02|50|0"}));
  EXPECT_EQ(
      ask().last(),
      "4件の仕訳の読み込みが完了しました。\r\n二度読み込みをすると、重複読込になりますのでご注意ください。");
}

// Loaded division-1 vouchers go after 10001. Number 10002 is held by division 2, so the new
// vouchers take 10003 and 10004.
TEST_F(VoucherLoadTest, ANumberHeldByAnotherDivisionIsSkipped) {
  addLine(10001, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  addLine(10002, 1, "2025-04-01", "51100", "11100", 100, 100, 2);  // an older number of division 2
  source.addLine(10005, 1, "2025-04-03", "51200", "11100", 30, 30, 1);
  source.addLine(10006, 1, "2025-04-04", "51200", "11100", 30, 30, 1);
  ask().answers = {Answer::Yes};
  EXPECT_EQ(load().kind, Kind::Done);
  EXPECT_EQ(lines(R"("SNo", "FlgT")"),
            (std::vector<std::string>{"10001|1", "10002|2", "10003|1", "10004|1"}));
}

// In mode 0, numbering continues after the highest number, 41. Source voucher 3 (04-02) comes
// before voucher 2 (04-03), so they become 42 and 43. Each line keeps its own division.
TEST_F(VoucherLoadTest, ModeZeroNumbersAfterTheHighestNumber) {
  setMode(0);
  addLine(41, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  source.addLine(3, 1, "2025-04-02", "51200", "11100", 30, 30, 2);
  source.addLine(3, 2, "2025-04-02", "51200", "11100", 30, 30, 1);
  source.addLine(2, 1, "2025-04-03", "51200", "11100", 30, 30, 1);
  ask().answers = {Answer::Yes};
  EXPECT_EQ(load().kind, Kind::Done);
  EXPECT_EQ(lines(R"("SNo", "Sub_No", "FlgT")"),
            (std::vector<std::string>{"41|1|1", "42|1|2", "42|2|1", "43|1|1"}));
}

// Voucher 19999 occupies the end of division 1's band, so loading 10005 into division 1 is
// refused.
TEST_F(VoucherLoadTest, RefusalsAndDeclinesLeaveTheFileAsItWas) {
  source.addLine(10005, 1, "2025-04-03", "51200", "11100", 30, 30, 1);
  addLine(19999, 1, "2025-04-01", "51100", "11100", 100, 100, 1);
  const std::string before = dataBytes();

  ask().answers = {Answer::Yes};
  EXPECT_EQ(load().kind, Kind::Refused);  // division 1's band is full
  EXPECT_EQ(ask().last(), "本部の伝票が2件になり、伝票番号の範囲（9999件）を超えますので、中断します。");

  struct Case {
    std::string folder;
    std::string message;
  };
  // An existing folder that holds no data for this accounting, used for the third refusal case.
  const auto other = dir() / "other";
  std::filesystem::create_directories(other);
  for (const Case& c :
       std::vector<Case>{{session().dataFolder.string(),
                          "現在のデータフォルダからは読み込めません。別のデータフォルダを指定してください。"},
                         {(session().dataFolder / ".." / session().dataFolder.filename()).string(),
                          "現在のデータフォルダからは読み込めません。別のデータフォルダを指定してください。"},
                         {other.string(), "この会計のデータディレクトリではありませんので、ご確認ください。"},
                         {"", "読込先のデータフォルダを指定してください。"}}) {
    ask().answers = {Answer::Yes};
    EXPECT_EQ(
        LoadVouchers(session(), ask(), {c.folder, Date::fromYmd(2025, 4, 1), Date::fromYmd(2025, 4, 30)})
            .kind,
        Kind::Refused);
    EXPECT_EQ(ask().last(), c.message);
  }
  // With the source password changed, the load is refused and the emptied file stays as it was.
  source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'ZZ')");
  db().exec(R"(DELETE FROM "data"."denpyou1")");
  const std::string empty = dataBytes();
  ask().answers = {Answer::Yes};
  EXPECT_EQ(load().kind, Kind::Refused);
  EXPECT_TRUE(dataBytes() == empty);
  source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')");
  ask().answers = {Answer::No};
  EXPECT_EQ(load().kind, Kind::Declined);  // answered No
  EXPECT_TRUE(dataBytes() == empty);
  // Shows that the delete changed the file, so the equality checks against empty test something.
  EXPECT_FALSE(empty == before);
}

// With no stored row, the folder is empty and both dates default to the given day. After a store,
// the folder and the period read back as written.
TEST_F(VoucherLoadTest, TheSettingsRowKeepsFolderAndPeriod) {
  const Date today = *Date::fromYmd(2025, 7, 10);
  VoucherLoad l = LoadVoucherLoadSettings(session(), today);
  EXPECT_EQ(l.folder, "");
  EXPECT_EQ(l.from, today);
  EXPECT_EQ(l.to, today);
  StoreVoucherLoadSettings(session(), {"checked/", Date::fromYmd(2025, 4, 1), Date::fromYmd(2025, 6, 30)});
  l = LoadVoucherLoadSettings(session(), today);
  EXPECT_EQ(l.folder, "checked/");
  EXPECT_EQ(l.from, Date::fromYmd(2025, 4, 1));
  EXPECT_EQ(l.to, Date::fromYmd(2025, 6, 30));
}

}  // namespace
}  // namespace y5::journal
