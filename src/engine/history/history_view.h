#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "history/history.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"

// What the user sees of the history: the versions of one voucher side by side, and the list of
// history rows with its print "訂正削除履歴一覧表" and its spreadsheet. The screens, the print, the
// spreadsheet and y5cli read the same rows from here.
namespace y5::history {

namespace msg {
inline constexpr const char* kHistoryCaption = "訂正削除履歴";
inline constexpr const char* kListTitle = "訂正削除履歴一覧表";
inline constexpr const char* kNoVoucherHistory = "この伝票の訂正削除履歴はありません。";
inline constexpr const char* kNoRows = "条件に合う訂正削除履歴はありません。";
inline constexpr const char* kBadPeriod = "期間の開始日が終了日より後になっています。";
inline constexpr const char* kBadNumber = "伝票番号は数字で入力してください。";
inline constexpr const char* kEvery = "すべて";
inline constexpr const char* kBefore = "変更前";
inline constexpr const char* kAfter = "変更後";
// Put in front of a changed value on the screens, in the print and in the spreadsheet, so that the
// change is seen without colour too.
inline constexpr const char* kChangedMark = "＊";
}  // namespace msg

// Every act the history knows, in the order the filter offers them.
const std::vector<Act>& AllActs();

// The caption of a field of LineFields() ("借方金額") and its value as the screens show it.
const std::string& FieldCaption(std::size_t field);
std::string FieldText(std::size_t field, const store::Value& value, bool era);

// The voucher after one change.
struct Version {
  std::int64_t change = 0;
  std::string when, act, login;
  // Line number → LineFields() after the change. A deletion leaves none.
  std::map<int, std::vector<store::Value>> lines;
  // Line number → the fields that differ from the version before: every field of a line this
  // change added or removed (a removed line is in `changed` and not in `lines`).
  std::map<int, std::vector<bool>> changed;
};

// The voucher's history rows (chain order) grouped into versions: the rows of one change id form
// one version; rows written with no context (change 0) form one version per second and act.
std::vector<Version> BuildVersions(const std::vector<Row>& rows);

// The history rows of the voucher now numbered `number` (of `division`, or of every division), in
// chain order: also those it had under an earlier number, up to the renumbering that moved it.
std::vector<Row> VoucherRows(session::Session& s, std::optional<int> division, int number);

// "訂正削除履歴" of the entry screen: the shown voucher's versions, columns = versions, rows = the
// fields of each line (the line number and the field's caption first). Changed cells carry the mark
// and a colour.
class VoucherHistory : public GridSource {
 public:
  // `division`: the screen's division, which names the voucher when numbers are per division (in
  // the corporation-wide numbering the number alone does).
  VoucherHistory(session::Session& s, int division, int number);

  int number() const { return number_; }
  const std::vector<Version>& versions() const { return versions_; }
  // What the dialog says above the grid: the message when the voucher has no history.
  std::string notice() const;

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }
  bool changed(int row, int column) const;

 private:
  struct GridRow {
    int line = 0;
    std::size_t field = 0;
  };
  int number_ = 0;
  bool era_ = false;
  std::vector<Version> versions_;
  std::vector<GridColumn> columns_;
  std::vector<GridRow> rows_;
};

// The list, print and spreadsheet lines of the history: each history row as its "変更前" and
// "変更後" lines (one of them for an entry or a deletion), the changed fields marked.
const report::Fields& ListFields();
void AppendListLines(const Row& row, bool era, std::vector<report::Row>& out);
// The columns that carry the line's fields (the first is "日付"), for the colour of changed cells.
std::size_t FirstLineColumn();
// The colours of a changed cell on the screens.
CellStyle ChangedCellStyle();
// Whether a list line's cell carries the changed mark.
bool Marked(const report::Row& line, std::size_t column);

// The list's grid column `c` of ListFields() (the list screen pages these lines: journal/history_list.h).
GridColumn ListColumn(std::size_t c);

// "訂正削除履歴一覧表": landscape A4, the corporation, the period and the page numbers on every page.
// `act`: the act the rows were chosen by when the filter cannot name it (the new year's "繰越").
report::Layout ListLayout(const session::Session& s, const Filter& f);
report::Layout ListLayout(const session::Session& s, const Filter& f, const std::string& act);
// The sheet of the same lines.
report::Sheet ListSheet(const report::SheetHeading& heading);
// The heading of the printed and exported list.
report::SheetHeading ListHeading(const session::Session& s, const Filter& f);

// The lines of a filter, as the print, the spreadsheet and y5cli read them.
std::vector<report::Row> ListLines(session::Session& s, const Filter& f);
report::DisplayList PrintList(session::Session& s, const Filter& f, const std::vector<report::Row>& lines);
report::DisplayList PrintList(session::Session& s, const Filter& f, const std::string& act,
                              const std::vector<report::Row>& lines);
// The same lines as an .xlsx below the heading (what "エクセル出力" writes from the grid).
void WriteListXlsx(session::Session& s, const Filter& f, const std::vector<report::Row>& lines,
                   const std::filesystem::path& path);

}  // namespace y5::history
