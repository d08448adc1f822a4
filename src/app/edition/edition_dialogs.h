/*
 * Declares the two edition dialogs. Each keeps a reference to its controller, EditionConversion or
 * NextEditionExport, which must outlive the dialog. Accessors expose the fields and the run
 * button. ConvBtoCDialog adds a browse helper shared by both folder rows and the handler that runs
 * the conversion.
 */
#pragma once

#include <QDialog>

#include "edition/conversion.h"
#include "edition/next_edition.h"

class QLineEdit;
class QPushButton;

namespace y5::app {

// `TConvBtoC`: the previous edition's data and program folders, "実　　行" and cancel.
class ConvBtoCDialog : public QDialog {
  Q_OBJECT

 public:
  ConvBtoCDialog(edition::EditionConversion& conversion, QWidget* parent = nullptr);
  QLineEdit* dataBox() const { return data_; }
  QLineEdit* programBox() const { return program_; }
  QPushButton* runButton() const { return run_; }

 private:
  void browse(QLineEdit* box);
  void runConversion();

  edition::EditionConversion& conversion_;
  QLineEdit* data_;
  QLineEdit* program_;
  QPushButton* run_;
};

// `TCtoD`: "CSV出力" and close.
class CtoDDialog : public QDialog {
  Q_OBJECT

 public:
  CtoDDialog(edition::NextEditionExport& exporter, QWidget* parent = nullptr);
  QPushButton* runButton() const { return run_; }

 private:
  edition::NextEditionExport& exporter_;
  QPushButton* run_;
};

}  // namespace y5::app
