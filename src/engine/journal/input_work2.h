#pragma once

#include <optional>
#include <string>

#include "core/ask.h"
#include "core/date.h"
#include "journal/entry_dialogs.h"
#include "journal/voucher_tools.h"
#include "session/session.h"

namespace y5::journal {

namespace msg {
inline constexpr const char* kMaintenanceCaption = "補助作業";
inline constexpr const char* kMaintenanceWarning1 =
    "この操作を実行すると、データは元には復元できませんので、バックアップコピーをしてから行ってください。";
inline constexpr const char* kMaintenanceWarning2 =
    "この操作は、十分なテストと機能を熟知してから実行してください。";
inline constexpr const char* kSubAccountNotSelectable =
    "この科目には補助コードが付いていますので、選択できません。";
}  // namespace msg

// `TInput_Work2` ("補助作業"): the maintenance window the transfer-voucher screen opens. Holds the
// window's fields; each command button runs the engine command over them and says whether the
// window stays open. Closing stores the learning scope.
class TInput_Work2 {
 public:
  enum class After { Stay, Close };

  // `today` stands for the calendar date (the bulk tax period ends there).
  TInput_Work2(session::Session& s, Ask& ask, EntryDialogs& dialogs,
               std::optional<Date> today = std::nullopt);

  // The current division's name.
  std::string caption() const;

  int learningScope = 0;  // "範囲選択" (headM.PM15): 0 "部門を区別しない（既定値）", 1 "部門別に学習する"
  int numbering = 1;  // "伝票番号" (head.PM1): 0 "全体の連番", 1 "部門別の連番(既定)"

  std::string deleteFrom, deleteTo;  // "伝票番号の範囲"

  // "削除対象の科目コード" and the name beside it.
  std::string account;
  std::string accountName;
  // Enter in the account field: a code that is not 5 characters long opens the account picker
  // near it (an account with sub-accounts is refused and both fields cleared); a 5-character code
  // shows its name from the chart (nothing when it has none).
  void enterAccount();

  BulkTax tax;  // "選択", "期間範囲" (fiscal start – today), "消費税区分コードを入力"

  std::string replaceFrom, replaceTo;  // "消費税区分の一括変更"

  After renumber();        // "伝票番号の付替え"
  After rebuild();         // "学習箱の再編成"
  After deleteRange();     // "伝票削除の実行"
  After removeSubCodes();  // "補助コードの削除"
  After bulkSetTax();      // "一括設定の実行"
  After replaceTax();      // "一括変更の実行"

  // Something was changed: the entry screen starts again from what is stored.
  bool changed() const { return changed_; }

  // On closing: headM.PM15 := the learning scope.
  void close();

 private:
  After done(bool ok, After after);

  session::Session& s_;
  Ask& ask_;
  EntryDialogs& dialogs_;
  bool changed_ = false;
};

}  // namespace y5::journal
