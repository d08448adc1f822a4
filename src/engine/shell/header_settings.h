#pragma once

#include <array>
#include <string>

#include "core/ask.h"
#include "session/session.h"

namespace y5::shell {

// What the corporation header screen `Thead` ("初期設定１") shows and takes back.
struct HeadForm {
  std::string fiscalStart;  // typed date, "yyyy/mm/dd"
  std::array<std::string, 5> seals;  // 職印１..職印５
  int dateDisplayMode = 1;  // "印刷時の表示選択": 0 和暦表示, 1 西暦表示
  int taxMethod = 0;        // "消費税計算の選択": 0 本則計算, 1 簡易計算, 2 しない
  int cashButton = 0;       // "現預金入力ボタン": 0 表示する, 1 表示しない
  // New passwords; empty leaves the stored one as it is (the boxes start empty: the passwords are
  // kept only as hashes). "0000" puts the default password back in force.
  std::string userPassword;  // up to 4 digits
  std::string viewPassword;  // up to 5 digits
};

class HeadSettingsController {
 public:
  HeadSettingsController(session::Session& s, Ask& ask);

  std::string caption() const;  // "データパス名【...】"
  HeadForm load();
  // Checks the form, then stores it: the year header, the session modes, the work header copy,
  // the passwords, the tax labels, the working period (the full year from the fiscal start) and
  // the cash-button setting, in one transaction. False (with a message, nothing stored) when a
  // value is refused; the screen then stays open.
  bool save(const HeadForm& form);

 private:
  session::Session& session_;
  Ask& ask_;
};

// `TSetUphoujinmei` ("法人名登録"): the corporation name asked for at the first start.
class CorporationNameController {
 public:
  CorporationNameController(session::Session& s, Ask& ask) : session_(s), ask_(ask) {}
  static constexpr const char* kExample = "社会福祉法人○○会";
  // "OK": a name with something besides spaces is stored as typed (the session keeps it without
  // spaces) and the screen closes (true); otherwise it stays open.
  bool ok(const std::string& typed);

 private:
  session::Session& session_;
  Ask& ask_;
};

}  // namespace y5::shell
