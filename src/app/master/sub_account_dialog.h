#pragma once

#include <QDialog>
#include <string>

#include "core/ask.h"
#include "master/sub_accounts.h"
#include "session/session.h"
#include "store/store.h"

namespace y5::ui {
class DataGrid;
class DivisionSelector;
}  // namespace y5::ui

namespace y5::app {

// "補助科目の設定" of the chart screen (its button and the double click on a posting account): the
// sub-accounts of `accountCode` in `chart` (Tkamoku::chart(), the data folder's or a template's).
// Returns when the screen closed.
void OpenSubAccounts(QWidget* parent, session::Session& s, Ask& ask, store::Store& chart,
                     const std::string& accountCode);
// "会計別名称変更", after Tkamoku::fillDivisionSubAccountNames(): the per-division names of the
// account's sub-accounts.
void OpenDivisionSubAccountNames(QWidget* parent, session::Session& s, Ask& ask,
                                 const std::string& accountCode);

// `THojokamoku`.
class SubAccountDialog : public QDialog {
  Q_OBJECT
 public:
  SubAccountDialog(master::THojokamoku& controller, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  master::THojokamoku& controller_;
  ui::DataGrid* grid_;
};

// `Tkamoku_hojo`.
class DivisionSubAccountDialog : public QDialog {
  Q_OBJECT
 public:
  DivisionSubAccountDialog(master::Tkamoku_hojo& controller, session::Session& s, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }
  ui::DivisionSelector* divisions() const { return divisions_; }
  void done(int result) override;

 private:
  master::Tkamoku_hojo& controller_;
  ui::DataGrid* grid_;
  ui::DivisionSelector* divisions_;
};

}  // namespace y5::app
