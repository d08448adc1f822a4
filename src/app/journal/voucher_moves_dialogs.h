#pragma once

#include <QDialog>
#include <memory>

#include "core/ask.h"
#include "session/session.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;

namespace y5::master {
class TableGrid;
}

namespace y5::ui {
class DataGrid;
class DateEdit;
class CodeEdit;
class DivisionSelector;
}  // namespace y5::ui

namespace y5::app {

// `TdenpyoReNo` ("伝票の科目コードの付替"): the code map `Conv$$` (emptied on opening) in a grid
// with a navigator and CSV exchange, the scope (division, period), the kind (account codes or one
// account's sub-account codes) and "変換実行". Stays open after a run.
class CodeChangeDialog : public QDialog {
  Q_OBJECT
 public:
  CodeChangeDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);
  ~CodeChangeDialog() override;

  ui::DataGrid* grid() const { return grid_; }
  master::TableGrid& map() { return *map_; }
  QCheckBox* allDivisions() const { return allDivisions_; }
  ui::DivisionSelector* division() const { return division_; }
  QCheckBox* allDates() const { return allDates_; }
  ui::DateEdit* fromDate() const { return from_; }
  ui::DateEdit* toDate() const { return to_; }
  QRadioButton* subCodeKind() const { return subCodes_; }
  ui::CodeEdit* account() const { return account_; }
  QPushButton* runButton() const { return run_; }

 private:
  void exportMap();
  void importMap();
  void pickAccount();
  void run();
  void updateEnabled();

  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<master::TableGrid> map_;
  ui::DataGrid* grid_ = nullptr;
  QCheckBox* allDivisions_ = nullptr;
  ui::DivisionSelector* division_ = nullptr;
  QCheckBox* allDates_ = nullptr;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  QRadioButton* subCodes_ = nullptr;
  ui::CodeEdit* account_ = nullptr;
  QLabel* accountName_ = nullptr;
  QPushButton* run_ = nullptr;
};

// `Tdenpyo_Bhenkou` ("伝票の部門一括変更"): moves a range of vouchers to another division. After a
// change its owner renumbers the vouchers (`changed()`, the signal `divisionsChanged`).
class DivisionMoveDialog : public QDialog {
  Q_OBJECT
 public:
  // `renumberMode`: the numbering the renumbering after a change will use.
  DivisionMoveDialog(session::Session& s, Ask& ask, int renumberMode, QWidget* parent = nullptr);

  bool changed() const { return changed_; }
  QLineEdit* firstNumber() const { return first_; }
  QLineEdit* lastNumber() const { return last_; }
  ui::DivisionSelector* source() const { return source_; }
  ui::DivisionSelector* target() const { return target_; }
  QPushButton* runButton() const { return run_; }

 signals:
  void divisionsChanged();

 private:
  void run();

  session::Session& s_;
  Ask& ask_;
  int renumberMode_;
  bool changed_ = false;
  QLineEdit* first_ = nullptr;
  QLineEdit* last_ = nullptr;
  ui::DivisionSelector* source_ = nullptr;
  ui::DivisionSelector* target_ = nullptr;
  QPushButton* run_ = nullptr;
};

// Opens the division change; when it changed lines, renumbers the vouchers in `renumberMode`
// without asking, as closing it does. True when lines were moved (the maintenance window then
// closes).
bool RunDivisionMove(session::Session& s, Ask& ask, int renumberMode, QWidget* parent);

// `Tdenpyo_Load` ("伝票の読込"): appends the vouchers of a period from another data folder. The
// folder and period are kept in settings row 220 when the screen closes.
class VoucherLoadDialog : public QDialog {
  Q_OBJECT
 public:
  VoucherLoadDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);

  QLineEdit* folder() const { return folder_; }
  ui::DateEdit* fromDate() const { return from_; }
  ui::DateEdit* toDate() const { return to_; }
  QPushButton* runButton() const { return run_; }
  void done(int result) override;

 private:
  void browse();
  void run();

  session::Session& s_;
  Ask& ask_;
  QLineEdit* folder_ = nullptr;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  QPushButton* run_ = nullptr;
};

}  // namespace y5::app
