#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ask.h"
#include "session/session.h"

namespace y5::journal {

// The in-place commands of voucher maintenance ("補助作業"). Each rewrites voucher lines of the whole
// year, so each comes in two steps: Count… checks the input (a refusal's message is shown, nullopt
// returned) and counts what the command would touch; the command itself does the same, stops when
// nothing would be touched, asks its question with the counts and writes all or nothing in one
// transaction. A command returns true when it changed the file. With access codes enforced, delete,
// sub-code removal and the tax commands touch only lines of divisions the login may open; the
// renumbering and the learning rebuild stay whole-file.

struct Touched {
  std::int64_t vouchers = 0;  // distinct voucher numbers
  std::int64_t lines = 0;
};

// What tells whether the voucher lines may have changed since an earlier look: every row this
// connection has written, and the commits other connections have made to the data file (its data
// version, which this connection's own writes leave alone). Equal stamps: nothing written between.
struct LinesStamp {
  std::int64_t ownWrites = 0;
  std::int64_t othersCommits = 0;
  friend bool operator==(const LinesStamp&, const LinesStamp&) = default;
};
LinesStamp CurrentLinesStamp(store::Database& db);

namespace msg {
inline constexpr const char* kAskRenumber = "伝票番号を日付順に付け直します。";
inline constexpr const char* kRenumberCommand = "伝票番号の付替え";
inline constexpr const char* kAskRebuild = "学習箱の再構築を実行します。";
inline constexpr const char* kAskDeleteRange = "指定した範囲の伝票を削除します。";
inline constexpr const char* kNoAccount = "勘定科目が指定されていません。";
inline constexpr const char* kAccountHasSubAccounts = "補助科目がついている科目ですので処理を中止します。";
inline constexpr const char* kAskRemoveSubCodes = "の補助コードをすべて削除します。";
inline constexpr const char* kAskBulkSetTax = "消費税区分を一括設定します。";
inline constexpr const char* kNoTaxCode = "消費税コードが指定されていませんので変更を実行できませんでした。";
inline constexpr const char* kAskReplaceTax =
    "消費税区分を変更しますので、必ずバックアップを取ってください。復元は出来ません。実行してもよいですか？";
// What every question adds: the vouchers and lines the command touches.
inline constexpr const char* kTouched = "\r\r対象：伝票{}件、仕訳{}行";
inline constexpr const char* kNothingTouched = "対象となる伝票がありません。処理を中止します。";
inline constexpr const char* kNotWholeNumber = "{}には半角数字の整数を入力してください。";
inline constexpr const char* kNotDate = "{}には日付を入力してください。";
inline constexpr const char* kBadMode = "伝票番号は 0（全体の連番）か 1（部門別の連番）です。";
}  // namespace msg

// The lines a login may change, as an SQL condition on "FlgT": with access codes enforced, those
// of the divisions it may open (a list of the session's own numbers, never typed text); else "1".
std::string PermittedLinesCondition(const session::Session& s);

// "伝票番号の付替え": every line, numbered anew in `mode` (0 one sequence, 1 per division).
std::optional<Touched> CountRenumber(session::Session& s, Ask& ask, int mode);
bool RenumberByDate(session::Session& s, Ask& ask, int mode);

// "学習箱の再編成": the learning lists WKTBL0, WKTBL1 and the description box TEKIYOU built again from
// every line in (SNo, Sub_No) order, each entry ranked by first appearance; the debit list keeps
// the first 40 codes and, in rank 41, the last further code met.
std::optional<Touched> CountLearningRebuild(session::Session& s, Ask& ask);
bool RebuildLearning(session::Session& s, Ask& ask);

// "伝票削除の実行": the lines whose voucher number lies in from..to (typed texts).
std::optional<Touched> CountRangeDelete(session::Session& s, Ask& ask, const std::string& from,
                                        const std::string& to);
bool DeleteRange(session::Session& s, Ask& ask, const std::string& from, const std::string& to);

// "補助コードの削除": the sub-codes on the sides of the account `code` (one without sub-accounts).
std::optional<Touched> CountSubCodeRemoval(session::Session& s, Ask& ask, const std::string& code);
bool RemoveSubCodes(session::Session& s, Ask& ask, const std::string& code);

// "一括設定の実行" ("設　定" / "解　除" / "すべて解除"), over the lines of a period and the
// categories lo..hi of the accounts' FlgF. On a simple pair (equal amounts, two empty amounts
// included) a side whose counter account is not a fund account (FlgG 1; an unknown account is not
// one) loses its category; other sides take (set) or lose (clear) their account's FlgF when it lies
// in lo..hi, and stay otherwise.
enum class TaxAction { Set, Clear, ClearAll };
struct BulkTax {
  TaxAction action = TaxAction::Set;
  std::string from, to;  // dates as typed
  std::string lo, hi;    // category codes as typed
};
std::optional<Touched> CountBulkSetTax(session::Session& s, Ask& ask, const BulkTax& in);
bool BulkSetTax(session::Session& s, Ask& ask, const BulkTax& in);

// "一括変更の実行": every side whose category is `from` gets `to`, over all dates and divisions.
std::optional<Touched> CountTaxReplace(session::Session& s, Ask& ask, const std::string& from,
                                       const std::string& to);
bool ReplaceTax(session::Session& s, Ask& ask, const std::string& from, const std::string& to);

}  // namespace y5::journal
