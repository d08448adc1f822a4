#pragma once

#include "cli.h"
#include "history/history.h"

namespace y5::cli {

// The filter options of the history's commands: --division N, --from D, --to D, --voucher N,
// --act (the act's word).
history::Filter HistoryFilterArgs(const Args& args);
// `history-print`: the list "訂正削除履歴一覧表" of the filter with --pdf FILE and/or --xlsx FILE.
int RunHistoryPrint(const Args& args);

}  // namespace y5::cli
