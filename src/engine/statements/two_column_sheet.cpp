/*
 * Writes the two-column balance sheet into a work table. It loads the accounts chart and keeps the
 * rows flagged FlgB 1 inside the print range. It then pairs debit rows (FlgC 0) on the left with
 * credit rows (FlgC 1) on the right, line by line, and appends the blank and grand-total lines.
 * Each side becomes a Half holding code, indented name, three amounts and five flags; a Line holds
 * its number and up to two halves. The table is then dropped, recreated from TwoColumnTableDef and
 * filled row by row inside one transaction, binding each half to fixed field positions.
 */
#include "statements/two_column_sheet.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "statements/print_options.h"
#include "store/store.h"
#include "text/strings.h"
#include "totals/chart.h"

namespace y5::statements {

using store::FieldDef;
using store::FieldType;
using totals::ChartRow;
using totals::Col;
using totals::Is;

// Built once: SNo, then per side code, name and kin1–kin4, then left flgA–flgF and right
// flgA–flgF, 25 fields in all; the bind positions below count on this order.
const store::TableDef& TwoColumnTableDef() {
  static const store::TableDef def = [] {
    std::vector<FieldDef> f{{"SNo", FieldType::Integer, 0}};
    for (const char* side : {"L", "R"}) {
      f.push_back({fmt::format("{}code", side), FieldType::Varchar, 5});
      f.push_back({fmt::format("{}kamoku", side), FieldType::Varchar, 40});
      for (int i = 1; i <= 4; ++i) f.push_back({fmt::format("{}kin{}", side, i), FieldType::Money, 0});
    }
    for (const char* side : {"L", "R"}) {
      for (const char* flag : {"A", "B", "C", "D", "E", "F"})
        f.push_back({fmt::format("{}flg{}", side, flag), FieldType::SmallInt, 0});
    }
    // SNo is the only key and there are no indexes, so line numbers must be unique, which
    // numbering from 1 plus the fixed 999 and 1000 keeps.
    return store::TableDef{kTwoColumnTable, f, {"SNo"}, {}};
  }();
  return def;
}

namespace {

// One side of a line.
struct Half {
  std::string code, name;
  Money closing, opening, difference;
  Flag a, b, c, d, e;
};

struct Line {
  std::int64_t sno = 0;
  std::optional<Half> left, right;
};

// Blanks removed, then indented by level: three half-width blanks for a posting account, two
// for a mid subtotal, one for an optional major subtotal.
std::string indented(const ChartRow& r) {
  const std::string name = text::StripSpaces(r.name);
  if (Is(r.flgA, "0")) return "   " + name;
  if (Is(r.flgA, "1")) return "  " + name;
  if (Is(r.flgA, "2")) return " " + name;
  // Any other level, such as a block total, keeps its name flush left.
  return name;
}

// Closing, opening and difference come from the row's columns; only the first five flags are
// carried.
Half halfOf(const ChartRow& r, std::string name) {
  return {r.code, std::move(name), r[Col::Closing], r[Col::Opening], r[Col::Difference],
          r.flgA, r.flgB,          r.flgC,          r.flgD,          r.flgE};
}

}  // namespace

void BuildTwoColumnBalanceSheet(session::Session& s, int range, bool dropZeroRows) {
  store::Database& db = s.db();
  std::vector<ChartRow> chart = totals::LoadChart(db, totals::ChartTable::Accounts);
  std::vector<const ChartRow*> rows;
  for (const ChartRow& r : chart) {
    if (Is(r.flgB, "1") && InPrintRange(Statement::BalanceSheet, PrintButton::B, range, r))
      rows.push_back(&r);
  }
  // FlgH 999 rows are dropped unconditionally; the zero test needs both balances zero, so a row
  // with only an opening balance still prints.
  auto dropped = [&](const ChartRow& r) {
    return Is(r.flgH, "999") || (dropZeroRows && r[Col::Closing].isZero() && r[Col::Opening].isZero());
  };

  std::vector<Line> lines;
  for (const ChartRow* r : rows) {
    if (!Is(r->flgC, "0") || dropped(*r)) continue;
    if (flagCompare(r->flgA, "4") >= 0 && !Is(r->flgA, "10")) continue;
    lines.push_back({static_cast<std::int64_t>(lines.size()) + 1, halfOf(*r, indented(*r)), std::nullopt});
  }
  std::size_t credit = 0;
  for (const ChartRow* r : rows) {
    if (!Is(r->flgC, "1") || dropped(*r)) continue;
    // The credit side's cut-off is one level higher, 5, so its FlgA 4 block totals stay in the
    // body.
    if (flagCompare(r->flgA, "5") >= 0 && !Is(r->flgA, "10")) continue;
    if (credit == lines.size())
      lines.push_back({static_cast<std::int64_t>(credit) + 1, std::nullopt, std::nullopt});
    lines[credit++].right = halfOf(*r, indented(*r));
  }
  // Checked before 999 and 1000 are appended, so body numbers up to 998 never collide with them.
  if (lines.size() >= static_cast<std::size_t>(kBlankLine))
    throw std::runtime_error(fmt::format("貸借対照表の行が多すぎます（{}行）。", lines.size()));

  // The grand totals: the last debit block total, however many there are, and the credit grand
  // total; the line is written even without the first so the second still prints.
  Line total{kTotalLine, std::nullopt, std::nullopt};
  // Later rows overwrite earlier ones, so the last match on each side wins; these rows skip the
  // dropped test and keep their name without stripping or indent.
  for (const ChartRow* r : rows) {
    if (Is(r->flgC, "0") && Is(r->flgA, "4")) total.left = halfOf(*r, r->name);
    if (Is(r->flgC, "1") && Is(r->flgA, "5")) total.right = halfOf(*r, r->name);
  }
  lines.push_back({kBlankLine, std::nullopt, std::nullopt});
  lines.push_back(std::move(total));

  const store::TableDef& def = TwoColumnTableDef();
  std::string params;
  // Builds "?1, ?2, …, ?25", numbered placeholders matching the bind positions used below.
  for (std::size_t i = 1; i <= def.fields.size(); ++i) params += fmt::format("{}?{}", i > 1 ? ", " : "", i);
  store::Transaction tx(db);
  // Dropping and recreating, rather than deleting rows, makes the stored layout follow
  // TwoColumnTableDef even where an older layout exists.
  s.store().drop(store::Folder::Work, kTwoColumnTable);
  s.store().create(store::Folder::Work, def);
  auto insert =
      db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})",
                             s.store().table(store::Folder::Work, kTwoColumnTable), def.fieldList(), params));
  for (const Line& line : lines) {
    insert.reset();
    // Every field is first bound to NULL, so an absent half, kin4 and flgF are stored as NULL and
    // nothing carries over from an earlier line.
    for (std::size_t i = 1; i <= def.fields.size(); ++i) insert.bindNull(static_cast<int>(i));
    insert.bind(1, line.sno);
    // Field positions: SNo, then per side code, name, kin1..kin4; then per side flgA..flgF.
    auto bindHalf = [&](const std::optional<Half>& h, int money, int flags) {
      if (!h) return;
      insert.bind(money, h->code);
      insert.bind(money + 1, h->name);
      insert.bind(money + 2, h->closing);
      insert.bind(money + 3, h->opening);
      insert.bind(money + 4, h->difference);
      int i = flags;
      for (const Flag& f : {h->a, h->b, h->c, h->d, h->e}) insert.bind(i++, store::flagValue(f));
    };
    // Left half: code at 2, name 3, kin1–kin3 at 4–6, flags at 14–18; the right half uses 8–12 and
    // 20–24.
    bindHalf(line.left, 2, 14);
    bindHalf(line.right, 8, 20);
    insert.run();
  }
  tx.commit();
}

}  // namespace y5::statements
