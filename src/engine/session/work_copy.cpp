/*
 * Records which data-folder state each work-folder copy was built from, so a rebuild can be
 * skipped. CurrentCopySource gathers the data header's identity and change counter, the canonical
 * path and the division. WorkCopyHolds compares that against the WorkCopy table, RecordWorkCopy
 * writes it, and ForgetWorkCopy deletes it. EnsureDivisionVouchers joins these steps inside one
 * transaction.
 */
#include "session/work_copy.h"

#include <fmt/format.h>

#include <filesystem>
#include <random>

#include "session/allocation.h"
#include "store/sqlite.h"

namespace y5::session {

std::string NewFolderId() {
  std::random_device random;
  std::string id;
  // Each draw is formatted as at least eight zero-padded hex digits. Four 32-bit draws give 32
  // digits.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", random());
  return id;
}

CopySource CurrentCopySource(Session& s) {
  CopySource out;
  auto st = s.db().prepare(R"(SELECT "FolderID", "ChangeCount" FROM "data"."Head" ORDER BY rowid LIMIT 1)");
  // With no Head row, folderId stays empty and changes stays 0, so WorkCopyHolds will report no
  // match.
  if (st.step()) {
    out.folderId = st.getText(0);
    out.changes = st.getInt(1);
  }
  std::error_code ec;
  // If canonicalisation fails, the path is kept as given.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(s.dataFolder, ec);
  out.path = (ec ? s.dataFolder : canonical).string();
  out.division = s.currentDivision;
  return out;
}

bool WorkCopyHolds(Session& s, std::string_view copy, const CopySource& source) {
  // A folder without an identity cannot be told from another one.
  if (source.folderId.empty()) return false;
  // All five columns must match. A new change count, another path, another division or another
  // identity each means a rebuild.
  auto st =
      s.db().prepare(R"(SELECT 1 FROM "work"."WorkCopy" WHERE "Copy" = ?1 AND "FolderID" = ?2 AND "Path" = ?3
                                AND "Division" = ?4 AND "ChangeCount" = ?5)");
  st.bind(1, copy)
      .bind(2, source.folderId)
      .bind(3, source.path)
      .bind(4, source.division)
      .bind(5, source.changes);
  return st.step();
}

void RecordWorkCopy(Session& s, std::string_view copy, const CopySource& source) {
  auto st = s.db().prepare(
      R"(INSERT OR REPLACE INTO "work"."WorkCopy" ("Copy", "FolderID", "Path", "Division", "ChangeCount")
                              VALUES (?1, ?2, ?3, ?4, ?5))");
  st.bind(1, copy)
      .bind(2, source.folderId)
      .bind(3, source.path)
      .bind(4, source.division)
      .bind(5, source.changes);
  st.run();
}

void ForgetWorkCopy(Session& s, std::string_view copy) {
  s.db().prepare(R"(DELETE FROM "work"."WorkCopy" WHERE "Copy" = ?1)").bind(1, copy).run();
}

void EnsureDivisionVouchers(Session& s) {
  store::Transaction tx(s.db());
  // Read before the build, in its transaction: the lines copied are those of this count.
  const CopySource source = CurrentCopySource(s);
  // The record is written only after BuildDivisionVouchers returns. A build that throws therefore
  // leaves no record saying the copy is current.
  if (!WorkCopyHolds(s, kVoucherCopy, source)) {
    BuildDivisionVouchers(s);
    RecordWorkCopy(s, kVoucherCopy, source);
  }
  tx.commit();
}

}  // namespace y5::session
