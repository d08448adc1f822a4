#pragma once

// Texts of the journal screens: messages, questions, captions and labels, each defined once.

namespace y5::journal::msg {

// The journal list's and search's filter of late entries.
inline constexpr const char* kEnteredFrom = "入力日が次の日以後";

// Voucher save
inline constexpr const char* kBeforeFiscalStart =
    "会計期首よりも古い年月日になっていますので、訂正してください。";
inline constexpr const char* kErrorPrefix = "[エラー] ";
inline constexpr const char* kNoSuchDay = "存在しない日付です。";
inline constexpr const char* kNoSubAccountBefore = "【";
inline constexpr const char* kNoSubAccountAfter = "】に補助科目がありませんので登録できません。";
inline constexpr const char* kIncompleteVoucher = "伝票が不備ですから登録できません。";
inline constexpr const char* kNotAllocationBefore = "番号【";
inline constexpr const char* kNotAllocationAfter =
    "】の仕訳は、按分科目ではありませんので、伝票登録は出来ません。";
inline constexpr const char* kCompoundCommonAfter =
    "】の仕訳は複合仕訳になっていますので、伝票登録は出来ません。";
inline constexpr const char* kWriteErrorB = "書込み時のエラーB　　オルバンタにご連絡ください。";
inline constexpr const char* kWriteErrorD = "書込み時のエラーD　　オルバンタにご連絡ください。";
inline constexpr const char* kWritten = "書込完了";
// A stored voucher longer than the screen's 20 lines opens read-only and is never saved back cut.
inline constexpr const char* kTooManyLinesOpened =
    "この伝票は{}行あります。画面には{}行までしか表示できませんので、"
    "参照のみで開きました（書込み・複写・雛型登録はできません）。";
inline constexpr const char* kTooManyLinesSave =
    "この伝票は20行を超えていますので、この画面では変更・書込みできません。";
// Older numbers of the corporation-wide numbering can be held by several divisions at once.
inline constexpr const char* kOtherDivisionLines =
    "伝票番号【{}】には他の部門（{}）の仕訳もあります。画面には{}の仕訳だけを表示しています。";
inline constexpr const char* kNumberElsewhere =
    "伝票番号【{}】はこの部門の伝票ではありません（{}の伝票です）。";

// Cash and deposit book save
inline constexpr const char* kBookRowIncomplete = "は伝票が不備です。";
inline constexpr const char* kBookBadSubCode = "補助科目コードが不正です。";
// A row whose number is held by a line of another division is never written over it.
inline constexpr const char* kBookNumberHeld = "は他の部門の伝票と番号が重なっていますので登録できません。";
inline constexpr const char* kBookNotAllocation = "この科目は按分対象科目ではありません。";

// Cash and deposit book screen
inline constexpr const char* kBookCaption = "現金・預金入力";
inline constexpr const char* kBookSubtotal = "小計には入力できません。";
inline constexpr const char* kAskAddLine = "枝番追加ですか？";
inline constexpr const char* kBookSubCleared =
    " この科目には補助コードはありませんので、補助コードを削除します。";
inline constexpr const char* kBookSubInvalid = "不正な補助コードです。もしくは補助コードがありません。";
inline constexpr const char* kBookSameDate = "同じ伝票番号には同じ日付で入力してください。";
inline constexpr const char* kBookEmpty = "伝票がありませんので伝票新規ボタンをクリックしてください。";
inline constexpr const char* kBookTooManyLines = "枝番号が20を超えますので、新規作成になります。";
inline constexpr const char* kAskBookDelete = "の伝票を削除してもよいですか？";
inline constexpr const char* kBookWriteHint =
    "終了時点で一括書込みが実行されますので、\r\n必ずしも実行する必要はありませんが、\r\n"
    "多数の仕訳を入力する場合は、時々実行すると安心できます。";
inline constexpr const char* kBookReportTitle = "現預金入力";

// Voucher and journal printing
inline constexpr const char* kPrintSubtotal = "ここは[小計]であるので、選択できません。";
inline constexpr const char* kPrintFontSize = "摘要名のフォントサイズは1から99までの数字で入力してください。";
inline constexpr const char* kPrintPeriod = "期間の終わりが始まりより前になっています。";
inline constexpr const char* kTotalMarkOnly = "合計に含む部門には「１」、含まない部門には「０」を入れてください。";
inline constexpr const char* kTotalMarksHint = "合計に含む部門の選択に「１」を入れてください。";
inline constexpr const char* kJournalTitle = "仕訳日記帳（仕訳伝票）";

// Transfer-voucher screen
inline constexpr const char* kScreenCaption = "伝票入力";
inline constexpr const char* kTabEntry = "仕訳入力";
inline constexpr const char* kTabList = "仕訳一覧表";
inline constexpr const char* kTabSearch = "仕訳検索";
inline constexpr const char* kTabCheck = "仕訳点検";
inline constexpr const char* kNewMode = "新規登録モード";
inline constexpr const char* kCorrectionMode = "訂正モード";
inline constexpr const char* kCommonDivision = "自動按分";
// The division line of an exported list that shows every division's lines.
inline constexpr const char* kEveryDivision = "全経理区分";
inline constexpr const char* kTemplateRead = "雛型読出";
inline constexpr const char* kTemplateReadHint = "登録した振替仕訳の雛型を読み込みます。";
inline constexpr const char* kTemplateRegister = "雛型登録";
inline constexpr const char* kTemplateRegisterHint = "画面の振替伝票を雛型として登録します。";
inline constexpr const char* kYearTooLarge = "このシステムでは入力できませんのでバージョンアップして下さい。";
inline constexpr const char* kBadMonth = "もう一度,入れ直してください。";
inline constexpr const char* kCommonCompound =
    "自動按分仕訳では複合仕訳は出来ません。単一仕訳にしてください。";
inline constexpr const char* kNoMoreInsert = "これ以上の挿入は出来ません。";
inline constexpr const char* kAskCopy = "この伝票を新規データとして複写します。";
inline constexpr const char* kAskDelete = "画面の仕訳を削除します。\r削除してもよろしいですか。";
inline constexpr const char* kAskSaveUnsaved = "入力されたデータはまだ保存されていませんので、保存します。";
inline constexpr const char* kProblem = "問題が発生！！";
inline constexpr const char* kNotReady = "この機能は準備中です。";
inline constexpr const char* kNoSuchVoucher = "該当する伝票がありません。";

// List, search and check tabs
inline constexpr const char* kNotFound = "該当なし";
inline constexpr const char* kAskSaveEdits = "変更したデータを保存しますか。";
inline constexpr const char* kAmountNotNumber = "金額は数字で入力してください。";
inline constexpr const char* kCodeNotInChart = "科目コードが科目表にありません。";
inline constexpr const char* kCodeNotPosting = "入力できない科目コードです。";
inline constexpr const char* kSubCodeMissing = "補助科目コードがありません。";
inline constexpr const char* kCheckClean =
    "点検の結果、不正な伝票はありませんでした。ただし、仕訳の間違いなどは点検の対象外です。";
inline constexpr const char* kBadCode1 = "不正な科目コード1";
inline constexpr const char* kBadCode2 = "不正な科目コード2";
inline constexpr const char* kBadSubCode = "補助科目が不正です";
inline constexpr const char* kNoSubCode = "補助科目がない";
inline constexpr const char* kListReportTitle = "仕訳検索一覧表";

// Description learning box
inline constexpr const char* kTekiyouChooseHint = "摘要の選択はエンターキーを押してください。";
inline constexpr const char* kTekiyouHelp =
    "○　新しい摘要名の登録は空白欄までカーソルを移動するか、[挿入]を\r\n　　押して挿入してください。\r\n"
    "○　水道代／６月分と登録すると、[／] "
    "までが記憶されます。\r\n○　摘要名は半角３０文字（全角15文字）以内です。";
inline constexpr const char* kTekiyouTooLong = "摘要名は半角３０文字（全角15文字）以内です。";
inline constexpr const char* kPressEnter = "エンターキーを押してください。";
inline constexpr const char* kTekiyouDelete = "不要な摘要名の削除";
inline constexpr const char* kTekiyouInsert = "挿　　入";

// Journal memory
inline constexpr const char* kMemoryTemporary = "一時記憶";
inline constexpr const char* kMemoryHint =
    "↓キーを押して追加登録が出来ます。登録したい場所にカーソルポインタを移動させて、「登録」ボタンを押してく"
    "ださい。";
// A pattern number is one pattern's: a second pattern under it would share and overwrite its lines.
inline constexpr const char* kMemoryNumberUsed =
    "この登録ｺｰﾄﾞは既に使われています。別の番号を入力してください。";
inline constexpr const char* kMemorySelect = "選　択";
inline constexpr const char* kMemoryRegister = "登　録";
inline constexpr const char* kMemoryWithAmounts = "金額も含む複写";
inline constexpr const char* kMemoryZeroAmounts = "金額は0円にする";
inline constexpr const char* kMemoryAll = "全体";
inline constexpr const char* kMemoryDivision = "部門別";

// Budget information window
inline constexpr const char* kBudgetInfoCaption = "予算・累計額等の情報";
inline constexpr const char* kBudgetInfoNote = "エンターキーを押しても閉じます。";

}  // namespace y5::journal::msg
