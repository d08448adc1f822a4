/*
 * A combo box whose item data is the division number. A user's choice is checked by
 * shell::DivisionRefusal: a refused choice puts back the last accepted item and shows the message,
 * while an accepted one becomes last_ and emits divisionChosen.
 */
#include "ui/division_selector.h"

#include <QScopedValueRollback>

#include "shell/division_choice.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::ui {

DivisionSelector::DivisionSelector(session::Session& s, QWidget* parent) : QComboBox(parent), session_(s) {
  connect(this, qOverload<int>(&QComboBox::activated), this, &DivisionSelector::onActivated);
}

void DivisionSelector::setItems(const std::array<std::string, session::kDivisionCount>& names,
                                bool withTotal) {
  clear();
  // Division 0 is listed only with withTotal. The number is padded to two places.
  for (int i = withTotal ? 0 : 1; i < session::kDivisionCount; ++i) {
    addItem(QStringLiteral("%1 %2").arg(i, 2).arg(qs(names[static_cast<std::size_t>(i)])), i);
  }
  last_ = currentIndex();
}

void DivisionSelector::setDivision(int division) {
  setCurrentIndex(findData(division));
  last_ = currentIndex();
}

void DivisionSelector::onActivated(int index) {
  // An activation arriving while one is still handled is undone at once.
  if (handling_) {
    setCurrentIndex(last_);
    return;
  }
  QScopedValueRollback<bool> handling(handling_, true);
  const int d = itemData(index).toInt();
  std::string refusal = shell::DivisionRefusal(session_, d);
  if (!refusal.empty()) {
    setCurrentIndex(last_);
    QtAsk(this).info(refusal);
    return;
  }
  last_ = index;
  emit divisionChosen(d);
}

}  // namespace y5::ui
