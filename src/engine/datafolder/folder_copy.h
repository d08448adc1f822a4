#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace y5::store {
class Database;
}

namespace y5::datafolder {

// A copy that could not be made or did not check out. The message names what failed (the file and
// the cause) in the user's language; nothing of the copy is left behind.
class CopyFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file of a finished copy.
struct CopiedFile {
  std::filesystem::path file;  // where it lies now (under the target folder)
  bool database = false;
  // A database's tables in name order with the rows each holds; every count was checked against
  // the source's at the moment of the copy.
  std::vector<std::pair<std::string, std::int64_t>> tables;
};

struct CopyOptions {
  // What happens to a folder already at the target.
  enum class Existing {
    Refuse,     // the copy fails
    Replace,    // removed, but only after the new copy is checked and in its place
    KeepAside,  // renamed to `keepAs` (which must not exist) when the new copy takes its place
  };
  Existing existing = Existing::Refuse;
  std::filesystem::path keepAs;
  bool subfolders = true;  // false: only the files directly in the folder
  // false: the copy's databases are checked for their rows only, and `finish` runs the integrity
  // check of every database of the copy itself before it reads anything that check would not
  // cover (the rollover first drops the line table's indexes, which it never reads).
  bool integrityCheck = true;
  // Run on the checked copy, still under its temporary name, before it takes its place: what a
  // caller changes in the copy (a new identity, the next year's carry). Throwing abandons the copy.
  std::function<void(const std::filesystem::path& copy)> finish;
};

// Copies the folder `source` to the folder `target` (its final path, not a parent). Everything is
// written under a temporary sibling name first: databases through SQLite's online backup as a
// consistent snapshot, other files byte for byte. The copy is then checked (every database passes
// its integrity check and holds in every table the rows the source held at the moment of the copy;
// every other file equals its source), finished, and only then renamed into place. Lock files and
// databases' journals are not copied. Throws CopyFailed, with the temporary folder removed and
// anything already at the target as it was.
std::vector<CopiedFile> CopyDataFolder(const std::filesystem::path& source,
                                       const std::filesystem::path& target, const CopyOptions& options = {});

// The integrity check of a database (its schema `schema` on `db`): throws CopyFailed naming `file`
// and what the check found when it is not "ok".
void CheckIntegrity(store::Database& db, const std::string& schema, const std::filesystem::path& file);

// True when `file` starts with the header of an SQLite database.
bool IsDatabaseFile(const std::filesystem::path& file);

// The tables of a database file in name order with their rows, read in one transaction.
std::vector<std::pair<std::string, std::int64_t>> CountRows(const std::filesystem::path& file);

// A path separator as a typed folder text may hold it ('/' or '\\').
bool IsSeparator(char c);

// The folder a path names, whether or not it ends in a separator.
std::filesystem::path FolderOf(const std::filesystem::path& p);

// True when `inner` is `outer` or lies inside it, comparing the folders as the system resolves
// them (links followed, "." and ".." removed, relative paths from the current folder).
bool SameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// A name for a temporary sibling of `path` that does not exist yet: ".<name>.<tag>-<random>".
std::filesystem::path TemporarySibling(const std::filesystem::path& path, const std::string& tag);

}  // namespace y5::datafolder
