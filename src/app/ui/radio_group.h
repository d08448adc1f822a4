#pragma once

#include <QString>
#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QObject;
class QWidget;

namespace y5::ui {

// A framed row (or column) of radio buttons, one per item with ids from 0, `chosen` checked: how
// every print dialog shows its options.
struct RadioGroup {
  QGroupBox* box;
  QButtonGroup* group;
};
RadioGroup MakeRadioGroup(const QString& caption, const std::vector<std::string>& items, int chosen,
                          QObject* owner, bool vertical = false);

// A print dialog's size box (row spacing, font sizes) beside its label in columns 2·column and
// 2·column + 1 of `grid`: two characters, right-aligned; what is typed goes to `value`. A "\r\n" in
// the label breaks its line.
QLineEdit* AddSizeBox(QGridLayout* grid, int column, const char* label, std::string* value, QWidget* parent);

}  // namespace y5::ui
