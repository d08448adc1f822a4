/*
 * Keeps lists of recently used account codes in the work tables: `WKTBL0` for debit codes, and
 * `WKTBL1` for the credit codes used with each debit code. Each Learn function reads one list in
 * rank order and moves the code to the top in memory through promote and Reranked. It then
 * replaces the stored rows with the new list. The Learnt functions only read a list back in rank
 * order.
 */
#include "journal/learning.h"

#include <algorithm>
#include <numeric>

#include "store/sqlite.h"

namespace y5::journal {

namespace {

// A list holds at most this many rows; a new row first pushes out the last one.
constexpr std::size_t kListLimit = 21;

struct Entry {
  std::string code;
  int rank = 0;
  store::Value f;
};

// Moves `code` to the top of `rows` (appending it when new) and renumbers.
void promote(std::vector<Entry>& rows, const std::string& code) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.code == code; });
  if (it == rows.end()) {
    // A full list first drops the row with the highest rank, which is the least recent. Among
    // equal highest ranks, max_element takes the first one, so the list never grows past 21 rows.
    if (rows.size() >= kListLimit) {
      auto last = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.rank < b.rank; });
      rows.erase(last);
    }
    // The new row starts at rank 0 with an empty F value, so the renumbering below makes it rank
    // 1.
    rows.push_back({code, 0, {}});
  } else {
    it->rank = 0;
  }
  std::vector<int> ranks;
  for (auto& e : rows) ranks.push_back(e.rank);
  ranks = Reranked(ranks);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = ranks[i];
}

}  // namespace

std::vector<int> Reranked(const std::vector<int>& ranks) {
  std::vector<std::size_t> order(ranks.size());
  std::iota(order.begin(), order.end(), 0);
  // Highest rank first; equal ranks keep their stored order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ranks[a] > ranks[b]; });
  std::vector<int> out(ranks.size());
  int n = static_cast<int>(ranks.size());
  // For example, ranks {1, 0, 3} sort to indices 2, 0, 1 and come out as {2, 1, 3}, so the row set
  // to 0 ends as 1.
  for (std::size_t i : order) out[i] = n--;
  return out;
}

void LearnDebit(session::Session& s, const std::string& debit) {
  auto& db = s.db();
  std::vector<Entry> rows;
  auto st = db.prepare(R"(SELECT "code1", "renNo", "F" FROM "work"."WKTBL0" ORDER BY "renNo")");
  while (st.step()) rows.push_back({st.getText(0), static_cast<int>(st.getInt(1)), st.value(2)});
  promote(rows, debit);
  // The delete and the inserts share one transaction, committed only after the last row is
  // written.
  store::Transaction tx(db);
  db.exec(R"(DELETE FROM "work"."WKTBL0")");
  auto ins = db.prepare(R"(INSERT INTO "work"."WKTBL0" ("renNo", "code1", "F") VALUES (?1, ?2, ?3))");
  for (auto& e : rows) {
    // reset lets the one prepared insert run again for each row with fresh bindings.
    ins.reset();
    ins.bind(1, e.rank).bind(2, store::textValue(e.code)).bind(3, e.f).run();
  }
  tx.commit();
}

void LearnCredit(session::Session& s, const std::string& debit, const std::string& credit) {
  auto& db = s.db();
  std::vector<Entry> rows;
  auto st = db.prepare(R"(SELECT "code2", "renNo", "F" FROM "work"."WKTBL1" WHERE "code1" = ?1 ORDER BY "renNo")");
  st.bind(1, debit);
  while (st.step()) rows.push_back({st.getText(0), static_cast<int>(st.getInt(1)), st.value(2)});
  promote(rows, credit);
  store::Transaction tx(db);
  // Only this debit code's rows are replaced; the credit lists of other debit codes are untouched.
  auto del = db.prepare(R"(DELETE FROM "work"."WKTBL1" WHERE "code1" = ?1)");
  del.bind(1, debit).run();
  auto ins = db.prepare(R"(INSERT INTO "work"."WKTBL1" ("code1", "renNo", "code2", "F") VALUES (?1, ?2, ?3, ?4))");
  for (auto& e : rows) {
    ins.reset();
    ins.bind(1, debit).bind(2, e.rank).bind(3, store::textValue(e.code)).bind(4, e.f).run();
  }
  tx.commit();
}

// An empty table gives an empty vector.
std::vector<std::string> LearntDebits(session::Session& s) {
  std::vector<std::string> out;
  auto st = s.db().prepare(R"(SELECT "code1" FROM "work"."WKTBL0" ORDER BY "renNo")");
  while (st.step()) out.push_back(st.getText(0));
  return out;
}

std::vector<std::string> LearntCredits(session::Session& s, const std::string& debit) {
  std::vector<std::string> out;
  auto st = s.db().prepare(R"(SELECT "code2" FROM "work"."WKTBL1" WHERE "code1" = ?1 ORDER BY "renNo")");
  st.bind(1, debit);
  while (st.step()) out.push_back(st.getText(0));
  return out;
}

}  // namespace y5::journal
