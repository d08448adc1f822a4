/*
 * Sets up a session database for the journal tests and adds helpers shared by them. The
 * constructor names four divisions, inserts a small chart with two sub-accounts, and marks
 * division 4 as a subtotal row. It then syncs the division masters, loads the tax category labels,
 * and makes division 1 current before loading that division's masters, so every account exists
 * before the sync. Two free functions read a grid's cells either in one pass or cell by cell, so a
 * test can compare the two. ScriptedDialogs answers each picker from a queue that the test fills
 * beforehand and logs every picker it is asked to open.
 */
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/grid.h"
#include "fixtures/session_fixture.h"
#include "journal/entry_dialogs.h"
#include "master/chart_sync.h"
#include "session/division_masters.h"
#include "session/tax_rates.h"
#include "store/sqlite.h"

namespace y5::journal::testing {

// A year with three named divisions and a small chart:
//   11100 現金 (balance sheet), 11200 普通預金 with sub-accounts 001 and 002,
//   51100 給料 (taxable, allocation account: A00 = 100), 51200 消耗品費 (taxable, not allocated),
//   71100 事業収入, 50000 支出計 (a total row), 52100 (activity row with FlgH 25: not for lines).
// Division 4 is a subtotal row; division 1 is current and loaded into the work folder.
class JournalFixture : public y5::testing::SessionFixture {
 public:
  // Accounts and the subtotal row kind must be in place before SyncDivisionMasters, and
  // currentDivision must be set before LoadDivisionMasters, which loads the masters of that
  // division.
  JournalFixture() {
    auto& s = session();
    // F1 is 1 on the three named divisions and 2 on division 4, which matches the rowKind 2 given
    // to division 4 below.
    db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '本部', "F1" = 1 WHERE "code" = 1;
                 UPDATE "data"."BUMON" SET "Bumonmei" = '施設Ａ', "F1" = 1 WHERE "code" = 2;
                 UPDATE "data"."BUMON" SET "Bumonmei" = '施設Ｂ', "F1" = 1 WHERE "code" = 3;
                 UPDATE "data"."BUMON" SET "Bumonmei" = '小計', "F1" = 2 WHERE "code" = 4)");
    // The arguments are FlgA, FlgB and FlgC; FlgB is 1 on the balance-sheet accounts and 2 on the
    // activity accounts, and only 50000, the total row, has FlgA 1.
    account("11100", "現　金", 0, 1, 0);
    // FlgD 1 marks 11200 as an account that needs a sub-account; the entry tests expect it to be
    // refused when picked on its own and reported when a line uses it without a sub-code.
    account("11200", "普通預金", 0, 1, 0, 1);
    // FlgF 1 marks the taxable accounts; 51100 also gets A00 100, while 51200 gets 0.
    account("51100", "給　料", 0, 2, 0, std::nullopt, 1, 100);
    account("51200", "消耗品費", 0, 2, 0, std::nullopt, 1, 0);
    account("71100", "事業収入", 0, 2, 1);
    account("50000", "支出計", 1, 2, 0);
    // FlgH 25 lies in the link range 21–49, which the link tests treat as a difference row that
    // takes no voucher lines.
    account("52100", "差額", 0, 2, 0, std::nullopt, std::nullopt, std::nullopt, 25);
    db().exec(
        R"(INSERT INTO "data"."hojokamoku" VALUES ('11200', '001', 'Ａ銀行'), ('11200', '002', 'Ｂ銀行'))");
    s.rowKind[4] = 2;
    master::SyncDivisionMasters(s, false, ask());
    session::LoadTaxCategoryLabels(s);
    s.currentDivision = 1;
    session::LoadDivisionMasters(s);
  }

  // Every account gets B01 1. An optional left empty is not bound, so SQLite stores NULL in its
  // column, which the check tab, for example, reads as an account without FlgF.
  void account(const std::string& code, const std::string& name, int flgA, int flgB, int flgC,
               std::optional<int> flgD = std::nullopt, std::optional<int> flgF = std::nullopt,
               std::optional<int> a00 = std::nullopt, std::optional<int> flgH = std::nullopt) {
    auto st = db().prepare(
        R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgF", "A00", "FlgH", "B01")
           VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 1))");
    st.bind(1, code).bind(2, name).bind(3, flgA).bind(4, flgB).bind(5, flgC);
    auto opt = [&](int i, std::optional<int> v) {
      if (v) st.bind(i, *v);
    };
    opt(6, flgD);
    opt(7, flgF);
    opt(8, a00);
    opt(9, flgH);
    st.run();
  }

  // The condition is appended to the SQL text exactly as given; the default "1" matches every row
  // of denpyou1.
  std::int64_t count(const std::string& where = "1") {
    return std::get<std::int64_t>(db().scalar(R"(SELECT COUNT(*) FROM "data"."denpyou1" WHERE )" + where));
  }
};

// A grid's cells as its copy to a file reads them (one pass) and as the grid asks for them (cell by
// cell, a page query at a time): the two must agree.
using GridCells = std::vector<std::vector<std::string>>;
// Each row the grid hands over must follow the previous one, starting at 0, or the EXPECT fails;
// cells are read for every column the grid declares.
inline GridCells CellsInOnePass(const GridSource& g) {
  GridCells out;
  g.forEachRowCells([&](int row, const GridSource::RowCells& cells) {
    EXPECT_EQ(row, static_cast<int>(out.size()));
    auto& line = out.emplace_back();
    for (std::size_t c = 0; c < g.columns().size(); ++c) line.push_back(cells(static_cast<int>(c)));
  });
  return out;
}
// Asks editText for each cell in turn, one row after another, so it reads what the grid itself
// would show, page by page.
inline GridCells CellsOneByOne(const GridSource& g) {
  GridCells out;
  for (int r = 0; r < g.rowCount(); ++r) {
    auto& line = out.emplace_back();
    for (std::size_t c = 0; c < g.columns().size(); ++c) line.push_back(g.editText(r, static_cast<int>(c)));
  }
  return out;
}

// Answers the entry screen's pickers from queues and records what was opened.
class ScriptedDialogs : public EntryDialogs {
 public:
  // One entry per picker call, "kind:argument", in call order, so tests can check both which
  // pickers opened and what they were given.
  std::vector<std::string> opened;
  // A nullopt in a queue acts as a cancelled picker, and an empty queue also yields nullopt.
  std::deque<std::optional<std::string>> accounts, subAccounts, debits, credits;
  std::deque<std::string> descriptions;
  std::deque<std::optional<std::int64_t>> categories;
  // Optional hook for journalMemory; when it is unset, the call returns false.
  std::function<bool(VoucherBuffer&, bool, int)> memory;

  std::optional<std::string> pickAccount(std::string_view near) override {
    opened.push_back("account:" + std::string(near));
    return next(accounts);
  }
  std::optional<std::string> pickSubAccount(std::string_view account) override {
    opened.push_back("sub:" + std::string(account));
    return next(subAccounts);
  }
  std::optional<std::int64_t> pickTaxCategory(const Flag& current) override {
    // The label has nothing after "tax:" when no current category is set.
    opened.push_back("tax:" + (current ? std::to_string(*current) : std::string()));
    if (categories.empty()) return std::nullopt;
    const auto c = categories.front();
    categories.pop_front();
    return c;
  }
  std::optional<std::string> pickLearntDebit() override {
    opened.push_back("debits");
    return next(debits);
  }
  std::optional<std::string> pickLearntCredit(std::string_view debit) override {
    opened.push_back("credits:" + std::string(debit));
    return next(credits);
  }
  // An empty queue yields an empty string rather than nullopt, since this picker returns a plain
  // string.
  std::string pickDescription(std::string_view debit, std::string_view credit, int division) override {
    opened.push_back(fmt::format("tekiyou:{}/{}/{}", debit, credit, division));
    if (descriptions.empty()) return {};
    std::string d = descriptions.front();
    descriptions.pop_front();
    return d;
  }
  bool journalMemory(VoucherBuffer& buffer, bool registerRole, int division) override {
    opened.push_back(registerRole ? "memory:register" : "memory:read");
    return memory ? memory(buffer, registerRole, division) : false;
  }
  void budgetInfo(int division, std::string_view code) override {
    opened.push_back(fmt::format("budget:{}/{}", division, code));
  }

 private:
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

}  // namespace y5::journal::testing
