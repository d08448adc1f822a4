#pragma once

#include <QComboBox>
#include <array>
#include <string>

#include "session/session.h"

namespace y5::ui {

// The division box of the screens that work on one division: the 21 divisions (0 = the
// consolidated total); choosing a subtotal row or a division the login may not open is refused
// with the main menu's message and the box keeps its previous choice. A choice made while the last
// one is still being handled (its work repaints the window, and keys typed ahead arrive) is
// ignored: the screen would otherwise replace its grid inside the handler that is replacing it.
class DivisionSelector : public QComboBox {
  Q_OBJECT
 public:
  explicit DivisionSelector(session::Session& s, QWidget* parent = nullptr);
  // Fills the items from the session's division names (index = division number).
  void setItems(const std::array<std::string, session::kDivisionCount>& names, bool withTotal = true);
  int division() const { return currentData().isValid() ? currentData().toInt() : session::kNoDivision; }
  void setDivision(int division);

 signals:
  void divisionChosen(int division);

 private:
  void onActivated(int index);
  session::Session& session_;
  int last_ = -1;
  bool handling_ = false;
};

}  // namespace y5::ui
