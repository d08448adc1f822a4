/*
 * Builders used by print dialogs: a framed set of radio buttons whose ids equal their item
 * indices, and a two-character size box whose typing writes straight into a caller's string.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace y5::ui {

RadioGroup MakeRadioGroup(const QString& caption, const std::vector<std::string>& items, int chosen,
                          QObject* owner, bool vertical) {
  auto* box = new QGroupBox(caption);
  QLayout* boxLayout = vertical ? static_cast<QLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  auto* group = new QButtonGroup(owner);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(qs(items[i]));
    group->addButton(r, static_cast<int>(i));
    boxLayout->addWidget(r);
  }
  // A `chosen` outside 0..items.size()-1 leaves no button checked.
  if (auto* checked = group->button(chosen)) checked->setChecked(true);
  return {box, group};
}

QLineEdit* AddSizeBox(QGridLayout* grid, int column, const char* label, std::string* value, QWidget* parent) {
  // The label's "\r\n" becomes a real line break.
  auto* caption = new QLabel(qs(label).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  auto* edit = new QLineEdit(qs(*value));
  edit->setMaxLength(2);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(parent->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6);
  // Only user typing (textEdited) writes back, so later setText calls leave *value alone. The
  // lambda keeps the raw pointer for as long as `parent` lives.
  QObject::connect(edit, &QLineEdit::textEdited, parent, [value](const QString& text) { *value = ss(text); });
  // The label goes in even column 2·column, and its box in the odd column right after it.
  grid->addWidget(caption, 0, column * 2);
  grid->addWidget(edit, 0, column * 2 + 1);
  return edit;
}

}  // namespace y5::ui
