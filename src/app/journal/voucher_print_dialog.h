#pragma once

#include <QDialog>

#include "core/ask.h"
#include "journal/voucher_print.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace y5::ui {
class DateEdit;
}

namespace y5::app {

// The print dialogs of the transfer-voucher screen: `TInput3PForm` ("印刷する伝票番号の範囲", the
// seven voucher layouts) and `Tinput3PForm2` ("仕訳日記帳の集計期間", the journal). Both keep their
// choices in `Regist` row 1 and the period in the work header; "実　　行" shows the preview.
class VoucherPrintDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Vouchers, Journal };
  VoucherPrintDialog(session::Session& s, Ask& ask, Kind kind, journal::VoucherPrintOptions options,
                     QWidget* parent = nullptr);

  const journal::VoucherPrintOptions& options() const { return options_; }
  QComboBox* divisionBox() const { return division_; }
  QComboBox* layoutBox() const { return layout_; }
  QLineEdit* fontSizeField() const { return fontSize_; }
  QPushButton* runButton() const { return run_; }
  // The pages of the last "実　　行" (the preview is skipped when `preview` is off, for tests).
  const report::DisplayList& lastPages() const { return pages_; }
  void setPreview(bool on) { preview_ = on; }
  bool execute();

  void done(int result) override;

 private:
  void collect();
  void updateVisibility();
  void onDivision(int index);

  session::Session& s_;
  Ask& ask_;
  Kind kind_;
  journal::VoucherPrintOptions options_;
  report::DisplayList pages_;
  bool preview_ = true;
  QComboBox* division_ = nullptr;
  QComboBox* totalName_ = nullptr;
  QLabel* totalNameLabel_ = nullptr;
  QComboBox* layout_ = nullptr;
  QComboBox* order_ = nullptr;
  QWidget* periodGroup_ = nullptr;
  QWidget* rangeGroup_ = nullptr;
  ui::DateEdit* from_ = nullptr;
  ui::DateEdit* to_ = nullptr;
  QLineEdit* first_ = nullptr;
  QLineEdit* last_ = nullptr;
  QComboBox* counterpart_ = nullptr;
  QComboBox* receipt_ = nullptr;
  QComboBox* kinds_ = nullptr;
  QWidget* counterpartRow_ = nullptr;
  QWidget* receiptRow_ = nullptr;
  QWidget* kindsRow_ = nullptr;
  QLineEdit* fontSize_ = nullptr;
  QComboBox* pageBreak_ = nullptr;
  QPushButton* run_ = nullptr;
};

// `Theigou4`: the divisions of the total with their marks (stored at once) and the box
// "自動按分伝票も含む"; returns the box's state on closing.
bool ChooseTotalDivisions(session::Session& s, QWidget* parent);

}  // namespace y5::app
