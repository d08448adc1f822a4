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

// Copies the folder `source` itself, under its own name and with everything in it, into `target`
// (created when missing; existing files are overwritten): "D:/会計/2025" into "E:/控" gives
// "E:/控/2025". 1 when every file and folder was copied; 0 when the source is missing, the copy
// would land inside the source, or anything could not be copied.
int CopyFolder(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies what the folder `source` holds (not the folder itself) into `target`, created when
// missing, overwriting files. False when the source is missing or anything could not be copied.
bool CopyFolderContents(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies source/name to target/name, replacing an existing file; the target folder chain is
// created. False when the file could not be copied.
bool CopyFileToFolder(const std::filesystem::path& sourceFolder, const std::filesystem::path& targetFolder,
                      const std::string& name);

// A folder typed or stored as text: both separators are accepted; a relative folder is taken
// relative to `base` (the program folder), never to the current directory.
std::filesystem::path ResolveFolder(std::string_view text, const std::filesystem::path& base);

}  // namespace y5::store
