/*
 * Tests reading and writing Paradox tables, SplitDescription, and EditionConversion, which loads a
 * legacy year built by the LegacyYear fixture into the session's data folder. ConversionTest pairs
 * a session with a legacy year. Its convert() answers the conversion's question with Yes and runs
 * it, and snapshot() captures every row the conversion could write. Successful runs are checked
 * table by table. Refusals, whether from spoiled input, existing lines or a non-Yes answer, must
 * leave the snapshot unchanged and show their message.
 */
#include "edition/conversion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "edition/legacy_writer.h"
#include "edition/paradox.h"
#include "fixtures/session_fixture.h"
#include "legacy_fixture.h"
#include "text/cp932.h"

namespace y5::edition {
namespace {

namespace fs = std::filesystem;
using store::Value;
using testing::LegacyRow;
using testing::LegacyYear;

// The second row checks that empty values come back as an empty Value, while a Short 0 and a
// Currency 0.0 come back as numbers, not as empty.
TEST(ParadoxTable, ReadsBackWhatWasWrittenWithEmptyFieldsKept) {
  testing::TempDir dir;
  const std::vector<ParadoxField> fields{
      {"code", ParadoxType::Alpha, 5}, {"科目名", ParadoxType::Alpha, 40}, {"FlgA", ParadoxType::Short, 0},
      {"SNo", ParadoxType::Long, 0},   {"金額", ParadoxType::Currency, 0}, {"比", ParadoxType::Number, 0},
      {"hizuke", ParadoxType::Date, 0}};
  const std::vector<std::vector<Value>> rows{
      {"11100", "現金・預金", std::int64_t{-3}, std::int64_t{70000}, 1234567.0, 0.25, "2026-03-31"},
      {Value{}, Value{}, std::int64_t{0}, Value{}, 0.0, Value{}, Value{}}};
  {
    ParadoxWriter w(dir / "t.DB", fields);
    for (const auto& r : rows) w.add(r);
    w.close();
  }
  ParadoxReader r(dir / "t.DB");
  ASSERT_EQ(r.fields().size(), fields.size());
  EXPECT_EQ(r.fields()[1].name, "科目名");
  EXPECT_EQ(r.fields()[1].size, 40);
  // Field indexes count from zero, so hizuke, the seventh field, is 6.
  EXPECT_EQ(r.fieldIndex("hizuke"), 6);
  EXPECT_EQ(r.rowCount(), 2);
  std::vector<Value> v;
  // next fills v with one row and returns true; once the last row has been read it returns false.
  for (const auto& want : rows) {
    ASSERT_TRUE(r.next(v));
    EXPECT_EQ(v, want);
  }
  EXPECT_FALSE(r.next(v));
}

// Thousands of rows fill many data blocks: every row comes back once, in the order written.
TEST(ParadoxTable, ReadsRowsOfManyBlocksInOrder) {
  testing::TempDir dir;
  const std::vector<ParadoxField> fields{{"SNo", ParadoxType::Long, 0}, {"tekiyou", ParadoxType::Alpha, 60}};
  constexpr int kRows = 5000;
  {
    ParadoxWriter w(dir / "t.DB", fields);
    // Each row's number and text both depend on i, so a row that is lost, repeated or out of order
    // fails the comparison at that index.
    for (int i = 0; i < kRows; ++i) w.add({std::int64_t{i + 1}, "摘要" + std::to_string(i + 1)});
    w.close();
  }
  ParadoxReader r(dir / "t.DB");
  ASSERT_EQ(r.rowCount(), kRows);
  std::vector<Value> v;
  for (int i = 0; i < kRows; ++i) {
    ASSERT_TRUE(r.next(v)) << i;
    ASSERT_EQ(v, (std::vector<Value>{std::int64_t{i + 1}, "摘要" + std::to_string(i + 1)})) << i;
  }
  EXPECT_FALSE(r.next(v));
}

TEST(ParadoxTable, MissingOrForeignFileIsNamed) {
  testing::TempDir dir;
  // The error for a missing file must carry the file's name in its message.
  try {
    ParadoxReader r(dir / "none.DB");
    FAIL();
  } catch (const ParadoxError& e) {
    EXPECT_NE(std::string(e.what()).find("none.DB"), std::string::npos);
  }
  // A text file long enough to read is still rejected as not being a Paradox table.
  std::ofstream(dir / "text.DB") << "not a table at all, just some text that is long enough to be read";
  EXPECT_THROW(ParadoxReader r(dir / "text.DB"), ParadoxError);
}

// The first part holds at most 40 CP932 bytes, and a two-byte character that would cross byte 40
// moves whole into the second part. With 39 'a' followed by "あ", the character would end at byte
// 41, so the parts are 39 and 2 + 19 = 21 bytes. With 38 'a', "あ" ends exactly at byte 40 and
// stays in the first part. In every case the two parts rejoin to the original text.
TEST(SplitDescription, NeverCutsACharacter) {
  struct Case {
    std::string text;
    std::size_t first, second;  // CP932 bytes
  };
  const std::vector<Case> cases{{std::string(40, 'a'), 40, 0},
                                {std::string(39, 'a') + "あ" + std::string(19, 'b'), 39, 21},
                                {std::string(38, 'a') + "あ" + std::string(20, 'b'), 40, 20},
                                {"", 0, 0}};
  for (const Case& c : cases) {
    auto [a, b] = SplitDescription(c.text);
    EXPECT_EQ(text::cp932Length(a), c.first) << c.text;
    EXPECT_EQ(text::cp932Length(b), c.second) << c.text;
    EXPECT_EQ(a + b, c.text);
  }
}

class ConversionTest : public ::testing::Test {
 protected:
  testing::SessionFixture fx;
  // legacy is declared after fx and built from fx.dir(), so it must stay below fx for the folder
  // to exist when legacy is initialized.
  LegacyYear legacy{fx.dir() / "legacy"};

  bool convert() {
    // The conversion asks before writing; a preset Yes lets run proceed.
    fx.ask().answers = {Answer::Yes};
    EditionConversion c(fx.session(), fx.ask());
    return c.run(legacy.data.string() + "/", legacy.program.string());
  }
  // Every row of the tables the conversion writes, to show that a refusal changes nothing.
  std::vector<std::string> snapshot() {
    std::vector<std::string> out;
    // ORDER BY 1,2,3 sorts on the first three columns, so two snapshots of unchanged tables
    // compare equal row for row.
    for (const char* t : {"data.BUMON", "data.kamoku", "data.kamoku2", "data.hojokamoku", "data.Mkamoku",
                          "data.Mkamoku2", "data.Mhojokamoku", "data.denpyou1", "work.DMemH", "work.DMem"}) {
      for (auto& r : fx.rows(std::string("SELECT * FROM ") + t + " ORDER BY 1,2,3"))
        out.push_back(t + (": " + r));
    }
    // The names of denpyou1's schema objects are included, so dropped or leftover triggers and
    // indexes also show up as a change.
    for (auto& r : fx.rows("SELECT name FROM data.sqlite_master WHERE tbl_name = 'denpyou1' ORDER BY name")) {
      out.push_back("schema: " + r);
    }
    return out;
  }
};

TEST_F(ConversionTest, ThreeDivisionsAfterTheTotal) {
  const auto changes = [&] { return fx.rows(R"(SELECT ChangeCount FROM data.Head)"); };
  const auto before = changes();
  ASSERT_TRUE(convert()) << fx.ask().last();
  EXPECT_EQ(fx.ask().last(), kMsgConverted);
  // The change counter moved, and the voucher lines' triggers are back to raise it on the next line.
  const auto after = changes();
  EXPECT_NE(after, before);
  EXPECT_EQ(fx.rows("SELECT name FROM data.sqlite_master WHERE type = 'trigger' AND tbl_name = 'denpyou1' "
                    "ORDER BY name"),
            (std::vector<std::string>{"denpyou1.changes.DELETE", "denpyou1.changes.INSERT", "denpyou1.changes.UPDATE",
                                      "denpyou1.history.DELETE", "denpyou1.history.INSERT",
                                      "denpyou1.history.UPDATE"}));
  // Every line loaded has its 取込 row in the history, with its entry date, though no trigger ran.
  EXPECT_EQ(fx.rows(R"(SELECT count(*) FROM data.rireki WHERE Sousa = '取込' AND Mae IS NULL
                         AND json_extract(Ato, '$[17]') IS NOT NULL)"),
            fx.rows(R"(SELECT count(*) FROM data.denpyou1)"));
  // This guards against two empty counts agreeing.
  EXPECT_NE(fx.rows(R"(SELECT count(*) FROM data.denpyou1)"), std::vector<std::string>{"0"});
  // A no-op update still fires the UPDATE trigger, so the counter moving proves the triggers are
  // live again after the load.
  fx.db().exec(R"(UPDATE data.denpyou1 SET FlgU = FlgU WHERE SNo = 10001)");
  EXPECT_NE(changes(), after);
  // The voucher lines' indexes, built after the lines, are all there.
  EXPECT_EQ(
      fx.rows("SELECT name FROM data.sqlite_master WHERE type = 'index' AND tbl_name = 'denpyou1' AND sql "
              "IS NOT NULL ORDER BY name"),
      (std::vector<std::string>{"denpyou1.FlgTSNo", "denpyou1.hizuke"}));
  // Division 4 comes through with an empty name, and division 5 is kept even though it is named as
  // unused.
  EXPECT_EQ(fx.rows(R"(SELECT code, Bumonmei FROM data.BUMON ORDER BY code)"),
            (std::vector<std::string>{"0|法人合計", "1|本部", "2|第一施設", "3|第二施設", "4|",
                                      "5|使われない部門"}));
  // Masters for divisions 0..3, each division's own figures over the chart's rows.
  EXPECT_EQ(
      fx.rows(R"(SELECT B_ID, code, 科目名, FlgA, FlgB, FlgC, 当初予算, 期首繰越, 注記 FROM data.Mkamoku
                       WHERE code='11100' OR B_ID=2 ORDER BY B_ID, code)"),
      (std::vector<std::string>{"0|11100|現金|1|0|0|||", "1|11100|現金|1|0|0|0|1000|注記1",
                                "2|11100|現金|1|0|0|0|2000|注記2", "2|41100|介護報酬収益|3|2|1|1000000|0|",
                                "2|51100|職員給料|3|2|0|||", "3|11100|現金|1|0|0|0|3000|注記3"}));
  // The fund master keeps the chart's line number; its figures come from the division's row.
  EXPECT_EQ(
      fx.rows(R"(SELECT B_ID, SNo, code, 当初予算 FROM data.Mkamoku2 WHERE code='41100' ORDER BY B_ID)"),
      (std::vector<std::string>{"0|10|41100|", "1|10|41100|700000", "2|10|41100|1400000",
                                "3|10|41100|2100000"}));
  EXPECT_EQ(fx.rows(R"(SELECT B_ID, 期首繰越 FROM data.Mhojokamoku ORDER BY B_ID)"),
            (std::vector<std::string>{"0|", "1|300", "2|600", "3|900"}));
  EXPECT_EQ(fx.rows(R"(SELECT SNo, Sub_No, hizuke, Lcode, Rcode, Lkingaku, Rkingaku, LflgS, RflgS, FlgT,
                              length(CAST(tekiyou1 AS BLOB)), tekiyou2 FROM data.denpyou1 ORDER BY SNo, Sub_No)"),
            (std::vector<std::string>{"10001|1|2025-04-01|11100|41100|1000|1000|||1|15|",
                                      "20015|1|2025-04-02|11100|41100|2000||0|1|2|39|あbbbbbbbbbbbbbbbbbbb",
                                      "20015|2|2025-04-02|51100|11100||2000|||2|6|"}));
  // The journal memory once per pattern number and per (SNo, Sub_No); a category of 0 stays 0.
  EXPECT_EQ(fx.rows(R"(SELECT ID, Name FROM work.DMemH ORDER BY ID)"),
            (std::vector<std::string>{"1|売上計上", "2|部門1", "3|部門2", "4|部門3"}));
  EXPECT_EQ(fx.rows(R"(SELECT SNo, Sub_No, Lkingaku, LflgS, RflgS, Lkamoku, tekiyou1 FROM work.DMem)"),
            (std::vector<std::string>{"1|1|1000|0|1|現金|memory of 1"}));
}

TEST_F(ConversionTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string message;  // part of the message shown
  };
  // Each case spoils one part of a fresh legacy year and names a fragment of the message the
  // refusal must show.
  const std::vector<Case> cases{
      {"number beyond the band",
       [&] {
         // In division 3, voucher number 10000 falls outside the accepted band and is refused by
         // its number.
         legacy.write(LegacyVouchers(),
                      {LegacyYear::line(10000, 1, "2025-04-01", "11100", "41100", 1, 1, "x")}, 3);
       },
       "伝票番号 10000"},
      {"missing division table",
       [&] { fs::remove(LegacyFile(LegacyDivisionChart(), legacy.data, legacy.program, 3)); },
       "data3/kamoku.DB が見つかりません。"},
      {"field missing",
       [&] {
         WriteLegacyTable(LegacyFile(LegacySubChart(), legacy.data, legacy.program),
                          LegacyTable{"", LegacyPlace::Shared, {"kamoku_CD", "hojo_CD"}}, {});
       },
       "項目「補助科目名」がありません。"},
      {"text too long for its field",
       [&] {
         ParadoxWriter w(LegacyFile(LegacyBumon(), legacy.data, legacy.program),
                         {{"code", ParadoxType::Long, 0}, {"部門", ParadoxType::Alpha, 60}});
         // The Paradox field is 60 wide, but 41 characters are more than the converted name column
         // accepts, so the error is reported on row 1 of Bumon.DB.
         w.add({std::int64_t{0}, std::string(41, 'x')});
         w.close();
       },
       "Bumon.DB の1行目「Bumonmei」"},
      {"amount beyond the bound",
       [&] {
         // 1e12 is one yen more than the 999,999,999,999 yen limit quoted in the message.
         legacy.write(LegacyVouchers(),
                      {LegacyYear::line(1, 1, "2025-04-01", "11100", "41100", 1e12, 1, "x")}, 1);
       },
       "「Lkingaku」: 金額は999,999,999,999円以内で入力してください。"},
      {"one line twice (found while writing)",
       [&] {
         const auto l = LegacyYear::line(7, 1, "2025-04-01", "11100", "41100", 1, 1, "x");
         // The duplicate only shows up while the lines are being written, after earlier tables
         // were filled, so this case checks that those writes are undone as well.
         legacy.write(LegacyVouchers(), {l, l}, 3);
       },
       "伝票番号 30007-1 の行が重複しています。"},
      {"22 named divisions",
       [&] {
         std::vector<LegacyRow> rows;
         // Codes 0 to 21 each get a name, making 22 named divisions.
         for (int i = 0; i < 22; ++i) rows.push_back({std::int64_t{i}, "部門" + std::to_string(i)});
         legacy.write(LegacyBumon(), rows);
       },
       "名前のある部門が22あります。"},
  };
  // The snapshot is taken once, and it must not be empty; otherwise an equality with a conversion
  // that wrote nothing would prove nothing.
  const auto before = snapshot();
  ASSERT_FALSE(before.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir again;
    LegacyYear fresh(again / "legacy");
    // Each case starts from a fresh legacy year in its own temporary folder, so no case inherits
    // an earlier case's spoiling.
    legacy = fresh;
    c.spoil();
    EXPECT_FALSE(convert());
    EXPECT_NE(fx.ask().last().find(c.message), std::string::npos) << fx.ask().last();
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(ConversionTest, FolderWithLinesIsRefusedBeforeTheQuestion) {
  // A single existing voucher line is enough to make the folder refuse.
  fx.addLine(1, 1, "2025-04-01", "11100", "41100", 1, 1, 1);
  EditionConversion c(fx.session(), fx.ask());
  EXPECT_FALSE(c.run(legacy.data.string(), legacy.program.string()));
  // Only the warning is shown, proving that the refusal comes before the Yes/No question is asked.
  EXPECT_EQ(fx.ask().shown, std::vector<std::string>{std::string("warn: ") + kMsgDataPresent});
  EXPECT_EQ(fx.rows("SELECT count(*) FROM data.BUMON WHERE Bumonmei='本部'"), std::vector<std::string>{"0"});
}

TEST_F(ConversionTest, AnswerOtherThanYesChangesNothing) {
  const auto before = snapshot();
  // No and Cancel must each return false and leave every table as it was.
  for (Answer a : {Answer::No, Answer::Cancel}) {
    fx.ask().answers = {a};
    EditionConversion c(fx.session(), fx.ask());
    EXPECT_FALSE(c.run(legacy.data.string(), legacy.program.string()));
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(ConversionTest, UnreadableJournalMemoryIsPassedOver) {
  // Removing division 1's journal-memory file drops header 2 and the "memory of 1" line. The
  // conversion still succeeds, and DMem then holds only "memory of 2".
  fs::remove(LegacyFile(LegacyMemory(), legacy.data, legacy.program, 1));
  ASSERT_TRUE(convert()) << fx.ask().last();
  EXPECT_EQ(fx.rows(R"(SELECT ID FROM work.DMemH ORDER BY ID)"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(fx.rows(R"(SELECT tekiyou1 FROM work.DMem)"), std::vector<std::string>{"memory of 2"});
}

}  // namespace
}  // namespace y5::edition
