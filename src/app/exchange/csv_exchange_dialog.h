#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/ask.h"
#include "journal/voucher_exchange.h"
#include "session/session.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace y5::app {

// Asks for a file: the dialog's caption, the filter, the proposed name, and whether it is saved.
// Returns the chosen path, empty when none was chosen. The file dialog of the platform by default;
// tests give their own.
using FileChooser =
    std::function<QString(const QString& caption, const QString& filter, const QString& proposed, bool save)>;
FileChooser PlatformFileChooser(QWidget* parent);

// `TCSV_Out` ("ＣＳＶ入力・出力") over its controller.
class CsvExchangeDialog : public QDialog {
  Q_OBJECT
 public:
  CsvExchangeDialog(session::Session& s, Ask& ask, int division, const std::string& divisionName,
                    QWidget* parent = nullptr);
  ~CsvExchangeDialog() override;

  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  QLineEdit* fromField() const { return from_; }
  QLineEdit* toField() const { return to_; }
  QLineEdit* divisionField() const { return division_; }
  QButtonGroup* modeGroup() const { return mode_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* importButton() const { return import_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void runExport();
  void runImport();

  journal::TCSV_Out controller_;
  FileChooser chooser_;
  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* division_ = nullptr;
  QButtonGroup* mode_;
  QPushButton* export_;
  QPushButton* import_;
  bool activated_ = false;
};

// `TCSV_denpyo` ("CSV伝票入力") over its controller: closes after a file was read.
class CsvExternalDialog : public QDialog {
  Q_OBJECT
 public:
  CsvExternalDialog(session::Session& s, Ask& ask, QWidget* parent = nullptr);

  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  QComboBox* divisionBox() const { return divisions_; }
  QPushButton* runButton() const { return run_; }

 private:
  void chooseDivision(int index);
  void run();

  journal::TCSV_denpyo controller_;
  FileChooser chooser_;
  QComboBox* divisions_;
  QPushButton* run_;
};

// The openers for the window that offers the exchange: TCSV_Out with the screen division of the
// transfer-voucher screen, TCSV_denpyo on the session's current division. Modal; messages as
// message boxes over `parent`.
void OpenCsvExchangeDialog(QWidget* parent, session::Session& s, int division,
                           const std::string& divisionName);
void OpenExternalCsvDialog(QWidget* parent, session::Session& s);

}  // namespace y5::app
