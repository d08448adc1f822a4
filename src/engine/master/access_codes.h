#pragma once

#include <memory>

#include "core/ask.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::master {

// `TBumonM3` ("権限設定", opened from the header screen): the access code of each division 1..20
// and the switch that enforces them at the division choice. Codes are secrets compared with the
// login password, so the grid never shows them: a stored code reads "*****" and its edit box
// starts empty.
class TBumonM3 {
 public:
  TBumonM3(session::Session& s, Ask& ask);
  ~TBumonM3();

  // Rows 1..20: code (read only), "会計の名称" (Bumonmei), "*****" (F2).
  TableGrid& divisions();
  // "設定した権限を": 0 "無効にする", 1 "有効にする"; starts from headM.PM8.
  int enforcement = 0;

  // Posts the grid (a refused row keeps the screen open: false), stores the switch in headM.PM8
  // and sets the session's enforcement flag and access codes.
  bool close();

 private:
  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<TableGrid> grid_;
  int stored_ = 0;
};

}  // namespace y5::master
