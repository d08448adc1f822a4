// Naming what is wrong with a database file, so that a file in use, a damaged file and a file of
// another kind do not all read as "the path is wrong".
#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

#include "store/sqlite.h"
#include "store/store.h"

namespace y5::store {

namespace fs = std::filesystem;

namespace {

// The first page of a SQLite file whose 100-byte header was overwritten still holds the b-tree
// page header of the schema table at offset 100: a page type (leaf 0x0D or interior 0x05), a
// cell count and a cell-content start that fit one page, and the file is whole pages long.
bool looksLikeSqlitePages(const std::array<unsigned char, 112>& b, std::uintmax_t size) {
  if (b[100] != 0x0D && b[100] != 0x05) return false;
  if (size < 512 || size % 512 != 0) return false;
  const unsigned cells = (b[103] << 8) | b[104];
  unsigned contentStart = (b[105] << 8) | b[106];
  if (contentStart == 0) contentStart = 65536;
  for (std::uintmax_t page = 512; page <= 65536; page *= 2) {
    if (size % page != 0) continue;
    if (contentStart <= page && 108 + 2 * cells <= contentStart && b[107] <= 60) return true;
  }
  return false;
}

}  // namespace

FileFault ClassifyFileFault(const fs::path& file, int code) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return FileFault::Missing;
  if (!fs::is_regular_file(status)) return FileFault::Foreign;
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return FileFault::Busy;
    case SQLITE_CORRUPT:
      return FileFault::Damaged;
    case SQLITE_NOTADB:
      break;
    default:
      return FileFault::Unreadable;
  }
  std::array<unsigned char, 112> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  if (got >= sizeof kMagic && std::memcmp(head.data(), kMagic, sizeof kMagic) == 0) return FileFault::Damaged;
  if (got == head.size() && looksLikeSqlitePages(head, fs::file_size(file, ec))) return FileFault::Damaged;
  return FileFault::Foreign;
}

bool IsBusyOrDamage(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

std::string FileFaultMessage(FileFault fault, const fs::path& file) {
  const std::string path = file.string();
  switch (fault) {
    case FileFault::Missing:
      return fmt::format("ファイル【{}】が見つかりません。", path);
    case FileFault::Busy:
      return fmt::format(
          "ファイル【{}】は他のプログラムが使用中です。しばらくしてから、もう一度実行してください。"
          "ファイルそのものには問題はありません。",
          path);
    case FileFault::Damaged:
      if (file.filename() == kDataFile) {
        return fmt::format(
            "データファイル【{}】が壊れています。データフォルダの修復が必要です"
            "（修復の前に、必ずデータフォルダのバックアップを取ってください）。",
            path);
      }
      return fmt::format("ファイル【{}】が壊れています。", path);
    case FileFault::Foreign: {
      std::error_code ec;
      if (fs::is_directory(file, ec)) {
        return fmt::format("【{}】はフォルダです。ここにはこのプログラムのデータベースファイルが必要です。",
                           path);
      }
      return fmt::format(
          "ファイル【{}】はこのプログラムのデータベースではありません（別の種類のファイルです）。", path);
    }
    case FileFault::Unreadable:
      break;
  }
  return fmt::format("ファイル【{}】を開けません。ファイルとフォルダのアクセス権を確認してください。", path);
}

FileError::FileError(FileFault fault, fs::path file, std::string detail, int code)
    : StoreError(FileFaultMessage(fault, file) + (detail.empty() ? "" : "\n詳細: " + detail), code),
      fault_(fault),
      file_(std::move(file)),
      message_(FileFaultMessage(fault_, file_)),
      detail_(std::move(detail)) {}

}  // namespace y5::store
