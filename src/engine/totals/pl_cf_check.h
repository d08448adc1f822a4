#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/money.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::totals {

// The check list of the trial balance ("P/LとC/Fの点検", Tshisanhyou_CHK): every activity account's
// period movements beside those of the fund line linked to it, in the work table WK05.

inline constexpr const char* kCheckListCaption = "損益科目と資金科目のチェック一覧";
inline constexpr const char* kCheckListPrintTitle = "損益科目(PL)と資金科目(CF)の金額チェック表";
// Column captions of the grid and the print: code, name, kin1 … kin6.
const std::array<std::string, 8>& CheckListCaptions();

struct CheckListRow {
  std::optional<std::int64_t> kamokuId;  // the code as a number; blank for a code that is not one
  std::string code;                      // the account's 5-character code (the match key)
  std::string name;
  Flag flgA, flgB, flgC, flgH;
  Money kin1, kin2, kin3;  // PL借方, CF借方, 差
  Money kin4, kin5, kin6;  // PL貸方, CF貸方, 差
};

// WK05: kamoku_ID (the numeric code, may be blank), code (primary key), kamokumei, FlgA, FlgB,
// FlgC, FlgH, kin1 … kin6. The code field lets an account whose code is not a number keep its
// row, and fund lines are matched on it as it stands.
const store::TableDef& Wk05Table();

// Builds WK05 anew (one transaction) and returns its rows in code order.
std::vector<CheckListRow> BuildCheckList(session::Session& s);

}  // namespace y5::totals
