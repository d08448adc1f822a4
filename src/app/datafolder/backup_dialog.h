#pragma once

#include <QDialog>
#include <functional>

#include "datafolder/backup.h"

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace y5::app {

// "データのバックアップ" `TdataBackUpB`: a thin form over BackupController.
class BackupDialog : public QDialog {
  Q_OBJECT
 public:
  // `clock` gives the moment the target box and the copy are stamped with.
  BackupDialog(datafolder::BackupController& controller, QWidget* parent = nullptr,
               std::function<datafolder::Moment()> clock = &datafolder::Moment::now);

  QLineEdit* sourceBox() const { return source_; }
  QLineEdit* destinationBox() const { return destination_; }
  QLineEdit* targetBox() const { return target_; }
  QRadioButton* methodButton(int method) const { return method == 1 ? overwrite_ : stamped_; }
  QPushButton* runButton() const { return run_; }

  void done(int result) override;

 private:
  void refreshTarget();
  void browse();
  void runCopy();

  datafolder::BackupController& controller_;
  std::function<datafolder::Moment()> clock_;
  QLineEdit* source_;
  QLineEdit* destination_;
  QLineEdit* target_;
  QRadioButton* stamped_;
  QRadioButton* overwrite_;
  QPushButton* run_;
};

}  // namespace y5::app
