#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace y5::ui {

// Enter in a dialog's edit boxes and option groups moves to the next field, as Tab does; only from
// the last field does it reach the dialog, which runs its default button. Installed once on the
// application, so every dialog of the program behaves alike.
//
// A field or a screen with an Enter rule of its own keeps it: grids, pickers and learning lists
// take the key before it reaches the dialog, and when a field's own handler moves the cursor
// (a code looked up, then on) the key stops there. Windows marked with SetClosesOnEnter and the
// platform's dialogs (file, print, message boxes) keep the platform's behaviour.
class EnterMovesOn : public QObject {
  Q_OBJECT
 public:
  explicit EnterMovesOn(QObject* parent = nullptr) : QObject(parent) {}
  // Installs one filter on the application (a second call does nothing).
  static void install(QApplication& app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The field each pending Enter was first delivered to, to tell whether its handler moved on.
  QHash<const QEvent*, QPointer<QWidget>> pressedOn_;
};

// An edit box, spin box, combo box, check box or option button: a place Enter moves between.
bool IsEnterField(const QWidget* w);
// The field after `from` in its window's Tab order that can take the cursor (visible, enabled,
// not read-only; of an option group only the chosen button); nullptr when `from` is the last.
QWidget* NextEnterField(QWidget* from);
// A window whose Enter closes it by design (a notice); the window says so on screen itself.
void SetClosesOnEnter(QWidget* window);

}  // namespace y5::ui
