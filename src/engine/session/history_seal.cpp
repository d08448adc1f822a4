#include "session/history_seal.h"

#include <fmt/format.h>
#include <sodium.h>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace y5::session {

std::string SealedFieldList() {
  std::string out;
  for (const char* f : kSealedFields) out += (out.empty() ? "" : ", ") + store::quoteId(f);
  return out;
}

std::string HistoryRowHash(const std::string& previous, const store::Statement& row, int first) {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
  // Each field as a kind mark and its text, so that NULL, a number and a text stay apart and no
  // field's text can pass for its neighbour's.
  std::string text = previous;
  std::string value;
  for (std::size_t i = 0; i < kSealedFields.size(); ++i) {
    const int c = first + static_cast<int>(i);
    text += '\x1e';
    if (row.isNull(c)) {
      text += 'N';
      continue;
    }
    const store::Value v = row.value(c);
    text += std::holds_alternative<std::string>(v) ? 'T' : 'V';
    text += store::valueText(v);
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[2 * crypto_hash_sha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::int64_t SealHistory(Session& s) {
  if (s.restricted || !s.store().isAttached(store::Folder::Data) ||
      !s.store().tableExists(store::Folder::Data, "rireki"))
    return 0;
  auto& db = s.db();
  store::Transaction tx(db, store::Transaction::Start::Immediate);
  std::int64_t last = 0;
  std::string previous;
  {
    auto top = db.prepare(
        R"(SELECT "RID", "Hash" FROM "data"."rireki" WHERE "Hash" IS NOT NULL ORDER BY "RID" DESC LIMIT 1)");
    if (top.step()) {
      last = top.getInt(0);
      previous = top.getText(1);
    }
  }
  auto rows = db.prepare(fmt::format(R"(SELECT {} FROM "data"."rireki" WHERE "RID" > ?1 ORDER BY "RID")",
                                     SealedFieldList()));
  rows.bind(1, last);
  auto seal = db.prepare(R"(UPDATE "data"."rireki" SET "Hash" = ?1 WHERE "RID" = ?2)");
  // A correction that left its line as it was (a voucher saved again rewrites every line) keeps no
  // row: its before and after are the same text. It is dropped here rather than in the trigger,
  // which would need the pairing's look-up once more per line.
  constexpr int kBefore = 8, kAfter = 9;
  static_assert(std::string_view(kSealedFields[kBefore]) == "Mae" && std::string_view(kSealedFields[kAfter]) == "Ato");
  std::vector<std::int64_t> unchanged;
  std::string before, after;
  std::int64_t n = 0;
  while (rows.step()) {
    if (!rows.isNull(kBefore) && !rows.isNull(kAfter)) {
      rows.readText(kBefore, before);
      rows.readText(kAfter, after);
      if (after == before) {
        unchanged.push_back(rows.getInt(0));
        continue;
      }
    }
    previous = HistoryRowHash(previous, rows, 0);
    seal.reset();
    seal.bind(1, previous).bind(2, rows.getInt(0)).run();
    ++n;
  }
  if (!unchanged.empty()) {
    auto drop = db.prepare(R"(DELETE FROM "data"."rireki" WHERE "RID" = ?1)");
    for (std::int64_t rid : unchanged) {
      drop.reset();
      drop.bind(1, rid).run();
    }
  }
  tx.commit();
  return n;
}

}  // namespace y5::session
