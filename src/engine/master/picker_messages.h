/*
 * The texts are inline constexpr, so every file that includes this header shares one definition of
 * each. Some texts hold a {} placeholder that the caller fills in. Long texts are split into
 * adjacent literals, which the compiler joins into one string.
 */
#pragma once

// The fixed texts of the sub-account screens, the pickers, the learning lists, the display
// selection, the code renumbering, the index labels and the allocation ratios: captions, hints,
// questions and messages, each defined once.

namespace y5::master {

// ---- THojokamoku / Tkamoku_hojo -----------------------------------------------------------------

inline constexpr const char* kSubAccountCaption = "補助科目の設定";
inline constexpr const char* kHintAddSubAccount = "追加は最下段で［↓］キーを押してください。";
inline constexpr const char* kSubAccountDelete = "削    除";
// The sample rows show three-digit codes, matching the 001..999 range required below. Each \r\n
// starts a new line.
inline constexpr const char* kSubAccountHint =
    "コード　科目名\r\n001  　　○○○\r\n002　　　□□□\r\n003　　　◇◇◇";
// The sample groups lender codes by hundreds: 101 upward, 201 upward and 301 upward.
inline constexpr const char* kLenderSubAccountHint =
    "コード　　　科目名\r\n101～  　　公的金融機関\r\n201～　　　市中金融機関\r\n301～　　　その他";
// A row cannot be stored without its code (a code outside 001..999 is cleared when typed).
inline constexpr const char* kMsgSubAccountCodeMissing = "補助科目コードを001～999の3桁で入力してください。";
inline constexpr const char* kDivisionSubAccountCaption = "会計別補助科目名称";
inline constexpr const char* kDivisionSubAccountNote =
    "ここでは補助科目名の変更のみ出来ます。補助科目の追加は勘定科目設定の画面で行ってください。";

// ---- Pickers ------------------------------------------------------------------------------------

inline constexpr const char* kPickerCaption = "科目選択";
inline constexpr const char* kSubAccountPickerCaption = "補助科目選択";
inline constexpr const char* kPickerDisplayChoice = "表示選択";
inline constexpr const char* kPickerShowAll = "全科目";
inline constexpr const char* kPickerShowSelected = "選択科目";
inline constexpr const char* kFundPickerHint = "資金収支の科目は連番順に並んでいます。";
inline constexpr const char* kFundPickerJump = "連番ジャンプ";
inline constexpr const char* kPickerDigitsHint =
    "コードの一部を入れてエンターキーを押すと、その位置へ移動します。";

// ---- TWKTBL0 / TWKTBL1 --------------------------------------------------------------------------

inline constexpr const char* kDebitLearningCaption = "借方科目の自動学習テーブル";
// LearningList::caption picks this text for a counter list (WKTBL1) and the debit text otherwise.
inline constexpr const char* kCreditLearningCaption = "貸方科目の自動学習テーブル";
inline constexpr const char* kLearningHintEnter = "科目の選択はエンターキーを押してください。";
// This matches LearningList::enter, where digits typed before Enter become the picker's start
// code; the list button opens the picker on the current row's code.
inline constexpr const char* kLearningHintList =
    "必要な科目がない場合は、[科目一覧] を押すか、科目コードの一部を入れてエンターキーを押してください。";
// Shown only while showsCodeDigits holds, that is, when account codes are 5 characters long.
inline constexpr const char* kLearningCodeDigits = "資産科目＝１　負債科目＝２\r支出科目＝５　収入科目＝７";
inline constexpr const char* kLearningAccountList = "科目一覧";
// The button behind LearningList::deleteCurrent, which removes the current row and closes up the
// ranks.
inline constexpr const char* kLearningDelete = "不要科目の削除";

// ---- Tkamoku_View -------------------------------------------------------------------------------

inline constexpr const char* kDisplaySelectCaption = "科目表示選択";
inline constexpr const char* kDisplaySelectHint = "\"1\"を設定すると選択した科目のみの表示が可能になります。";
inline constexpr const char* kAutoAllocationColumn = "自動按分科目";
inline constexpr const char* kBulkAll = "[全] 一括設定";
inline constexpr const char* kBulkColumn = "[列] 一括設定";
inline constexpr const char* kBulkSet = "設定";
inline constexpr const char* kBulkClear = "解除";
inline constexpr const char* kAskBulkAll = "一括設定を実行してもよいですか。";
inline constexpr const char* kAskBulkColumn = "列の一括設定を実行してもよいですか。";
inline constexpr const char* kVoucherEntryChoice = "伝票入力時";
inline constexpr const char* kVoucherEntryOff = "無効";
inline constexpr const char* kVoucherEntryOn = "有効";
inline constexpr const char* kCsvOut = "CSV出力";
inline constexpr const char* kCsvIn = "CSV入力";
// A display text and a file pattern separated by a bar.
inline constexpr const char* kCsvFilter = "CSV|*.CSV";
inline constexpr const char* kMsgNotDisplayColumn = "表示選択の列にカーソルを置いてください。";

// ---- Tkamoku_Renumber ---------------------------------------------------------------------------

inline constexpr const char* kRenumberCaption = "科目コードリナンバリング";
inline constexpr const char* kAskRenumber = "実行してもよいですか。";
// {} is the new code.
inline constexpr const char* kMsgRenumberCollision =
    "新しい科目コード【{}"
    "】は範囲外の科目や伝票・マスタなどで使われていますので、処理を中断します。データは変更し"
    "ていません。";
// Its {} likewise takes the new code.
inline constexpr const char* kMsgRenumberLength =
    "新しい科目コード【{}】が5桁になりませんので、処理を中断します。データは変更していません。";
inline constexpr const char* kMsgRenumberEmpty = "指定した範囲に科目がありません。";
inline constexpr const char* kMsgRenumberBadNumbers =
    "開始コード・終了コード・新開始コードを数値で入力してください。";

// ---- TIndex -------------------------------------------------------------------------------------

inline constexpr const char* kIndexCaption = "Index";
// Each caption names the FlgA value that IndexLabelQuery tests for the options level3 to level0.
inline constexpr const char* kIndexLevel3 = "大科目(FlgA=3)";
inline constexpr const char* kIndexLevel2 = "中科目(FlgA=2)";
inline constexpr const char* kIndexLevel1 = "小科目の計科目(FlgA=1)";
inline constexpr const char* kIndexLevel0 = "入力科目(FlgA=0)";
// In the query, assets are FlgB=1 with FlgC=0, liabilities 1 and 1, income 2 and 1, and expense 2
// and 0.
inline constexpr const char* kIndexAssets = "資産科目";
inline constexpr const char* kIndexLiabilities = "負債科目";
inline constexpr const char* kIndexIncome = "収入科目";
inline constexpr const char* kIndexExpense = "支出科目";
// With this option, the query keeps only rows with a nonzero debit, credit or balance total.
inline constexpr const char* kIndexUsedOnly = "使用科目のみ";
// TIndex::print shows this and returns nothing when no row matches the options.
inline constexpr const char* kMsgNoLabels = "印刷する科目がありません。";

// ---- Tanbunsette --------------------------------------------------------------------------------

inline constexpr const char* kAllocationHeading = "按分比（百分率）の設定";
inline constexpr const char* kAllocationTab = "按分比（総勘定科目）";
inline constexpr const char* kAllocationDivisionBox = "部門名";
inline constexpr const char* kAllocationRecalc = "再計算";
inline constexpr const char* kAllocationAutoSet = "按分比自動設定";
// The lone "す" piece joins its neighbours into one sentence; the split adds no line break.
inline constexpr const char* kAllocationUnlockLabel =
    "グレーの集計部門には入力できないようになっています。誤って按分処理が入っている場合はここをダブルクリック"
    "す"
    "ると入力禁止が解除されます。";
inline constexpr const char* kMsgTotalNot100 = "合計が１００％になりません。";
inline constexpr const char* kAskAutoSet = "カーソル行の按分比で、自動設定します。";
inline constexpr const char* kMsgRatioRange = "按分比は0から100までの整数で入力してください。";
// {} is the account code of the line.
inline constexpr const char* kMsgRatioRangeInFile =
    "科目コード【{}"
    "】の按分比が0から100までの整数ではありませんので、読み込みを中止しました。データは変更していま"
    "せん。";

}  // namespace y5::master
