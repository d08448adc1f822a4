#pragma once

#include <memory>
#include <optional>

#include "core/ask.h"
#include "journal/voucher.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::journal {

// The journal memory (`TShiwakeMem3`): whole vouchers kept as named patterns in the work folder
// (`DMemH` names them, `DMem` holds their lines). The entry screen opens it to register the voucher
// on screen ("雛型登録", correction mode) or to recall a pattern into a new voucher ("雛型読出").
class TShiwakeMem3 {
 public:
  enum class Role { Read, Register };
  enum class Scope { All, Division };  // "選択": "全体" / "部門別"

  // `buffer` is the entry screen's voucher buffer: read by "登　録", filled by "選　択".
  TShiwakeMem3(session::Session& s, Ask& ask, Role role, int division, VoucherBuffer& buffer);
  ~TShiwakeMem3();

  Role role() const { return role_; }
  // The pattern list ("登録ｺｰﾄﾞ", "名　　称"); editable in the register role. A new grid is made
  // when the scope changes: the form attaches grid() again after setScope().
  master::TableGrid& grid() { return *grid_; }
  Scope scope() const { return scope_; }
  void setScope(Scope scope);
  // "金額も含む複写" (true) / "金額は0円にする" (false), read role only.
  bool withAmounts = true;

  // "登　録" on a pattern row: its lines become the buffer's lines. False when the row cannot be
  // stored (its message shown).
  bool registerPattern(int row);
  // "選　択" on a pattern row: the buffer's lines become the pattern's lines.
  bool selectPattern(int row);
  // ↓ on the last row of the register role ("↓キーを押して追加登録が出来ます"): a new pattern row
  // after the last one, to number and name; false in the read role.
  bool appendRow();
  // Cancel.
  void cancel();

  bool chosen() const { return chosen_; }
  bool closed() const { return closed_; }

 private:
  void makeGrid();
  std::optional<int> patternNumber(int row);

  session::Session& s_;
  Ask& ask_;
  Role role_;
  int division_;
  VoucherBuffer& buffer_;
  Scope scope_ = Scope::All;
  std::unique_ptr<master::TableGrid> grid_;
  bool chosen_ = false;
  bool closed_ = false;
};

}  // namespace y5::journal
