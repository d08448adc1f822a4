#include "store/folders.h"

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

int CopyFolder(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return fs::is_directory(target) ? 1 : 0;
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
