#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"
#include "shell/main_menu.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace y5::app {

// `Tmain`: the title panel, the three tabs of buttons and "会計の選択". Behaviour lives in the
// engine's MainMenuController; this window lays out the controls and opens the screens.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // A screen the main window can open; returns true when it reports a change.
  using Screen = std::function<bool(MainWindow&)>;

  MainWindow(session::Session& s, QWidget* parent = nullptr);

  session::Session& session() { return session_; }
  shell::MainMenuController& controller() { return controller_; }
  ui::QtAsk& ask() { return ask_; }

  // How the start-up meets the user. Without a user (screenshots, tests) no dialog is shown: the
  // login takes `password` (the offered default one when not given), and a missing corporation
  // name or data folder ends the start.
  struct StartOptions {
    bool interactive = true;
    std::optional<std::string> password;
  };
  // The start-up sequence: tables, login, corporation name, data folder, Init. False when the
  // program must end (wrong password).
  bool startUp(const StartOptions& options);
  bool startUp() { return startUp(StartOptions{}); }

  QPushButton* button(const std::string& control) const;
  QTabWidget* tabs() const { return tabs_; }
  QButtonGroup* divisionGroup() const { return divisions_; }
  // A click on a menu button, as the user makes it.
  void pressButton(const std::string& control);
  // Refreshes every control from the controller and the session.
  void refresh();

 private:
  void buildTitle(QWidget* panel);
  QWidget* buildSettingsTab();
  QWidget* buildMainTab();
  QWidget* buildAuxTab();
  QPushButton* makeButton(const std::string& control);
  void registerScreens();
  void loadWebLinks();
  void onDivisionClicked(int item);
  // "会計の選択" by keyboard: the arrows move from `item` to a neighbour and choose it.
  bool divisionKey(int item, int key);
  // Tab enters the group at one item (the chosen one, else the last with the cursor) and leaves it
  // from there: only that item takes Tab.
  void setDivisionTabStop(int item);
  void onTabChanged(int index);
  bool openScreen(const std::string& name);
  bool eventFilter(QObject* watched, QEvent* event) override;

  session::Session& session_;
  ui::QtAsk ask_;
  shell::MainMenuController controller_;
  std::map<std::string, Screen> screens_;
  // The period dialogs run before a screen (Tkikan1B before the trial balance); true when confirmed.
  std::map<std::string, Screen> periodDialogs_;
  std::map<std::string, QPushButton*> buttons_;
  QTabWidget* tabs_ = nullptr;
  QButtonGroup* divisions_ = nullptr;
  QGroupBox* divisionBox_ = nullptr;
  int divisionTabStop_ = 0;
  QLabel* title_ = nullptr;
  QLabel* l1_ = nullptr;
  QLabel* vendor_ = nullptr;
  QLabel* labelPath_ = nullptr;
  QWidget* panel2_ = nullptr;
  QWidget* panel4_ = nullptr;
  QWidget* panel5_ = nullptr;
  QWidget* panelHP_ = nullptr;
  QLabel* label7_ = nullptr;
  QLabel* label9_ = nullptr;
  QLabel* label10_ = nullptr;
  std::vector<QPushButton*> webLinks_;
};

}  // namespace y5::app
