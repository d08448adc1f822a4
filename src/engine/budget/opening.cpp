/*
 * Keeps the opening balances (期首繰越) of balance-sheet accounts consistent. RollUpOpening reads a
 * division's FlgB 1 rows in (FlgC, FlgB, code) order, lets the totals helpers fill headers and
 * totals, then writes every row back by rowid. OpeningSideTotals only reads, summing the level-0
 * rows of each side. ConsolidateOpenings fills division 0 from the plain divisions, accounts and
 * sub-accounts alike, and calls RollUpOpening on division 0 inside its own transaction.
 */
#include "budget/opening.h"

#include "budget/budget.h"
#include "consolidation/division_sum.h"
#include "store/sqlite.h"
#include "totals/rollup.h"

namespace y5::budget {

void RollUpOpening(session::Session& s, int division) {
  // A restricted session returns before the transaction opens, so nothing is read or written.
  if (s.restricted) return;
  auto& db = s.db();
  store::Transaction tx(db);
  struct Line {
    std::int64_t rowid;
    Flag flgA, flgC, flgE;
    // A one-column row, so the shared roll-up helpers, which take rows of amounts, work on 期首繰越
    // alone.
    std::array<Money, 1> opening;
  };
  std::vector<Line> lines;
  auto read = db.prepare(R"(SELECT rowid, "FlgA", "FlgC", "FlgE", "期首繰越" FROM "data"."Mkamoku"
                            WHERE "B_ID" = ?1 AND "FlgB" = 1 ORDER BY "FlgC", "FlgB", "code")");
  read.bind(1, division);
  while (read.step())
    lines.push_back({read.getInt(0), read.getFlag(1), read.getFlag(2), read.getFlag(3), {read.getMoney(4)}});

  totals::MatrixWalk walk;
  walk.reserve(lines.size());
  for (Line& l : lines) walk.push_back({l.flgA, l.flgC, l.flgE, l.opening});
  // Headers are rolled up over the lines from bottom to top first. Totals are then rolled up over
  // the same lines from top to bottom.
  totals::MatrixWalk upward(walk.rbegin(), walk.rend());
  totals::RollUpHeaders(upward, totals::kOpeningHeaders);
  totals::RollUpTotals(walk, totals::kOpeningTotals);

  auto write = db.prepare(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = ?1 WHERE rowid = ?2)");
  // Every line read is written back, changed or not, and only after both roll-ups have run.
  for (const Line& l : lines) {
    write.reset();
    write.bind(1, l.opening[0]).bind(2, l.rowid).run();
  }
  tx.commit();
}

OpeningSides OpeningSideTotals(session::Session& s, int division) {
  auto read = s.db().prepare(R"(SELECT "FlgC", "期首繰越" FROM "data"."Mkamoku"
                                WHERE "B_ID" = ?1 AND "FlgB" = 1 AND "FlgA" = 0)");
  read.bind(1, division);
  OpeningSides sides{Money::zero(), Money::zero()};
  while (read.step()) {
    const Flag side = read.getFlag(0);
    // A FlgC other than 0 or 1 counts on neither side. A division with no rows gives zero and
    // zero.
    if (flagIs(side, "0")) sides.debit = sides.debit + read.getMoney(1);
    if (flagIs(side, "1")) sides.credit = sides.credit + read.getMoney(1);
  }
  return sides;
}

void ConsolidateOpenings(session::Session& s) {
  if (s.restricted) return;
  // Read before the transaction starts; the same list feeds both sums.
  const std::vector<int> divisions = PlainDivisions(s);
  store::Transaction tx(s.db());
  consolidation::SumDivisions(s,
                              {store::Folder::Data,
                               "Mkamoku",
                               R"("B_ID" = 0 AND "FlgB" = 1)",
                               "Mkamoku",
                               R"("FlgB" = 1)",
                               {"code"},
                               {"期首繰越"}},
                              divisions);
  // Sub-accounts from the same divisions as their accounts, so that the total's account equals
  // the sum of its sub-accounts.
  consolidation::SumDivisions(s,
                              {store::Folder::Data,
                               "Mhojokamoku",
                               R"("B_ID" = 0)",
                               "Mhojokamoku",
                               "",
                               {"kamoku_CD", "hojo_CD"},
                               {"期首繰越"}},
                              divisions);
  // Runs inside this transaction, so the sums and the roll-up are committed together.
  RollUpOpening(s, 0);
  tx.commit();
}

}  // namespace y5::budget
