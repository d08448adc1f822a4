#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "core/money.h"
#include "session/session.h"

namespace y5::datafolder {

inline constexpr const char* kNewYearCaption = "新年度更新処理";
inline constexpr const char* kMsgAskNewYear = "新年度更新処理を実行しますが、実行してもよろしいでしょうか？";
inline constexpr const char* kMsgBadNewYearPath = "データパス名に誤りがありますので、訂正してください。";
inline constexpr const char* kMsgNewYearFolderExists =
    "同名のデータフォルダが既に存在しますので、実行できません。";
inline constexpr const char* kMsgBadBoundary = "会計期末期日が正しくありませんので、訂正してください。";
inline constexpr const char* kMsgNewYearFailed =
    "新年度更新処理が出来ませんでした。前年度のデータは変更されていません。";
inline constexpr const char* kNewYearHeader = "すべての部門（経理区分）が同時に新年度更新処理されます。";
inline constexpr const char* kNewYearBoundaryHelp =
    "会計期末の正しい期日が自動的に出ますが、もし違って\r\nいる場合はこの処理を中断して、会計期首期日や会計の"
    "\r\n"
    "選択をもう一度、確認してください。";
inline constexpr const char* kNewYearPathHelp = "新年度のデータパス名を入れてください。";
// PathName1 and the registry's データパス名 hold at most this many bytes.
inline constexpr std::size_t kDataPathBytes = 100;
inline constexpr std::size_t kYearNameBytes = 50;  // PathRec.会計年度

// "新年度更新処理" `TShinnendo`: the current data folder becomes next year's folder under a new
// path. The new year is built completely beside the old one (copied, carried forward, purged,
// compacted and checked) before it is put in place, registered and opened; the old folder is only
// read, so a failure at any step leaves everything as it was.
class NewYearController {
 public:
  NewYearController(session::Session& s, Ask& ask);

  // Activation: the boundary is the day before the fiscal start one year on; the new path is the
  // current data folder.
  void activate();
  const std::string& previousFolder() const { return previous_; }
  int year = 0, month = 0, day = 0;  // the boundary (会計期末期日) as typed
  std::string path;                  // the new data folder as typed

  // "実    行" (the question included). True when the new year stands and is the data folder;
  // false when the question was answered No or the run was refused or failed (message shown).
  bool run(const Date& today);
  // The folder the last successful run made.
  const std::filesystem::path& newFolder() const { return newFolder_; }

 private:
  std::string refusal(const std::optional<Date>& boundary, const Date& fiscalStart) const;
  void build(const std::filesystem::path& copy, const Date& fiscalStart, const Date& boundary,
             const Date& today, Progress& progress);
  void register_(const std::string& stored);

  session::Session& s_;
  Ask& ask_;
  std::string previous_;
  std::filesystem::path newFolder_;
  std::string oldLastHash_;  // the old folder's last history hash, read before the copy
};

// The new year's carry-forward on the session's data folder: for each division 1..20 with master
// rows its totals up to `boundary` become its opening balances and budgets; then the consolidated
// total's rows get the same carry with every carried amount the sum of the plain divisions (kind 1)
// for that row. The gauge, when given, moves by one per division number.
void CarryAllDivisions(session::Session& s, const Date& fiscalStart, const Date& boundary,
                       Progress* progress = nullptr);

// One division of a data folder as the batch command reports it after a rollover.
struct DivisionOpening {
  int division = 0;
  std::string name;
  Money openingDebit, openingCredit;  // 期首繰越 over the level-0 balance-sheet rows of each side
  std::int64_t vouchers = 0;
  std::int64_t lines = 0;
};
// Every division holding master rows in the session's data folder, in number order.
std::vector<DivisionOpening> DivisionOpenings(session::Session& s);

}  // namespace y5::datafolder
