#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::journal {

// Three maintenance commands that move voucher lines in bulk: changing account or sub-account
// codes through a code map, moving a range of vouchers to another division, and appending the
// vouchers of a period from another data folder. Each one checks everything first, asks with the
// number of vouchers and lines it touches (none: it says so and stops) and writes in one
// transaction, so a refusal or a failure leaves the data folder as it was.

// What a command ended with. `vouchers` and `lines` are those its question counted (and, when
// done, those it changed or appended).
struct MoveOutcome {
  enum class Kind { Done, Declined, Nothing, Refused } kind = Kind::Refused;
  std::int64_t vouchers = 0;
  std::int64_t lines = 0;
  bool done() const { return kind == Kind::Done; }
};

// A question followed by the count of what it touches.
std::string WithCounts(std::string_view question, std::int64_t vouchers, std::int64_t lines);

// ---- code change (伝票の科目コードの付替) ------------------------------------------------------

// The code map `Conv$$` of the work folder: OldCode → NewCode, five characters each.
const store::TableDef& CodeMapTable();
// Drops the map (a failure is ignored) and creates it empty, as each opening of the screen does.
void ResetCodeMap(session::Session& s);

struct CodeChange {
  bool subCodes = false;         // false: account codes; true: sub-account codes of `account`
  std::string account;           // the account whose sub-account codes change
  std::optional<int> division;   // only this division's lines (all when empty)
  std::optional<Date> from, to;  // only lines dated from..to (all dates when empty)
};

// "変換実行": maps every side of the lines in scope through `Conv$$`, each side once (a map A→B,
// B→A swaps the two codes; A→B, B→C moves A to B and B to C).
MoveOutcome ChangeCodes(session::Session& s, Ask& ask, const CodeChange& change);

// ---- division change (伝票の部門一括変更) -----------------------------------------------------

struct DivisionMove {
  std::string firstNumber, lastNumber;  // the voucher range as typed
  std::optional<int> source;            // the division moved from (numbering mode 0 only)
  std::optional<int> target;            // the division moved to
  // The numbering mode the renumbering after the change will use: in mode 1 a division whose
  // vouchers would no longer fit its number band is refused before anything changes.
  int renumberMode = 1;
};

// "部門変更の実行". Done means lines moved: the owner then renumbers the vouchers.
MoveOutcome MoveDivision(session::Session& s, Ask& ask, const DivisionMove& move);

// ---- voucher load (伝票の読込) -------------------------------------------------------------------

struct VoucherLoad {
  std::string folder;  // the source data folder as typed or stored (relative to the program folder)
  std::optional<Date> from, to;
};

// The screen's fields on showing: today's dates, or the folder and period of settings row 220.
VoucherLoad LoadVoucherLoadSettings(session::Session& s, const Date& today);
// Writes the fields back to settings row 220 (appended when missing), as closing the screen does.
void StoreVoucherLoadSettings(session::Session& s, const VoucherLoad& load);

// "実　　行": appends the source folder's lines of the period under new numbers of this folder.
// The source is opened read only and must be another data folder of this edition.
MoveOutcome LoadVouchers(session::Session& s, Ask& ask, const VoucherLoad& load);

// The message shown after a load.
std::string LoadedMessage(std::int64_t lines);

}  // namespace y5::journal
