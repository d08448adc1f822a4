/*
 * Copies a data folder into a temporary sibling, checks that copy, and only then renames it into
 * the target's place. copyTree walks the source in name order. It sends SQLite files through
 * copyDatabase, which takes an online backup and per-table row counts inside one read transaction,
 * and other files through copyPlain. It fills two parallel vectors: the copied files and, at the
 * same index, the counts expected of each. CopyDataFolder checks every entry against its counts or
 * its source bytes, runs the caller's finish hook and swaps the copy in; any failure surfaces as
 * CopyFailed with the temporary folder removed.
 */
#include "datafolder/folder_copy.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include "shell/exclusive_lock.h"
#include "store/sqlite.h"

namespace y5::datafolder {

namespace fs = std::filesystem;

namespace {

using Counts = std::vector<std::pair<std::string, std::int64_t>>;

// Normalised so a message shows no "." or ".." parts, e.g. "data/./2024/" appears as "data/2024/".
std::string shown(const fs::path& p) {
  return p.lexically_normal().string();
}

// Every error of this file ends here, so callers see only CopyFailed; a detail, when given,
// follows on its own line.
[[noreturn]] void fail(std::string message, const std::string& detail = {}) {
  if (!detail.empty()) message += "\n詳細: " + detail;
  throw CopyFailed(message);
}

// Files that belong to a running program, not to the year's data: the settings lock and the
// journals SQLite keeps beside a database while it writes. A journal copied beside a consistent
// snapshot would even be played back over it when the copy is opened.
bool skipped(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name == shell::ExclusiveLock::kFileName) return true;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string_view s(suffix);
    // Only a name longer than the suffix matches, so "year.db-wal" is skipped while a file named
    // just "-wal" is copied.
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

// Names are collected before any count runs, in name order, which is the order CopiedFile::tables
// keeps and checkDatabase compares element by element.
Counts countRows(store::Database& db) {
  std::vector<std::string> names;
  auto st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (st.step()) names.push_back(st.getText(0));
  Counts out;
  for (const std::string& n : names) {
    out.emplace_back(n, std::get<std::int64_t>(db.scalar("SELECT count(*) FROM " + store::quoteId(n))));
  }
  return out;
}

CopiedFile copyDatabase(const fs::path& from, const fs::path& to) {
  CopiedFile out;
  out.database = true;
  // Another program saving at that moment holds the file for an instant; a copy of a folder in
  // daily use waits for a quiet moment rather than fail at the first one.
  constexpr int kAttempts = 5;
  // Only a busy or locked source is retried, after 100, 200, 300 and 400 ms; the fifth failure of
  // any kind is reported.
  for (int attempt = 1;; ++attempt) {
    try {
      store::Database src(from, store::Database::Access::ReadOnly);
      // Each try also lets SQLite wait up to five seconds for a lock before it reports busy.
      sqlite3_busy_timeout(src.handle(), 5000);
      // The counts and the pages come from one read transaction: the same moment of the source.
      src.exec("BEGIN");
      out.tables = countRows(src);
      {
        store::Database dst(to);
        src.backupInto(dst);
      }
      src.exec("COMMIT");
      return out;
    } catch (const store::StoreError& e) {
      std::error_code ec;
      // A partial copy is deleted before a retry or a failure, so the next try starts with no file
      // at the target.
      fs::remove(to, ec);
      // The low byte of an extended SQLite result code is its primary code, so extended busy and
      // locked codes are retried too.
      const bool busy = (e.code() & 0xff) == SQLITE_BUSY || (e.code() & 0xff) == SQLITE_LOCKED;
      if (busy && attempt < kAttempts) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        continue;
      }
      fail(fmt::format("データベース【{}】を【{}】にコピーできませんでした。", shown(from), shown(to)),
           e.what());
    }
  }
}

void checkDatabase(const fs::path& copy, const Counts& expected, bool integrity) {
  try {
    store::Database db(copy, store::Database::Access::ReadOnly);
    if (integrity) CheckIntegrity(db, "main", copy);
    const Counts got = countRows(db);
    if (got != expected) {
      std::string detail;
      // Only the source's tables are listed: a differing count reads e.g. "Mkamoku: 120 件 → 119;
      // ", and a table missing from the copy shows "なし".
      for (const auto& [name, rows] : expected) {
        auto it = std::find_if(got.begin(), got.end(), [&](const auto& g) { return g.first == name; });
        const std::string have = it == got.end() ? "なし" : std::to_string(it->second);
        if (have != std::to_string(rows)) detail += fmt::format("{}: {} 件 → {}; ", name, rows, have);
      }
      fail(fmt::format("コピーしたデータベース【{}】の件数が元と一致しません。", shown(copy)), detail);
    }
  } catch (const store::StoreError& e) {
    fail(fmt::format("コピーしたデータベース【{}】を確かめられませんでした。", shown(copy)), e.what());
  }
}

bool sameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Different sizes, or a size that cannot be read, end the comparison before either file is
  // opened.
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::array<char, 1 << 16> ba{}, bb{};
  // Both streams read 64 KiB blocks in step; unequal read lengths mean the files differ, and true
  // needs both at end of file together.
  while (fa && fb) {
    fa.read(ba.data(), ba.size());
    fb.read(bb.data(), bb.size());
    if (fa.gcount() != fb.gcount()) return false;
    if (!std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
  }
  return fa.eof() && fb.eof();
}

CopiedFile copyPlain(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // copy_options::none makes an existing destination an error; in the freshly made temporary
  // folder each name occurs once.
  fs::copy_file(from, to, fs::copy_options::none, ec);
  if (ec)
    fail(fmt::format("ファイル【{}】を【{}】にコピーできませんでした。", shown(from), shown(to)),
         ec.message());
  // No row counts here: the file is compared byte for byte with its source afterwards.
  return CopiedFile{to, false, {}};
}

// Copies what `from` holds into the new folder `to`; each file's record keeps its path under `to`.
void copyTree(const fs::path& from, const fs::path& to, bool subfolders, std::vector<CopiedFile>& out,
              std::vector<Counts>& expected) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // Entries are gathered and sorted by file name first, so the copy order and the order of the
  // records are the same on every system.
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) fail(fmt::format("フォルダ【{}】を読めませんでした。", shown(from)), ec.message());
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& e : entries) {
    const fs::path target = to / e.path().filename();
    // A subfolder is recreated and filled by recursion before the next entry; with subfolders off
    // it is passed over entirely.
    if (e.is_directory(ec)) {
      if (!subfolders) continue;
      if (!fs::create_directory(target, ec) || ec)
        fail(fmt::format("フォルダ【{}】を作成できませんでした。", shown(target)), ec.message());
      copyTree(e.path(), target, subfolders, out, expected);
      continue;
    }
    // Lock and journal files are passed over before the regular-file test, so a skipped name never
    // fails the copy.
    if (skipped(e.path())) continue;
    if (!e.is_regular_file(ec)) {
      fail(fmt::format("【{}】は通常のファイルではないため、コピーできませんでした。", shown(e.path())));
    }
    if (IsDatabaseFile(e.path())) {
      CopiedFile f = copyDatabase(e.path(), target);
      f.file = target;
      // One expected entry per record, empty for a plain file, keeps expected[i] paired with
      // out[i].
      expected.push_back(f.tables);
      out.push_back(std::move(f));
    } else {
      out.push_back(copyPlain(e.path(), target));
      expected.emplace_back();
    }
  }
}

// Removes a folder left by a failed run; what cannot be removed is left for the user to see.
void removeQuietly(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace

void CheckIntegrity(store::Database& db, const std::string& schema, const fs::path& file) {
  auto st = db.prepare(fmt::format("PRAGMA {}.integrity_check", store::quoteId(schema)));
  std::string verdict;
  while (st.step()) verdict += (verdict.empty() ? "" : "; ") + st.getText(0);
  if (verdict != "ok") {
    fail(fmt::format("コピーしたデータベース【{}】の検査で異常が見つかりました。", shown(file)), verdict);
  }
}

bool IsDatabaseFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 16> head{};
  // A file shorter than the 16-byte header reads short and counts as not a database.
  if (!in.read(head.data(), head.size())) return false;
  return std::string_view(head.data(), head.size()) == std::string_view("SQLite format 3\0", 16);
}

Counts CountRows(const fs::path& file) {
  store::Database db(file, store::Database::Access::ReadOnly);
  // One transaction, so every count comes from the same state of the file.
  db.exec("BEGIN");
  Counts out = countRows(db);
  db.exec("COMMIT");
  return out;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

fs::path FolderOf(const fs::path& p) {
  const fs::path n = p.lexically_normal();
  // A path ending in a separator has an empty filename, so "a/b/" and "a/b" both give "a/b".
  return n.has_filename() ? n : n.parent_path();
}

bool SameOrInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  // Both paths are made absolute and resolved as far as they exist; any error answers false.
  const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
  if (ec) return false;
  auto strip = [](const fs::path& p) { return p.has_filename() ? p : p.parent_path(); };
  const fs::path ia = strip(a), ob = strip(b);
  // Components, not characters, are compared: "/d/y" lies inside "/d", while "/d2" does not.
  return std::mismatch(ob.begin(), ob.end(), ia.begin(), ia.end()).first == ob.end();
}

fs::path TemporarySibling(const fs::path& path, const std::string& tag) {
  const fs::path p = path.lexically_normal();
  const fs::path folder = p.has_filename() ? p : p.parent_path();
  std::random_device random;
  for (;;) {
    fs::path candidate =
        folder.parent_path() / fmt::format(".{}.{}-{:08x}", folder.filename().string(), tag, random());
    std::error_code ec;
    // A new random number is drawn until no entry of that name exists.
    if (!fs::exists(candidate, ec) && !ec) return candidate;
  }
}

std::vector<CopiedFile> CopyDataFolder(const fs::path& sourceIn, const fs::path& targetIn,
                                       const CopyOptions& options) {
  // Both paths are reduced to the folder they name, so a trailing separator makes no difference.
  const fs::path source = sourceIn.lexically_normal().has_filename()
                              ? sourceIn.lexically_normal()
                              : sourceIn.lexically_normal().parent_path();
  const fs::path target = targetIn.lexically_normal().has_filename()
                              ? targetIn.lexically_normal()
                              : targetIn.lexically_normal().parent_path();
  std::error_code ec;
  if (!fs::is_directory(source, ec)) fail(fmt::format("フォルダ【{}】が見つかりません。", shown(source)));
  // A copy inside its own source would copy itself; one around its source would replace it.
  if (SameOrInside(target, source) || SameOrInside(source, target)) {
    fail(fmt::format("【{}】はコピー元【{}】と重なるため、コピーできません。", shown(target), shown(source)));
  }
  // Decides both the refusals below and whether the swap must first move the old folder aside.
  const bool exists = fs::exists(target, ec);
  if (exists && options.existing == CopyOptions::Existing::Refuse) {
    fail(fmt::format("【{}】は既に存在しますので、コピーできません。", shown(target)));
  }
  if (exists && options.existing == CopyOptions::Existing::KeepAside && fs::exists(options.keepAs, ec)) {
    fail(fmt::format("【{}】は既に存在しますので、コピーできません。", shown(options.keepAs)));
  }
  // The target's parent is made when missing, so the temporary sibling and the final rename have a
  // folder to live in.
  fs::create_directories(target.parent_path(), ec);
  if (!fs::is_directory(target.parent_path(), ec)) {
    fail(fmt::format("フォルダ【{}】を作成できませんでした。", shown(target.parent_path())), ec.message());
  }

  const fs::path temp = TemporarySibling(target, "copy");
  std::vector<CopiedFile> files;
  try {
    if (!fs::create_directory(temp, ec) || ec) {
      fail(fmt::format("フォルダ【{}】を作成できませんでした。", shown(temp)), ec.message());
    }
    std::vector<Counts> expected;
    copyTree(source, temp, options.subfolders, files, expected);
    // files and expected were filled in step, so index i pairs each copy with its own counts; a
    // plain file is compared with the source file at the same relative path.
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (files[i].database) {
        checkDatabase(files[i].file, expected[i], options.integrityCheck);
      } else {
        const fs::path from = source / files[i].file.lexically_relative(temp);
        if (!sameBytes(from, files[i].file)) {
          fail(fmt::format("コピーしたファイル【{}】が元のファイル【{}】と一致しません。",
                           shown(files[i].file), shown(from)));
        }
      }
    }
    // The hook sees a fully checked copy under its temporary name; if it throws, the catch below
    // removes the copy and the target is untouched.
    if (options.finish) options.finish(temp);

    // Into place: what was there moves aside first and goes only once the copy stands in its place.
    fs::path aside;
    if (exists) {
      aside = options.existing == CopyOptions::Existing::KeepAside ? options.keepAs
                                                                   : TemporarySibling(target, "old");
      fs::rename(target, aside, ec);
      if (ec) fail(fmt::format("【{}】を置き換えられませんでした。", shown(target)), ec.message());
    }
    fs::rename(temp, target, ec);
    if (ec) {
      const std::string why = ec.message();
      // The old folder returns to the target path before the failure is raised.
      if (exists) fs::rename(aside, target, ec);
      fail(fmt::format("コピーを【{}】に置けませんでした。", shown(target)), why);
    }
    // KeepAside leaves the old folder at keepAs; Replace deletes it only now that the copy stands
    // at the target.
    if (exists && options.existing == CopyOptions::Existing::Replace) removeQuietly(aside);
  } catch (...) {
    // Any failure, the finish hook's included, removes the temporary folder and passes the same
    // exception on.
    removeQuietly(temp);
    throw;
  }
  // The records held temporary paths; they are rebased onto the target once the rename has
  // succeeded.
  for (CopiedFile& f : files) f.file = target / f.file.lexically_relative(temp);
  return files;
}

}  // namespace y5::datafolder
