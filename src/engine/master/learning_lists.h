#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "master/pickers.h"
#include "session/session.h"

namespace y5::master {

// The learning lists of the work folder: `WKTBL0` holds the accounts recently used on the debit
// side, `WKTBL1` for each debit account the counter accounts recently used with it. Rank 1 is
// the most recent; a list keeps at most 21 rows.
inline constexpr int kLearningListLimit = 21;

// Voucher entry left the debit code field with a 5-character code: the code becomes rank 1 (a new
// row when it is not in the list; a full list first loses its last row) and the others follow in
// their order. One transaction.
void LearnDebitAccount(session::Session& s, std::string_view code);
// The same for the counter account `creditCode` in the list of `debitCode`.
void LearnCounterAccount(session::Session& s, std::string_view debitCode, std::string_view creditCode);

// `TWKTBL0` / `TWKTBL1`: the list in rank order with each account's name from the work chart.
// Enter without digits returns the row; with digits (or "科目一覧") the account picker opens, and
// what it returns is the list's result. Esc returns nothing.
class LearningList : public GridSource {
 public:
  // TWKTBL0 ("借方科目の自動学習テーブル").
  LearningList(session::Session& s, Ask& ask);
  // TWKTBL1 ("貸方科目の自動学習テーブル") of one debit account.
  LearningList(session::Session& s, Ask& ask, std::string debitCode);

  std::string caption() const;
  bool counterList() const { return counter_; }
  // The label on the first code digit shows for 5-character account codes.
  bool showsCodeDigits() const { return s_.accountCodeLength == 5; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }

  int currentRow() const { return current_; }
  void setCurrentRow(int row);
  bool typeDigit(char c);
  void eraseDigit();
  const std::string& typedDigits() const { return digits_; }

  // What Enter asks of the form.
  struct EnterAction {
    bool chosen = false;      // the list's result is set: close
    std::string pickerStart;  // otherwise, when not empty: open the account picker on this code
  };
  EnterAction enter();
  // "科目一覧": the code the account picker opens on (the current row's).
  std::string pickerStartForList() const;
  // The account picker closed: its choice (if any) is the list's result.
  void pickerClosed(const std::optional<PickedRow>& picked);

  // "不要科目の削除": the current row goes and the ranks close up (1, 2, ... in list order).
  bool deleteCurrent();

  const std::optional<PickedRow>& result() const { return result_; }

 private:
  struct Row {
    std::string code;
    std::string name;
  };
  void load();

  session::Session& s_;
  Ask& ask_;
  bool counter_;
  std::string debitCode_;
  std::vector<GridColumn> columns_;
  std::vector<Row> rows_;
  int current_ = 0;
  std::string digits_;
  std::optional<PickedRow> result_;
};

}  // namespace y5::master
