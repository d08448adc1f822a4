/*
 * Computes and stores the budget columns of the fund rows (FlgB 2) in the division master
 * Mkamoku2. The revision switches live in the first row of the year header; LoadRevisionSwitches
 * reads them, and SaveRevisionSwitches writes them back. RollUpBudget reads one division's rows,
 * applies ComputeRow to each row, and runs the totals walks. It then writes the eleven columns
 * back and zero-fills the money columns. ConsolidateBudgets sums the plain divisions into division
 * 0 and then rolls division 0 up. BuildRevisionTable rebuilds the work table WKTBL that the
 * revision statement prints from.
 */
#include "budget/budget.h"

#include <fmt/format.h>

#include <stdexcept>

#include "consolidation/division_sum.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "totals/rollup.h"

namespace y5::budget {

using store::quoteId;

// The position of each name is its BudgetCol index: the SELECT lists, the SET lists and the bind
// loops all take column k of Row as the k-th name here.
const std::array<const char*, kBudgetColumns> kBudgetColumnNames = {
    "当初予算", "補正額１",   "補正額２",   "補正額３",   "補正額４",    "補正額５",
    "予算",     "前年度予算", "予算増減額", "次年度予算", "予算増減額２"};

namespace {

using Row = std::array<Money, kBudgetColumns>;

Money& at(Row& r, BudgetCol c) {
  return r[static_cast<std::size_t>(c)];
}

// Used only on the computed columns, so a difference of 100 − 100 is stored blank rather than 0.
Money blankIfZero(Money m) {
  return m.isZero() ? Money::blank() : m;
}

// Gives the quoted names, comma-separated, in kBudgetColumnNames order, so a SELECT that starts
// the list at offset n returns budget column k at result column n + k.
std::string columnList() {
  std::string out;
  for (const char* n : kBudgetColumnNames) out += (out.empty() ? "" : ", ") + quoteId(n);
  return out;
}

// The money columns the zero fill covers: 当初予算 through 残高 in the master's order.
constexpr const char* kZeroFilled[] = {"当初予算", "補正額１", "補正額２",   "補正額３",   "補正額４",
                                       "補正額５", "予算",     "前年度予算", "予算増減額", "期首繰越",
                                       "前残高",   "借方",     "貸方",       "残高"};

}  // namespace

// Reads only the first Head row by rowid. If there is no Head row, every switch stays false and
// nothing is saved. A NULL switch reads as on, so chk values NULL, 0, 1, 5 give on, off, on, on,
// and the NULL triggers the save.
RevisionSwitches LoadRevisionSwitches(session::Session& s) {
  auto& db = s.db();
  RevisionSwitches on{};
  auto read =
      db.prepare(R"(SELECT "chk1", "chk2", "chk3", "chk4" FROM "data"."Head" ORDER BY rowid LIMIT 1)");
  bool blank = false;
  if (read.step()) {
    for (int i = 0; i < 4; ++i) {
      blank = blank || read.isNull(i);
      on[static_cast<std::size_t>(i)] = read.isNull(i) || read.getInt(i) != 0;
    }
  }
  // The read statement is released before the save below updates the same table.
  read.reset();
  if (blank && !s.restricted) {
    // Defaulting is a convenience: the switches read as on whether or not the write succeeds.
    try {
      SaveRevisionSwitches(s, on);
    } catch (const std::exception&) {
    }
  }
  return on;
}

// Writes the same row that LoadRevisionSwitches reads, the one with the lowest rowid, storing each
// switch as 1 or 0.
void SaveRevisionSwitches(session::Session& s, const RevisionSwitches& on) {
  auto write = s.db().prepare(
      R"(UPDATE "data"."Head" SET "chk1" = ?1, "chk2" = ?2, "chk3" = ?3, "chk4" = ?4
         WHERE rowid = (SELECT MIN(rowid) FROM "data"."Head"))");
  for (int i = 0; i < 4; ++i) write.bind(i + 1, on[static_cast<std::size_t>(i)] ? 1 : 0);
  write.run();
}

// Only Revision1..Revision4 can be added, because the switches number four; Revision5 never enters
// 予算. Example with switches on, off, off, off: 当初予算 1000, 補正額１ 200 and 補正額２ −50 give 予算 1200. With
// 前年度予算 1000, 予算増減額 is 200. With 次年度予算 1200, 予算増減額２ is 0 and is stored blank. The differences use
// the sum before it is blanked.
void ComputeRow(Row& r, const RevisionSwitches& on) {
  Money budget = at(r, BudgetCol::Initial);
  for (std::size_t k = 0; k < on.size(); ++k) {
    if (on[k]) budget = budget + r[static_cast<std::size_t>(BudgetCol::Revision1) + k];
  }
  at(r, BudgetCol::Budget) = blankIfZero(budget);
  at(r, BudgetCol::Change) = blankIfZero(budget - at(r, BudgetCol::Prior));
  at(r, BudgetCol::NextChange) = blankIfZero(at(r, BudgetCol::Next) - budget);
}

void RollUpBudget(session::Session& s, int division, const RevisionSwitches& on) {
  // A view-only session changes nothing; its rows stay as the last full session left them.
  if (s.restricted) return;
  auto& db = s.db();
  store::Transaction tx(db);

  struct Line {
    std::int64_t rowid;
    Flag flgA, flgC, flgE;
    Row money;
  };
  std::vector<Line> lines;
  // Result columns 0–3 are rowid and the three flags; the budget columns start at 4, in
  // kBudgetColumnNames order.
  auto read = db.prepare(fmt::format(
      R"(SELECT rowid, "FlgA", "FlgC", "FlgE", {} FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 AND "FlgB" = 2 ORDER BY "SNo")",
      columnList()));
  read.bind(1, division);
  while (read.step()) {
    // The rowid is kept so each row can be written back after the walks, without matching on SNo
    // again.
    Line l{read.getInt(0), read.getFlag(1), read.getFlag(2), read.getFlag(3), {}};
    for (int c = 0; c < kBudgetColumns; ++c) l.money[static_cast<std::size_t>(c)] = read.getMoney(4 + c);
    ComputeRow(l.money, on);
    lines.push_back(std::move(l));
  }

  totals::MatrixWalk walk;
  walk.reserve(lines.size());
  for (Line& l : lines) walk.push_back({l.flgA, l.flgC, l.flgE, l.money});
  // The header roll-up runs over the rows from last to first. The totals and the net differences
  // then run first to last, in this order.
  totals::MatrixWalk upward(walk.rbegin(), walk.rend());
  totals::RollUpHeaders(upward, totals::Sign::DebitNegative);
  totals::RollUpTotals(walk, totals::kFundTotals);
  totals::RollUpNetDifferences(walk, totals::kFundNet);

  // The SET list binds the eleven columns as ?1..?11, and the row's rowid follows as ?12.
  std::string sets;
  for (std::size_t i = 0; i < kBudgetColumnNames.size(); ++i)
    sets += fmt::format("{}{} = ?{}", i ? ", " : "", quoteId(kBudgetColumnNames[i]), i + 1);
  auto write = db.prepare(
      fmt::format(R"(UPDATE "data"."Mkamoku2" SET {} WHERE rowid = ?{})", sets, kBudgetColumns + 1));
  for (const Line& l : lines) {
    write.reset();
    for (int c = 0; c < kBudgetColumns; ++c) write.bind(c + 1, l.money[static_cast<std::size_t>(c)]);
    write.bind(kBudgetColumns + 1, l.rowid);
    write.run();
  }

  // Fourteen columns are covered: the eleven budget columns plus the ledger columns 期首繰越, 前残高, 借方,
  // 貸方 and 残高.
  std::string fill, empty;
  for (const char* n : kZeroFilled) {
    fill += fmt::format("{}{} = COALESCE({}, 0)", fill.empty() ? "" : ", ", quoteId(n), quoteId(n));
    empty += fmt::format("{}{} = NULL", empty.empty() ? "" : ", ", quoteId(n));
  }
  // On rows whose level is set and is not 9, any of these columns still NULL after the write
  // becomes 0.
  db.prepare(fmt::format(R"(UPDATE "data"."Mkamoku2" SET {} WHERE "B_ID" = ?1 AND "FlgB" = 2
                            AND "FlgA" IS NOT NULL AND "FlgA" <> 9)",
                         fill))
      .bind(1, division)
      .run();
  // Rows of level 9 and rows with no level lose every value in these columns.
  db.prepare(fmt::format(R"(UPDATE "data"."Mkamoku2" SET {} WHERE "B_ID" = ?1 AND "FlgB" = 2
                            AND ("FlgA" IS NULL OR "FlgA" = 9))",
                         empty))
      .bind(1, division)
      .run();
  tx.commit();
}

// Division codes 1..kMaxDivision whose F1 is 1, in ascending order; division 0 and other kinds are
// not included.
std::vector<int> PlainDivisions(session::Session& s) {
  std::vector<int> out;
  auto read = s.db().prepare(
      R"(SELECT "code" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND ?1 AND "F1" = 1 ORDER BY "code")");
  read.bind(1, session::kMaxDivision);
  while (read.step()) out.push_back(static_cast<int>(read.getInt(0)));
  return out;
}

void ConsolidateBudgets(session::Session& s, const RevisionSwitches& on) {
  if (s.restricted) return;
  std::vector<std::string> values(kBudgetColumnNames.begin(), kBudgetColumnNames.end());
  store::Transaction tx(s.db());
  // The targets are division 0's fund rows. The sources are the fund rows of the divisions from
  // PlainDivisions, matched on SNo and summed over the eleven budget columns.
  consolidation::SumDivisions(s,
                              {store::Folder::Data,
                               "Mkamoku2",
                               R"("B_ID" = 0 AND "FlgB" = 2)",
                               "Mkamoku2",
                               R"("FlgB" = 2)",
                               {"SNo"},
                               values},
                              PlainDivisions(s));
  // Runs after the sum, so division 0's formulas and subtotals are computed from the summed
  // entries.
  RollUpBudget(s, 0, on);
  tx.commit();
}

void BuildRevisionTable(session::Session& s, int division, int k) {
  // Checked before WKTBL is dropped, so a bad k leaves the old table in place.
  if (k < 1 || k > 4) throw std::invalid_argument("revision out of range");
  store::TableDef def{"WKTBL", {}, {"SNo"}, {}};
  def.fields.push_back({"SNo", store::FieldType::Integer, 0});
  def.fields.push_back({"kamokumei", store::FieldType::Character, 40});
  for (const char* f : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH"})
    def.fields.push_back({f, store::FieldType::SmallInt, 0});
  for (const char* f : {"kin1", "kin2", "kin3", "kin4"})
    def.fields.push_back({f, store::FieldType::Money, 0});
  def.fields.push_back({"Memo", store::FieldType::Character, 50});

  auto& db = s.db();
  store::Transaction tx(db);
  // The tax worksheets use a table of the same name with another layout: made anew every time.
  s.store().drop(store::Folder::Work, "WKTBL");
  s.store().create(store::Folder::Work, def);
  // Result columns: 0 is SNo, 1 is 科目名, 2–9 are FlgA..FlgH, 10 is 注記, and from 11 come the budget
  // columns, so 11 + k is revision k.
  auto read = db.prepare(fmt::format(
      R"(SELECT "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH", "注記", {}
         FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 ORDER BY "SNo")",
      columnList()));
  auto write = db.prepare(
      R"(INSERT INTO "work"."WKTBL" ("SNo", "kamokumei", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG",
         "FlgH", "kin1", "kin2", "kin3", "Memo") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14))");
  read.bind(1, division);
  while (read.step()) {
    write.reset();
    write.bind(1, read.getInt(0)).bind(2, read.getText(1));
    // FlgA..FlgH are copied in order into ?3..?10.
    for (int f = 0; f < 8; ++f) write.bind(3 + f, store::flagValue(read.getFlag(2 + f)));
    const Flag level = read.getFlag(2);
    if (level && !flagIs(level, "9")) {
      Money before = read.getMoney(11);
      // Adds 当初予算 and revisions 1..k−1, whatever the switches say. Example with k = 3: 当初予算 1000,
      // 補正額１ 100, 補正額２ 50 and 補正額３ 30 give kin1 1150, kin2 30 and kin3 1180.
      for (int r = 1; r < k; ++r) before = before + read.getMoney(11 + r);
      const Money revision = read.getMoney(11 + k);
      write.bind(11, before).bind(12, revision).bind(13, before + revision);
    } else {
      write.bind(11, Money::blank()).bind(12, Money::blank()).bind(13, Money::blank());
    }
    write.bind(14, read.getText(10));
    write.run();
  }
  tx.commit();
}

}  // namespace y5::budget
