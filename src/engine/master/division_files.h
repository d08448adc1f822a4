#pragma once

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "master/division_moves.h"

namespace y5::master {

// The two footnotes a division keeps beside the database: the balance sheet's, and the fund
// statement's.
enum class FootnoteKind { BalanceSheet, Funds };

// The division's footnote file in the data folder: "cyuki" + d + ".txt" or "cyuki3_" + d + ".txt".
std::filesystem::path FootnotePath(const std::filesystem::path& dataFolder, FootnoteKind kind, int division);

// A division file that could not be renamed or removed during a division move. `dataMoved` tells
// whether the database had already taken the move (the file then lies under `staged`).
class DivisionFileError : public std::runtime_error {
 public:
  DivisionFileError(const std::string& message, bool dataMoved);
  bool dataMoved;
};

// The files of the moved divisions follow their division around one move of the database. The
// constructor renames them to staging names, so that no file is overwritten while the divisions
// trade places; commit() gives them their new names once the transaction has committed (and removes
// the deleted division's); without commit() the destructor puts them back under their old names.
class DivisionFileMove {
 public:
  // Throws DivisionFileError (with every file back in its place) when a file cannot be renamed.
  DivisionFileMove(const std::filesystem::path& dataFolder, const DivisionMap& map, int deleted = 0);
  ~DivisionFileMove();
  DivisionFileMove(const DivisionFileMove&) = delete;
  DivisionFileMove& operator=(const DivisionFileMove&) = delete;

  // Throws DivisionFileError naming the first file left under its staging name; the others are
  // placed regardless.
  void commit();

 private:
  struct Staged {
    std::filesystem::path original, staged, target;  // target empty: the file goes
  };
  void putBack();

  std::vector<Staged> staged_;
  bool committed_ = false;
};

}  // namespace y5::master
