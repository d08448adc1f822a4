#include "session/work_file.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "session/init.h"
#include "store/upgrade.h"

namespace y5::session {

namespace fs = std::filesystem;
using store::Folder;

namespace {

std::string stampNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// A name beside the file that nothing holds yet.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + stampNow();
  fs::path aside = base;
  for (int n = 2; fs::exists(aside) || fs::exists(fs::path(aside.string() + "-journal")); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  return aside;
}

void put32(std::array<unsigned char, 100>& h, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// A copy of the damaged file that SQLite will read: the header names as many pages as the file
// holds (a file cut short), and a header that was overwritten is written anew for SQLite's
// default layout, which is how the program makes its work files. The pages themselves stay as
// they were, so every table whose pages are whole reads back. Empty when nothing can be copied.
fs::path readableCopy(const fs::path& aside, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_regular_file(aside, ec)) return {};
  const fs::path copy = folder / (std::string(store::kWorkFile) + ".salvage");
  if (!fs::copy_file(aside, copy, fs::copy_options::overwrite_existing, ec)) return {};
  std::array<unsigned char, 100> h{};
  std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
  f.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()));
  if (f.gcount() != static_cast<std::streamsize>(h.size())) return copy;
  static constexpr char kMagic[] = "SQLite format 3";
  const bool intact = std::memcmp(h.data(), kMagic, sizeof kMagic) == 0;
  std::uint32_t pageSize = 4096;
  if (intact) {
    const std::uint32_t stored = (static_cast<std::uint32_t>(h[16]) << 8) | h[17];
    pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) pageSize = 4096;
  } else {
    h.fill(0);
    std::memcpy(h.data(), kMagic, sizeof kMagic);
    h[16] = 0x10;  // 4096
    h[18] = h[19] = 1;
    h[21] = 64;
    h[22] = h[23] = 32;
    put32(h, 24, 1);  // change counter
    put32(h, 40, 1);  // schema cookie
    put32(h, 44, 4);  // schema format
    put32(h, 56, 1);  // UTF-8
    put32(h, 96, 3000000);
  }
  const std::uintmax_t pages = fs::file_size(copy, ec) / pageSize;
  if (ec || pages == 0) return copy;
  put32(h, 28, static_cast<std::uint32_t>(pages));
  std::memcpy(h.data() + 92, h.data() + 24, 4);  // the page count is valid for this change counter
  f.clear();
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
  f.close();
  fs::resize_file(copy, pages * pageSize, ec);
  return copy;
}

struct Salvage {
  long rows = 0;
  bool complete = true;
};

// Copies the rows of `table` that can still be read from the old file into the new work table,
// in stored order until the first page that cannot be read.
Salvage copyReadable(store::Database& old, Session& s, const std::string& table) {
  Salvage out;
  std::vector<std::string> columns;
  try {
    auto exists = old.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    exists.bind(1, table);
    if (!exists.step()) return out;  // never held: nothing was lost
    auto info = old.prepare("SELECT name FROM pragma_table_info(?1)");
    info.bind(1, table);
    while (info.step()) {
      const std::string name = info.getText(0);
      if (s.store().field(Folder::Work, table, name)) columns.push_back(name);
    }
  } catch (const store::StoreError&) {
    out.complete = false;
    return out;
  }
  if (columns.empty()) return out;
  std::string list, marks;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    list += (i ? ", " : "") + store::quoteId(columns[i]);
    marks += fmt::format("{}?{}", i ? ", " : "", i + 1);
  }
  auto insert = s.db().prepare(fmt::format("INSERT OR IGNORE INTO {} ({}) VALUES ({})",
                                           s.store().table(Folder::Work, table), list, marks));
  try {
    auto rows = old.prepare(fmt::format("SELECT {} FROM {}", list, store::quoteId(table)));
    while (rows.step()) {
      insert.reset();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        insert.bind(static_cast<int>(i) + 1, rows.value(static_cast<int>(i)));
      }
      insert.run();
      ++out.rows;
    }
  } catch (const store::StoreError& e) {
    // Only a failure reading the old file ends the copy; a failure writing the new one is real.
    if (!store::IsBusyOrDamage(e.code())) throw;
    out.complete = false;
  }
  return out;
}

}  // namespace

std::string RenewWorkFile(Session& s, Ask& ask, const std::string& detail) {
  const fs::path file = s.workFolder() / store::kWorkFile;
  s.store().detach(Folder::Work);
  const fs::path aside = asideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    throw InitError(fmt::format("作業ファイル【{}】が壊れていますが、別の名前に変えられません。\n詳細: {}",
                                file.string(), ec.message()));
  }
  // A journal left by the damaged file would be played into the new one: it goes with the old file.
  const fs::path journal = file.string() + "-journal";
  if (fs::exists(journal, ec)) fs::rename(journal, aside.string() + "-journal", ec);

  s.store().attach(Folder::Work, s.workFolder());
  store::UpgradeWorkFolder(s.store(), ask);

  std::vector<std::string> lost;
  const fs::path copy = readableCopy(aside, s.workFolder());
  try {
    if (copy.empty()) throw store::StoreError("no readable copy");
    store::Database old(copy, store::Database::Access::ReadOnly);
    store::Transaction tx(s.db());
    for (const char* table : kWorkKeptTables) {
      const Salvage r = copyReadable(old, s, table);
      if (r.complete) continue;
      lost.push_back(r.rows > 0
                         ? fmt::format("{}（{} 行を移しました。残りの行は読めませんでした）", table, r.rows)
                         : fmt::format("{}（読めませんでした）", table));
    }
    tx.commit();
  } catch (const store::StoreError&) {
    lost.clear();
    for (const char* table : kWorkKeptTables) lost.push_back(fmt::format("{}（読めませんでした）", table));
  }
  std::error_code gone;
  if (!copy.empty()) fs::remove(copy, gone);

  std::string notice =
      fmt::format("作業ファイル【{}】が壊れていたので、【{}】として残し、新しく作り直しました。",
                  file.string(), aside.filename().string());
  if (lost.empty()) {
    notice +=
        "\n摘要・仕訳メモリー・学習リスト（TEKIYOU、DMemH、DMem、WKTBL0、WKTBL1）の行はすべて移しました。";
  } else {
    notice += "\n次の表の行が失われました：";
    for (const std::string& l : lost) notice += "\n　" + l;
  }
  if (!detail.empty()) notice += "\n詳細: " + detail;
  return notice;
}

}  // namespace y5::session
