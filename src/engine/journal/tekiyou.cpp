/*
 * Edits the description list of one debit/credit account pair in work.TEKIYOU. all_ holds the
 * pair's rows in rank (RenNo) order, and view_ indexes the ones shown, which in mode 1
 * (HeadM.PM15) are only the current division's. While searching_ is set, results_ replaces the
 * view. Every change rewrites the whole pair through write(), which compacts ranks with
 * Reranked(), deletes and reinserts the pair's rows and rebuilds the view. A chosen row is given
 * rank 0 there, so it moves to the top.
 */
#include "journal/tekiyou.h"

#include <algorithm>
#include <numeric>

#include "journal/messages.h"
#include "store/sqlite.h"
#include "text/cp932.h"

namespace y5::journal {

namespace {
constexpr std::size_t kDescriptionBytes = 30;
constexpr const char* kSlash = "／";
}  // namespace

// Keeps the order and makes the ranks n..1 from highest down: [5, 2, 0] becomes [3, 2, 1]. Among
// equal ranks the earlier one ends higher: [1, 1] becomes [2, 1].
std::vector<int> Reranked(const std::vector<int>& ranks) {
  std::vector<std::size_t> order(ranks.size());
  std::iota(order.begin(), order.end(), 0);
  // Highest rank first; equal ranks keep their stored order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ranks[a] > ranks[b]; });
  std::vector<int> out(ranks.size());
  int n = static_cast<int>(ranks.size());
  for (std::size_t i : order) out[i] = n--;
  return out;
}

// "ABC／DEF" becomes "ABC／", with the slash kept; text without the slash is kept whole.
std::string_view UpToSlash(std::string_view text) {
  constexpr std::string_view slash = kSlash;
  const auto p = text.find(slash);
  return p == std::string_view::npos ? text : text.substr(0, p + slash.size());
}

std::string CutAfterSlash(const std::string& text) { return std::string(UpToSlash(text)); }

Ttekiyou::Ttekiyou(session::Session& s, Ask& ask, std::string debit, std::string credit, int division)
    : s_(s), ask_(ask), debit_(std::move(debit)), credit_(std::move(credit)), division_(division) {
  // Without a HeadM row the mode is 0, so every division's rows are shown.
  auto st = s_.db().prepare(R"(SELECT "PM15" FROM "main"."HeadM" LIMIT 1)");
  mode_ = st.step() ? static_cast<int>(st.getInt(0)) : 0;
  GridColumn c;
  c.key = "摘要名";
  c.caption = "摘要名";
  c.width = 32;
  c.maxLength = static_cast<int>(kDescriptionBytes);
  columns_ = {c};
  read();
}

void Ttekiyou::read() {
  all_.clear();
  // IS is used so a null code matches a null code.
  auto st = s_.db().prepare(
      R"(SELECT "摘要名", "RenNo", "BMNFlg" FROM "work"."TEKIYOU" WHERE "code1" IS ?1 AND "code2" IS ?2 ORDER BY "RenNo")");
  st.bind(1, store::textValue(debit_)).bind(2, store::textValue(credit_));
  while (st.step()) all_.push_back({st.getText(0), static_cast<int>(st.getInt(1)), st.getFlag(2)});
  refilter();
}

bool Ttekiyou::visible(const Row& r) const {
  // In mode 1 only rows flagged with this division are shown; in any other mode all rows are.
  return mode_ != 1 || r.bmn == Flag(division_);
}

void Ttekiyou::refilter() {
  std::stable_sort(all_.begin(), all_.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
  view_.clear();
  for (std::size_t i = 0; i < all_.size(); ++i) {
    if (visible(all_[i])) view_.push_back(i);
  }
  reset();
}

void Ttekiyou::write() {
  std::vector<int> ranks;
  for (auto& r : all_) ranks.push_back(r.rank);
  ranks = Reranked(ranks);
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i].rank = ranks[i];
  auto& db = s_.db();
  store::Transaction tx(db);
  auto del = db.prepare(R"(DELETE FROM "work"."TEKIYOU" WHERE "code1" IS ?1 AND "code2" IS ?2)");
  del.bind(1, store::textValue(debit_)).bind(2, store::textValue(credit_)).run();
  auto ins = db.prepare(
      R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES (?1, ?2, ?3, ?4, ?5))");
  for (auto& r : all_) {
    // Blank rows are not stored but stay in all_ until the next read().
    if (r.blank) continue;
    ins.reset();
    ins.bind(1, store::textValue(debit_)).bind(2, store::textValue(credit_)).bind(3, r.rank);
    ins.bind(4, store::textValue(r.text)).bind(5, store::flagValue(r.bmn)).run();
  }
  tx.commit();
  refilter();
}

Ttekiyou::Row* Ttekiyou::rowAt(int row) {
  if (row < 0) return nullptr;
  const auto i = static_cast<std::size_t>(row);
  // Grid rows index results_ while searching, otherwise all_ through view_.
  if (searching_) return i < results_.size() ? &results_[i] : nullptr;
  return i < view_.size() ? &all_[view_[i]] : nullptr;
}
const Ttekiyou::Row* Ttekiyou::rowAt(int row) const {
  return const_cast<Ttekiyou*>(this)->rowAt(row);
}

int Ttekiyou::rowCount() const {
  return static_cast<int>(searching_ ? results_.size() : view_.size());
}

std::string Ttekiyou::text(int row, int) const {
  const Row* r = rowAt(row);
  return r ? r->text : std::string();
}

bool Ttekiyou::pairMissing() {
  // A pair with both codes empty has no list to store into.
  if (!debit_.empty() || !credit_.empty()) return false;
  ask_.warn(msg::kPressEnter);
  return true;
}

std::string Ttekiyou::setText(int row, int, const std::string& typed) {
  Row* r = rowAt(row);
  if (!r) return {};
  // Length is counted in CP932 bytes after conversion, so the limit is 30 such bytes.
  const std::string name = text::ToCp932Form(typed);
  if (text::cp932Length(name) > kDescriptionBytes) return msg::kTekiyouTooLong;
  r->text = name;
  r->blank = false;
  return {};
}

std::string Ttekiyou::postRow(int row) {
  Row* r = rowAt(row);
  if (!r) return {};
  if (!debit_.empty() || !credit_.empty()) {
    // Text after the first full-width slash is dropped before storing.
    r->text = CutAfterSlash(r->text);
  } else {
    return msg::kPressEnter;
  }
  if (searching_) {
    // A result row is written to the pair's row of the same rank, or appended.
    auto it = std::find_if(all_.begin(), all_.end(), [&](const Row& a) { return a.rank == r->rank; });
    if (it != all_.end()) {
      it->text = r->text;
    } else {
      // A new row is ranked after all others, since ranks run 1..n after write().
      all_.push_back({r->text, static_cast<int>(all_.size()) + 1, Flag(division_)});
    }
  }
  write();
  return {};
}

bool Ttekiyou::choose(int row) {
  if (pairMissing()) return false;
  Row* r = rowAt(row);
  if (!r) return false;
  r->text = CutAfterSlash(r->text);
  std::size_t target = all_.size();
  if (searching_) {
    // With duplicate ranks the last match is taken.
    for (std::size_t i = 0; i < all_.size(); ++i) {
      if (all_[i].rank == r->rank) target = i;
    }
    if (target == all_.size()) {
      all_.push_back({r->text, static_cast<int>(all_.size()) + 1, Flag(division_)});
    } else {
      all_[target].text = r->text;
    }
  } else {
    target = view_[static_cast<std::size_t>(row)];
  }
  Row& chosen = all_[target];
  // A row without a division flag takes the current division.
  if (!chosen.bmn) chosen.bmn = division_;
  chosen_ = chosen.text;
  // Ranks [1, 2, 3] with the third chosen become [1, 2, 0], which write() turns into [2, 3, 1],
  // putting it first.
  chosen.rank = 0;
  searching_ = false;
  write();
  closed_ = true;
  return true;
}

void Ttekiyou::escape() {
  chosen_.clear();
  closed_ = true;
}

int Ttekiyou::insert() {
  if (pairMissing()) return 0;
  searching_ = false;
  // Rank 0 puts the empty row first once write() renumbers.
  all_.push_back({"", 0, Flag(division_)});
  write();
  return 0;
}

std::optional<int> Ttekiyou::append() {
  if (searching_ || pairMissing()) return std::nullopt;
  // One blank row at a time: ↓ on it again stays there.
  if (!view_.empty() && all_[view_.back()].blank) return static_cast<int>(view_.size()) - 1;
  int last = 0;
  for (const Row& r : all_) last = std::max(last, r.rank);
  // Flagged blank so write() stores nothing until text is typed into it.
  all_.push_back({"", last + 1, Flag(division_), true});
  refilter();
  return static_cast<int>(view_.size()) - 1;
}

void Ttekiyou::remove(int row) {
  if (searching_) return;
  const Row* r = rowAt(row);
  if (!r) return;
  // After refilter(), all_ is in rank order, so positions give the new ranks 1..n.
  all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(view_[static_cast<std::size_t>(row)]));
  // The remaining rows keep their order as 1..n.
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i].rank = static_cast<int>(i) + 1;
  write();
}

void Ttekiyou::search(const std::string& typed) {
  results_.clear();
  std::string sql =
      R"(SELECT "摘要名", "RenNo", "BMNFlg" FROM "work"."TEKIYOU" WHERE "code1" IS ?2 AND "code2" IS ?3
                       AND "摘要名" LIKE ?4 ESCAPE '\')";
  // The division filter is added only in mode 1, matching visible().
  if (mode_ == 1) sql += R"( AND "BMNFlg" = ?1)";
  sql += R"( ORDER BY "RenNo")";
  auto st = s_.db().prepare(sql);
  std::string pattern;
  for (char c : typed) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  st.bind(1, division_).bind(2, store::textValue(debit_)).bind(3, store::textValue(credit_));
  st.bind(4, "%" + pattern + "%");
  while (st.step()) results_.push_back({st.getText(0), static_cast<int>(st.getInt(1)), st.getFlag(2)});
  searching_ = true;
  reset();
}

void Ttekiyou::endSearch() {
  searching_ = false;
  reset();
}

}  // namespace y5::journal
