#include "history/history_view.h"

#include <gtest/gtest.h>

#include "history/bulk_rows.h"
#include "journal/history_list.h"
#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/voucher_store.h"
#include "journal_fixture.h"
#include "report/display_list.h"

namespace y5::history {
namespace {

using journal::testing::JournalFixture;

journal::TransferSave saveOf(int division, int number, bool fresh) {
  journal::TransferSave in;
  in.year = "2025";
  in.month = "5";
  in.day = "10";
  in.division = division;
  in.number = number;
  in.newMode = fresh;
  if (!fresh) in.storedDivision = division;
  return in;
}

void simple(journal::VoucherSlot& slot, const std::string& debit, const std::string& credit, std::int64_t yen) {
  slot.debit.code = debit;
  slot.credit.code = credit;
  slot.debit.amount = Money::yen(yen);
  slot.credit.amount = Money::yen(yen);
}

// A voucher of division 1 entered with one line, corrected (its amount), corrected again (a line
// added) and deleted, through the voucher store as the entry screen does it. Returns its number.
int lifeOfAVoucher(JournalFixture& f) {
  journal::VoucherStore store(f.session());
  journal::VoucherBuffer b;
  journal::ResetBuffer(b, 0, std::nullopt, "", "");
  simple(b[0], "51200", "11100", 1000);
  b[0].desc1 = "コピー用紙";
  const int number = *store.saveTransfer(saveOf(1, store.shownNumber(1), true), b, f.ask());
  store.load(number, 1, b);
  simple(b[0], "51200", "11100", 1200);
  EXPECT_TRUE(store.saveTransfer(saveOf(1, number, false), b, f.ask()));
  store.load(number, 1, b);
  simple(b[1], "51200", "11200", 300);
  b[1].debit.subCode = "";
  b[1].credit.subCode = "001";
  EXPECT_TRUE(store.saveTransfer(saveOf(1, number, false), b, f.ask()));
  store.deleteVoucher(number, 1);
  return number;
}

std::vector<std::string> changedFields(const Version& v, int line) {
  std::vector<std::string> out;
  auto c = v.changed.find(line);
  if (c == v.changed.end()) return out;
  for (std::size_t i = 0; i < c->second.size(); ++i)
    if (c->second[i]) out.push_back(LineFields()[i]);
  return out;
}

TEST(VoucherHistory, EveryVersionSideBySideWithTheChangedCellsMarked) {
  JournalFixture f;
  const int number = lifeOfAVoucher(f);
  VoucherHistory h(f.session(), 1, number);
  ASSERT_EQ(h.versions().size(), 4u);
  std::vector<std::string> acts;
  for (const auto& v : h.versions()) acts.push_back(v.act);
  EXPECT_EQ(acts, (std::vector<std::string>{"登録", "訂正", "訂正", "削除"}));
  EXPECT_EQ(h.notice(), "");

  const auto& v = h.versions();
  const std::size_t all = LineFields().size();
  EXPECT_TRUE(v[0].changed.empty());  // the first version has nothing to differ from
  EXPECT_EQ(changedFields(v[1], 1), (std::vector<std::string>{"Lkingaku", "Rkingaku"}));
  EXPECT_TRUE(changedFields(v[2], 1).empty());  // the first line kept as it was
  EXPECT_EQ(changedFields(v[2], 2).size(), all);
  EXPECT_TRUE(v[3].lines.empty());
  EXPECT_EQ(changedFields(v[3], 1).size(), all);
  EXPECT_EQ(changedFields(v[3], 2).size(), all);

  // The grid: columns = line, field, then the four versions; the changed amount carries the mark
  // in the first correction only, the deleted lines say so once.
  ASSERT_EQ(h.columns().size(), 6u);
  EXPECT_EQ(h.columns()[3].caption.substr(0, std::string("訂正").size()), "訂正");
  int amountRow = -1;
  for (int r = 0; r < h.rowCount(); ++r)
    if (h.text(r, 1) == "借方金額" && amountRow < 0) amountRow = r;
  ASSERT_GE(amountRow, 0);
  EXPECT_EQ(h.text(amountRow, 2), "1,000");
  EXPECT_EQ(h.text(amountRow, 3), "＊1,200");
  EXPECT_TRUE(h.changed(amountRow, 3));
  EXPECT_TRUE(h.style(amountRow, 3).background.has_value());
  EXPECT_EQ(h.text(amountRow, 4), "1,200");
  EXPECT_FALSE(h.changed(amountRow, 4));
  EXPECT_EQ(h.text(0, 0), "1");
  EXPECT_EQ(h.text(0, 5), "＊（削除）");
  EXPECT_EQ(h.text(1, 5), "");

  // Another voucher number has no history: an empty grid and the message.
  VoucherHistory none(f.session(), 1, number + 1);
  EXPECT_EQ(none.rowCount(), 0);
  EXPECT_EQ(none.notice(), msg::kNoVoucherHistory);
}

TEST(HistoryList, ConditionsChooseTheRowsAndBadOnesAreRefused) {
  JournalFixture f;
  const int number = lifeOfAVoucher(f);
  {
    // A second voucher in division 2, entered only.
    journal::VoucherStore store(f.session());
    journal::VoucherBuffer b;
    journal::ResetBuffer(b, 0, std::nullopt, "", "");
    simple(b[0], "51200", "11100", 500);
    ASSERT_TRUE(store.saveTransfer(saveOf(2, store.shownNumber(2), true), b, f.ask()));
  }
  const Date today = Date::today();
  struct Case {
    const char* name;
    HistoryList::Conditions c;
    std::int64_t rows;   // history rows
    std::size_t lines;   // list lines (a correction shows before and after)
  };
  auto with = [](auto set) {
    HistoryList::Conditions c;
    set(c);
    return c;
  };
  const Case cases[] = {
      // 登録 1, 訂正 1, 訂正 1 (the added line with no "before"; the first line, written again
      // unchanged, leaves no row), 削除 2, and division 2's 登録.
      {"everything", {}, 6, 7},
      {"division 2", with([](auto& c) { c.division = 2; }), 1, 1},
      {"corrections", with([](auto& c) { c.act = text(Act::Correction); }), 2, 3},
      {"deletions", with([](auto& c) { c.act = text(Act::Deletion); }), 2, 2},
      {"voucher number", with([&](auto& c) { c.number = std::to_string(number); }), 5, 6},
      {"today", with([&](auto& c) { c.from = c.to = today; }), 6, 7},
      {"from tomorrow", with([&](auto& c) { c.from = today.addDays(1); }), 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    HistoryList list(f.session());
    list.conditions = k.c;
    EXPECT_TRUE(list.run(f.ask()));
    EXPECT_EQ(list.historyRows(), k.rows);
    EXPECT_EQ(static_cast<std::size_t>(list.rowCount()), k.lines);
  }

  // The correction of the amount: its before and after lines, only the amounts marked.
  HistoryList list(f.session());
  list.conditions.act = text(Act::Correction);
  list.conditions.number = std::to_string(number);
  ASSERT_TRUE(list.run(f.ask()));
  ASSERT_GE(list.rowCount(), 2);
  std::vector<std::string> marked, after;
  for (std::size_t c = 0; c < list.columns().size(); ++c) {
    if (Marked(list.line(1), c)) marked.push_back(list.columns()[c].caption);
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"借方金額", "貸方金額"}));
  EXPECT_EQ(list.text(0, 6), msg::kBefore);
  EXPECT_EQ(list.text(1, 6), msg::kAfter);
  EXPECT_EQ(list.text(1, 0), "");  // the time and act are said once per row

  // Bad conditions: the message, the rows kept.
  struct Bad {
    const char* name;
    HistoryList::Conditions c;
    const char* message;
  };
  const Bad bad[] = {
      {"reversed period", with([&](auto& c) {
         c.from = today;
         c.to = today.addDays(-1);
       }),
       msg::kBadPeriod},
      {"number with letters", with([](auto& c) { c.number = "12a"; }), msg::kBadNumber},
      {"number with a sign", with([](auto& c) { c.number = "-1"; }), msg::kBadNumber},
  };
  for (const auto& k : bad) {
    SCOPED_TRACE(k.name);
    const int before = list.rowCount();
    list.conditions = k.c;
    EXPECT_FALSE(list.run(f.ask()));
    EXPECT_EQ(f.ask().last(), k.message);
    EXPECT_EQ(list.rowCount(), before);
  }

  // The print: landscape pages with the title, the corporation, the conditions and the marks.
  list.conditions = {};
  list.conditions.number = std::to_string(number);
  ASSERT_TRUE(list.run(f.ask()));
  const std::string dump = report::Dump(list.print());
  EXPECT_NE(dump.find(msg::kListTitle), std::string::npos);
  EXPECT_NE(dump.find("1 / 1 頁"), std::string::npos);
  EXPECT_NE(dump.find(fmt::format("伝票番号 {}", number)), std::string::npos);
  EXPECT_NE(dump.find("＊1,200"), std::string::npos);
}

std::string cellText(const report::Row& line, std::size_t c) {
  auto* s = c < line.size() ? std::get_if<std::string>(&line[c]) : nullptr;
  return s ? *s : std::string();
}

TEST(HistoryList, PagesEveryRowAsThePrintReadsThemAndPicksTheNewYearsFirstRow) {
  JournalFixture f;
  lifeOfAVoucher(f);
  f.db().exec("BEGIN");
  for (int i = 0; i < 600; ++i) f.addLine(20000 + i, 1, "2025-06-01", "51200", "11100", 100 + i, 100 + i, 1);
  f.db().exec("COMMIT");
  StartNewYear(f.session(), *Date::fromYmd(2025, 3, 31), std::string(64, 'a'));
  // What the print of y5cli reads: every row, decoded apart from the list's pages.
  const std::vector<report::Row> expected = ListLines(f.session(), Filter{});
  ASSERT_GT(expected.size(), 2u * journal::PagedGrid::kPageRows);

  HistoryList list(f.session());
  ASSERT_TRUE(list.run(f.ask()));
  ASSERT_EQ(static_cast<std::size_t>(list.rowCount()), expected.size());
  // From the last row up (the back pages are read from the end), then the sheet's one pass.
  for (int r = list.rowCount() - 1; r >= 0; --r)
    for (std::size_t c = 0; c < list.columns().size(); ++c)
      ASSERT_EQ(list.text(r, static_cast<int>(c)), cellText(expected[static_cast<std::size_t>(r)], c))
          << "row " << r << " column " << c;
  int copied = 0;
  list.forEachRowCells([&](int r, const GridSource::RowCells& cells) {
    for (std::size_t c = 0; c < list.columns().size(); ++c)
      EXPECT_EQ(cells(static_cast<int>(c)), cellText(expected[static_cast<std::size_t>(r)], c));
    ++copied;
  });
  EXPECT_EQ(copied, list.rowCount());

  // "繰越": the new year's first row alone, named in the printed conditions.
  list.conditions.act = kNewYearAct;
  ASSERT_TRUE(list.run(f.ask()));
  EXPECT_EQ(list.historyRows(), 1);
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.text(0, 1), kNewYearAct);
  EXPECT_NE(report::Dump(list.print()).find(fmt::format("操作 {}", kNewYearAct)), std::string::npos);
}

TEST(EnteredAfter, TheListAndTheSearchShowOnlyLinesEnteredOnOrAfterTheDay) {
  JournalFixture f;
  f.addLine(10001, 1, "2025-05-01", "51200", "11100", 1000, 1000, 1);
  f.addLine(10001, 2, "2025-05-01", "11100", "71100", 2500, 2500, 1);
  f.addLine(10002, 1, "2025-05-03", "11200", "11100", 300, 300, 1);
  f.addLine(10003, 1, "2025-05-03", "51200", "11100", 70, 70, 1);
  // First entered: in time, in time, a month late, two months late.
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "入力日" = '2025-05-01' WHERE "SNo" = 10001;
                 UPDATE "data"."denpyou1" SET "入力日" = '2025-06-10' WHERE "SNo" = 10002;
                 UPDATE "data"."denpyou1" SET "入力日" = '2025-07-01' WHERE "SNo" = 10003)");
  journal::testing::ScriptedDialogs d;
  journal::TInput3 t(f.session(), f.ask(), d, std::nullopt, Date::fromYmd(2025, 5, 1));
  struct Case {
    std::optional<Date> from;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {std::nullopt, {"10001-1", "10001-2", "10002-1", "10003-1"}},
      {Date::fromYmd(2025, 5, 2), {"10002-1", "10003-1"}},
      {Date::fromYmd(2025, 6, 10), {"10002-1", "10003-1"}},
      {Date::fromYmd(2025, 6, 11), {"10003-1"}},
      {Date::fromYmd(2025, 7, 2), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from ? c.from->iso() : "no filter");
    auto& list = t.list();
    list.enteredFrom = c.from;
    list.showAll(journal::JournalList::Order::Number, std::nullopt, std::nullopt, std::nullopt);
    std::vector<std::string> shown;
    for (int r = 0; r < list.rowCount(); ++r) shown.push_back(list.text(r, 0) + "-" + list.text(r, 1));
    EXPECT_EQ(shown, c.lines);
    // The day list keeps the filter too.
    list.showDay(*Date::fromYmd(2025, 5, 3));
    std::vector<std::string> day;
    for (int r = 0; r < list.rowCount(); ++r) day.push_back(list.text(r, 0) + "-" + list.text(r, 1));
    std::vector<std::string> expectedDay;
    for (const auto& l : c.lines)
      if (l.starts_with("10002") || l.starts_with("10003")) expectedDay.push_back(l);
    EXPECT_EQ(day, expectedDay);

    auto& search = t.search();
    search.conditions.from = Date::fromYmd(2025, 4, 1);
    search.conditions.to = Date::fromYmd(2026, 3, 31);
    search.conditions.enteredFrom = c.from;
    ASSERT_TRUE(search.run());
    std::vector<std::string> found;
    for (int r = 0; r < search.rowCount(); ++r) found.push_back(search.text(r, 0) + "-" + search.text(r, 1));
    EXPECT_EQ(found, c.lines);
  }
}

}  // namespace
}  // namespace y5::history
