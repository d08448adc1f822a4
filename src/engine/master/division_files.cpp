/*
 * Makes a division's footnote files follow it through a database division move, in two phases. The
 * constructor renames each affected file to a staging name. After the database commits, commit()
 * renames each staged file to its target, or removes it when there is no target. If commit() is
 * never called, the destructor renames the files back. DivisionFileError reports whether the
 * database had already moved when a file failed.
 */
#include "master/division_files.h"

#include <fmt/format.h>

namespace y5::master {

namespace fs = std::filesystem;

std::filesystem::path FootnotePath(const fs::path& dataFolder, FootnoteKind kind, int division) {
  return dataFolder /
         fmt::format("{}{}.txt", kind == FootnoteKind::BalanceSheet ? "cyuki" : "cyuki3_", division);
}

DivisionFileError::DivisionFileError(const std::string& message, bool moved)
    : std::runtime_error(message), dataMoved(moved) {}

DivisionFileMove::DivisionFileMove(const fs::path& dataFolder, const DivisionMap& map, int deleted) {
  for (int d = 1; d <= session::kMaxDivision; ++d) {
    const int to = map[static_cast<std::size_t>(d)];
    // Unmoved divisions are skipped, except the deleted one. DeleteMap(20) is the identity, yet
    // file 20 must still be staged so that commit() can remove it.
    if (to == d && d != deleted) continue;
    for (FootnoteKind kind : {FootnoteKind::BalanceSheet, FootnoteKind::Funds}) {
      const fs::path file = FootnotePath(dataFolder, kind, d);
      std::error_code ec;
      if (!fs::exists(file, ec)) continue;
      // The staging name carries the new number, so a move cut short can still be finished by hand.
      fs::path staged = file;
      // For example, "cyuki3.txt" moving to division 5 is staged as "cyuki3.txt.to5".
      staged += fmt::format(".to{}", to);
      fs::rename(file, staged, ec);
      if (ec) {
        const std::string message =
            fmt::format("部門のファイル【{}】の名前を変えられないため、部門を移動しませんでした。\n詳細: {}",
                        file.string(), ec.message());
        // Files already staged are renamed back before throwing, so the constructor leaves nothing
        // half moved.
        putBack();
        throw DivisionFileError(message, false);
      }
      staged_.push_back({file, staged, d == deleted ? fs::path() : FootnotePath(dataFolder, kind, to)});
    }
  }
}

DivisionFileMove::~DivisionFileMove() {
  if (!committed_) putBack();
}

void DivisionFileMove::putBack() {
  // Files are restored in reverse order of staging, and rename errors here are ignored.
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
    std::error_code ec;
    fs::rename(it->staged, it->original, ec);
  }
  staged_.clear();
}

void DivisionFileMove::commit() {
  // This is set first, so a commit that throws part way leaves the remaining files placed and the
  // destructor restores nothing.
  committed_ = true;
  std::string failed;
  for (const Staged& f : staged_) {
    std::error_code ec;
    if (f.target.empty()) {
      fs::remove(f.staged, ec);
    } else {
      fs::rename(f.staged, f.target, ec);
    }
    if (ec && failed.empty()) {
      failed = fmt::format("部門は移動しましたが、ファイル【{}】を【{}】にできませんでした。\n詳細: {}",
                           f.staged.string(), f.target.empty() ? "(削除)" : f.target.string(), ec.message());
    }
  }
  if (!failed.empty()) throw DivisionFileError(failed, true);
}

}  // namespace y5::master
