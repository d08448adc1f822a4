#include "ui/enter_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace y5::ui {
namespace {

constexpr const char* kClosesOnEnter = "y5ClosesOnEnter";
// Nested modal windows deliver Enter within Enter; a few pending presses are plenty.
constexpr int kPendingPresses = 8;

bool InsideItemView(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(p)) return true;
  }
  return false;
}

// The platform's own dialogs (files, printing, message boxes) keep their keys; a dialog of this
// program is a plain QDialog or a class of its own.
bool OwnDialog(const QDialog* d) {
  const char* name = d->metaObject()->className();
  return qstrcmp(name, "QDialog") == 0 || name[0] != 'Q';
}

// The buttons of the option group a radio button belongs to (itself included).
QList<QAbstractButton*> OptionGroup(QRadioButton* r) {
  if (QButtonGroup* g = r->group(); g && g->exclusive()) return g->buttons();
  QList<QAbstractButton*> out;
  if (!r->autoExclusive() || r->group()) return {r};
  for (QObject* o : r->parentWidget() ? r->parentWidget()->children() : QObjectList{}) {
    auto* b = qobject_cast<QRadioButton*>(o);
    if (b && b->autoExclusive() && !b->group()) out.push_back(b);
  }
  return out;
}

bool GroupHasChoice(QRadioButton* r) {
  for (QAbstractButton* b : OptionGroup(r)) {
    if (b->isChecked()) return true;
  }
  return false;
}

bool SameOptionGroup(QWidget* a, QWidget* b) {
  auto* ra = qobject_cast<QRadioButton*>(a);
  auto* rb = qobject_cast<QRadioButton*>(b);
  return ra && rb && OptionGroup(ra).contains(rb);
}

bool TakesTheCursor(QWidget* w, QWidget* window) {
  if (!IsEnterField(w) || InsideItemView(w) || w->focusProxy()) return false;
  if (!w->isEnabled() || !w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus)) return false;
  if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) return false;
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && s->isReadOnly()) return false;
  if (auto* r = qobject_cast<QRadioButton*>(w); r && !r->isChecked() && GroupHasChoice(r)) return false;
  return true;
}

}  // namespace

bool IsEnterField(const QWidget* w) {
  if (!w) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    // The box inside a spin box or combo box: the outer widget is the field.
    const QWidget* p = e->parentWidget();
    return !(qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p));
  }
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

QWidget* NextEnterField(QWidget* from) {
  QWidget* window = from->window();
  for (QWidget* w = from->nextInFocusChain(); w && w != from && w != window; w = w->nextInFocusChain()) {
    if (SameOptionGroup(from, w)) continue;
    if (TakesTheCursor(w, window)) return w;
  }
  return nullptr;
}

void SetClosesOnEnter(QWidget* window) {
  window->setProperty(kClosesOnEnter, true);
}

void EnterMovesOn::install(QApplication& app) {
  if (app.findChild<EnterMovesOn*>(QString(), Qt::FindDirectChildrenOnly)) return;
  app.installEventFilter(new EnterMovesOn(&app));
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!widget->isWindow()) {
    // First delivery, to the field with the cursor; the key may still come back up to the window.
    if (widget == focus) {
      if (pressedOn_.size() >= kPendingPresses) pressedOn_.clear();
      pressedOn_.insert(event, widget);
    }
    return false;
  }
  // The key came up to the window: no field or handler below took it.
  QPointer<QWidget> first = pressedOn_.take(event);
  if (widget == focus) first = nullptr;  // delivered to the window first: an older press's entry
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (!dialog || !OwnDialog(dialog) || dialog->property(kClosesOnEnter).toBool()) return false;
  if (!focus || focus->window() != dialog || InsideItemView(focus)) return false;
  // The field's own Enter rule already moved the cursor (a code looked up, then on): done.
  if (first && first != focus) return IsEnterField(first);
  if (!IsEnterField(focus)) return false;
  QWidget* next = NextEnterField(focus);
  if (!next) return false;  // the last field: the dialog runs its default button
  next->setFocus(Qt::TabFocusReason);
  return true;
}

}  // namespace y5::ui
