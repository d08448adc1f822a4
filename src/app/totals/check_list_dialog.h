#pragma once

#include <QDialog>

#include "totals/check_list_view.h"

class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tshisanhyou_CHK` ("損益科目と資金科目のチェック一覧"): WK05 built anew, each activity account's
// period movements beside those of its fund line, and the print of the list.
class CheckListDialog : public QDialog {
  Q_OBJECT
 public:
  CheckListDialog(session::Session& s, std::vector<totals::CheckListRow> rows, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  const totals::CheckListGrid& source() const { return source_; }
  QPushButton* printButton() const { return print_; }
  // The print as laid out for the preview.
  totals::CheckListReport report() const;

 private:
  void print();

  session::Session& session_;
  totals::CheckListGrid source_;
  ui::DataGrid* grid_;
  QPushButton* print_;
};

// Builds WK05 for the current division and shows the list.
void RunCheckList(session::Session& s, QWidget* parent);

}  // namespace y5::app
