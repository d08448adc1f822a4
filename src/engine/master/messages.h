#pragma once

// The fixed texts of the chart of accounts and the division registry screens: captions, hints,
// questions and messages, each defined once.

namespace y5::master {

// ---- Tkamoku ------------------------------------------------------------------------------------

inline constexpr const char* kChartCaption = "勘定科目の設定";
inline constexpr const char* kTabAccounts = "勘定科目(B/S,P/L)";
inline constexpr const char* kTabFunds = "資金収支の科目(C/F)";

inline constexpr const char* kMsgBadAccountCode =
    "科目コードが不備です。科目コードの桁数などを確認してください。";
// "消費税" (FlgF) beyond the tax categories a voucher side can carry.
inline constexpr const char* kMsgBadTaxFlag = "消費税は空白か0～30の数字で入力してください。";
inline constexpr const char* kMsgNoFundNumber = "連番がありませんので確認してください。";
inline constexpr const char* kMsgNotPostingAccount =
    "ここは入力科目ではありませんので、補助科目の設定は出来ません。";
inline constexpr const char* kMsgHiddenFunctions =
    "このボタンは、隠し機能です。万一このボタンが開いても絶対に実行しないでください。入力した伝票・予算等が失"
    "われます。";
inline constexpr const char* kAskNameCopy = "コード番号をキーに消費収支科目から複写します。";
inline constexpr const char* kAskRenumberFunds =
    "この処理を実行すると、連番がかわります。入力済みの予算等は各科目とともに新しい連番に移ります。";

inline constexpr const char* kDivisionNamesCaption = "部門別の科目名称";
inline constexpr const char* kDivisionNamesYes = "する";
inline constexpr const char* kDivisionNamesNo = "しない";
inline constexpr const char* kNoteSharedSubAccountNames = "補助科目名はすべての部門が同じ名称になります。";
inline constexpr const char* kNotePerDivisionSubAccountNames = "補助科目名は部門別の名称に変更できます。";

// The key of a row that is already stored under another row (the store refuses the second one).
inline constexpr const char* kMsgDuplicateAccountCode = "この科目コードは既に登録されています。";
inline constexpr const char* kMsgDuplicateFundNumber = "この連番は既に登録されています。";
inline constexpr const char* kMsgDuplicateSubAccount = "この補助科目コードは既に登録されています。";

inline constexpr const char* kProgressSync = "部門別の科目マスタを更新しています";
// {} is the file written by "エクセル" when no program on the desktop opens it.
inline constexpr const char* kMsgSheetWritten = "ファイル【{}】に書き出しました。";
// {} is the folder of the chart CSV files.
inline constexpr const char* kMsgCsvWritten = "フォルダ【{}】に書き出しました。";
inline constexpr const char* kMsgCsvRead = "取り込みました。";
inline constexpr const char* kAskDeleteRecord = "レコードを削除しますか?";
inline constexpr const char* kChartHelpLink = "科目設定の説明は、ここをダブルクリック";

inline constexpr const char* kAccountListTitle = "勘定科目一覧表";
inline constexpr const char* kFundListTitle = "資金収支科目一覧表";
inline constexpr const char* kSubAccountListTitle = "補助科目一覧表";
inline constexpr const char* kCheckListTitle = "勘定科目チェック表";

inline constexpr const char* kCsvAccounts = "kamoku.CSV";
inline constexpr const char* kCsvFunds = "kamoku2.CSV";
inline constexpr const char* kCsvSubAccounts = "hojokamoku.CSV";

// ---- TBumonM ------------------------------------------------------------------------------------

inline constexpr const char* kTotalDivisionName = "合　計";
inline constexpr const char* kTemplateChoiceCaption = "選　択";
inline constexpr const char* kHintExecute = "勘定科目の設定モードに入ります。";
inline constexpr const char* kHintCancel = "データフォルダを作成しないで終了します。";
inline constexpr const char* kHintEditTemplate =
    "雛形科目のカスタマイズ（変更）が出来ます。\r\nただし、雛形科目を変更する必要は特にはありません。";
inline constexpr const char* kMoveWarningLabel =
    "【部門移動、挿入、削除】\r\n安易に行わないでください。\r\n止むを得ず行う場合は、バックアップコピーを取"
    "って行ってください。";

inline constexpr const char* kAskTemplateChoice = "雛形科目の選択は間違いないですか。";
inline constexpr const char* kMsgEnterChart =
    "次に”勘定科目設定”の画面に入りますが、科目変更をしない場合はそのまま閉じてください。";
inline constexpr const char* kAskMove =
    "部門移動をします。実行してもいいですか。\r\rこの処理を実行する前に必ずデータのバックアップコピーをしてデ"
    "ータを保全してください。";
inline constexpr const char* kMsgBadMove = "設定に間違いがありますので、処理を中断します。";
inline constexpr const char* kAskInsert =
    "カーソル行に部門を挿入できるようにします。実行してもいいですか。\r\rこの処理を実行する前に必ずデータのバ"
    "ックアップコピーをしてデータを保全してください。";
inline constexpr const char* kAskDelete =
    "カーソルポインタがある部門を削除します。\r\rこの処理を実行する前に必ずデータのバックアップコピーをしてデ"
    "ータを保全してください。";

inline constexpr const char* kDivisionRegistryCaption = "経理区分登録";
inline constexpr const char* kDivisionClassHelpLink =
    "部門集計区分についての\r\n詳細な説明はここをダブルクリック";

inline constexpr const char* kMsgChooseTemplate = "雛形科目を選択してください。";
// {} is the template folder.
inline constexpr const char* kMsgNoTemplateChart =
    "選択した雛形の科目マスタがまだありません。雛形フォルダ【{}】を確認してください。";
// {} is the voucher number two lines would share.
inline constexpr const char* kMsgVoucherNumberCollision =
    "部門を移動すると伝票番号 {} の伝票が重複しますので、処理を中断します。データは変更していません。";

// ---- TBumonM3 -----------------------------------------------------------------------------------

inline constexpr const char* kAccessCaption = "BumonM3";
inline constexpr const char* kAccessPanel = "権限設定";
inline constexpr const char* kAccessSwitchCaption = "設定した権限を";
inline constexpr const char* kAccessOff = "無効にする";
inline constexpr const char* kAccessOn = "有効にする";
inline constexpr const char* kAccessCodeColumn = "*****";

}  // namespace y5::master
