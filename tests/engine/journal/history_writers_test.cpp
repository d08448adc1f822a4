// Every writer of the voucher lines other than the voucher store names its act to the history: one
// run is one change, whose rows carry the act and the lines before and after.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "history/history.h"
#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/voucher_csv.h"
#include "journal/voucher_moves.h"
#include "journal/voucher_store.h"
#include "journal/voucher_tools.h"
#include "journal_fixture.h"
#include "store/catalogue.h"
#include "store/sqlite.h"
#include "text/cp932.h"

namespace y5::journal {
namespace {

using history::Act;
using testing::JournalFixture;
using testing::ScriptedDialogs;

class HistoryWriters : public ::testing::Test, public JournalFixture {
 public:
  // Numbering mode 1; a gap in the numbers (10002) and in the lines (10001-2) for the renumbering.
  HistoryWriters() {
    session().numberingMode = 1;
    db().exec(R"(UPDATE "data"."Head" SET "PM1" = 1)");
    addLine(10001, 1, "2025-04-01", "51200", "11100", 100, 100, 1);
    addLine(10001, 3, "2025-04-01", "51100", "11200", 200, 200, 1);
    addLine(10003, 1, "2025-04-02", "51200", "11100", 300, 300, 1);
    addLine(20001, 1, "2025-04-01", "51100", "11100", 400, 400, 2);
    // These flags give the writer cases below something to change: 10003-1 gets a debit tax flag
    // of 1 and debit sub-code '9', 10001-3 a credit sub-code, and 20001-1 a credit tax flag of 1.
    db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 1, "LHcode" = '9' WHERE "SNo" = 10003;
                 UPDATE "data"."denpyou1" SET "RHcode" = '001' WHERE "SNo" = 10001 AND "Sub_No" = 3;
                 UPDATE "data"."denpyou1" SET "RflgS" = 1 WHERE "SNo" = 20001)");
    // Sealing after the seeding covers the fixture's own inserts, so any row a test finds unsealed
    // afterwards was written by the code under test.
    history::Seal(session());
  }

  // The seq of the last history row, or 0 when there is none; a test takes it before a run so that
  // only the rows the run writes are looked at.
  std::int64_t lastSeq() {
    const auto all = history::Rows(session(), {});
    return all.empty() ? 0 : all.back().seq;
  }
  // The rows after `seq`, each as "SNo-Sub_No:field>SNo-Sub_No:field" (a side the act has not is
  // empty), in chain order; all of them must carry `act` under one change id.
  std::vector<std::string> rowsAfter(std::int64_t seq, const std::string& field, const char* act) {
    // at maps a field name to its index in LineFields. An unknown name gives names.size(), so the
    // v.at call below throws out_of_range rather than reading past the end.
    const auto& names = history::LineFields();
    auto at = [&](const std::string& n) {
      return static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin());
    };
    // An empty side gives an empty string: an inserted line shows as ">10001-4:50" and a deleted
    // one as "10003-1:300>".
    auto side = [&](const std::vector<store::Value>& v) {
      if (v.empty()) return std::string();
      return store::valueText(v.at(at("SNo"))) + "-" + store::valueText(v.at(at("Sub_No"))) + ":" +
             store::valueText(v.at(at(field)));
    };
    std::vector<std::string> out;
    // A change id of 0 means no row has been seen yet; the first row's id becomes the one every
    // later row must match.
    std::int64_t change = 0;
    for (const history::Row& r : history::Rows(session(), {})) {
      if (r.seq <= seq) continue;
      EXPECT_EQ(r.act, act);
      EXPECT_NE(r.change, 0);
      if (change == 0) change = r.change;
      EXPECT_EQ(r.change, change) << "one run, one change";
      EXPECT_FALSE(r.hash.empty()) << "sealed after the change";
      out.push_back(side(r.before) + ">" + side(r.after));
    }
    // Sorting makes the result independent of write order, so the expected lists are given sorted:
    // "10001-3:200>10001-2:200" comes before "10003-1:300>10002-1:300".
    std::sort(out.begin(), out.end());
    return out;
  }
  // Resets the code map, then stores a single from-to pair in the work table; the code-change case
  // calls this before ChangeCodes with an empty argument.
  void mapCodes(const std::string& from, const std::string& to) {
    ResetCodeMap(session());
    db().prepare(R"(INSERT INTO "work"."Conv$$" VALUES (?1, ?2))").bind(1, from).bind(2, to).run();
  }
  // Writes the header and the given lines to in.csv in the fixture folder, overwriting any earlier
  // file, CP932-encoded with CRLF endings; binary mode keeps the stream from translating the line
  // ends.
  std::filesystem::path csv(const std::vector<std::string>& lines) {
    const auto file = dir() / "in.csv";
    std::ofstream out(file, std::ios::binary);
    out << text::toCp932(
        R"("SNo","Sub_No","hizuke","Lcode","Rcode","LHcode","RHcode","Lkingaku","Rkingaku","tekiyou1","tekiyou2","LflgS","RflgS","FlgT","FlgU","FlgV","FlgW")")
        << "\r\n";
    for (const std::string& l : lines) out << text::toCp932(l) << "\r\n";
    return file;
  }
};

// name becomes the test name, act is the act every row must carry, field the column shown on each
// side, run performs the writer and reports success, and rows is the sorted list rowsAfter must
// return.
struct WriterCase {
  const char* name;
  const char* act;
  std::string field;
  std::function<bool(HistoryWriters&)> run;
  std::vector<std::string> rows;
};

class HistoryWriterCases : public HistoryWriters, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(HistoryWriterCases, EachActWritesItsRowsWithTheLinesBeforeAndAfter) {
  const WriterCase& c = GetParam();
  // The mark is taken before the run so that the seeding rows are skipped.
  const std::int64_t seq = lastSeq();
  // On failure the last dialog message is printed, which usually says why the writer stopped.
  ASSERT_TRUE(c.run(*this)) << ask().last();
  EXPECT_EQ(rowsAfter(seq, c.field, c.act), c.rows);
  EXPECT_TRUE(history::Verify(session()).unsealed.empty());
}

// Queues one Yes and returns the dialogs, so a writer that asks for confirmation when handed these
// dialogs is answered Yes.
auto& yes(HistoryWriters& f) {
  f.ask().answers.push_back(Answer::Yes);
  return f.ask();
}

// Edits line 10001-1's debit amount on the search tab and confirms.
bool SearchEdit(HistoryWriters& f) {
  // No answers are scripted here; the screen's own questions go to f.ask().
  ScriptedDialogs d;
  TInput3 t(f.session(), f.ask(), d, std::nullopt, Date::fromYmd(2025, 4, 1));
  auto& s = t.search();
  s.conditions.from = Date::fromYmd(2025, 4, 1);
  s.conditions.to = Date::fromYmd(2025, 4, 1);
  s.conditions.debit = "51200";
  // From 1 April to 1 April with debit 51200, only 10001-1 matches the seed: 10001-3 has debit
  // 51100 and 10003 is dated 2 April.
  if (!s.run() || s.rowCount() != 1) return false;
  // setText and postRow each return an empty string on success and a message otherwise; the edit
  // shows in the history as "10001-1:100>10001-1:150".
  if (!s.setText(0, 5, "150").empty() || !s.postRow(0).empty()) return false;
  // If the first confirm does not go through, the comma expression queues a Yes and returns the
  // second confirm's result.
  return s.confirm() ? true : (yes(f), s.confirm());
}

// The result is always true; success is judged only by the expected row, 20001-1's credit tax flag
// going from 1 to empty.
bool CheckTab(HistoryWriters& f) {
  ScriptedDialogs d;
  TInput3 t(f.session(), f.ask(), d, std::nullopt, Date::fromYmd(2025, 4, 1));
  t.check().run();
  return true;
}

// In the renumbering case, numbering mode 1 closes the gaps: 10001-3 becomes 10001-2 and 10003-1
// becomes 10002-1. In the tax category case, 10003-1 is listed with an empty credit flag on both
// sides, so a row is expected for it even though that column does not change.
INSTANTIATE_TEST_SUITE_P(
    Writers, HistoryWriterCases,
    ::testing::Values(
        WriterCase{"range delete", "削除", "Lkingaku",
                   [](HistoryWriters& f) { return DeleteRange(f.session(), yes(f), "10003", "10003"); },
                   {"10003-1:300>"}},
        WriterCase{"sub-code removal", "補助コードの削除", "LHcode",
                   [](HistoryWriters& f) { return RemoveSubCodes(f.session(), yes(f), "51200"); },
                   {"10003-1:9>10003-1:"}},
        WriterCase{"bulk tax setting", "一括設定", "LflgS",
                   [](HistoryWriters& f) {
                     // Only 10003 is dated 2 April, so only its debit flag is cleared, from 1 to
                     // empty.
                     return BulkSetTax(f.session(), yes(f), {TaxAction::ClearAll, "2025-04-02", "2025-04-02", "1", "99"});
                   },
                   {"10003-1:1>10003-1:"}},
        WriterCase{"tax category replacement", "一括変更", "RflgS",
                   [](HistoryWriters& f) { return ReplaceTax(f.session(), yes(f), "1", "2"); },
                   {"10003-1:>10003-1:", "20001-1:1>20001-1:2"}},
        WriterCase{"renumbering", "番号付替", "Lkingaku",
                   [](HistoryWriters& f) { return RenumberByDate(f.session(), yes(f), 1); },
                   {"10001-3:200>10001-2:200", "10003-1:300>10002-1:300"}},
        WriterCase{"code change", "科目付替", "Lcode",
                   [](HistoryWriters& f) {
                     // Both lines with debit 51100, 10001-3 in division 1 and 20001-1 in division
                     // 2, are expected to change to 51200.
                     f.mapCodes("51100", "51200");
                     return ChangeCodes(f.session(), yes(f), {}).done();
                   },
                   {"10001-3:51100>10001-3:51200", "20001-1:51100>20001-1:51200"}},
        WriterCase{"division change", "部門変更", "FlgT",
                   [](HistoryWriters& f) {
                     f.ask().answers.push_back(Answer::Yes);
                     // The Yes is queued by hand here, which has the same effect as yes(f); the
                     // expected row moves FlgT of 10003-1 from 1 to 3.
                     return MoveDivision(f.session(), f.ask(), {"10003", "10003", std::nullopt, 3, 1}).done();
                   },
                   {"10003-1:1>10003-1:3"}},
        WriterCase{"csv import", "取込", "Lkingaku",
                   [](HistoryWriters& f) {
                     const auto file =
                         f.csv({R"(10001,1,"2025/04/01","51200","11100","","",120,120,"","",,,1,,,)",
                                R"(10001,4,"2025/04/01","51200","11100","","",50,50,"","",,,1,,,)"});
                     return ImportVouchers(f.session(), file, ImportMode::Synchronise, 1, f.ask()).has_value();
                   },
                   {"10001-1:100>10001-1:120", ">10001-4:50"}},
        WriterCase{"load", "読込", "Lkingaku",
                   [](HistoryWriters& f) {
                     y5::testing::SessionFixture source;
                     source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')");
                     source.addLine(10007, 1, "2025-04-05", "51200", "11100", 70, 70, 1);
                     return LoadVouchers(f.session(), yes(f),
                                         {source.session().dataFolder.string(), Date::fromYmd(2025, 4, 1),
                                          Date::fromYmd(2025, 4, 30)})
                         .done();
                   },
                   {">10004-1:70"}},
        WriterCase{"search tab", "訂正", "Lkingaku", SearchEdit, {"10001-1:100>10001-1:150"}},
        WriterCase{"check tab", "仕訳点検", "RflgS", CheckTab, {"20001-1:1>20001-1:"}}),
    [](const ::testing::TestParamInfo<WriterCase>& i) {
      std::string n;
      // Test names may hold only letters, digits and underscores, so "range delete" becomes
      // "range_delete".
      for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// The appending writers write their history rows themselves while the triggers are quiet: the rows
// must be those the triggers write when the same lines are appended one by one under the same act
// (the lines taken out again in between, in a change of their own).
TEST_F(HistoryWriters, AnAppendWritesTheRowsTheTriggersWrite) {
  struct Append {
    const char* name;
    Act act;
    std::function<bool()> run;
  };
  // Two lines under 10007; the second carries a credit sub-code, a description and FlgV, so that
  // non-default values are compared too.
  y5::testing::SessionFixture source;
  source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')");
  source.addLine(10007, 1, "2025-04-05", "51200", "11100", 70, 70, 1);
  source.addLine(10007, 2, "2025-04-05", "51100", "11200", 30, 30, 1);
  source.db().exec(R"(UPDATE "data"."denpyou1" SET "RHcode" = '001', "tekiyou1" = '文房具', "FlgV" = 1 WHERE "Sub_No" = 2)");
  const std::vector<Append> appends{
      {"csv append", Act::Import,
       [&] {
         const auto file = csv({R"(7,1,"2025/04/03","51200","11100","","1",120,120,"事務用品","",1,,1,,1,)",
                                R"(7,2,"2025/04/03","51100","11200","","",50,50,"","b",,2,1,1,,)",
                                R"(8,1,"2025/04/04","51100","11100","","",60,,"",,,,1,,,3)"});
         // Append mode returns the number of lines written; the three CSV lines must all be
         // stored.
         return ImportVouchers(session(), file, ImportMode::Append, 1, ask()) == 3;
       }},
      {"external", Act::Import,
       [&] {
         const auto file = csv({R"(1,,"2025/04/06","51200",,80,"11100",,80,"外部の行",)",
                                R"(1,,"2025/04/06","51100",,90,"11100",,90,,)"});
         return ImportExternalVouchers(session(), file, 1, *Date::fromYmd(2025, 6, 1), ask()) == 2;
       }},
      {"load", Act::Load,
       [&] {
         return LoadVouchers(session(), yes(*this),
                             {source.session().dataFolder.string(), Date::fromYmd(2025, 4, 1),
                              Date::fromYmd(2025, 4, 30)})
             .done();
       }},
  };
  // Each row is flattened to its act, login, division, number, line, before-size and every after
  // value, with nulls marked, so the comparison tells a null apart from empty text.
  auto rowsSince = [&](std::int64_t seq) {
    std::vector<std::string> out;
    for (const history::Row& r : history::Rows(session(), {})) {
      if (r.seq <= seq) continue;
      std::string t = r.act + "|" + r.login + "|" + std::to_string(r.division) + "|" + std::to_string(r.number) +
                      "|" + std::to_string(r.line) + "|" + std::to_string(r.before.size()) + "|";
      for (const store::Value& v : r.after) t += store::valueText(v) + (store::isNull(v) ? "<null>," : ",");
      out.push_back(t);
    }
    return out;
  };
  const auto& fields = store::catalogue::voucherLines();
  // The trigger names and SQL are captured before the runs and compared at the end.
  const auto triggers =
      this->rows(R"(SELECT "name", "sql" FROM "data".sqlite_master WHERE "type" = 'trigger' ORDER BY 1)");
  for (const Append& a : appends) {
    SCOPED_TRACE(a.name);
    // The fixture's four lines make max(rowid) non-null, and every line the run appends has a
    // larger rowid.
    const auto top = std::get<std::int64_t>(db().scalar(R"(SELECT max(rowid) FROM "data"."denpyou1")"));
    std::int64_t seq = lastSeq();
    ASSERT_TRUE(a.run()) << ask().last();
    const auto quiet = rowsSince(seq);
    ASSERT_FALSE(quiet.empty());
    std::vector<std::vector<store::Value>> lines;
    // The appended lines are read back in rowid order, in the catalogue's field order, which is
    // the order VoucherLineWriter::write takes.
    auto read = db().prepare(fmt::format(R"(SELECT {} FROM "data"."denpyou1" WHERE rowid > ?1 ORDER BY rowid)",
                                         fields.fieldList()));
    read.bind(1, top);
    while (read.step()) {
      auto& l = lines.emplace_back();
      for (int i = 0; i < read.columnCount(); ++i) l.push_back(read.value(i));
    }
    {
      // The removal gets its own Deletion change, and the mark is taken again afterwards, so its
      // rows stay out of the comparison.
      history::Change out(session(), Act::Deletion);
      db().prepare(R"(DELETE FROM "data"."denpyou1" WHERE rowid > ?1)").bind(1, top).run();
      out.commit();
    }
    seq = lastSeq();
    {
      // The same lines are appended one by one under the same act; the rows written here must
      // equal those the writer produced itself.
      history::Change again(session(), a.act);
      VoucherLineWriter w(session(), VoucherLineWriter::Kind::Append);
      for (const auto& l : lines) w.write(l);
      again.commit();
    }
    EXPECT_EQ(quiet, rowsSince(seq));
    EXPECT_TRUE(history::Verify(session()).unsealed.empty());
    // Beyond every row being sealed, the chain check must find no broken link.
    EXPECT_FALSE(history::Verify(session()).firstBroken);
  }
  // The triggers are all back as they were.
  EXPECT_EQ(triggers, this->rows(R"(SELECT "name", "sql" FROM "data".sqlite_master WHERE "type" = 'trigger' ORDER BY 1)"));
}

TEST_F(HistoryWriters, AWriterThatRefusesOrFailsWritesNoRows) {
  const std::int64_t seq = lastSeq();
  // Refused before anything is written.
  EXPECT_FALSE(RenumberByDate(session(), yes(*this), 2));
  EXPECT_FALSE(DeleteRange(session(), yes(*this), "x", "1"));
  // The store fails on the second line the load writes: the first one's row goes with it.
  y5::testing::SessionFixture source;
  source.db().exec(R"(UPDATE "data"."Head" SET "PassWord" = 'Y5')");
  source.addLine(10007, 1, "2025-04-05", "51200", "11100", 70, 70, 1);
  source.addLine(10008, 1, "2025-04-06", "51200", "11100", 80, 80, 1);
  // The temporary trigger aborts the insert of the second source line (amount 80), so LoadVouchers
  // throws once the first line is already in.
  db().exec(R"(CREATE TEMP TRIGGER "refuse" BEFORE INSERT ON "data"."denpyou1" WHEN NEW."Lkingaku" = 80
               BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  EXPECT_THROW(LoadVouchers(session(), yes(*this),
                            {source.session().dataFolder.string(), Date::fromYmd(2025, 4, 1),
                             Date::fromYmd(2025, 4, 30)}),
               store::StoreError);
  db().exec(R"(DROP TRIGGER "temp"."refuse")");
  // Neither a history row nor the first loaded line survives; the four seeded lines are all that
  // remain.
  EXPECT_EQ(lastSeq(), seq);
  EXPECT_EQ(count(), 4);
}

}  // namespace
}  // namespace y5::journal
