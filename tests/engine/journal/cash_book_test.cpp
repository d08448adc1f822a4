#include "journal/cash_book.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "journal/messages.h"
#include "journal_fixture.h"
#include "store/sqlite.h"
#include "text/number_format.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;
using testing::ScriptedDialogs;

const Date kToday = *Date::fromYmd(2025, 6, 30);  // the book opens on 2025-05-01 .. 2025-06-30

// The journal fixture with cash (11100) and the bank account (11200, sub-accounts 001 and 002) as
// fund accounts, and the opening balances of division 1.
class BookFixture : public JournalFixture {
 public:
  BookFixture() {
    // The common division has its masters too.
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合計' WHERE "code" = 0)");
    master::SyncDivisionMasters(session(), false, ask());
    db().exec(R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200');
                 UPDATE "data"."Mkamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200');
                 UPDATE "data"."Mkamoku" SET "期首繰越" = 10000 WHERE "code" = '11100' AND "B_ID" = 1;
                 UPDATE "data"."Mhojokamoku" SET "期首繰越" = 700
                   WHERE "kamoku_CD" = '11200' AND "hojo_CD" = '001' AND "B_ID" = 1)");
  }
  std::vector<std::string> book(Tinput4& b) {
    std::vector<std::string> out;
    for (int i = 0; i < b.rowCount(); ++i) {
      std::string line;
      for (int c = 0; c < kBookColumns; ++c)
        line += (c ? "|" : "") + b.cellText(i, static_cast<BookColumn>(c));
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> lines() {
    return rows(
        R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "LHcode", "Rcode", "RHcode", "Lkingaku", "Rkingaku",
                          "tekiyou1", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV" FROM "data"."denpyou1" ORDER BY 1, 2)");
  }
  void setSub(int sno, int sub, const std::string& lsub, const std::string& rsub) {
    auto st = db().prepare(
        R"(UPDATE "data"."denpyou1" SET "LHcode" = NULLIF(?3, ''), "RHcode" = NULLIF(?4, '') WHERE "SNo" = ?1 AND "Sub_No" = ?2)");
    st.bind(1, sno).bind(2, sub).bind(3, lsub).bind(4, rsub);
    st.run();
  }
  ScriptedDialogs dialogs;
};

TEST(CashBookLoad, ReceiptsPaymentsAndWhatTheBookHides) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 5000, 5000, 1);  // a receipt
  f.addLine(10002, 1, "2025-05-11", "51200", "11100", 300, 300, 1);    // a payment
  f.addLine(10003, 1, "2025-05-12", "11100", "71100", 900, 800, 1);    // compound: hidden
  f.addLine(10004, 1, "2025-04-20", "11100", "71100", 100, 100, 1);    // before the period
  f.addLine(20001, 1, "2025-05-13", "11100", "71100", 100, 100, 2);    // another division
  f.addLine(10005, 1, "2025-05-14", "51100", "71100", 100, 100, 1);    // not the book account
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  EXPECT_EQ(b.account(), "11100");
  EXPECT_EQ(b.from(), *Date::fromYmd(2025, 5, 1));
  EXPECT_EQ(f.book(b), (std::vector<std::string>{"10001|1|2025-05-10|71100|事業収入|||5,000|||",
                                                 "10002|1|2025-05-11|51200|消耗品費||||300||"}));
  EXPECT_EQ(b.cursor().row, 1);  // the last row
  EXPECT_EQ(b.countText(), "2");
}

// A transfer between two sub-accounts of the book account shows from each side; a line of another
// sub-account does not.
TEST(CashBookLoad, SubAccountTransfersFromEachSide) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11200", "11200", 400, 400, 1);
  f.setSub(10001, 1, "001", "002");  // into 001 out of 002
  f.addLine(10002, 1, "2025-05-11", "11200", "11200", 250, 250, 1);
  f.setSub(10002, 1, "002", "001");  // into 002 out of 001
  f.addLine(10003, 1, "2025-05-12", "11200", "71100", 90, 90, 1);
  f.setSub(10003, 1, "002", "");  // a receipt of 002 only
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_TRUE(b.chooseAccount("11200"));
  EXPECT_EQ(b.subAccount(), "001");  // the account's first sub-account
  EXPECT_EQ(f.book(b), (std::vector<std::string>{"10001|1|2025-05-10|11200|普通預金|002|Ｂ銀行|400|||",
                                                 "10002|1|2025-05-11|11200|普通預金|002|Ｂ銀行||250||"}));
  ASSERT_TRUE(b.chooseSubAccount("002"));
  EXPECT_EQ(f.book(b).size(), 3u);
  // Opening balance of the sub-account, then the period's receipts and payments of 001.
  ASSERT_TRUE(b.chooseSubAccount("001"));
  EXPECT_EQ(b.broughtForwardText(), "       700");
  EXPECT_EQ(b.receiptsText(), "       400");
  EXPECT_EQ(b.paymentsText(), "       250");
  EXPECT_EQ(b.balanceText(), "       850");
}

// A book longer than the grid's pages is read a page at a time, from either end; the rows typed
// into, added and deleted stay in their places over the stored ones, the print's single pass gives
// the same rows, and after the save the book is what a fresh load shows.
TEST(CashBookLoad, ALongBookReadByPagesUnderItsChanges) {
  BookFixture f;
  constexpr int kRows = 3 * PagedGrid::kPageRows;
  {
    store::Transaction tx(f.db());
    for (int i = 0; i < kRows; ++i) {
      f.addLine(10001 + i, 1, "2025-05-10", "11100", "71100", 100 + i, 100 + i, 1);
      if (i % 5 == 0) f.addLine(10001 + i, 2, "2025-05-10", "11100", "71100", 900, 800, 1);  // compound
    }
    tx.commit();
  }
  auto viaPrint = [](const Tinput4& b) {
    std::vector<std::string> out;
    b.forEachRow([&](const BookRow& r) {
      out.push_back(
          fmt::format("{}-{}|{}|{}", r.row.number, r.row.line, r.row.desc1, text::FormatN(r.row.receipt)));
    });
    return out;
  };
  auto viaGrid = [](const Tinput4& b) {
    std::vector<std::string> out;
    for (int i = 0; i < b.rowCount(); ++i) {
      out.push_back(b.cellText(i, BookColumn::Number) + "-" + b.cellText(i, BookColumn::Line) + "|" +
                    b.cellText(i, BookColumn::Desc1) + "|" + b.cellText(i, BookColumn::Receipt));
    }
    return out;
  };
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_EQ(b.rowCount(), kRows);
  EXPECT_EQ(b.cursor().row, kRows - 1);
  EXPECT_EQ(b.cellText(kRows - 1, BookColumn::Number), std::to_string(10000 + kRows));
  EXPECT_EQ(b.cellText(0, BookColumn::Receipt), "100");
  EXPECT_EQ(b.cellText(400, BookColumn::Number), "10401");
  EXPECT_EQ(b.cellText(600, BookColumn::Receipt), "700");
  EXPECT_EQ(b.countText(), std::to_string(kRows));

  EXPECT_EQ(b.setField(400, BookColumn::Desc1, "点検"), "");
  b.setCursor({400, 0});
  ASSERT_TRUE(b.addLine());  // after the hidden compound line 2
  EXPECT_EQ(b.cursor().row, 401);
  EXPECT_EQ(b.cellText(401, BookColumn::Number) + "-" + b.cellText(401, BookColumn::Line), "10401-3");
  EXPECT_EQ(b.setField(401, BookColumn::Counter, "71100"), "");
  EXPECT_EQ(b.setField(401, BookColumn::Receipt, "7"), "");
  b.setCursor({10, 2});
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(b.deleteRow());  // 10011-1, at once; the added row is not written yet
  EXPECT_EQ(b.rowCount(), kRows);
  EXPECT_EQ(b.cellText(10, BookColumn::Number), "10012");
  EXPECT_EQ(b.cellText(399, BookColumn::Desc1), "点検");
  EXPECT_EQ(b.cellText(400, BookColumn::Number) + "-" + b.cellText(400, BookColumn::Line), "10401-3");
  EXPECT_EQ(b.cellText(400, BookColumn::Receipt), "7");
  EXPECT_EQ(b.cellText(401, BookColumn::Number), "10402");
  EXPECT_EQ(viaPrint(b), viaGrid(b));
  // The copy to a file reads the book in one pass and gives the grid's cells.
  const auto copied = testing::CellsInOnePass(b.grid());
  EXPECT_EQ(copied, testing::CellsOneByOne(b.grid()));
  ASSERT_EQ(copied.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(copied[400][7], "7");
  EXPECT_EQ(copied[399][9], "点検");

  ASSERT_TRUE(b.save()) << f.ask().last();
  EXPECT_EQ(
      f.rows(
          R"(SELECT "Lkingaku", "Rcode", "FlgT" FROM "data"."denpyou1" WHERE "SNo" = 10401 AND "Sub_No" = 3)"),
      (std::vector<std::string>{"7|71100|1"}));
  EXPECT_EQ(f.rows(R"(SELECT "Sub_No" FROM "data"."denpyou1" WHERE "SNo" = 10011)"),
            (std::vector<std::string>{"2"}));
  Tinput4 fresh(f.session(), f.ask(), f.dialogs, kToday);
  EXPECT_EQ(f.book(b), f.book(fresh));
  EXPECT_EQ(viaPrint(b), viaGrid(fresh));
}

TEST(CashBookBalances, BeforeThePeriodCompoundAndCommonVouchers) {
  BookFixture f;
  f.addLine(10001, 1, "2025-04-05", "11100", "71100", 2000, 2000, 1);  // before the period: forward
  f.addLine(10002, 1, "2025-04-06", "51200", "11100", 500, 500, 1);
  f.addLine(10003, 1, "2025-05-12", "11100", "71100", 900, 800, 1);  // compound: counted
  f.addLine(10004, 1, "2025-05-13", "51200", "11100", 300, 300, 1);
  f.addLine(990001, 1, "2025-05-14", "51100", "11100", 10000, 10000, 0);  // common voucher
  f.addLine(20001, 1, "2025-05-15", "11100", "71100", 77, 77, 2);         // another division
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  const BookBalances& v = b.balances();  // shown after the load
  EXPECT_EQ(v.broughtForward, Money::yen(10000 + 2000 - 500));
  EXPECT_EQ(v.receipts, Money::yen(900));
  EXPECT_EQ(v.payments, Money::yen(300));
  EXPECT_EQ(v.balance, Money::yen(11500 + 900 - 300));
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(b.countText(), "1");  // the compound line is hidden, yet counted
  EXPECT_EQ(b.broughtForwardText(), "    11,500");
  ASSERT_TRUE(b.recalculate());
  EXPECT_EQ(b.balances().balance, Money::yen(12100));
  // The common voucher counts in division 0's book only.
  ASSERT_TRUE(b.chooseDivision(0));
  EXPECT_EQ(b.balances().payments, Money::yen(10000));
  EXPECT_EQ(b.countText(), "1");
}

// A load counts the rows it shows; the figures, summed when first asked for, are those of the book
// as loaded even when a save or a delete came first, and "再  計  算" takes the writes in.
TEST(CashBookBalances, TheFiguresAreThoseOfTheBookAsLoaded) {
  BookFixture f;
  f.addLine(10001, 1, "2025-04-05", "11100", "71100", 2000, 2000, 1);  // before the period
  f.addLine(10002, 1, "2025-05-10", "11100", "71100", 400, 400, 1);
  f.addLine(10003, 1, "2025-05-11", "51200", "11100", 300, 300, 1);
  struct Case {
    const char* name;
    std::function<void(Tinput4&)> write;
    const char* receipts;  // after "再  計  算"
    const char* payments;
  };
  const std::vector<Case> cases = {
      {"a changed amount saved", [](Tinput4& b) {
         ASSERT_EQ(b.setField(0, BookColumn::Receipt, "900"), "");
         ASSERT_TRUE(b.save());
       }, "       900", "       300"},
      {"a row deleted", [&f](Tinput4& b) {
         b.setCursor({1, static_cast<int>(BookColumn::Date)});
         f.ask().answers = {Answer::Yes};
         ASSERT_TRUE(b.deleteRow());
       }, "       900", "         0"},
  };
  for (const Case& c : cases) {
    Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
    const std::string loaded = b.receiptsText() + b.paymentsText() + b.balanceText();
    Tinput4 fresh(f.session(), f.ask(), f.dialogs, kToday);
    c.write(fresh);
    EXPECT_EQ(fresh.broughtForwardText() + fresh.receiptsText() + fresh.paymentsText() + fresh.balanceText(),
              b.broughtForwardText() + loaded)
        << c.name;
    ASSERT_TRUE(fresh.recalculate());
    EXPECT_EQ(fresh.receiptsText(), c.receipts) << c.name;
    EXPECT_EQ(fresh.paymentsText(), c.payments) << c.name;
    EXPECT_EQ(fresh.broughtForwardText(), "    12,000") << c.name;
  }
}

// The figures' pass counts the book's rows from the fiscal start, and the year's load takes that
// count; a line written in between, by this program or another one on the folder, is counted.
TEST(CashBookLoad, TheYearCountedByTheFiguresPassTakesInLaterWrites) {
  BookFixture f;
  f.addLine(10001, 1, "2025-04-05", "11100", "71100", 2000, 2000, 1);  // before the period
  f.addLine(10002, 1, "2025-04-06", "51200", "11100", 500, 500, 1);
  f.addLine(10003, 1, "2025-05-10", "11100", "71100", 400, 400, 1);
  f.addLine(10004, 1, "2025-05-11", "71100", "11100", 300, 200, 1);  // compound: not shown
  f.addLine(20001, 1, "2025-04-07", "11100", "71100", 77, 77, 2);    // another division
  constexpr const char* kLate =
      R"(INSERT INTO {} ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
         VALUES (10009, 1, '2025-04-20', '11100', '71100', 50, 50, 1))";
  struct Case {
    const char* writer;
    std::function<void()> write;
    int rows;
  };
  const std::vector<Case> cases{
      {"nobody", [] {}, 3},
      {"this program", [&] { f.db().exec(fmt::format(kLate, R"("data"."denpyou1")")); }, 4},
      {"another program on the folder",
       [&] {
         store::Database other(f.session().dataFolder / store::kDataFile);
         other.exec(fmt::format(kLate, R"("denpyou1")"));
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.balances().count, 2);  // the period's lines on the account
    c.write();
    ASSERT_TRUE(b.choosePeriod(*Date::fromYmd(2025, 4, 1), kToday));
    EXPECT_EQ(b.rowCount(), c.rows);
    EXPECT_EQ(b.cellText(c.rows - 1, BookColumn::Number), c.rows == 4 ? "10009" : "10003");
    f.db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 10009)");
  }
}

TEST(CashBookSave, AnUnchangedBookWritesNothing) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 5000, 5000, 1);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 3, "FlgW" = 1)");
  const auto before = f.rows(R"(SELECT * FROM "data"."denpyou1")");
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  EXPECT_TRUE(b.save());
  EXPECT_TRUE(b.close());
  EXPECT_EQ(f.rows(R"(SELECT * FROM "data"."denpyou1")"), before);
}

// Typing: a new voucher, both amounts on one row, a receipt turned into a payment with its tax
// categories following the accounts.
TEST(CashBookSave, NewRowsAndEditedRows) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 5000, 5000, 1);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 3, "RflgS" = 5)");
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_TRUE(b.newVoucher());
  EXPECT_EQ(b.cursor().row, 1);
  EXPECT_EQ(b.cursor().column, static_cast<int>(BookColumn::Date));
  EXPECT_EQ(b.cellText(1, BookColumn::Number), "10002");
  EXPECT_EQ(b.cellText(1, BookColumn::Date), "2025-05-10");  // the last row's date
  EXPECT_EQ(b.setField(1, BookColumn::Counter, "51200"), "");
  EXPECT_EQ(b.setField(1, BookColumn::Receipt, "70"), "");
  EXPECT_EQ(b.setField(1, BookColumn::Payment, "50"), "");
  // The stored receipt turns into a payment.
  EXPECT_EQ(b.setField(0, BookColumn::Receipt, ""), "");
  EXPECT_EQ(b.setField(0, BookColumn::Payment, "4,000"), "");
  ASSERT_TRUE(b.save()) << f.ask().last();
  EXPECT_EQ(f.lines(), (std::vector<std::string>{"10001|1|2025-05-10|71100||11100||4000|4000||5|3|1||",
                                                 "10002|1|2025-05-10|11100||51200||70|70||||1||"}));
}

// A stored line gets only what changed: a row typed into but left as stored is not written at all
// (the folder's change counter stays), a new description leaves the other fields as stored.
TEST(CashBookSave, OnlyWhatChangedIsWritten) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 5000, 5000, 1);
  f.addLine(10002, 1, "2025-05-11", "51200", "11100", 300, 300, 1);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 3, "FlgW" = 1)");
  auto counter = [&] { return f.rows(R"(SELECT "ChangeCount" FROM "data"."Head")"); };
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  const auto before = counter();
  EXPECT_EQ(b.setField(0, BookColumn::Receipt, "5,000"), "");  // as stored
  EXPECT_EQ(b.setField(1, BookColumn::Desc1, "点検"), "");
  EXPECT_EQ(b.setField(1, BookColumn::Desc1, ""), "");  // and back
  ASSERT_TRUE(b.save()) << f.ask().last();
  EXPECT_EQ(counter(), before);
  EXPECT_EQ(b.setField(1, BookColumn::Desc2, "文具"), "");
  ASSERT_TRUE(b.save()) << f.ask().last();
  EXPECT_NE(counter(), before);
  EXPECT_EQ(
      f.rows(
          R"(SELECT "SNo", "tekiyou1", "tekiyou2", "Lkingaku", "LflgS", "FlgW" FROM "data"."denpyou1" ORDER BY 1)"),
      (std::vector<std::string>{"10001|||5000|3|1", "10002||文具|300|3|1"}));
}

TEST(CashBookSave, AnEmptyCounterBlocksClosingAndTheRowsBeforeItAreKept) {
  BookFixture f;
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_TRUE(b.newVoucher());
  b.setField(0, BookColumn::Counter, "71100");
  b.setField(0, BookColumn::Receipt, "100");
  ASSERT_TRUE(b.newVoucher());  // saves the first row
  EXPECT_FALSE(b.newVoucher());
  EXPECT_EQ(f.ask().last(), "10002-1は伝票が不備です。");
  EXPECT_TRUE(b.failed());
  EXPECT_FALSE(b.close());
  EXPECT_EQ(f.count(), 1);
  // Deleting the bad row clears the mark; the book closes.
  b.setCursor({1, 0});
  f.ask().answers = {Answer::Yes};
  ASSERT_TRUE(b.deleteRow());
  EXPECT_EQ(f.ask().shown.back(), "yesNo: 10002-1の伝票を削除してもよいですか？");
  EXPECT_FALSE(b.failed());
  EXPECT_TRUE(b.close());
}

// The refusals of a row, on entry, when the row is posted and at the save.
TEST(CashBookSave, RowRefusals) {
  struct Case {
    const char* name;
    int division;
    BookColumn column;
    const char* typed;
    std::string refusal;
    const char* change;  // makes the stored row fall under the rule
  };
  const std::vector<Case> cases = {
      {"code not in the chart", 1, BookColumn::Counter, "99999", "【99999】科目コードが科目表にありません。",
       R"(DELETE FROM "data"."kamoku" WHERE "code" = '51100')"},
      {"not a posting account", 1, BookColumn::Counter, "50000", "【50000】入力できない科目コードです。",
       R"(UPDATE "data"."kamoku" SET "FlgA" = 1 WHERE "code" = '51100')"},
      {"not allocated in division 0", 0, BookColumn::Counter, "51200", msg::kBookNotAllocation,
       R"(UPDATE "data"."kamoku" SET "A00" = 0 WHERE "code" = '51100')"},
      {"before the fiscal start", 1, BookColumn::Date, "2025-03-31", msg::kBeforeFiscalStart,
       R"(UPDATE "data"."Head" SET "会計期首" = '2025-07-01')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BookFixture f;
    Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
    if (c.division != 1) {
      ASSERT_TRUE(b.chooseDivision(c.division));
    }
    ASSERT_TRUE(b.newVoucher());
    // On entry: refused, the cell keeps its value.
    EXPECT_EQ(b.setField(0, c.column, c.typed), c.refusal);
    EXPECT_EQ(b.cellText(0, c.column), c.column == BookColumn::Date ? "2025-06-30" : "");
    b.setField(0, BookColumn::Counter, "51100");
    b.setField(0, BookColumn::Payment, "10");
    ASSERT_TRUE(b.save()) << f.ask().last();
    // A stored row the rule now refuses: refused when posted and at the save.
    f.db().exec(c.change);
    if (c.column == BookColumn::Date) {
      f.session().fiscalStart = Date::fromYmd(2025, 7, 1);
    }
    b.setField(0, BookColumn::Payment, "20");
    EXPECT_NE(b.postRow(0).find("-1 "), std::string::npos);
    EXPECT_FALSE(b.save());
    EXPECT_NE(f.ask().last().find(c.column == BookColumn::Date ? msg::kBeforeFiscalStart : "-1 "),
              std::string::npos)
        << f.ask().last();
    EXPECT_EQ(f.rows(R"(SELECT "Lkingaku" FROM "data"."denpyou1")"), (std::vector<std::string>{"10"}));
  }
}

TEST(CashBookPost, SubAccountChecksAndOneDatePerVoucher) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 100, 100, 1);
  f.addLine(10001, 2, "2025-05-10", "11100", "71100", 200, 200, 1);
  f.addLine(10001, 3, "2025-05-10", "11100", "71100", 300, 300, 1);
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  // A sub-code on an account without sub-accounts is cleared.
  b.setField(0, BookColumn::Sub, "001");
  EXPECT_EQ(b.postRow(0), "");
  EXPECT_EQ(f.ask().last(), std::string("10001-1") + msg::kBookSubCleared);
  EXPECT_EQ(b.cellText(0, BookColumn::Sub), "");
  // A sub-code the account does not have becomes "???", which the save refuses.
  b.setField(1, BookColumn::Counter, "11200");
  b.setField(1, BookColumn::Sub, "009");
  EXPECT_EQ(b.postRow(1), "");
  EXPECT_EQ(f.ask().last(), std::string("10001-2") + msg::kBookSubInvalid);
  EXPECT_EQ(b.cellText(1, BookColumn::Sub), "???");
  // Another date on line 3: back to line 1's date, the cursor on the date.
  b.setField(2, BookColumn::Date, "2025-05-20");
  EXPECT_EQ(b.postRow(2), "");
  EXPECT_EQ(f.ask().last(), std::string("10001-3") + msg::kBookSameDate);
  EXPECT_EQ(b.cellText(2, BookColumn::Date), "2025-05-10");
  EXPECT_EQ(b.cursor().column, static_cast<int>(BookColumn::Date));
  EXPECT_FALSE(b.save());
  EXPECT_EQ(f.ask().last(), std::string("10001-2") + msg::kBookBadSubCode);
}

TEST(CashBookAddLine, TakesTheVoucherMarksAndStartsANewVoucherAfter20Lines) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 100, 100, 1);
  f.addLine(10001, 2, "2025-05-10", "51200", "71100", 100, 100, 1);  // not in the book
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "FlgU" = 1, "FlgV" = 1)");
  for (int i = 1; i <= 20; ++i) f.addLine(10002, i, "2025-05-11", "11100", "71100", i, i, 1);
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_EQ(b.rowCount(), 21);
  b.setCursor({0, 3});
  ASSERT_TRUE(b.addLine());
  EXPECT_EQ(b.cursor().row, 1);  // after line 1, as line 2 is not in the book
  EXPECT_EQ(b.cursor().column, static_cast<int>(BookColumn::Counter));
  EXPECT_EQ(b.cellText(1, BookColumn::Line), "3");
  b.setField(1, BookColumn::Counter, "71100");
  b.setField(1, BookColumn::Receipt, "5");
  ASSERT_TRUE(b.save());
  EXPECT_EQ(
      f.rows(R"(SELECT "Sub_No", "FlgU", "FlgV" FROM "data"."denpyou1" WHERE "SNo" = 10001 ORDER BY 1)"),
      (std::vector<std::string>{"1|1|1", "2|1|1", "3|1|1"}));
  // Voucher 10002 has 20 lines: a new voucher instead.
  b.setCursor({5, 3});
  ASSERT_TRUE(b.addLine());
  EXPECT_EQ(f.ask().shown.back(), std::string("warn: ") + msg::kBookTooManyLines);
  EXPECT_EQ(b.cellText(b.rowCount() - 1, BookColumn::Number), "10003");
  EXPECT_EQ(b.cellText(b.rowCount() - 1, BookColumn::Line), "1");
}

TEST(CashBookAddLine, AnEmptyBookSaysSo) {
  BookFixture f;
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  EXPECT_FALSE(b.addLine());
  EXPECT_EQ(f.ask().last(), msg::kBookEmpty);
}

// Enter through a row: the counter account from the picker, the description learning box with the
// pair in the row's direction, then the question on the empty row below.
TEST(CashBookEnter, TheKeyboardPath) {
  BookFixture f;
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_TRUE(b.newVoucher());
  EXPECT_EQ(b.enter(0, BookColumn::Date).column, static_cast<int>(BookColumn::Counter));
  f.dialogs.accounts = {std::string("51200")};
  CellPos to = b.enter(0, BookColumn::Counter);
  EXPECT_EQ(f.dialogs.opened.back(), "account:");
  EXPECT_EQ(to.column, static_cast<int>(BookColumn::Payment));  // FlgC 0
  b.setField(0, BookColumn::Payment, "300");
  EXPECT_EQ(b.enter(0, BookColumn::Payment).column, static_cast<int>(BookColumn::Desc1));
  f.dialogs.descriptions = {"文具"};
  EXPECT_EQ(b.enter(0, BookColumn::Desc1).column, static_cast<int>(BookColumn::Desc2));
  EXPECT_EQ(f.dialogs.opened.back(), "tekiyou:51200/11100/1");  // payment: counter on the debit
  to = b.enter(0, BookColumn::Desc2);
  EXPECT_EQ(to.row, 1);
  EXPECT_EQ(b.rowCount(), 2);
  // The empty row asks; No starts a new voucher (the book is saved first).
  f.ask().answers = {Answer::No};
  to = b.enter(1, BookColumn::Number);
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + msg::kAskAddLine);
  EXPECT_EQ(b.rowCount(), 2);
  EXPECT_EQ(b.cellText(1, BookColumn::Number), "10002");
  EXPECT_EQ(f.lines(), (std::vector<std::string>{"10001|1|2025-06-30|51200||11100||300|300|文具|||1||"}));
  // The picker opens near the last counter account; the bank account asks for its sub-account
  // and goes to the receipt as a balance-sheet account with FlgC 0 goes to the payment.
  f.dialogs.accounts = {std::string("11200")};
  f.dialogs.subAccounts = {std::string("002")};
  to = b.enter(1, BookColumn::Counter);
  EXPECT_EQ(f.dialogs.opened[f.dialogs.opened.size() - 2], "account:51200");
  EXPECT_EQ(f.dialogs.opened.back(), "sub:11200");
  EXPECT_EQ(b.cellText(1, BookColumn::SubName), "Ｂ銀行");
  EXPECT_EQ(to.column, static_cast<int>(BookColumn::Payment));
}

TEST(CashBookEnter, DivisionZeroRefusesAnAccountOutsideTheAllocation) {
  BookFixture f;
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  ASSERT_TRUE(b.chooseDivision(0));
  ASSERT_TRUE(b.newVoucher());
  b.setField(0, BookColumn::Counter, "512");
  f.dialogs.accounts = {std::string("51200")};
  CellPos to = b.enter(0, BookColumn::Counter);
  EXPECT_EQ(f.dialogs.opened.back(), "account:512");
  EXPECT_EQ(f.ask().last(), msg::kBookNotAllocation);
  EXPECT_EQ(to.column, static_cast<int>(BookColumn::Counter));
  EXPECT_EQ(b.cellText(0, BookColumn::Counter), "");
  b.setField(0, BookColumn::Counter, "51100");  // allocated: taken
  EXPECT_EQ(b.cellText(0, BookColumn::CounterName), "給料");
}

TEST(CashBookSelectors, ASubtotalAndAFailedSaveKeepTheBook) {
  BookFixture f;
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  EXPECT_FALSE(b.chooseDivision(4));
  EXPECT_EQ(f.ask().last(), msg::kBookSubtotal);
  EXPECT_EQ(b.division(), 1);
  ASSERT_TRUE(b.newVoucher());  // a row without a counter account
  EXPECT_FALSE(b.chooseDivision(2));
  EXPECT_FALSE(b.chooseAccount("11200"));
  EXPECT_FALSE(b.choosePeriod(*Date::fromYmd(2025, 4, 1), kToday));
  EXPECT_EQ(b.division(), 1);
  EXPECT_EQ(b.account(), "11100");
  EXPECT_EQ(b.rowCount(), 1);
}

// "削　除" removes the book division's line only.
TEST(CashBookDelete, OnlyTheBookDivisionLine) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 100, 100, 1);
  f.addLine(10001, 2, "2025-05-10", "11100", "71100", 200, 200, 2);
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  b.setCursor({0, 2});
  f.ask().answers = {Answer::No};
  EXPECT_FALSE(b.deleteRow());
  EXPECT_EQ(f.count(), 2);
  f.ask().answers = {Answer::Yes};
  EXPECT_TRUE(b.deleteRow());
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "FlgT" FROM "data"."denpyou1")"),
            (std::vector<std::string>{"10001|2|2"}));
  EXPECT_EQ(b.countText(), "0");
}

TEST(CashBookReport, RowsAndBalances) {
  BookFixture f;
  f.addLine(10001, 1, "2025-05-10", "11100", "71100", 5000, 5000, 1);
  f.addLine(10002, 1, "2025-05-11", "51200", "11100", 300, 300, 1);
  Tinput4 b(f.session(), f.ask(), f.dialogs, kToday);
  auto pages = b.print();
  ASSERT_TRUE(pages);
  const std::string dump = report::Dump(*pages);
  for (const char* t : {"現預金入力", "現金", "本部", "10001-1", "事業収入", "5,000", "300", "繰越金",
                        "10,000", "収入合計", "支出合計", "残高", "14,700"}) {
    EXPECT_NE(dump.find(t), std::string::npos) << t;
  }
}

}  // namespace
}  // namespace y5::journal
