#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace y5::store {

// Creates each folder of the path in turn: only components followed by a separator ("\" or "/")
// are created, so "C:\A\B" creates "C:\" and "C:\A\" but not "B"; pass a path ending in a
// separator when the last folder is wanted. Failures are not reported. True when at least one
// folder was created.
bool MakeFolderChain(std::string_view path);

// Copies a folder with everything in it into `target` (created when missing), overwriting files.
// 1 when the target folder exists afterwards, else 0.
int CopyFolder(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies source/name to target/name, replacing an existing file; the target folder chain is
// created. False when the file could not be copied.
bool CopyFileToFolder(const std::filesystem::path& sourceFolder, const std::filesystem::path& targetFolder,
                      const std::string& name);

// A folder typed or stored as text: both separators are accepted; a relative folder is taken
// relative to `base` (the program folder), never to the current directory.
std::filesystem::path ResolveFolder(std::string_view text, const std::filesystem::path& base);

}  // namespace y5::store
