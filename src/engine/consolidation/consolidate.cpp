#include "consolidation/consolidate.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "consolidation/division_sum.h"
#include "consolidation/messages.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "session/work_copy.h"
#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::consolidation {

using store::quoteId;

namespace {

// The chart columns summed into the total, and the period columns the totals fill afterwards.
const std::vector<std::string> kSummed = {
    "当初予算",   "補正額１",   "補正額２",   "補正額３",     "補正額４", "補正額５", "予算",
    "前年度予算", "予算増減額", "次年度予算", "予算増減額２", "期首繰越", "前残高"};
const std::vector<std::string> kPeriod = {"借方", "貸方", "残高", "残高合計", "差異", "比"};
const std::vector<std::string> kSubAccountSummed = {"予算", "期首繰越", "前残高"};
// Fund lines without an account code, or marked as such, stand for no account.
std::string fundLineWithCode(const std::string& table = "") {
  return fmt::format(R"({0}"code" IS NOT NULL AND {0}"code" <> '' AND {0}"code" <> '*****')", table);
}

// The first pieces of the common lines are numbered from here.
constexpr std::int64_t kFirstPieceNumber = 990001;

std::string wide(int n) {
  static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string out;
  for (char c : std::to_string(n)) out += digits[c - '0'];
  return out;
}

// 予算, 前残高, 部門合計, 予算差異 and the three groups of twenty columns of a breakdown table.
std::vector<std::string> breakdownMoney() {
  std::vector<std::string> out = {"予算", "前残高", "部門合計", "予算差異"};
  for (const char* group : {"部門", "予算", "残高"}) {
    for (int k = 1; k <= session::kMaxDivision; ++k) out.push_back(group + wide(k));
  }
  return out;
}

void blank(store::Database& db, const char* table, const std::vector<std::string>& columns) {
  std::string sets;
  for (const std::string& c : columns)
    sets += fmt::format("{}{} = NULL", sets.empty() ? "" : ", ", quoteId(c));
  db.exec(fmt::format(R"(UPDATE "work".{} SET {})", quoteId(table), sets));
}

// The work copies of division masters are made for the session's current division.
class DivisionZero {
 public:
  explicit DivisionZero(session::Session& s) : s_(s), saved_(s.currentDivision) { s.currentDivision = 0; }
  ~DivisionZero() { s_.currentDivision = saved_; }
  DivisionZero(const DivisionZero&) = delete;
  DivisionZero& operator=(const DivisionZero&) = delete;

 private:
  session::Session& s_;
  int saved_;
};

struct Choice {
  std::vector<session::IncludedDivision> included;
  std::vector<std::pair<int, int>> plain;  // (column, division) of the kind-1 entries
};

Choice readChoice(session::Session& s) {
  Choice c;
  c.included = ReadIncludedDivisions(s);
  for (std::size_t i = 0; i < c.included.size(); ++i) {
    if (c.included[i].kind == "1") c.plain.emplace_back(static_cast<int>(i) + 1, c.included[i].code);
  }
  if (c.plain.empty()) throw NothingToConsolidate();
  s.consolidation.included = c.included;
  s.consolidation.shown = 0;
  for (const session::IncludedDivision& d : c.included) {
    if (!d.hidden) ++s.consolidation.shown;
  }
  return c;
}

std::vector<int> plainDivisions(const Choice& c) {
  std::vector<int> out;
  for (const auto& [column, division] : c.plain) out.push_back(division);
  return out;
}

// Bumonbetu: each plain division's opening balance, budget and next-year budget (activity rows) or
// opening balance (balance-sheet rows) in its column group; rows 112 and 119 show the opening
// balance of the last 110 row before them.
void fillAccountColumns(session::Session& s, const Choice& c) {
  auto& db = s.db();
  std::map<std::string, std::pair<std::string, std::string>> flags;  // code -> FlgB, FlgG
  auto rows = db.prepare(R"(SELECT "code", "FlgB", "FlgG" FROM "work"."Bumonbetu")");
  while (rows.step()) flags.emplace(rows.getText(0), std::make_pair(rows.getText(1), rows.getText(2)));
  auto master = db.prepare(
      R"(SELECT "code", "期首繰越", "予算", "次年度予算" FROM "data"."Mkamoku" WHERE "B_ID" = ?1 ORDER BY "code")");
  for (const auto& [column, division] : c.plain) {
    auto write = db.prepare(fmt::format(
        R"(UPDATE "work"."Bumonbetu" SET {} = ?1, {} = ?2, {} = ?3 WHERE "code" = ?4)",
        quoteId("部門" + wide(column)), quoteId("予算" + wide(column)), quoteId("残高" + wide(column))));
    store::Value last110;
    master.reset();
    master.bind(1, division);
    while (master.step()) {
      const std::string code = master.getText(0);
      auto f = flags.find(code);
      if (f == flags.end()) continue;
      const auto& [flgB, flgG] = f->second;
      store::Value opening = master.value(1);
      if (flgG == "110") last110 = opening;
      const store::Value balance = flgB != "1" ? master.value(3) : opening;
      if (flgG == "112" || flgG == "119") opening = last110;
      write.reset();
      write.bind(1, opening).bind(2, master.value(2)).bind(3, balance).bind(4, code).run();
    }
  }
}

// Bumonbetu2: each plain division's budget and next-year budget of the fund lines, found by
// (FlgC, code).
void fillFundColumns(session::Session& s, const Choice& c) {
  auto& db = s.db();
  std::map<std::pair<std::string, std::string>, std::int64_t> lines;
  auto rows = db.prepare(R"(SELECT rowid, "FlgC", "code" FROM "work"."Bumonbetu2" ORDER BY rowid)");
  while (rows.step()) lines.emplace(std::make_pair(rows.getText(1), rows.getText(2)), rows.getInt(0));
  auto master = db.prepare(fmt::format(
      R"(SELECT "FlgC", "code", "予算", "次年度予算" FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 AND {} ORDER BY "SNo")",
      fundLineWithCode()));
  for (const auto& [column, division] : c.plain) {
    auto write = db.prepare(fmt::format(R"(UPDATE "work"."Bumonbetu2" SET {} = ?1, {} = ?2 WHERE rowid = ?3)",
                                        quoteId("予算" + wide(column)), quoteId("残高" + wide(column))));
    master.reset();
    master.bind(1, division);
    while (master.step()) {
      auto line = lines.find({master.getText(0), master.getText(1)});
      if (line == lines.end()) continue;
      write.reset();
      write.bind(1, master.value(2)).bind(2, master.value(3)).bind(3, line->second).run();
    }
  }
}

// THeigou2: the breakdown tables and division 0's work charts with the plain divisions' sums.
void buildMasters(session::Session& s, const Choice& c) {
  auto& db = s.db();
  const std::vector<int> divisions = plainDivisions(c);
  for (int d : divisions) session::CheckEnteredMasterAmounts(s, d);
  {
    DivisionZero zero(s);
    session::LoadBreakdownWorkTables(s);
    session::LoadDivisionMasters(s);
  }
  blank(db, "kamoku", kPeriod);
  blank(db, "kamoku2", kPeriod);
  const std::vector<std::string> breakdown = breakdownMoney();
  blank(db, "Bumonbetu", breakdown);
  blank(db, "Bumonbetu2", breakdown);

  SumDivisions(s, {store::Folder::Work, "kamoku", "", "Mkamoku", "", {"code"}, kSummed}, divisions);
  fillAccountColumns(s, c);
  SumDivisions(
      s,
      {store::Folder::Work, "hojokamoku", "", "Mhojokamoku", "", {"kamoku_CD", "hojo_CD"}, kSubAccountSummed},
      divisions);
  SumDivisions(
      s, {store::Folder::Work, "kamoku2", "", "Mkamoku2", fundLineWithCode(), {"FlgC", "code"}, kSummed},
      divisions);
  fillFundColumns(s, c);
  // The total's own notes of the fund lines, by the same key.
  db.exec(fmt::format(R"(UPDATE "work"."kamoku2" AS w SET "注記" = m."注記" FROM "data"."Mkamoku2" AS m
                         WHERE m."B_ID" = 0 AND m."FlgC" IS w."FlgC" AND m."code" = w."code" AND {})",
                      fundLineWithCode("m.")));
}

// THeigou3: the plain divisions' own lines and their shares of the common lines, each tagged with
// its column; lines without an amount are left out.
MergeCounts mergeVouchers(session::Session& s, const Choice& c) {
  auto& db = s.db();
  const store::TableDef& line = store::catalogue::voucherLines();
  const std::string fields = line.fieldList();
  db.exec(R"(DELETE FROM "work"."denpyou1")");
  session::ForgetWorkCopy(s, session::kVoucherCopy);
  session::ForgetWorkCopy(s, session::kConsolidatedVoucherCopy);

  // Own lines: one statement, the division mapped to its column.
  std::string mapping = R"(CASE "FlgT")", in;
  for (std::size_t i = 0; i < c.plain.size(); ++i) {
    mapping += fmt::format(" WHEN ?{} THEN ?{}", 2 * i + 1, 2 * i + 2);
    in += fmt::format("{}?{}", i ? ", " : "", 2 * i + 1);
  }
  mapping += " END";
  std::string tagged = fields;
  tagged.replace(tagged.find(R"("FlgT")"), 6, mapping);
  // In table order, as a plain copy reads them: the division index would fetch the lines one by
  // one, which costs far more when the chosen divisions hold most of the year.
  auto own = db.prepare(fmt::format(
      R"(INSERT INTO "work"."denpyou1" ({}) SELECT {} FROM "data"."denpyou1" NOT INDEXED WHERE "FlgT" IN ({})
           AND (coalesce("Lkingaku", 0) <> 0 OR coalesce("Rkingaku", 0) <> 0))",
      fields, tagged, in));
  for (std::size_t i = 0; i < c.plain.size(); ++i) {
    own.bind(static_cast<int>(2 * i + 1), c.plain[i].second)
        .bind(static_cast<int>(2 * i + 2), c.plain[i].first);
  }
  own.run();

  // Numbers an own line holds are skipped by the pieces.
  std::set<std::pair<std::int64_t, std::int64_t>> held;
  auto high = db.prepare(R"(SELECT "SNo", "Sub_No" FROM "work"."denpyou1" WHERE "SNo" >= ?1)");
  high.bind(1, kFirstPieceNumber);
  while (high.step()) held.emplace(high.getInt(0), high.getInt(1));

  std::array<int, session::kDivisionCount> columnOf{};  // division -> its column (0: not summed)
  for (const auto& [column, division] : c.plain) columnOf[static_cast<std::size_t>(division)] = column;

  MergeCounts counts;
  const auto ratios = session::LoadAllocationRatios(s);
  auto common = db.prepare(
      fmt::format(R"(SELECT {} FROM "data"."denpyou1" WHERE "FlgT" = 0 ORDER BY "SNo", "Sub_No")", fields));
  std::string marks(2 * line.fields.size() - 1, ',');
  for (std::size_t i = 0; i < marks.size(); i += 2) marks[i] = '?';
  auto insert = db.prepare(fmt::format(R"(INSERT INTO "work"."denpyou1" ({}) VALUES ({}))", fields, marks));
  const int kSNo = *line.fieldIndex("SNo"), kSubNo = *line.fieldIndex("Sub_No");
  const int kLcode = *line.fieldIndex("Lcode"), kRcode = *line.fieldIndex("Rcode");
  const int kLkingaku = *line.fieldIndex("Lkingaku"), kRkingaku = *line.fieldIndex("Rkingaku");
  const int kFlgT = *line.fieldIndex("FlgT"), kFields = static_cast<int>(line.fields.size());
  std::int64_t number = kFirstPieceNumber;
  while (common.step()) {
    const std::optional<Money> l = common.getEnteredMoney(kLkingaku);
    const std::optional<Money> r = common.getEnteredMoney(kRkingaku);
    if (!l || !r) throw store::VoucherAmountOutOfRange(common.getInt(kSNo), common.getInt(kSubNo));
    const session::CommonLineRatios by =
        session::ChooseCommonLineRatios(ratios, common.getText(kLcode), common.getText(kRcode));
    if (!by.ratios) {
      if (!l->isZero() || !r->isZero()) ++counts.commonWithoutRatios;
      continue;
    }
    const session::Shares shares = by.shares(*l, *r);
    const std::int64_t sub = common.getInt(kSubNo);
    for (int d = 1; d <= session::kMaxDivision; ++d) {
      const int column = columnOf[static_cast<std::size_t>(d)];
      if (column == 0) continue;
      // Every piece uses up a number, kept or not, so a piece's number does not depend on the
      // amounts of the others.
      while (held.count({number, sub})) ++number;
      const std::int64_t pieceNumber = number++;
      const Money share = shares[static_cast<std::size_t>(d)];
      if (share.isZero()) continue;
      insert.reset();
      for (int i = 0; i < kFields; ++i) {
        if (i == kSNo) {
          insert.bind(i + 1, pieceNumber);
        } else if (i == kLkingaku || i == kRkingaku) {
          insert.bind(i + 1, share);
        } else if (i == kFlgT) {
          insert.bind(i + 1, column);
        } else {
          insert.bind(i + 1, common.value(i));
        }
      }
      insert.run();
      ++counts.pieces;
    }
  }
  return counts;
}

session::CopySource totalSource(session::Session& s) {
  session::CopySource source = session::CurrentCopySource(s);
  source.division = 0;
  return source;
}

}  // namespace

NothingToConsolidate::NothingToConsolidate() : std::runtime_error(msg::kNoConsolidation) {}

std::vector<session::IncludedDivision> ReadIncludedDivisions(session::Session& s) {
  std::vector<session::IncludedDivision> out;
  auto st = s.db().prepare(
      R"(SELECT "code", "Bumonmei", "F1", "F3" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND ?1 ORDER BY "code")");
  st.bind(1, session::kMaxDivision);
  while (st.step()) {
    const std::int64_t kind = st.getInt(2);
    const auto code = static_cast<int>(st.getInt(0));
    s.rowKind[static_cast<std::size_t>(code)] = kind;
    if (kind <= 0) continue;
    out.push_back({code, st.getText(1), std::to_string(kind), st.getInt(3) == 1});
  }
  return out;
}

MergeCounts BuildConsolidation(session::Session& s) {
  store::Transaction tx(s.db());
  const Choice c = readChoice(s);
  // Read first, in the transaction: the lines merged are those of this count.
  const session::CopySource source = totalSource(s);
  buildMasters(s, c);
  const MergeCounts counts = mergeVouchers(s, c);
  session::RecordWorkCopy(s, session::kConsolidatedVoucherCopy, source);
  tx.commit();
  return counts;
}

void RunBuildingSteps(session::Session& s) {
  BuildConsolidation(s);
}

void EnsureConsolidation(session::Session& s) {
  store::Transaction tx(s.db());
  const Choice c = readChoice(s);
  const session::CopySource source = totalSource(s);
  buildMasters(s, c);
  if (!session::WorkCopyHolds(s, session::kConsolidatedVoucherCopy, source)) {
    mergeVouchers(s, c);
    session::RecordWorkCopy(s, session::kConsolidatedVoucherCopy, source);
  }
  tx.commit();
}

}  // namespace y5::consolidation
