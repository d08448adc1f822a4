#include "store/folders.h"

#include <algorithm>
#include <system_error>

namespace y5::store {

namespace fs = std::filesystem;

bool MakeFolderChain(std::string_view path) {
  // UTF-8 never uses a separator byte inside a character, so every separator byte is a real one.
  bool created = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\' && path[i] != '/') continue;
    std::string folder(path.substr(0, i + 1));
    for (char& c : folder) {
      if (c == '\\') c = '/';
    }
    std::error_code ec;
    if (fs::create_directory(folder, ec)) created = true;
  }
  return created;
}

namespace {

// The folder itself, whether or not the path ends in a separator.
fs::path folderPath(const fs::path& p) {
  fs::path n = p.lexically_normal();
  return n.has_filename() ? n : n.parent_path();
}

// True when `inner` is `outer` or lies below it (a copy into it would copy itself without end).
bool within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

}  // namespace

int CopyFolder(const fs::path& source, const fs::path& target) {
  const fs::path from = folderPath(source);
  std::error_code ec;
  if (from.filename().empty() || !fs::is_directory(from, ec)) return 0;
  const fs::path to = folderPath(target) / from.filename();
  if (within(to, from)) return 0;
  return CopyFolderContents(from, to) ? 1 : 0;
}

bool CopyFolderContents(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return false;
  if (within(target, source)) return false;
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target, ec)) return false;
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool CopyFileToFolder(const fs::path& sourceFolder, const fs::path& targetFolder, const std::string& name) {
  std::error_code ec;
  fs::create_directories(targetFolder, ec);
  return fs::copy_file(sourceFolder / name, targetFolder / name, fs::copy_options::overwrite_existing, ec) && !ec;
}

fs::path ResolveFolder(std::string_view text, const fs::path& base) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  fs::path p(s);
  if (p.is_relative()) p = base / p;
  return p.lexically_normal();
}

}  // namespace y5::store
