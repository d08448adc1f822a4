/*
 * Handles two CSV voucher screens: TCSV_Out writes a range of voucher numbers to a file and reads
 * such a file back, and TCSV_denpyo reads a file of the external layout into one chosen division.
 * TCSV_Out keeps its import mode in settings row kExchangeSettingsId. activate() reads that mode
 * when the screen opens, setMode() changes it, and close() writes it back. Both classes show their
 * outcome through Ask, and both return false or nullopt after a warning or error. TCSV_denpyo
 * reads the BUMON divisions once, when it is constructed, and run() makes the chosen division the
 * session's current one before it reads the file.
 */
#include "journal/voucher_exchange.h"

#include <fmt/format.h>

#include "shell/division_choice.h"
#include "store/settings_row.h"
#include "store/sqlite.h"
#include "text/strings.h"

namespace y5::journal {

namespace fs = std::filesystem;

namespace {

// A voucher-number field: decimal digits only, at most the field's six characters.
std::optional<int> VoucherNumberField(const std::string& t) {
  // Only digits are accepted, and the length must be one to six characters. "001234" gives 1234,
  // while "", "1234567" and "12a" give nullopt. Six digits cap the value at 999999, which fits an
  // int.
  if (t.empty() || t.size() > static_cast<std::size_t>(TCSV_Out::kNumberChars)) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// ---- TCSV_Out ---------------------------------------------------------------------------------

TCSV_Out::TCSV_Out(session::Session& s, Ask& ask, int division, std::string divisionName)
    : s_(s), ask_(ask), division_(division), divisionName_(std::move(divisionName)) {}

bool TCSV_Out::showsDivision() const {
  // Numbering mode 1 numbers vouchers per division, so the import is bound to the screen's
  // division.
  return s_.numberingMode == 1;
}

void TCSV_Out::activate() {
  store::SettingsRow row = store::SettingsRow::Load(s_.db(), kExchangeSettingsId);
  // A P1 of 1 selects Append. Any other value, including the default 0 used when the row is
  // missing, selects Synchronise.
  mode_ = row.integer("P1", 0) == 1 ? ImportMode::Append : ImportMode::Synchronise;
  // The row is created only when it is missing and the session may write, and it stores the mode
  // just chosen.
  if (!row.exists() && !s_.restricted) {
    row.setInteger("P1", static_cast<int>(mode_));
    row.store(s_.db());
  }
}

void TCSV_Out::close() {
  // A restricted session never writes the mode back, so its choice lasts only while the screen is
  // open.
  if (s_.restricted) return;
  store::SettingsRow row = store::SettingsRow::Load(s_.db(), kExchangeSettingsId);
  row.setInteger("P1", static_cast<int>(mode_));
  row.store(s_.db());
}

bool TCSV_Out::exportTo(const std::string& fromText, const std::string& toText,
                        const std::optional<fs::path>& file) {
  const auto from = VoucherNumberField(fromText);
  const auto to = VoucherNumberField(toText);
  if (!from || !to) {
    ask_.warn(fmt::format("「{}」を{}桁以内の整数で入力してください。", !from ? kFromLabel : kToLabel,
                          kNumberChars));
    return false;
  }
  // With no file chosen, nothing is written, but the done message is still shown and true is
  // returned.
  if (file) {
    try {
      // Only StoreError is caught here and turned into the error message. Any other exception
      // propagates to the caller.
      ExportVouchers(s_, *from, *to, *file);
    } catch (const store::StoreError& e) {
      ask_.error(fmt::format("ＣＳＶ出力ができませんでした。\r{}", e.what()));
      return false;
    }
  }
  ask_.info(kMsgExportDone);
  return true;
}

std::optional<int> TCSV_Out::importFrom(const std::optional<fs::path>& file) {
  if (!file) return std::nullopt;
  auto stored = ImportVouchers(s_, *file, mode_, division_, ask_);
  if (stored) ask_.info(kMsgImportDone);
  return stored;
}

// ---- TCSV_denpyo ------------------------------------------------------------------------------

TCSV_denpyo::TCSV_denpyo(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
  while (st.step()) divisions_.emplace_back(static_cast<int>(st.getInt(0)), text::StripSpaces(st.getText(1)));
  // With no current division, the selector starts at division 1.
  division_ = s_.currentDivision == session::kNoDivision ? 1 : s_.currentDivision;
}

bool TCSV_denpyo::chooseDivision(int division) {
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  division_ = division;
  return true;
}

std::string TCSV_denpyo::proposedFileName() const {
  return ExternalFileName(s_.corporationName);
}

bool TCSV_denpyo::run(const std::optional<fs::path>& file, const Date& today) {
  if (std::string refused = shell::DivisionRefusal(s_, division_); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  // The session's division changes before the file check, so the choice stays even when no file is
  // chosen. The name is cleared first and stays empty if the code is not among the loaded
  // divisions.
  s_.currentDivision = division_;
  s_.currentDivisionName.clear();
  for (const auto& [code, name] : divisions_) {
    if (code == division_) s_.currentDivisionName = name;
  }
  if (!file) return false;
  auto stored = ImportExternalVouchers(s_, *file, division_, today, ask_);
  // A nullopt from the import ends the screen's run without the count message.
  if (!stored) return false;
  ask_.info(MsgExternalDone(*stored));
  return true;
}

}  // namespace y5::journal
