#include "history/history.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "journal/voucher_store.h"
#include "journal_fixture.h"
#include "session/work_copy.h"
#include "store/table_copy.h"
#include "store/upgrade.h"

namespace y5::history {
namespace {

using journal::VoucherBuffer;
using journal::VoucherStore;
using journal::testing::JournalFixture;
namespace fs = std::filesystem;

constexpr std::size_t kAmount = 7;      // Lkingaku in LineFields()
constexpr std::size_t kEntryDate = 17;  // 入力日

// Slot k of the buffer holds 51200 / 11100 for amounts[k] yen.
VoucherBuffer lines(const std::vector<std::int64_t>& amounts) {
  VoucherBuffer b;
  journal::ResetBuffer(b, 0, std::nullopt, "", "");
  for (std::size_t k = 0; k < amounts.size(); ++k) {
    b[k].debit.code = "51200";
    b[k].credit.code = "11100";
    b[k].debit.amount = b[k].credit.amount = Money::yen(amounts[k]);
  }
  return b;
}

journal::TransferSave save(bool isNew, int number) {
  journal::TransferSave in;
  in.year = "2025";
  in.month = "5";
  in.day = "10";
  in.division = 1;
  in.newMode = isNew;
  in.number = number;
  if (!isNew) in.storedDivision = 1;
  return in;
}

// A history row as "act|number|line|amount before|amount after" (blank for a missing side).
std::string brief(const Row& r) {
  auto amount = [](const std::vector<store::Value>& side) {
    return side.empty() ? std::string() : store::valueText(side.at(kAmount));
  };
  return fmt::format("{}|{}|{}|{}|{}", r.act, r.number, r.line, amount(r.before), amount(r.after));
}

std::vector<std::string> briefs(session::Session& s, std::int64_t after, const Filter& f = {}) {
  std::vector<std::string> out;
  ForEachRow(s, f, [&](const Row& r) {
    if (r.seq > after) out.push_back(brief(r));
  });
  return out;
}

std::int64_t lastSeq(session::Session& s) {
  const auto rows = Rows(s, {});
  return rows.empty() ? 0 : rows.back().seq;
}

std::int64_t changeCount(JournalFixture& f) {
  return std::get<std::int64_t>(f.db().scalar(R"(SELECT "ChangeCount" FROM "data"."Head")"));
}

void sqlite3(const fs::path& file, const std::string& sql) {
  const std::string cmd = fmt::format(R"(sqlite3 '{}' "{}")", file.string(), sql);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Each save, correction and deletion through the voucher store writes its rows, with the line
// before and after, under one change id per act; the folder's change counter moves once per act.
TEST(History, EachActWritesItsRowsBeforeAndAfter) {
  JournalFixture f;
  auto& s = f.session();
  s.loginKind = "マスターコード";
  VoucherStore store(s);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> rows;
  };
  int number = 0;
  const Step steps[] = {
      {"a new voucher of three lines",
       [&] {
         auto b = lines({100, 200, 300});
         number = *store.saveTransfer(save(true, store.shownNumber(1)), b, f.ask());
       },
       {"登録|10001|1||100", "登録|10001|2||200", "登録|10001|3||300"}},
      // Line 1 is changed, line 2 stays, line 3 is gone: a correction with before and after for
      // the changed line (the unchanged one, written again, leaves no row), a before-only row for
      // the removed one.
      {"a correction that shortens it",
       [&] {
         auto b = lines({150, 200});
         ASSERT_TRUE(store.saveTransfer(save(false, number), b, f.ask()));
       },
       {"訂正|10001|1|100|150", "訂正|10001|3|300|"}},
      {"a line deleted", [&] { store.deleteLine(number, 2, 1); }, {"削除|10001|2|200|"}},
      {"the voucher deleted", [&] { store.deleteVoucher(number, 1); }, {"削除|10001|1|150|"}},
  };
  std::int64_t seq = lastSeq(s);
  std::set<std::int64_t> changes;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::int64_t counter = changeCount(f);
    step.act();
    EXPECT_EQ(briefs(s, seq), step.rows);
    EXPECT_EQ(changeCount(f), counter + 1);
    std::set<std::int64_t> ids;
    for (const Row& r : Rows(s, {})) {
      if (r.seq <= seq) continue;
      ids.insert(r.change);
      EXPECT_EQ(r.login, "マスターコード");
      EXPECT_EQ(r.division, 1);
      EXPECT_FALSE(r.hash.empty()) << "sealed after the change";
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_FALSE(changes.count(*ids.begin()));
    changes.insert(*ids.begin());
    seq = lastSeq(s);
  }
  EXPECT_EQ(Verify(s).firstBroken, std::nullopt);
  // The voucher's history by its number, in order; another act's filter leaves these out.
  Filter byNumber;
  byNumber.number = number;
  EXPECT_EQ(Rows(s, byNumber).size(), 7u);
  byNumber.act = Act::Deletion;
  EXPECT_EQ(briefs(s, 0, byNumber), (std::vector<std::string>{"削除|10001|2|200|", "削除|10001|1|150|"}));
}

// A line gets its entry date on entry; a correction keeps it, an added line gets today's.
TEST(History, EntryDateSetOnEntryAndKeptOnCorrection) {
  JournalFixture f;
  auto& s = f.session();
  VoucherStore store(s);
  auto b = lines({100});
  const int number = *store.saveTransfer(save(true, store.shownNumber(1)), b, f.ask());
  const std::string today = Date::today().iso();
  EXPECT_EQ(f.rows(R"(SELECT "入力日" FROM "data"."denpyou1")"), (std::vector<std::string>{today}));
  // Entered long ago (setting the date alone is no change of the line).
  const std::int64_t seq = lastSeq(s);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "入力日" = '2025-04-02')");
  EXPECT_EQ(lastSeq(s), seq);
  b = lines({120, 80});  // the second line's credit goes to the first
  b[0].credit.amount = Money::yen(200);
  b[1].credit.code.clear();
  b[1].credit.amount = Money();
  ASSERT_TRUE(store.saveTransfer(save(false, number), b, f.ask()));
  EXPECT_EQ(f.rows(R"(SELECT "Sub_No", "入力日" FROM "data"."denpyou1" ORDER BY "Sub_No")"),
            (std::vector<std::string>{"1|2025-04-02", "2|" + today}));
  const auto rows = Rows(s, {});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(store::valueText(rows[1].before.at(kEntryDate)), "2025-04-02");
  EXPECT_EQ(store::valueText(rows[1].after.at(kEntryDate)), "2025-04-02");
  EXPECT_TRUE(rows[2].before.empty());
  EXPECT_EQ(store::valueText(rows[2].after.at(kEntryDate)), today);
  ASSERT_EQ(rows[1].after.size(), LineFields().size());
  EXPECT_EQ(rows[1].after.at(2), store::Value(std::string("2025-05-10")));  // hizuke, as stored
}

// Nothing of a change that does not commit stays: no line, no history row, no counter step. A
// nested change names its own act and gives the outer one back.
TEST(History, ARolledBackChangeWritesNothing) {
  JournalFixture f;
  auto& s = f.session();
  const std::int64_t counter = changeCount(f);
  {
    Change c(s, Act::Entry);
    f.addLine(10001, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
  }
  EXPECT_EQ(f.count(), 0);
  EXPECT_TRUE(Rows(s, {}).empty());
  EXPECT_EQ(changeCount(f), counter);

  {
    Change outer(s, Act::Import);
    f.addLine(10001, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
    {
      Change inner(s, Act::Renumbering);
      f.addLine(10002, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
      inner.commit();
    }
    {
      Change dropped(s, Act::Deletion);
      f.db().exec(R"(DELETE FROM "data"."denpyou1")");
    }
    f.addLine(10003, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
    outer.commit();
  }
  EXPECT_EQ(briefs(s, 0), (std::vector<std::string>{"取込|10001|1||100", "番号付替|10002|1||100",
                                                     "取込|10003|1||100"}));
  EXPECT_EQ(changeCount(f), counter + 1);
  EXPECT_EQ(f.rows(R"(SELECT "HenkouID", "Sousa" FROM "data"."rireki_ctx")"), (std::vector<std::string>{"|"}));
}

// A write made by another program is recorded as 外部, unsealed until the program seals it; a
// sealed row changed, unsealed or removed by hand breaks the chain at that row.
TEST(History, OutsideWritesAndTamperedRows) {
  struct Case {
    const char* name;
    std::string sql;  // run on the sealed history
    std::int64_t broken;
  } cases[] = {
      {"an amount edited", R"(UPDATE rireki SET Ato = replace(Ato, '100', '900') WHERE RID = 2)", 2},
      {"an act renamed", R"(UPDATE rireki SET Sousa = '登録' WHERE RID = 3)", 3},
      {"a hash removed", R"(UPDATE rireki SET Hash = NULL WHERE RID = 2)", 2},
      {"a row removed", R"(DELETE FROM rireki WHERE RID = 2)", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalFixture f;
    auto& s = f.session();
    const fs::path file = s.dataFolder / store::kDataFile;
    f.addLine(10001, 1, "2025-05-10", "51200", "11100", 100, 100, 1);  // written here with no change
    sqlite3(file, "INSERT INTO denpyou1 (SNo, Sub_No, hizuke, Lkingaku, Rkingaku, FlgT) "
                  "VALUES (10002, 1, '2025-05-11', 100, 100, 1)");
    sqlite3(file, "UPDATE denpyou1 SET Lkingaku = 300, Rkingaku = 300 WHERE SNo = 10001");
    const auto rows = Rows(s, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(brief(rows[2]), "外部|10001|1|100|300");
    EXPECT_EQ(rows[2].change, 0);
    EXPECT_EQ(rows[2].login, "");
    Verification v = Verify(s);
    EXPECT_EQ(v.unsealed, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(v.firstBroken, std::nullopt);
    EXPECT_EQ(Seal(s), 3);
    EXPECT_EQ(Seal(s), 0);
    v = Verify(s);
    EXPECT_EQ(v.sealed, 3);
    EXPECT_TRUE(v.unsealed.empty());
    EXPECT_EQ(v.firstBroken, std::nullopt);

    sqlite3(file, c.sql);
    EXPECT_EQ(Verify(s).firstBroken, c.broken);
  }
}

// The work copies see a change (the counter moves once, however many lines it wrote).
TEST(History, WorkCopiesNoticeAChange) {
  JournalFixture f;
  auto& s = f.session();
  session::EnsureDivisionVouchers(s);
  auto rebuilt = [&] {
    f.db().exec(R"(UPDATE "work"."denpyou1" SET "tekiyou2" = 'mark')");
    f.db().exec(R"(INSERT OR REPLACE INTO "work"."denpyou1" ("SNo", "Sub_No", "tekiyou2") VALUES (999999, 1, 'mark'))");
    session::EnsureDivisionVouchers(s);
    return f.rows(R"(SELECT 1 FROM "work"."denpyou1" WHERE "tekiyou2" = 'mark')").empty();
  };
  EXPECT_FALSE(rebuilt());
  VoucherStore store(s);
  auto b = lines({100, 200});
  ASSERT_TRUE(store.saveTransfer(save(true, store.shownNumber(1)), b, f.ask()));
  EXPECT_TRUE(rebuilt());
  EXPECT_EQ(f.rows(R"(SELECT count(*) FROM "work"."denpyou1")"), (std::vector<std::string>{"2"}));
  EXPECT_FALSE(rebuilt());
}

// The history's triggers come back where they went missing: at the start-up check, after a
// table swap, on a folder of the older layout (without 入力日); an older index is made again.
TEST(History, TriggersComeBack) {
  struct Case {
    const char* name;
    std::function<void(JournalFixture&)> damage, repair;
  } cases[] = {
      {"dropped, start-up check",
       [](JournalFixture& f) {
         for (const char* op : {"INSERT", "UPDATE", "DELETE"})
           f.db().exec(fmt::format(R"(DROP TRIGGER "data"."denpyou1.history.{}")", op));
       },
       [](JournalFixture& f) { store::EnsureChangeTriggers(f.session().store()); }},
      {"an older text, start-up check",
       [](JournalFixture& f) {
         f.db().exec(R"(DROP TRIGGER "data"."denpyou1.history.DELETE")");
         f.db().exec(R"(CREATE TRIGGER "data"."denpyou1.history.DELETE" AFTER DELETE ON "denpyou1" BEGIN SELECT 1; END)");
       },
       [](JournalFixture& f) { store::EnsureChangeTriggers(f.session().store()); }},
      {"the older index of numbers before, start-up check",
       [](JournalFixture& f) {
         f.db().exec(R"(DROP INDEX "data"."rireki.MaeSNo")");
         f.db().exec(R"(CREATE INDEX "data"."rireki.MaeSNo" ON "rireki" (json_extract("Mae", '$[0]')))");
       },
       [](JournalFixture& f) { store::EnsureChangeTriggers(f.session().store()); }},
      {"a table swap",
       [](JournalFixture&) {},
       [](JournalFixture& f) {
         auto& st = f.session().store();
         const store::TableDef& def = store::catalogue::dataTable("denpyou1");
         st.create(store::Folder::Data, def.renamed("fresh"));
         f.db().exec(R"(INSERT INTO "data"."fresh" SELECT * FROM "data"."denpyou1")");
         store::ReplaceTable(st, store::Folder::Data, "fresh", def);
       }},
      {"an older layout",
       [](JournalFixture& f) {
         for (const char* op : {"INSERT", "UPDATE", "DELETE"})
           f.db().exec(fmt::format(R"(DROP TRIGGER "data"."denpyou1.history.{}")", op));
         f.db().exec(R"(ALTER TABLE "data"."denpyou1" DROP COLUMN "入力日")");
       },
       [](JournalFixture& f) { store::UpgradeDataFolder(f.session().store(), f.ask()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalFixture f;
    auto& s = f.session();
    f.addLine(10001, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
    c.damage(f);
    c.repair(f);
    const std::int64_t seq = lastSeq(s);
    f.db().exec(R"(UPDATE "data"."denpyou1" SET "Lkingaku" = 200)");
    f.addLine(10002, 1, "2025-05-10", "51200", "11100", 100, 100, 1);
    f.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 10001)");
    EXPECT_EQ(briefs(s, seq), (std::vector<std::string>{"外部|10001|1|100|200", "外部|10002|1||100",
                                                         "外部|10001|1|200|"}));
    EXPECT_EQ(f.rows(R"(SELECT "入力日" IS NOT NULL FROM "data"."denpyou1")"), (std::vector<std::string>{"1"}));
    // The index of numbers before holds only the rows whose number changed.
    EXPECT_EQ(f.rows(R"(SELECT "sql" LIKE '%WHERE json_extract("Mae", ''$[0]'') <> "SNo"'
                        FROM "data".sqlite_master WHERE "name" = 'rireki.MaeSNo')"),
              (std::vector<std::string>{"1"}));
  }
}

}  // namespace
}  // namespace y5::history
