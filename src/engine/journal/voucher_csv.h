#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"

namespace y5::journal {

// Voucher lines exchanged with CSV files: the exchange file of `denpyou1`'s own 17 columns
// (written and read back) and the simpler external layout of one debit and one credit a line.
// Both write `denpyou1` without the entry screens' checks, but each checks the whole file first
// and stores all of it or nothing.

inline constexpr const char* kMsgExportDone = "ＣＳＶ出力が完了しました。";
inline constexpr const char* kMsgImportDone = "データ読込が完了しました。";
std::string MsgExternalDone(int lines);

enum class ImportMode {
  Synchronise = 0,  // "同期上書及び新規登録モード（伝票番号不変）"
  Append = 1,       // "無条件追加モード（伝票番号が変わる）"
};

// The numbers a division's vouchers may take in per-division numbering: d×10000+1 … d×10000+9999,
// 990001 … 999999 for the common division.
struct NumberBand {
  int first = 0;
  int last = 0;
};
NumberBand DivisionBand(int division);
std::string MsgBandFull(int division);

// Whether the login may work on the lines of `division` (always, unless access codes are
// enforced; then only the divisions it may open).
bool MayWorkOnDivision(const session::Session& s, std::optional<int> division);

// Writes the lines of vouchers from..to of every division (with access codes enforced, of the
// divisions the login may open) in (SNo, Sub_No) order as the exchange file: CP932, CR LF, the
// quoted header of the 17 field names, numbers and amounts bare, the date ("yyyy/mm/dd") and the
// texts quoted with quotes doubled. Streamed into a file beside `file` that replaces it at the end;
// throws store::StoreError when the file cannot be written (no file is left).
void ExportVouchers(session::Session& s, int from, int to, const std::filesystem::path& file);

// Reads an exchange file into `denpyou1` for the screen division. Line 1 is the header; reading
// stops at the first empty line. Lines are split by the comma-text rule; a line is taken when its
// division column (14) is not empty (numbering mode 0) or equals the division (mode 1). Append
// gives each run of one file number a new number from the division's next one and lines 1, 2, …;
// synchronise writes each line under its own number and line number, over the line stored there.
// Sub-account codes are stored as three digits ("7" -> "007", not a number -> "000").
// The whole file is checked first; a line too long, a value that does not fit its field, a line
// that would overwrite one outside the division (synchronise) or numbers beyond the division's
// band (append, per-division numbering) stop the import with a message before anything is
// written. Returns the number of lines stored, or nullopt after the message.
std::optional<int> ImportVouchers(session::Session& s, const std::filesystem::path& file, ImportMode mode,
                                  int division, Ask& ask);

// Reads a file of the external layout into `denpyou1` as vouchers of `division`: columns 1
// (division), 3 (date), 4 and 6 (debit code and amount), 7 and 9 (credit), 10 (description) and 11
// (load mark). Quotes toggle a quoted stretch and are dropped, a comma inside one is dropped. The
// first line with an empty debit code ends the file; an empty or bad date is `today` ("m/d" takes
// today's year). A voucher is a run of lines of one date, at most 20 lines; numbering runs over
// every line read, also those skipped for another division or a load mark. Checked whole first
// like ImportVouchers. Returns the number of lines stored, or nullopt after the message.
std::optional<int> ImportExternalVouchers(session::Session& s, const std::filesystem::path& file,
                                          int division, const Date& today, Ask& ask);

// The external layout's date column: "yyyy/m/d" or "m/d" (the year of `today`); nullopt when it
// is not a day of the calendar.
std::optional<Date> ParseExternalDate(std::string_view text, const Date& today);

// One line of the external layout split into its columns: a double quote opens or closes a quoted
// stretch and is dropped, a comma inside a quoted stretch is dropped, any other comma cuts.
std::vector<std::string> SplitExternalLine(std::string_view line);

// The file name the external import proposes: the corporation name + ".CSV", without the
// characters no file name may hold.
std::string ExternalFileName(std::string_view corporationName);

}  // namespace y5::journal
