#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledgers/ledger_screen.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace y5::app {

// The print dialogs of the ledgers (`Tmotocyou_P` "総勘定元帳の印刷", `Tmotocyou2_P` "資金収支元帳の
// 印刷"): the print range, the start and end choices of a ranged item, what to do with blocks
// without lines, page numbers and the two page-break boxes.
struct LedgerPrintConfig {
  QString caption;
  std::vector<QString> items;      // "印刷範囲の選択"
  std::vector<int> rangedItems;    // items that show "印刷開始科目" / "印刷終了科目"
  std::vector<int> filteredItems;  // items that show the "no lines" choice
  QString inactiveCaption;  // "範囲期間内に取引のない科目" / "期間範囲内に取引のない科目"
  // Opens the picker of a ranged item: the chosen bound (code, or code + sub-code, or SNo) and
  // its label ("code name").
  std::function<std::optional<std::pair<std::string, QString>>(int item)> pick;
};

class LedgerPrintDialog : public QDialog {
  Q_OBJECT
 public:
  LedgerPrintDialog(LedgerPrintConfig config, QWidget* parent = nullptr);

  // What the dialog was confirmed with.
  ledgers::LedgerPrintOptions options() const;
  QButtonGroup* rangeGroup() const { return range_; }
  QButtonGroup* inactiveGroup() const { return inactive_; }
  QButtonGroup* pageNumberGroup() const { return pageNumbers_; }
  QCheckBox* duplexBox() const { return duplex_; }
  QCheckBox* continuousBox() const { return continuous_; }
  QPushButton* firstButton() const { return firstButton_; }
  QPushButton* lastButton() const { return lastButton_; }
  QPushButton* printButton() const { return print_; }
  // The bounds as if picked (tests and the keyboard path share this).
  void setBounds(std::string first, std::string last);

 private:
  void showForItem(int item);
  void pickBound(bool first);

  LedgerPrintConfig config_;
  QButtonGroup* range_;
  QGroupBox* boundsBox_;
  QPushButton* firstButton_;
  QPushButton* lastButton_;
  QLineEdit* firstText_;
  QLineEdit* lastText_;
  QGroupBox* inactiveBox_;
  QButtonGroup* inactive_;
  QButtonGroup* pageNumbers_;
  QCheckBox* duplex_;
  QCheckBox* continuous_;
  QPushButton* print_;
  std::string first_, last_;
};

}  // namespace y5::app
