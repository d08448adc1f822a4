#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "session/session.h"

namespace y5::datafolder {

inline constexpr const char* kExchangeCaption = "部門データの入力・出力";
inline constexpr const char* kAskExportDivisions =
    "マークを付けた部門のデータを　指定したデータフォルダに出力します。";
inline constexpr const char* kAskImportDivisions =
    "マークを付けた部門のデータを 指定したデータフォルダから入力します。";
inline constexpr const char* kMsgBadExchangePath = "パス名が不正であるので、実行できません。";
inline constexpr const char* kMsgExchangeSameFolder =
    "データパス名の設定が間違っていますので、この処理は中止します。";
inline constexpr const char* kMsgNoExportFolder =
    "指定したデータフォルダが無いので、エクスポートできません。";
inline constexpr const char* kExchangeFolderCaption = "入力・出力先のデータパス名";

// A refused exchange: the message to show. Nothing was written.
class ExchangeRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one exchange copied: a table's rows for one division, or (division 0) a table copied whole.
struct ExchangedTable {
  int division = 0;
  std::string table;
  std::int64_t rows = 0;
};

// Why division `d` cannot be marked for an exchange, or empty: with access codes enforced, a
// division the login may not open (the division choice's own rule).
std::string MarkRefusal(const session::Session& s, int d);

// Export: the chart, the division registry and the header of the data folder, then for each
// division of `divisions` its masters (rows of that division updated or added) and its voucher
// lines (replacing the target's lines of that division), into the data folder `folderText`
// (relative to the program folder); the target registry then names only the exported divisions
// (and division 0). The target keeps its own identity. One transaction on the target; a refusal
// (ExchangeRefused) or a failure leaves it as it was.
std::vector<ExchangedTable> ExportDivisions(session::Session& s, std::string_view folderText,
                                            const std::vector<int>& divisions);

// Import: for each division of `divisions`, its masters and voucher lines from the data folder
// `folderText`, which is only read, into the data folder (the chart, registry and header stay).
// One transaction on the data folder; a refusal or a failure leaves it as it was.
std::vector<ExchangedTable> ImportDivisions(session::Session& s, std::string_view folderText,
                                            const std::vector<int>& divisions);

// "部門データの入力・出力" `TBumonInOut`: divisions 1..20 with their names and marks.
class DivisionExchangeController : public GridSource {
 public:
  DivisionExchangeController(session::Session& s, Ask& ask);

  // Opening: names and marks from the registry, the folder used last time.
  void open();
  const std::string& folderText() const { return folder_; }
  void setFolderText(std::string text) { folder_ = std::move(text); }
  // "参照": a folder chosen in the browser, made relative when it lies in the program folder.
  std::string browsed(const std::filesystem::path& chosen) const;
  // "データパス名【<data folder>】".
  std::string windowCaption() const;
  // The hint under the folder box, with an example for this platform.
  static std::string hint();
  std::vector<int> marked() const;

  // "エクスポート（出力）" / "インポート（入力）": the question, then the exchange. True when it
  // ran (the screen closes); false when not asked for or refused (the message shown).
  bool exportDivisions();
  bool importDivisions();
  const std::vector<ExchangedTable>& exchanged() const { return exchanged_; }

  // Closing: the marks and the folder kept for next time (not in a view-only session).
  void close();

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return session::kMaxDivision; }
  std::string text(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::optional<CellPos> nextOnEnter(int row, int column) const override;

 private:
  session::Session& session_;
  Ask& ask_;
  std::vector<GridColumn> columns_;
  std::array<std::string, session::kDivisionCount> names_;
  std::array<bool, session::kDivisionCount> marks_{};
  std::string folder_;
  std::vector<ExchangedTable> exchanged_;
};

}  // namespace y5::datafolder
