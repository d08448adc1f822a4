#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/ask.h"
#include "session/session.h"

// Carrying a fiscal year in from the previous edition, whose data lived in desktop tables: one
// folder of shared tables ("data0") and one folder per division ("data1", "data2" ...) under its
// data folder, and the division list "Bumon.DB" in its program folder.
namespace y5::edition {

inline constexpr const char* kMsgDataPresent =
    "このデータフォルダには既に既存のデータがありますので、この処理は実行できません。\r\r[データパス名]"
    "の設定画面"
    "で、新規のデータパス名を設定してください。";
inline constexpr const char* kAskConvert = "Ｘ５データの変換を実行してもいいですか。";
inline constexpr const char* kMsgConverted =
    "X5版ソフトのデータはY5版ソフトのデータに変換されました。\r\r「部門登録画面」に入り、”実行”を押して「勘定"
    "科"
    "目設定」の画面に入って、そのまま出るとY5版ソフトのデータとして運用できます。";
inline constexpr const char* kFolderDialogTitle = "データディレクトリの選択";

// One legacy table: its file name, where it lies, and the fields the conversion reads from it (by
// name; the file may hold more).
enum class LegacyPlace { Program, Shared, Division };
struct LegacyTable {
  const char* file;
  LegacyPlace place;
  std::vector<std::string> fields;
};
// The tables of the previous edition as this edition reads them: "Bumon.DB", the shared
// "kamoku.DB", "kamoku2.DB", "hojokamoku.DB", and each division's "kamoku.DB", "kamoku2.DB",
// "hojokamoku.DB", "denpyou1.DB", "DMemH.DB", "DMem.DB".
const LegacyTable& LegacyBumon();
const LegacyTable& LegacyChart();
const LegacyTable& LegacyFundChart();
const LegacyTable& LegacySubChart();
const LegacyTable& LegacyDivisionChart();
const LegacyTable& LegacyDivisionFundChart();
const LegacyTable& LegacyDivisionSubChart();
const LegacyTable& LegacyVouchers();
const LegacyTable& LegacyMemoryHeads();
const LegacyTable& LegacyMemory();

// The folder a legacy table lies in, for division `division` (division tables only).
std::filesystem::path LegacyFile(const LegacyTable& t, const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& programFolder, int division = 0);

// A legacy description (up to 60 CP932 bytes) as this edition's two description fields of 40
// bytes: the first takes as much as fits without cutting a character, the second the rest.
std::pair<std::string, std::string> SplitDescription(std::string_view text);

// The conversion screen TConvBtoC: "実　　行" with the two folders of the previous edition.
class EditionConversion {
 public:
  EditionConversion(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}
  // Refuses a data folder that already holds voucher lines, asks, reads and checks every legacy
  // table, then converts in one transaction over the data and work folders. True when converted
  // (the closing message shown); false when refused or stopped (the reason shown, nothing changed).
  bool run(const std::string& legacyDataFolder, const std::string& legacyProgramFolder);
  // Rows written per table by the last run, in the order written ("BUMON", "kamoku" ...).
  const std::vector<std::pair<std::string, std::int64_t>>& written() const { return written_; }
  // The last run stopped because the data folder already holds voucher lines (the screen closes).
  bool refusedForData() const { return refusedForData_; }

 private:
  session::Session& s_;
  Ask& ask_;
  std::vector<std::pair<std::string, std::int64_t>> written_;
  bool refusedForData_ = false;
};

}  // namespace y5::edition
