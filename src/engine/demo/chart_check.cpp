/*
 * Checks a chart of accounts (kamoku) and its fund statement lines (kamoku2) against the rules
 * listed by ChartRules, returning each breach as a ChartViolation. CheckChart loads both tables
 * from the data schema into Row records, accounts in code order and fund lines in SNo order. A
 * Checker then runs its rule groups over them in a fixed sequence, each appending to one shared
 * output list and looking up the rule's text by id. At the end the list is stable-sorted by each
 * rule's position in ChartRules, so breaches of one rule stay together in the order they were
 * found.
 */
#include "demo/chart_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/flags.h"
#include "totals/schedule_totals.h"

namespace y5::demo {

namespace {

// One row of either table with its eight flags read as nullable integers; key is what a violation
// names the row by.
struct Row {
  std::string key;  // code, or SNo as text
  std::string name;
  std::string code;
  Flag a, b, c, d, e, f, g, h;
};

// An empty flag reads as -1, which matches none of the levels the checks look for.
std::int64_t num(const Flag& f) {
  return f.value_or(-1);
}
// True only for a present flag equal to v; an empty flag never matches.
bool is(const Flag& f, std::int64_t v) {
  return f && *f == v;
}

std::vector<Row> loadAccounts(store::Database& db) {
  std::vector<Row> out;
  auto st =
      db.prepare(R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH"
                          FROM "data"."kamoku" ORDER BY "code")");
  while (st.step()) {
    Row r;
    r.key = r.code = st.getText(0);
    r.name = st.getText(1);
    r.a = st.getFlag(2), r.b = st.getFlag(3), r.c = st.getFlag(4), r.d = st.getFlag(5);
    r.e = st.getFlag(6), r.f = st.getFlag(7), r.g = st.getFlag(8), r.h = st.getFlag(9);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Row> loadFunds(store::Database& db) {
  std::vector<Row> out;
  auto st =
      db.prepare(R"(SELECT "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH",
                                 "code" FROM "data"."kamoku2" ORDER BY "SNo")");
  while (st.step()) {
    Row r;
    // Fund lines are keyed by serial number, because their code may repeat or be "*****".
    r.key = std::to_string(st.getInt(0));
    r.name = st.getText(1);
    r.a = st.getFlag(2), r.b = st.getFlag(3), r.c = st.getFlag(4), r.d = st.getFlag(5);
    r.e = st.getFlag(6), r.f = st.getFlag(7), r.g = st.getFlag(8), r.h = st.getFlag(9);
    r.code = st.getText(10);
    out.push_back(std::move(r));
  }
  return out;
}

// Exactly five ASCII digits other than 00000; "1234" and "1234A" both fail.
bool fiveDigits(const std::string& code) {
  return code.size() == 5 &&
         std::all_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
         code != "00000";
}

// Codes are compared as strings; for five-digit codes that is the same as numeric order.
constexpr const char* kFundOnlyFrom = "98000";  // fund lines that no account feeds (予備費 and the like)
constexpr const char* kNetAssetsFrom = "30000";
constexpr const char* kOpeningFunds = "#1020";
constexpr const char* kClosingFunds = "#0020";

class Checker {
 public:
  Checker(std::vector<Row> accounts, std::vector<Row> funds)
      : accounts_(std::move(accounts)), funds_(std::move(funds)) {}

  std::vector<ChartViolation> run() {
    accountFields();
    specialRows();
    endMarkerRow();
    balanceSheet();
    activity();
    fundLines();
    schedules();
    // Stable, so within one rule the rows keep the order the checks met them in.
    std::stable_sort(out_.begin(), out_.end(), [&](const ChartViolation& x, const ChartViolation& y) {
      return ruleIndex(x.rule) < ruleIndex(y.rule);
    });
    return out_;
  }

 private:
  // An id not in the list sorts after every listed rule.
  static std::size_t ruleIndex(const std::string& id) {
    const auto& rules = ChartRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (id == rules[i].id) return i;
    }
    return rules.size();
  }
  // A null row reports a breach of the chart as a whole, with an empty key and name.
  void report(const char* table, const Row* r, const char* id) {
    const auto& rules = ChartRules();
    const char* text = "";
    for (const ChartRule& rule : rules) {
      if (std::string_view(rule.id) == id) text = rule.text;
    }
    out_.push_back({table, r ? r->key : "", r ? r->name : "", id, text});
  }
  void acc(const Row& r, const char* id) { report("kamoku", &r, id); }
  void fund(const Row& r, const char* id) { report("kamoku2", &r, id); }

  static bool posting(const Row& r) { return is(r.a, 0); }
  // The chart's end marker: a debit-side total on no statement. Sorting after every debit-side
  // activity row and before every credit-side row in (FlgC, FlgB, code) order, it closes the last
  // debit-side sum of a walk over both statements.
  static bool endMarker(const Row& r) { return is(r.b, 3) && is(r.a, 4) && is(r.c, 0); }
  static bool bs(const Row& r) { return is(r.b, 1); }
  static bool pl(const Row& r) { return is(r.b, 2); }

  void accountFields() {
    static const std::set<std::int64_t> levels{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 100, 200};
    for (const Row& r : accounts_) {
      if (!fiveDigits(r.code)) acc(r, "K01");
      if (!r.a || !levels.count(*r.a)) acc(r, "K02");
      const bool detailTotal = is(r.a, 100) || is(r.a, 200);
      // FlgB 3 must be exactly the end marker, detail-schedule totals (FlgA 100/200) must be on
      // neither statement, and every other row on one of them; for instance FlgA 100 with FlgB 1
      // is reported.
      if (is(r.b, 3) ? !endMarker(r) : detailTotal ? (bs(r) || pl(r)) : !(bs(r) || pl(r))) acc(r, "K03");
      if (!(is(r.c, 0) || is(r.c, 1))) acc(r, "K04");
      if (r.d && !(is(r.d, 1) && posting(r))) acc(r, "K05");
      if (!(is(r.e, 0) || is(r.e, 1) || is(r.e, 10)) || (is(r.e, 1) && !posting(r))) acc(r, "K06");
      // A fund account must be a balance-sheet posting row and must not carry FlgH 3 to 9.
      if (is(r.g, 1) && (!posting(r) || !bs(r) || (r.h && *r.h >= 3 && *r.h <= 9))) acc(r, "K16");
      if (pl(r) && r.h && *r.h >= 21 && *r.h <= 49) acc(r, "K21");
      // A debit-side balance-sheet row may not have a code of 30000 or above.
      if (bs(r) && is(r.c, 0) && r.code >= kNetAssetsFrom) acc(r, "K08");
    }
  }

  // Returns the one row matching pred; none reports the rule once for the chart, several reports
  // each of them, and both cases return null so the placement checks that follow are skipped.
  const Row* only(const char* id, auto pred) {
    std::vector<const Row*> found;
    for (const Row& r : accounts_) {
      if (pred(r)) found.push_back(&r);
    }
    if (found.size() == 1) return found.front();
    if (found.empty()) report("kamoku", nullptr, id);
    for (const Row* r : found) acc(*r, id);
    return nullptr;
  }

  // Exactly one end marker, with the highest code of the chart.
  void endMarkerRow() {
    std::vector<const Row*> markers;
    std::string highest;
    for (const Row& r : accounts_) {
      if (is(r.b, 3)) markers.push_back(&r);
      // Highest code over all rows, starting from the empty string, which any code exceeds.
      highest = std::max(highest, r.code);
    }
    if (markers.empty()) report("kamoku", nullptr, "K23");
    for (const Row* r : markers) {
      // With more than one marker, every marker is reported, not just the misplaced ones.
      if (markers.size() > 1 || !endMarker(*r) || r->code != highest) acc(*r, "K23");
    }
  }

  void specialRows() {
    // Builds a predicate for rows whose FlgG equals v.
    auto g = [](std::int64_t v) { return [v](const Row& r) { return is(r.g, v); }; };
    const Row* r110 = only("K09", g(110));
    const Row* r111 = only("K10", g(111));
    const Row* r112 = only("K11", g(112));
    const Row* r130 = only("K12", g(130));
    // Rows 130 and 131 share rule K12, so a missing one of either reports K12.
    const Row* r131 = only("K12", g(131));
    if (r110 && !(bs(*r110) && is(r110->c, 1) && posting(*r110) && r110->code >= kNetAssetsFrom))
      acc(*r110, "K09");
    if (r111) {
      // Row 111 must be an activity FlgA 7 row with no activity posting row at a higher code.
      bool last = pl(*r111) && is(r111->a, 7);
      for (const Row& r : accounts_) {
        if (pl(r) && posting(r) && r.code > r111->code) last = false;
      }
      if (!last) acc(*r111, "K10");
    }
    // Order checks against 110 and 111 apply only when those rows were each found exactly once.
    if (r112 && !(pl(*r112) && posting(*r112) && is(r112->c, 1) && (!r110 || r112->code > r110->code) &&
                  (!r111 || r112->code < r111->code)))
      acc(*r112, "K11");
    if (r130 && !(bs(*r130) && is(r130->c, 1) && is(r130->a, 10) && (!r110 || r130->code > r110->code) &&
                  (!r131 || r130->code < r131->code)))
      acc(*r130, "K12");
    if (r131 && !(pl(*r131) && is(r131->a, 7) && (!r112 || r131->code < r112->code))) acc(*r131, "K12");
  }

  // Levels 1–3 open a header's scope, levels 4–8 close it; a caption inside an open scope, or a
  // minor row whose nearest header is not a level-1 header of its side, is reported.
  void scopes(const std::vector<const Row*>& walk, const char* table, bool sidedHeaders) {
    // Side (FlgC) of the currently open header at each level; an empty optional means that level
    // is closed.
    std::optional<std::int64_t> open3, open2, open1;
    std::optional<std::int64_t> nearest;  // level of the nearest open header
    std::optional<std::int64_t> nearestSide;
    std::set<std::int64_t> sinceTotal;
    for (const Row* r : walk) {
      const std::int64_t a = num(r->a);
      if (a >= 1 && a <= 3) {
        // Opening a level closes the levels below it: a new level-3 header also ends any open
        // level-2 and level-1 headers.
        if (a == 3) open3 = r->c, open2.reset(), open1.reset();
        if (a == 2) open2 = r->c, open1.reset();
        if (a == 1) open1 = r->c;
        nearest = a, nearestSide = r->c;
      } else if (a >= 4 && a <= 8) {
        // In sided walks a level-4 total reports itself once for each other side seen since the
        // last total; postings on sides 0 and 1 before a FlgC 0 total report K19 once.
        if (sidedHeaders && a == 4) {
          for (std::int64_t side : sinceTotal) {
            if (!r->c || side != *r->c) report(table, r, "K19");
          }
        }
        sinceTotal.clear();
        // Any total from level 4 to 8 closes every open header and forgets the nearest one.
        open3.reset(), open2.reset(), open1.reset(), nearest.reset();
      } else if (a == 9) {
        if (open3 || open2 || open1) report(table, r, "K18");
      } else if (a == 0) {
        if (r->c) sinceTotal.insert(*r->c);
        if (sidedHeaders) {
          for (const auto& h : {open3, open2, open1}) {
            if (h && r->c != h) {
              report(table, r, "K19");
              break;
            }
          }
        }
        // A minor row needs its nearest header to be level 1 on its own side; because totals reset
        // nearest, a minor row after a total with no new header is reported.
        if (is(r->e, 1) && !(nearest == 1 && nearestSide == r->c)) report(table, r, "K07");
      }
    }
  }

  void balanceSheet() {
    std::vector<const Row*> walk;
    for (const Row& r : accounts_) {
      if (bs(r)) walk.push_back(&r);
    }
    // Debit side (FlgC 0) before credit, each in code order; a row with an empty FlgC sorts first,
    // since an empty optional compares less than any value.
    std::stable_sort(walk.begin(), walk.end(), [](const Row* x, const Row* y) {
      return std::tie(x->c, x->code) < std::tie(y->c, y->code);
    });
    // The balance sheet is walked without side checks; K19 applies only to the activity and fund
    // walks.
    scopes(walk, "kamoku", false);
    std::vector<const Row*> debit4, credit5, debit5;
    std::string lastDebit, lastCredit;
    const Row* lastCredit4Below = nullptr;
    bool needHeader = false;
    for (const Row* r : walk) {
      if (is(r->c, 0)) lastDebit = std::max(lastDebit, r->code);
      if (is(r->c, 1)) lastCredit = std::max(lastCredit, r->code);
      if (is(r->c, 0) && is(r->a, 4)) debit4.push_back(r);
      if (is(r->c, 0) && is(r->a, 5)) debit5.push_back(r);
      if (is(r->c, 1) && is(r->a, 5)) credit5.push_back(r);
      // Keeps the last credit-side FlgA 4 row below 30000, the liabilities total that K14
      // requires.
      if (is(r->c, 1) && is(r->a, 4) && r->code < kNetAssetsFrom) lastCredit4Below = r;
      // After a FlgA 4 or 5 total, the next posting row needs a level-3 total or a caption before
      // it; only the first such row is reported, then the flag clears.
      if (is(r->a, 4) || is(r->a, 5)) needHeader = true;
      if (is(r->a, 3) || is(r->a, 9)) needHeader = false;
      if (posting(*r) && needHeader) {
        acc(*r, "K17");
        needHeader = false;
      }
    }
    // The debit side needs one FlgA 4 row at its highest code; if there are several, each is
    // reported.
    if (debit4.size() != 1 || debit4.front()->code != lastDebit) {
      if (debit4.empty()) report("kamoku", nullptr, "K13");
      for (const Row* r : debit4) {
        if (debit4.size() > 1 || r->code != lastDebit) acc(*r, "K13");
      }
    }
    // Any debit-side FlgA 5 row is a breach on its own.
    for (const Row* r : debit5) acc(*r, "K13");
    if (credit5.size() != 1 || credit5.front()->code != lastCredit) {
      if (credit5.empty()) report("kamoku", nullptr, "K14");
      for (const Row* r : credit5) {
        if (credit5.size() > 1 || r->code != lastCredit) acc(*r, "K14");
      }
    }
    // The credit side needs at least one FlgA 4 below 30000.
    if (!lastCredit4Below) report("kamoku", nullptr, "K14");
    // Every activity code lies above every balance-sheet code.
    std::string highestBs;
    for (const Row& r : accounts_) {
      if (bs(r)) highestBs = std::max(highestBs, r.code);
    }
    for (const Row& r : accounts_) {
      if (pl(r) && r.code <= highestBs) acc(r, "K15");
    }
  }

  void activity() {
    std::vector<const Row*> walk;
    for (const Row& r : accounts_) {
      if (pl(r)) walk.push_back(&r);
    }
    // Activity rows are walked in code order as loaded, with side checks.
    scopes(walk, "kamoku", true);
    for (const Row* r : walk) {
      if (is(r->a, 5) || is(r->a, 8) || is(r->a, 10)) acc(*r, "K20");
    }
  }

  void fundLines() {
    std::map<std::string, const Row*> byCode;
    for (const Row& r : accounts_) byCode[r.code] = &r;
    std::vector<const Row*> walk;
    for (const Row& f : funds_) walk.push_back(&f);
    // Fund lines are walked in SNo order with side checks, the same way as activity rows.
    scopes(walk, "kamoku2", true);

    std::set<std::pair<std::int64_t, std::string>> keys;
    std::map<std::int64_t, int> links;
    const Row *opening = nullptr, *closing = nullptr, *net = nullptr;
    int openings = 0, closings = 0, nets = 0;
    std::size_t lastPosting = 0, netAt = 0, openingAt = 0;
    for (std::size_t i = 0; i < funds_.size(); ++i) {
      const Row& f = funds_[i];
      // Every fund line must be on FlgB 2 with FlgC 0 or 1, and none may be FlgA 5.
      if (!is(f.b, 2) || !(is(f.c, 0) || is(f.c, 1)) || is(f.a, 5)) fund(f, "F01");
      // The fund ledger's index labels are the lines marked 500 (510 on minor lines, which condensed
      // prints leave out with them); totals, differences and captions get no label.
      const bool statementLine = f.a && *f.a >= 0 && *f.a <= 3;
      const bool labelled = f.g && *f.g >= 500 && *f.g <= 510;
      // Lines at FlgA 0 to 3 need exactly 500, or 510 when FlgE is 1; any other line with FlgG 500
      // to 510 is reported. A FlgA 7 line with FlgG 505 breaks the rule.
      if (statementLine ? !is(f.g, is(f.e, 1) ? 510 : 500) : labelled) fund(f, "F11");
      if (f.code == kOpeningFunds) {
        ++openings, opening = &f, openingAt = i;
        if (!(is(f.c, 1) && is(f.a, 10) && is(f.g, 213))) fund(f, "F02");
        // The opening and closing lines skip every check after this one, including the posting and
        // link checks.
        continue;
      }
      if (f.code == kClosingFunds) {
        ++closings, closing = &f;
        // The closing line must also be the very last fund line.
        if (!(is(f.c, 0) && is(f.a, 8) && is(f.g, 216) && i + 1 == funds_.size())) fund(f, "F03");
        continue;
      }
      if (is(f.g, 215)) {
        ++nets, net = &f, netAt = i;
        if (!is(f.a, 7)) fund(f, "F04");
      }
      const bool line = is(f.a, 0) || is(f.a, 10);
      if (line) {
        lastPosting = i;
        auto acct = byCode.find(f.code);
        const bool accountLine = acct != byCode.end() && posting(*acct->second);
        // A code no account has may stand only at 98000 or above and as five digits.
        const bool fundOnly = acct == byCode.end() && f.code >= kFundOnlyFrom && fiveDigits(f.code);
        if (!accountLine && !fundOnly) fund(f, "F05");
        // keys holds each (side, code) of a posting line; a second insert of the same pair reports
        // F06, and the set is reused for the account checks below.
        if (f.c && !keys.insert({*f.c, f.code}).second) fund(f, "F06");
        if (accountLine && is(acct->second->g, 1)) fund(f, "F07");
      } else if (!f.code.empty() && f.code != "*****") {
        fund(f, "F05");
      }
      if (f.h && *f.h >= 21 && *f.h <= 50) {
        // Only an income line increments the count, thanks to short-circuiting; a payment line
        // with a link, or a second income line with the same number, is reported.
        if (!is(f.c, 1) || ++links[*f.h] > 1) fund(f, "F09");
      }
    }
    if (openings == 0) report("kamoku2", nullptr, "F02");
    if (closings == 0) report("kamoku2", nullptr, "F03");
    if (openings > 1 && opening) fund(*opening, "F02");
    if (closings > 1 && closing) fund(*closing, "F03");
    // There must be exactly one 215 line, after the last posting line and before #1020; a net line
    // at index 12 with the last posting at 14 is reported.
    if (nets != 1 || (net && (netAt < lastPosting || (opening && netAt > openingAt)))) {
      if (net) {
        fund(*net, "F04");
      } else {
        report("kamoku2", nullptr, "F04");
      }
    }

    std::set<std::int64_t> incomeLinks;
    for (const Row& f : funds_) {
      if (is(f.c, 1) && f.h && *f.h >= 21 && *f.h <= 50) incomeLinks.insert(*f.h);
    }
    for (const Row& r : accounts_) {
      if (!posting(r)) continue;
      // num makes an empty FlgC -1, so its opposite side computes as 2.
      const bool own = keys.count({num(r.c), r.code}) > 0;
      const bool other = keys.count({1 - num(r.c), r.code}) > 0;
      const bool linked = r.h && *r.h >= 21 && *r.h <= 50 && incomeLinks.count(*r.h);
      // Balance-sheet posting rows below 30000 that are not fund accounts need a fund line on
      // either side or a link number that some income line also carries.
      if (bs(r) && !is(r.g, 1) && r.code < kNetAssetsFrom && !own && !other && !linked) acc(r, "F08");
      // An activity row whose fund line sits only on the opposite side is reported.
      if (pl(r) && other && !own) acc(r, "F10");
    }
  }

  // The detail schedules' subtotal and total lines, filled by the schedules' own walk over the
  // accounts in code order. Column 0 counts the lines of schedule 2 and column 1 those of
  // schedule 1, so a line of schedule h whose column h - 1 is not 0 would sum the other
  // schedule's lines (a total line, FlgA 200, sums every line above it in both schedules).
  void schedules() {
    std::vector<const Row*> rows;
    std::vector<totals::ScheduleLine> lines;
    for (const Row& r : accounts_) {
      if (!is(r.h, 1) && !is(r.h, 2)) continue;
      rows.push_back(&r);
      // Each line counts 1 in the column of the other schedule: schedule 2 in column 0, schedule 1
      // in column 1.
      lines.push_back({r.a, false, {Money::yen(is(r.h, 2) ? 1 : 0), Money::yen(is(r.h, 1) ? 1 : 0)}});
    }
    totals::FillScheduleTotals(lines);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = *rows[i];
      if (!is(r.a, 100) && !is(r.a, 200)) continue;
      if (!lines[i].values[is(r.h, 1) ? 0 : 1].isZero()) acc(r, "K22");
    }
  }

  std::vector<Row> accounts_;
  std::vector<Row> funds_;
  std::vector<ChartViolation> out_;
};

}  // namespace

const std::vector<ChartRule>& ChartRules() {
  // The order of this list is the order violations are sorted into; it is built once and shared.
  static const std::vector<ChartRule> rules = {
      {"K01", "科目コードは5桁の数字です（00000は使えません）。"},
      {"K02", "FlgAは0,1,2,3,4,5,6,7,9,10,100,200のいずれかです。"},
      {"K03",
       "FlgBは1（貸借対照表）か2（事業活動計算書）、3は科目の終端マークだけです。明細表の計の行（FlgA "
       "100/200）は1,2以外です。"},
      {"K04", "FlgCは0か1です。"},
      {"K05", "FlgDは空欄か1で、1は仕訳科目だけです。"},
      {"K06", "FlgEは0,1,10のいずれかで、1（小科目）は仕訳科目だけです。"},
      {"K07", "小科目（FlgE 1）の上の見出しは、同じ貸借の中科目計（FlgA 1）です。"},
      {"K08", "資産の科目コードは30000未満です。"},
      {"K09",
       "次期繰越活動増減差額（FlgG "
       "110）は、貸借対照表の貸方の仕訳科目として1行だけ、30000以上のコードに置きます。"},
      {"K10",
       "次期繰越活動増減差額（FlgG 111）は、事業活動計算書のFlgA "
       "7の行として1行だけ、すべての仕訳科目より後に置きます。"},
      {"K11",
       "前期繰越活動増減差額（FlgG "
       "112）は、事業活動計算書の貸方の仕訳科目として1行だけ、110の行より後、111の行より前に置きます。"},
      {"K12",
       "当期活動増減差額（FlgG 131、FlgA 7）と（うち当期活動増減差額）（FlgG 130、貸借対照表の貸方、FlgA "
       "10）は1行ずつ、"
       "130は110より後で131より前、131は112より前に置きます。"},
      {"K13",
       "貸借対照表の借方のブロック合計（FlgA 4）は1行だけで、借方の最後の行です。借方にFlgA 5は置きません。"},
      {"K14",
       "貸借対照表の貸方の総合計（FlgA 5）は1行だけで貸方の最後の行です。負債の部合計（FlgA "
       "4）は30000未満に置きます。"},
      {"K15", "事業活動計算書の科目コードは、貸借対照表のすべての科目コードより大きくします。"},
      {"K16", "資金科目（FlgG 1）は貸借対照表の仕訳科目だけで、FlgH 3〜9は付けません。"},
      {"K17",
       "貸借対照表の合計（FlgA 4、5）の後の仕訳科目の前には、大科目計（FlgA 3）か見出し（FlgA "
       "9）を置きます。"},
      {"K18", "見出し（FlgA 9）は科目計（FlgA 1〜3）の範囲の中に置きません。"},
      {"K19",
       "事業活動計算書・資金収支計算書の科目計（FlgA 1〜4）は、同じ貸借（FlgC）の行だけを集計します。"},
      {"K20", "事業活動計算書にはFlgA 5、8、10の行を置きません。"},
      {"K21", "事業活動計算書の科目にFlgH 21〜49は付けません（伝票で使えなくなります）。"},
      {"K22",
       "明細表（FlgH 1、2）の計の行（FlgA 100、200）は、同じ明細表の行だけを集計します。FlgA "
       "200の行はそれより前の両方の明細表の行を合計するので、後の明細表の計はFlgA 100にします。"},
      {"K23", "科目の終端マーク（FlgB 3、FlgA 4、FlgC 0）は1行だけ、最も大きい科目コードで置きます。"},
      {"F01", "資金収支の行はFlgB 2、FlgC 0か1で、FlgA 5の行は置きません。"},
      {"F02", "前期末支払資金残高（#1020）は、FlgC 1、FlgA 10、FlgG 213の行として1行だけ置きます。"},
      {"F03", "当期末支払資金残高（#0020）は、FlgC 0、FlgA 8、FlgG 216の最後の行として1行だけ置きます。"},
      {"F04",
       "当期資金収支差額合計（FlgG 215、FlgA "
       "7）は1行だけ、すべての資金収支の仕訳行の後、#1020の前に置きます。"},
      {"F05",
       "資金収支の仕訳行（FlgA 0、10）のコードは仕訳科目のコードか、どの科目も使わない98000以上のコードです。"
       "計・見出しの行は「*****」か空欄です。"},
      {"F06", "資金収支の仕訳行は（FlgC、コード）ごとに1行です。"},
      {"F07", "資金科目（FlgG 1）と同じコードの資金収支の行は置きません。"},
      {"F08",
       "資金科目でない貸借対照表の科目（30000未満）には、資金収支の行（同じコードか連携番号）が要ります。"},
      {"F09", "連携番号（FlgH 21〜50）は収入の行（FlgC 1）だけに、番号ごとに1行だけ付けます。"},
      {"F10", "事業活動計算書の科目の資金収支の行は、科目と同じ貸借（FlgC）に置きます。"},
      {"F11",
       "資金収支の科目と科目計の行（FlgA 0〜3）には、元帳インデックスのFlgG 500（小科目は510）を付けます。"
       "合計・差額・見出しの行には500〜510を付けません。"},
  };
  return rules;
}

// Both tables are fully read before any check runs.
std::vector<ChartViolation> CheckChart(store::Database& db) {
  return Checker(loadAccounts(db), loadFunds(db)).run();
}

// A chart-wide breach has no row key and prints without key and name.
std::string FormatViolation(const ChartViolation& v) {
  if (v.row.empty()) return fmt::format("{}: [{}] {}", v.table, v.rule, v.text);
  return fmt::format("{} {} {}: [{}] {}", v.table, v.row, v.name, v.rule, v.text);
}

}  // namespace y5::demo
