#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/grid.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "totals/pl_cf_check.h"

namespace y5::totals {

// The check list of the trial balance (Tshisanhyou_CHK) on screen and on paper: a read-only grid
// over the WK05 rows and the print "損益科目(PL)と資金科目(CF)の金額チェック表".

// Columns: code, name, PL借方, CF借方, 差, PL貸方, CF貸方, 差. The code shows as the account has it
// (leading zeros and letters included); amounts with separators, zero blank; a difference that is
// not zero is drawn in red so it cannot be missed.
class CheckListGrid : public GridSource {
 public:
  CheckListGrid();
  void setRows(std::vector<CheckListRow> rows);
  const std::vector<CheckListRow>& rows() const { return rows_; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  CellStyle style(int row, int column) const override;
  std::string setText(int, int, const std::string&) override { return {}; }

 private:
  std::vector<GridColumn> columns_;
  std::vector<CheckListRow> rows_;
};

// What the page header of the print names.
struct CheckListHeading {
  std::string corporation;
  std::string division;
  std::optional<Date> from, to;  // 自期日 and 至期日 of the work header
  Date printed;
  bool eraDates = false;  // date display mode 0 prints "令和7年6月1日"
};
// The heading of the current division and stored period.
CheckListHeading CheckListHeadingOf(session::Session& s, const Date& today);

struct CheckListReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};
// A4 landscape: title, corporation and division, period, date of printing, the table with the
// header rows shaded and a total line, page numbers at the foot.
CheckListReport MakeCheckListReport(const std::vector<CheckListRow>& rows, const CheckListHeading& heading);

}  // namespace y5::totals
