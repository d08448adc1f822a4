#pragma once

#include <QDialog>
#include <memory>

#include "datafolder/new_year.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace y5::app {

// "新年度更新処理" `TShinnendo`: a thin form over NewYearController, its gauge moved by the run.
// "実    行" closes the dialog whatever the run did; the menu starts the program afresh afterwards.
class NewYearDialog : public QDialog {
  Q_OBJECT
 public:
  NewYearDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);
  ~NewYearDialog() override;

  datafolder::NewYearController& controller() { return *controller_; }
  QSpinBox* yearBox() const { return year_; }
  QSpinBox* monthBox() const { return month_; }
  QSpinBox* dayBox() const { return day_; }
  QLineEdit* pathBox() const { return path_; }
  QProgressBar* gauge() const { return gauge_; }
  QPushButton* runButton() const { return run_; }

 private:
  class GaugeAsk;
  void runYear();

  std::unique_ptr<GaugeAsk> ask_;
  std::unique_ptr<datafolder::NewYearController> controller_;
  QSpinBox* year_;
  QSpinBox* month_;
  QSpinBox* day_;
  QLineEdit* path_;
  QProgressBar* gauge_;
  QPushButton* run_;
};

}  // namespace y5::app
