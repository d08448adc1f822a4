/*
 * Exercises VoucherStore on a fresh JournalFixture in each test. Lines are seeded through addLine
 * and a store is built on the fixture's session. Each test then checks return values, the last
 * message f.ask() recorded in "kind: text" form, and the rows left in "data"."denpyou1". The
 * numbering tests set session().numberingMode before the store is constructed, then compare
 * shownNumber, cashBookNumber and the number saveTransfer returns. A refused save must return a
 * falsy result, leave a message and write no row; loads fill the fixed-size VoucherBuffer, and
 * saveCashBook is also checked against a second connection holding the write lock.
 */
#include "journal/voucher_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "journal/messages.h"
#include "journal_fixture.h"

namespace y5::journal {
namespace {

using testing::JournalFixture;

// A voucher of one simple line in slot `slot` (0-based).
VoucherBuffer oneLine(const std::string& debit, const std::string& credit, std::int64_t yen, int slot = 0) {
  VoucherBuffer b;
  // The buffer is reset before the one slot is filled, and both sides get the same amount so the
  // line balances; oneLine("51200", "11100", 1000) puts 1000 on both sides of slot 0.
  ResetBuffer(b, 0, std::nullopt, "", "");
  b[static_cast<std::size_t>(slot)].debit.code = debit;
  b[static_cast<std::size_t>(slot)].credit.code = credit;
  b[static_cast<std::size_t>(slot)].debit.amount = Money::yen(yen);
  b[static_cast<std::size_t>(slot)].credit.amount = Money::yen(yen);
  return b;
}

// Dates the voucher 2025-05-<day>, after the 2025-04-01 fiscal start. Every other field keeps its
// default, which the tests treat as a new voucher; corrections set newMode to false themselves.
TransferSave newVoucher(int division, int shown, std::string day = "10") {
  TransferSave in;
  in.year = "2025";
  in.month = "5";
  in.day = std::move(day);
  in.division = division;
  in.number = shown;
  return in;
}

// One numbering scenario. existing lists (SNo, FlgT) pairs stored beforehand; shown and cashBook
// are the expected results of shownNumber and cashBookNumber, and saved is the number saveTransfer
// should return.
struct NumberingCase {
  const char* name;
  int mode;
  int division;
  std::vector<std::pair<int, int>> existing;  // (SNo, FlgT)
  int shown, saved, cashBook;
};

TEST(VoucherNumbering, ShownSavedAndCashBookNumbers) {
  // In mode 1, numbers run per division from 20001 for division 2 and from 990001 for common
  // vouchers. Mode 0 runs one sequence from 1 across all divisions, so with 1 and 2 stored it
  // gives 3. Where division 1 still holds old numbers 1..5, the screen shows 10006 but the save
  // and the cash book continue at 6; when division 2 already holds 6, both move on to 7.
  const NumberingCase cases[] = {
      {"mode 1, empty, division 2", 1, 2, {}, 20001, 20001, 20001},
      {"mode 1, empty, common", 1, 0, {}, 990001, 990001, 990001},
      {"mode 0, empty", 0, 2, {}, 1, 1, 1},
      {"mode 0 runs across divisions", 0, 3, {{1, 1}, {2, 2}}, 3, 3, 3},
      {"mode 1 continues the division", 1, 2, {{20001, 2}, {20002, 2}, {10001, 1}}, 20003, 20003, 20003},
      {"mode 1, old mode-0 numbers", 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, 10006, 6, 6},
      // Another division holds 6: neither save may take it.
      {"mode 1, old numbers and a collision",
       1,
       1,
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}},
       10006,
       7,
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalFixture f;
    f.session().numberingMode = c.mode;
    // Every seeded line is Sub_No 1 with 100 on both sides. The new voucher stores 500, so a later
    // count of lines with 100 finds only the seeded ones.
    for (auto [sno, div] : c.existing) f.addLine(sno, 1, "2025-04-10", "51200", "11100", 100, 100, div);
    VoucherStore store(f.session());
    EXPECT_EQ(store.shownNumber(c.division), c.shown);
    EXPECT_EQ(store.cashBookNumber(c.division), c.cashBook);
    auto b = oneLine("51100", "11100", 500);
    // Saves under the number shownNumber offers, as the entry screen would. The returned number
    // may differ from it, as in the old-numbers cases.
    auto saved = store.saveTransfer(newVoucher(c.division, store.shownNumber(c.division)), b, f.ask());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, c.saved);
    // Lines that were there stay as they were.
    EXPECT_EQ(f.count(fmt::format(R"("Lkingaku" = 100)")), static_cast<std::int64_t>(c.existing.size()));
    // Exactly one line, the one-line voucher, sits under the returned number in the saving
    // division.
    EXPECT_EQ(f.count(fmt::format(R"("SNo" = {} AND "FlgT" = {})", c.saved, c.division)), 1);
  }
}

TEST(VoucherNumbering, CopyAndAddedLine) {
  JournalFixture f;
  VoucherStore store(f.session());
  // With nothing stored, division 3's copy number is 30001; after lines at 30004 it is 30005, one
  // past the division's highest number.
  EXPECT_EQ(store.copyNumber(3), 30001);
  f.addLine(30004, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  f.addLine(30004, 3, "2025-04-10", "51200", "11100", 100, 100, 3);
  EXPECT_EQ(store.copyNumber(3), 30005);
  // The next line of 30004 is 4, one past its highest Sub_No (3), not its line count plus one (3).
  // A number with no lines starts at 1.
  EXPECT_EQ(store.addedLineNumber(30004), 4);
  EXPECT_EQ(store.addedLineNumber(30009), 1);
}

// One refusal scenario. lines fills the buffer, an empty day means 2025-03-31 (see the loop), and
// shown is the expected last message.
struct Refusal {
  const char* name;
  int division;
  std::string day;
  std::function<void(VoucherBuffer&)> lines;
  std::string shown;  // "kind: text"
};

TEST(TransferSave, EachRefusalShowsItsMessageAndWritesNothing) {
  auto simple = [](VoucherBuffer& b) { b = oneLine("51200", "11100", 1000); };
  // Day 32 does not exist in May. 11200 on the debit side without a sub-code is refused, while a
  // later test accepts it on the credit side with sub-code 001. Amounts without a debit code, or a
  // 1-yen imbalance, leave the voucher incomplete. Division 0 vouchers are refused between
  // accounts that are not allocated, or with a compound entry (slot 2 only a debit, slot 3 only a
  // credit); the message numbers slots from 1, so b[2] shows as 【3】.
  const Refusal cases[] = {
      {"day before the fiscal start", 1, "", simple, std::string("warn: ") + msg::kBeforeFiscalStart},
      {"no such day", 1, "32", simple, std::string("error: ") + msg::kErrorPrefix + msg::kNoSuchDay},
      {"sub-account missing", 1, "10", [](VoucherBuffer& b) { b = oneLine("11200", "71100", 1000); },
       "warn: 【11200】に補助科目がありませんので登録できません。"},
      {"amount without a code", 1, "10",
       [](VoucherBuffer& b) {
         b = oneLine("51200", "11100", 1000);
         b[1].debit.amount = Money::yen(5);
         b[1].credit.code = "11100";
         b[1].credit.amount = Money::yen(5);
       },
       std::string("error: ") + msg::kIncompleteVoucher},
      {"debit 1,000 and credit 999", 1, "10",
       [](VoucherBuffer& b) {
         b = oneLine("51200", "11100", 1000);
         b[0].credit.amount = Money::yen(999);
       },
       std::string("error: ") + msg::kIncompleteVoucher},
      {"common voucher between accounts not allocated", 0, "10", simple,
       "warn: 番号【1】の仕訳は、按分科目ではありませんので、伝票登録は出来ません。"},
      {"common voucher with a compound line", 0, "10",
       [](VoucherBuffer& b) {
         b = oneLine("51100", "11100", 1000);
         b[2].debit.code = "51100";
         b[2].debit.amount = Money::yen(300);
         b[3].credit.code = "11100";
         b[3].credit.amount = Money::yen(300);
       },
       "warn: 番号【3】の仕訳は複合仕訳になっていますので、伝票登録は出来ません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalFixture f;
    VoucherStore store(f.session());
    VoucherBuffer b;
    c.lines(b);
    TransferSave in = newVoucher(c.division, 100);
    // 2025-03-31 is the day before the 2025-04-01 that FiscalStartAndLaterDatesAreAccepted stores,
    // so it sits just across the before-fiscal-start boundary.
    if (c.day.empty()) {
      in.year = "2025";
      in.month = "3";
      in.day = "31";
    } else {
      in.day = c.day;
    }
    EXPECT_FALSE(store.saveTransfer(in, b, f.ask()));
    ASSERT_FALSE(f.ask().shown.empty());
    EXPECT_EQ(f.ask().shown.back(), c.shown);
    // The fixture holds no lines here, so a count of zero means the refused save wrote nothing at
    // all.
    EXPECT_EQ(f.count(), 0);
  }
}

TEST(TransferSave, FiscalStartAndLaterDatesAreAccepted) {
  JournalFixture f;
  VoucherStore store(f.session());
  // Each save asks shownNumber afresh, so the second gets 10002 after the first stored 10001; a
  // date in the next calendar year is still accepted.
  for (auto [y, m, d] : {std::tuple{"2025", "4", "1"}, {"2026", "6", "30"}}) {
    auto b = oneLine("51200", "11100", 1000);
    TransferSave in = newVoucher(1, store.shownNumber(1));
    in.year = y;
    in.month = m;
    in.day = d;
    EXPECT_TRUE(store.saveTransfer(in, b, f.ask()));
  }
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "hizuke" FROM "data"."denpyou1" ORDER BY 1)"),
            (std::vector<std::string>{"10001|2025-04-01", "10002|2026-06-30"}));
}

TEST(TransferSave, LinesKeepTheirRowAndTheVoucherItsFlags) {
  JournalFixture f;
  VoucherStore store(f.session());
  // Using slot 2 shows that the stored Sub_No is the slot plus one (3), not the count of filled
  // lines.
  auto b = oneLine("51200", "11200", 2000, 2);
  b[2].credit.subCode = "001";
  b[2].debit.subCode = "009";  // 51200 has no sub-accounts: not stored
  b[2].debit.tax = 1;
  b[2].desc1 = "文具";
  TransferSave in = newVoucher(2, 20001);
  in.adjustment = true;
  ASSERT_EQ(store.saveTransfer(in, b, f.ask()), 20001);
  // Expected row: the debit sub-code is dropped because 51200 has no sub-accounts. debit.tax lands
  // in LflgS, the division in FlgT and adjustment as FlgU 1, while FlgV is empty and FlgW is 0.
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "LHcode", "Rcode", "RHcode", "Lkingaku",
                             "Rkingaku", "tekiyou1", "LflgS", "FlgT", "FlgU", "FlgV", "FlgW" FROM "data"."denpyou1")"),
            (std::vector<std::string>{"20001|3|2025-05-10|51200||11200|001|2000|2000|文具|1|2|1||0"}));
}

TEST(TransferSave, CorrectionReplacesOnlyTheVoucherOwnLines) {
  JournalFixture f;
  f.session().numberingMode = 1;
  // A collision left by older data: division 2 holds lines with the same number.
  f.addLine(6, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(6, 2, "2025-04-10", "51200", "11100", 200, 200, 1);
  f.addLine(6, 5, "2025-04-10", "71100", "11100", 999, 999, 2);
  VoucherStore store(f.session());
  auto b = oneLine("51200", "11100", 300);
  TransferSave in = newVoucher(1, 6);
  in.newMode = false;
  in.storedDivision = 1;
  // A correction (newMode false) of number 6 stored in division 1, while division 2 also holds a
  // line numbered 6.
  auto saved = store.saveTransfer(in, b, f.ask());
  ASSERT_TRUE(saved);
  // The other division's line keeps the number; this voucher moves to a free one and says so.
  EXPECT_EQ(*saved, 7);
  // Only one line with 300 remains, so both old division-1 lines of 6 were removed rather than
  // moved to 7. Division 2's line keeps its number and amount.
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "Lkingaku", "FlgT" FROM "data"."denpyou1" ORDER BY 1, 2)"),
            (std::vector<std::string>{"6|5|999|2", "7|1|300|1"}));
}

TEST(TransferSave, AFailedWriteRollsBackAndLeavesTheStoredVoucher) {
  JournalFixture f;
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  // The temporary trigger aborts only the insert of Sub_No 2, so the save fails partway through
  // the two-line voucher that b[1] = b[0] creates.
  f.db().exec(R"(CREATE TEMP TRIGGER fail BEFORE INSERT ON "data"."denpyou1" WHEN NEW."Sub_No" = 2
                 BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
  VoucherStore store(f.session());
  auto b = oneLine("51200", "11100", 700);
  b[1] = b[0];
  TransferSave in = newVoucher(1, 10001);
  in.newMode = false;
  in.storedDivision = 1;
  EXPECT_FALSE(store.saveTransfer(in, b, f.ask()));
  EXPECT_EQ(f.ask().shown.back(), std::string("error: ") + msg::kWriteErrorB);
  // The old single line with 100 is back, so removing the stored voucher and the partial write
  // were undone together.
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "Lkingaku" FROM "data"."denpyou1")"),
            (std::vector<std::string>{"10001|1|100"}));
}

TEST(VoucherStoreLoad, PacksStoredLinesIntoTheFirstSlots) {
  JournalFixture f;
  f.addLine(10003, 2, "2025-05-02", "11200", "71100", 500, 500, 1);
  f.addLine(10003, 5, "2025-05-02", "51200", "11100", 80, 80, 1);
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LHcode" = '002', "FlgU" = 1 WHERE "Sub_No" = 2)");
  VoucherStore store(f.session());
  VoucherBuffer b;
  LoadedVoucher v = store.load(10003, 1, b);
  EXPECT_EQ(v.lines, 2);
  EXPECT_EQ(v.division, 1);
  EXPECT_TRUE(v.adjustment);
  EXPECT_EQ(b[0].line, 1);
  EXPECT_EQ(b[0].debit.code, "11200");
  EXPECT_EQ(b[0].debit.name, "普通預金");
  EXPECT_EQ(b[0].debit.subName, "Ｂ銀行");
  EXPECT_EQ(b[1].line, 2);
  EXPECT_EQ(b[1].debit.code, "51200");
  EXPECT_EQ(b[1].credit.name, "現金");  // spaces removed
  EXPECT_TRUE(b[2].debit.code.empty());
  // Even an empty slot carries the loaded division as its division code.
  EXPECT_EQ(b[2].divisionCode, "1");
}

TEST(VoucherStoreLoad, TheListDivisionOfANumber) {
  struct Case {
    const char* name;
    int mode;
    int number;
    int screen;
    std::optional<int> division;
  } cases[] = {
      {"per-division: the screen's", 1, 6, 3, 3},
      {"per-division, common number", 1, 990001, 3, 0},
      {"one sequence: the first line's", 0, 6, 3, 2},
      {"one sequence, common number", 0, 990001, 3, 0},
      {"one sequence, no such number", 0, 8, 3, std::nullopt},
  };
  // In mode 1 an ordinary number returns the screen's division, and 990001 gives 0 in either mode.
  // In mode 0 it is the division of Sub_No 2, the lowest line of number 6, and a number without
  // lines gives nullopt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalFixture f;
    f.session().numberingMode = c.mode;
    // Number 6 is stored twice: Sub_No 2 in division 2 and Sub_No 3 in division 1.
    f.addLine(6, 2, "2025-04-10", "51200", "11100", 100, 100, 2);
    f.addLine(6, 3, "2025-04-10", "51200", "11100", 100, 100, 1);
    VoucherStore store(f.session());
    EXPECT_EQ(store.listDivision(c.number, c.screen), c.division);
  }
}

TEST(VoucherStoreLoad, ReadsOnlyItsDivisionAndTheSaveKeepsTheOthers) {
  JournalFixture f;
  f.session().numberingMode = 1;
  // Number 6 from the corporation-wide numbering is held by divisions 1 and 2.
  f.addLine(6, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(6, 2, "2025-04-10", "51200", "11100", 200, 200, 1);
  f.addLine(6, 5, "2025-04-11", "71100", "11100", 999, 999, 2);
  VoucherStore store(f.session());
  VoucherBuffer b;
  // Loading number 6 for division 1 takes only its own two lines. Division 2's line is reported
  // through otherDivisions and the notice, and the voucher stays editable.
  LoadedVoucher v = store.load(6, 1, b);
  EXPECT_EQ(v.lines, 2);
  EXPECT_EQ(v.division, 1);
  EXPECT_FALSE(v.readOnly);
  EXPECT_EQ(v.otherDivisions, (std::vector<int>{2}));
  EXPECT_EQ(v.notice,
            "伝票番号【6】には他の部門（施設Ａ）の仕訳もあります。画面には本部の仕訳だけを表示しています。");
  EXPECT_TRUE(b[2].debit.code.empty());

  // Saved unchanged: this division's two lines, and the other division's line as it was.
  TransferSave in = newVoucher(1, 6);
  in.newMode = false;
  in.storedDivision = v.division;
  // Saving the loaded buffer back as a correction must rewrite only division 1's lines.
  ASSERT_TRUE(store.saveTransfer(in, b, f.ask()));
  EXPECT_EQ(
      f.rows(R"(SELECT "Sub_No", "Lcode", "Lkingaku", "FlgT" FROM "data"."denpyou1" ORDER BY "FlgT", 1)"),
      (std::vector<std::string>{"1|51200|100|1", "2|51200|200|1", "5|71100|999|2"}));

  // The other division reads its own line only; a division without lines reads nothing.
  v = store.load(6, 2, b);
  EXPECT_EQ(v.lines, 1);
  EXPECT_EQ(b[0].debit.code, "71100");
  EXPECT_EQ(b[0].divisionCode, "2");
  EXPECT_EQ(store.load(6, 3, b).lines, 0);
  EXPECT_TRUE(b[0].debit.code.empty());
}

TEST(VoucherStoreLoad, AVoucherLongerThanTheScreenOpensReadOnlyAndIsNeverCut) {
  JournalFixture f;
  // Each of the 22 lines carries an amount equal to its Sub_No, so a slot's amount shows which
  // stored line landed there.
  for (int line = 1; line <= 22; ++line)
    f.addLine(10001, line, "2025-04-10", "51200", "11100", line, line, 1);
  VoucherStore store(f.session());
  VoucherBuffer b;
  LoadedVoucher v = store.load(10001, 1, b);
  EXPECT_TRUE(v.readOnly);
  EXPECT_EQ(v.lines, kVoucherLines);
  EXPECT_EQ(v.storedLines, 22);
  EXPECT_EQ(b[19].debit.amount, Money::yen(20));
  EXPECT_NE(v.notice.find("22行"), std::string::npos) << v.notice;

  TransferSave in = newVoucher(1, 10001);
  in.newMode = false;
  in.storedDivision = 1;
  // A buffer holding only part of the voucher cannot be saved back, so all 22 stored lines remain.
  EXPECT_FALSE(store.saveTransfer(in, b, f.ask()));
  EXPECT_EQ(f.ask().shown.back(), std::string("warn: ") + msg::kTooManyLinesSave);
  EXPECT_EQ(f.count(R"("SNo" = 10001)"), 22);
}

TEST(VoucherStoreDelete, ByNumberAndDivision) {
  JournalFixture f;
  f.addLine(6, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
  f.addLine(6, 2, "2025-04-10", "51200", "11100", 100, 100, 2);
  VoucherStore store(f.session());
  // Given a division, only that division's lines under 6 go; std::nullopt removes every line of
  // the number.
  store.deleteVoucher(6, 1);
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "FlgT" FROM "data"."denpyou1")"), (std::vector<std::string>{"6|2"}));
  store.deleteVoucher(6, std::nullopt);
  EXPECT_EQ(f.count(), 0);
}

TEST(CashBookSave, ReceiptsPaymentsAndTheFirstBadRow) {
  JournalFixture f;
  f.addLine(20001, 1, "2025-04-10", "51200", "11100", 100, 100, 2);
  // The stored 20001 gets tax 1 and FlgW 7, so the edit shows which columns a cash book save
  // keeps.
  f.db().exec(R"(UPDATE "data"."denpyou1" SET "LflgS" = 1, "FlgW" = 7)");
  VoucherStore store(f.session());
  auto row = [](int sno, int sub, Money pay, Money rec) {
    CashBookRow r;
    r.number = sno;
    r.line = sub;
    r.date = Date::fromYmd(2025, 4, 12);
    r.aCode = "11100";
    r.bCode = "51200";
    r.payment = pay;
    r.receipt = rec;
    r.division = 2;
    return r;
  };
  // Each row is cash 11100 against 51200 in division 2. A payment stores 51200 as debit and 11100
  // as credit, a receipt the other way round, and a row with both amounts stores the receipt (70).
  std::vector<CashBookRow> rows = {
      row(20001, 1, Money::yen(300), Money()),        // an edit: payment out of cash
      row(20002, 1, Money::yen(50), Money::yen(70)),  // both: stored as the receipt
      row(20003, 1, Money(), Money()),                // bad: no amount
      row(20004, 1, Money::yen(10), Money()),         // not reached
  };
  // The third row has no amount, so the save stops there with a message naming number-line, and
  // 20004 is never written. The two rows before it stay stored.
  EXPECT_FALSE(store.saveCashBook(rows, f.ask()));
  EXPECT_EQ(f.ask().shown.back(), "warn: 20003-1は伝票が不備です。");
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "LflgS", "FlgW", "FlgT"
                      FROM "data"."denpyou1" ORDER BY 1)"),
            (std::vector<std::string>{"20001|51200|11100|300|300|1|7|2", "20002|11100|51200|70|70|||2"}));

  rows = {row(20005, 1, Money::yen(10), Money())};
  rows[0].bSubCode = "???";
  EXPECT_FALSE(store.saveCashBook(rows, f.ask()));
  EXPECT_EQ(f.ask().shown.back(), "warn: 20005-1補助科目コードが不正です。");

  // A line of another division is never written over.
  f.addLine(20006, 1, "2025-04-10", "51200", "11100", 100, 100, 3);
  rows = {row(20006, 1, Money::yen(10), Money())};
  // Division 3 already holds 20006, so the division 2 row is refused and the line stays 3|100.
  EXPECT_FALSE(store.saveCashBook(rows, f.ask()));
  EXPECT_EQ(f.rows(R"(SELECT "FlgT", "Lkingaku" FROM "data"."denpyou1" WHERE "SNo" = 20006)"),
            (std::vector<std::string>{"3|100"}));
}

// Another user stores a line under the book's number while the book is saved: the save waits for
// the write lock, then finds the line and refuses it instead of writing over it.
TEST(CashBookSave, ChecksTheLineOwnersUnderTheWriteLock) {
  JournalFixture f;
  VoucherStore store(f.session());
  // A second connection on the data file itself, where the table is "denpyou1" without the "data"
  // prefix.
  store::Database other(f.session().dataFolder / store::kDataFile);
  // BEGIN IMMEDIATE takes the SQLite write lock at once and holds the uncommitted line, so
  // saveCashBook cannot write until the commit.
  other.exec("BEGIN IMMEDIATE");
  other.exec(
      R"(INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
                VALUES (20007, 1, '2025-04-10', '51200', '11100', 100, 100, 3))");
  CashBookRow r;
  r.number = 20007;
  r.line = 1;
  r.date = Date::fromYmd(2025, 4, 12);
  r.aCode = "11100";
  r.bCode = "51200";
  r.payment = Money::yen(10);
  r.division = 2;
  // Commits after 300 ms while saveCashBook is running; the thread is joined before the checks so
  // the other connection has finished.
  std::thread commit([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  const bool saved = store.saveCashBook({r}, f.ask());
  commit.join();
  EXPECT_FALSE(saved);
  EXPECT_EQ(f.ask().shown.back(), std::string("warn: 20007-1") + msg::kBookNumberHeld);
  EXPECT_EQ(f.rows(R"(SELECT "FlgT", "Lkingaku" FROM "data"."denpyou1" WHERE "SNo" = 20007)"),
            (std::vector<std::string>{"3|100"}));
}

}  // namespace
}  // namespace y5::journal
