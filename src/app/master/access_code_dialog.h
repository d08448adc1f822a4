#pragma once

#include <QDialog>

#include "master/access_codes.h"

class QButtonGroup;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `TBumonM3` ("権限設定"): the access code of each division, never shown in the clear (the edit box
// of a code echoes asterisks), and the switch that enforces them.
class AccessCodeDialog : public QDialog {
  Q_OBJECT
 public:
  AccessCodeDialog(master::TBumonM3& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QButtonGroup* enforcementGroup() const { return enforcement_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  master::TBumonM3& controller_;
  ui::DataGrid* grid_ = nullptr;
  QButtonGroup* enforcement_ = nullptr;
};

// Opens the access codes modally (from the header screen's caption-less label).
void RunAccessCodes(session::Session& s, Ask& ask, QWidget* parent);

}  // namespace y5::app
