#pragma once

#include <QDialog>
#include <memory>

#include "core/ask.h"
#include "journal/shiwake_mem.h"

class QPushButton;
class QRadioButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

class EnterSource;

// `TShiwakeMem3` ("仕訳の記憶"): the pattern list of the journal memory, in the read role ("選　択",
// the voucher on screen takes a pattern; Enter on a row chooses it) or the register role ("登　録",
// the stored voucher becomes the pattern of the row; the list is editable).
class ShiwakeMemDialog : public QDialog {
  Q_OBJECT
 public:
  ShiwakeMemDialog(journal::TShiwakeMem3& memory, QWidget* parent = nullptr);
  ~ShiwakeMemDialog() override;

  ui::DataGrid* grid() const { return grid_; }
  QPushButton* actionButton() const { return action_; }
  QRadioButton* divisionScope() const { return byDivision_; }
  QRadioButton* zeroAmounts() const { return zero_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  void act();

  journal::TShiwakeMem3& memory_;
  std::unique_ptr<EnterSource> source_;
  ui::DataGrid* grid_ = nullptr;
  QPushButton* action_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* byDivision_ = nullptr;
  QRadioButton* zero_ = nullptr;
};

// Opens the memory over the voucher buffer; true when a pattern was chosen or registered.
bool RunJournalMemory(session::Session& s, Ask& ask, journal::VoucherBuffer& buffer, bool registerRole,
                      int division, QWidget* parent);

}  // namespace y5::app
