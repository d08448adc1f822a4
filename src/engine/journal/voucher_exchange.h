#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "journal/voucher_csv.h"
#include "session/session.h"

namespace y5::journal {

inline constexpr int kExchangeSettingsId = 501;  // Regist row keeping the import mode in P1

// `TCSV_Out` ("ＣＳＶ入力・出力"): a range of voucher numbers written to the exchange file, and
// such a file read back into the screen division, synchronised or appended.
class TCSV_Out {
 public:
  static constexpr const char* kCaption = "ＣＳＶ入力・出力";
  static constexpr const char* kHeader = "CSVデータによる伝票の入力・出力";
  static constexpr const char* kWarning =
      "この処理を実行すると、入力データは書き換わりますので、十分テストした後で活用してください。\r\n"
      "また、データのバックアップを取ってから実行してください。";
  static constexpr const char* kDivisionLabel = "CSVデータを読み込む部門（経理区分）名";
  static constexpr const char* kFromLabel = "始点伝票番号";
  static constexpr const char* kToLabel = "終点伝票番号";
  static constexpr int kNumberChars = 6;

  // Opened with the screen division of the transfer-voucher screen.
  TCSV_Out(session::Session& s, Ask& ask, int division, std::string divisionName);

  // The division field is shown (read-only) in per-division numbering: the import then works on
  // that division only.
  bool showsDivision() const;
  int division() const { return division_; }
  const std::string& divisionName() const { return divisionName_; }

  // On activation: the mode last used (Regist row 501, appended when missing).
  void activate();
  ImportMode mode() const { return mode_; }
  void setMode(ImportMode m) { mode_ = m; }
  // On closing: the chosen mode stored.
  void close();

  // "CSV出力の実行" over "始点伝票番号" .. "終点伝票番号" into `file` (nullopt: no file was
  // chosen, and only the message is shown). False, after the message, when a number is not a
  // whole number or the file could not be written (no file is left then).
  bool exportTo(const std::string& fromText, const std::string& toText,
                const std::optional<std::filesystem::path>& file);
  // "ＣＳＶ入力": nothing without a file; else the lines stored, or nullopt after the refusal.
  std::optional<int> importFrom(const std::optional<std::filesystem::path>& file);

 private:
  session::Session& s_;
  Ask& ask_;
  int division_;
  std::string divisionName_;
  ImportMode mode_ = ImportMode::Synchronise;
};

// `TCSV_denpyo` ("CSV伝票入力"): a file of the external layout read as vouchers of one division.
class TCSV_denpyo {
 public:
  static constexpr const char* kCaption = "CSV伝票入力";
  static constexpr const char* kDivisionLabel = "会計部門の選択";
  static constexpr const char* kNote =
      "注意\r\n　CSVファイルの”読込列”が空白のデータのみを読み込みます。\r\n"
      "　二度読みするとデータが重複しますので、注意してください。\r\n"
      "　読込が終わったら元データの”読込列”を１に変えてください。";

  TCSV_denpyo(session::Session& s, Ask& ask);

  // The divisions of BUMON in code order (code, name); the selector starts at the current
  // division, or division 1 when none is current.
  const std::vector<std::pair<int, std::string>>& divisions() const { return divisions_; }
  int division() const { return division_; }
  // A division the login may not open (or a subtotal row) is refused with the main menu's message.
  bool chooseDivision(int division);

  // The file name the file dialog proposes.
  std::string proposedFileName() const;
  // "実　　行": the chosen division becomes the session's; with a file, the file is read. True
  // when the screen closes (the count message was shown).
  bool run(const std::optional<std::filesystem::path>& file, const Date& today);

 private:
  session::Session& s_;
  Ask& ask_;
  std::vector<std::pair<int, std::string>> divisions_;
  int division_ = 1;
};

}  // namespace y5::journal
