#pragma once

namespace y5::consolidation::msg {

// The selection dialog `Theigou`.
inline constexpr const char* kCaption = "合計処理";
inline constexpr const char* kHeading =
    "合計したい部門（経理区分）を選択してください。　選択できる会計数は最大20会計です。";
inline constexpr const char* kChooseHint = "選択は 1 を入れる";
inline constexpr const char* kGridTitle = "合計処理を取りたい会計の選択（最大20）";
inline constexpr const char* kNameLabel = "合計の名称";
inline constexpr const char* kNameHint = "（下記部門名をダブルクリックすると選択した部門名が入ります。）";
inline constexpr const char* kHiddenNote =
    "非表示列の選択は、部門の小計・中計を行った時に”計”部門だけ表示したい場合に用意したものです。\r\n"
    "表示選択をしてかつその列を非表示にしたいときのみ「１」を入れてください。\r\n"
    "ただし、通常はこの”非表示”の列は空白にしてください。";

// Refusals of the dialog (nothing is stored).
inline constexpr const char* kBadKind = "選択には空白か 0～5 の数字を入れてください。";
inline constexpr const char* kBadHidden = "非表示には空白か 0 または 1 を入れてください。";
inline constexpr const char* kNothingChosen = "合計する部門がありません。選択に 1 を入れた部門が必要です。";

// Division 0's reports rebuild the total from the stored choice; without one there is no total.
inline constexpr const char* kNoConsolidation =
    "合計する部門が選択されていません。先に合計処理で合計する部門を選択してください。";

}  // namespace y5::consolidation::msg
