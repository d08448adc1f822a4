#pragma once

#include <QDialog>

#include "core/ask.h"
#include "master/display_select.h"
#include "session/session.h"

class QButtonGroup;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// "表示科目の設定" of voucher maintenance: the display selection screen.
void OpenDisplaySelection(QWidget* parent, session::Session& s, Ask& ask);

// `Tkamoku_View` ("科目表示選択").
class DisplaySelectDialog : public QDialog {
  Q_OBJECT
 public:
  DisplaySelectDialog(master::Tkamoku_View& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  // 0 "設定", 1 "解除".
  QButtonGroup* bulkGroup() const { return bulk_; }
  // 0 "無効", 1 "有効".
  QButtonGroup* voucherEntryGroup() const { return entry_; }

  void done(int result) override;

 private:
  master::Tkamoku_View& controller_;
  ui::DataGrid* grid_;
  QButtonGroup* bulk_;
  QButtonGroup* entry_;
};

}  // namespace y5::app
