/*
 * Collects the user-facing texts of start-up, the main window and the settings screens next to it
 * as compile-time string constants, so callers share one wording for each message. Several of them
 * are the refusals that the main menu's button preconditions and division choice lead to.
 */
#pragma once

// Texts of the start-up, the main window and the settings screens around it.
namespace y5::shell::msg {

inline constexpr const char* kTitle = "社会福祉法人ベルモラ会計[Y5]";
inline constexpr const char* kTitleOem = "ル ミ ナ 福 祉 会 計[Y5]";
inline constexpr const char* kVendorOem = "株式会社ソラニクス";
inline constexpr const char* kLastUpdate = "最新更新日2015年10月29日";
inline constexpr const char* kScreenHint = "注意） Windowsの画面は1024*768 「小さいフォント」で実行してください。";

inline constexpr const char* kLoginCaption = "ユーザーパスワード入力";
// The login prompt asks for a four-digit numeric password, and a wrong entry ends the program, as
// kWrongPassword says.
inline constexpr const char* kLoginPrompt = "４桁のパスワード（数値）を入れてください。";
inline constexpr const char* kWrongPassword = "ユーザーパスワードが違いますので、終了します。";

// Shown when a button that needs a division is pressed while none is chosen or no division is
// registered.
inline constexpr const char* kMsg1 = "会計が「選択」されていないか、会計の登録がされていません。";
// Refusal for a click on a subtotal row of the division list.
inline constexpr const char* kSubtotalRow = "ここは[小計]であるので、選択できません。";
// Refusal for a division that the session's access code does not allow.
inline constexpr const char* kNoPermission = "権限がないので、選択できません。";
// Shown when the exclusive lock for the year's settings cannot be taken.
inline constexpr const char* kOtherUserEditing = "他のユーザーが編集中なので実行できません。";
// The repair question: it asks for a backup of the data folder first, and only a Yes answer lets
// the repair screen open.
inline constexpr const char* kRepairConfirm =
    "現在、把握しているデータファイルの破損で修復可能な作業を実行します。\r"
    "この処理を行う前に必ずデータフォルダのバックアップを取ってから実行してください。\r"
    "この処理でも復旧しない場合は、障害が生じる前にバックアップをしたデータファイルで復旧させてください。\r"
    "この処理を実行する場合は 【はい】 中断する場合は 【いいえ】 を選んでください。　　　　";
inline constexpr const char* kNotYetAvailable = "この機能は準備中です。";
// The hint of "按 分 割 合": the allocation ratios are needed only when common vouchers are shared.
inline constexpr const char* kAllocationButtonHint = "不要の場合は、何もしないでください。";

// Data folder dialog and fiscal-year registry.
inline constexpr const char* kDataPathCaption = "データパス名の設定";
inline constexpr const char* kPathRecCaption = "データパス名の記録";
inline constexpr const char* kNotADataFolder = "この会計のデータディレクトリではありませんので、ご確認ください。";
inline constexpr const char* kOtherEdition = "「ベルモラ会計」のデータですが、他の会計のデータですので実行できません。";
inline constexpr const char* kAskCreateFolder = "新規にデータフォルダを作成しますがよろしいですか。";
inline constexpr const char* kCannotCreateFolder = "データパス名が不正ですので、新規にデータフォルダの作成が出来ません。";
inline constexpr const char* kCannotSelectFolder = "データパス名が不正ですので、選択できません。";
inline constexpr const char* kAskDeleteRecord = "カーソルポインタがあるレコードを削除します。";

// Corporation header.
inline constexpr const char* kHeadCaption = "初期設定１";
inline constexpr const char* kCorporationNameCaption = "法人名登録";
inline constexpr const char* kBadFiscalStart = "会計期首の日付が正しくありません。例）　1999/04/01 のように入力してください。";
// The user password allows at most four digits, while the view-only password below allows five.
inline constexpr const char* kBadUserPassword = "ユーザーパスワードは4桁以内の数値で入力してください。";
inline constexpr const char* kBadViewPassword = "見るだけパスワードは5桁以内の数値で入力してください。";
// Limits are in bytes: 100 bytes is 50 full-width characters, and only characters that Shift-JIS
// can encode are accepted.
inline constexpr const char* kBadCorporationName =
    "法人名は100バイト（全角50文字）以内で、Shift-JISで表せる文字で入力してください。";
inline constexpr const char* kBadSealLabel = "職印は8バイト（全角4文字）以内で入力してください。";

}  // namespace y5::shell::msg
