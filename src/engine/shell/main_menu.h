#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "session/init.h"
#include "session/session.h"
#include "shell/exclusive_lock.h"

namespace y5::shell {

enum class MenuTab { Settings = 0, Main = 1, Aux = 2 };

// What must hold before a button opens its screen.
enum class Needs {
  Nothing,
  Division,   // a division is chosen, else Msg1
  Exclusive,  // no other program edits the year's settings (the lock is held while the screen is open)
  Confirm,    // the repair question is answered Yes
};

// What the main window does when the screen returns.
enum class AfterReturn {
  Nothing,
  FocusDivision,          // focus back to "会計の選択"
  ResetAdjustment,        // adjustment-voucher option back to 0
  ClearStatementsFlag,    // statements flag back to 0
  ShowReportPanel,        // after the consolidation: report buttons and "内　訳　表" appear
  RefreshCorporation,     // L1 from the corporation name
  InitAndResetPeriod,     // Init, then the working period reset
  InitAndChartIfChanged,  // when the screen reports a change: Init, then the chart of accounts
  Init,
};

struct MenuButton {
  const char* control;  // the button's name on the main window
  const char* caption;
  MenuTab tab;
  Needs needs;
  const char* screen;        // the screen it opens (its form name); the main window maps it to a form
  const char* periodDialog;  // the period dialog that runs first (nullptr: none); cancelling it stops
  AfterReturn after;
  bool hiddenPanel = false;    // on a panel that appears only after a double click
  const char* hint = nullptr;  // the button's tooltip
};

// The routing table of the three tabs.
const std::vector<MenuButton>& MenuButtons();
const MenuButton* FindMenuButton(const std::string& control);
// Buttons disabled in a view-only session.
const std::vector<std::string>& RestrictedButtons();

// Which controls of the main menu are shown.
struct MenuLayout {
  bool consolidate = false;  // "合計処理" (Button26)
  bool entry = true;         // "振替仕訳入力" (Button21)
  int entryHeight = 40;
  bool cash = true;         // "現金・預金入力" (Button8)
  bool breakdown = false;   // "内　訳　表" (Button27)
  bool reportPanel = true;  // Panel2: the report buttons
  bool divisionIo = true;   // Panel4: division data export/import
  bool registers = false;   // Panel5, after a double click on Label9
  bool conversion = false;  // Btn12, after a double click on Label7 or Label10
  bool webLinks = true;     // PanelHP
};

// The behaviour of the main window `Tmain`: start-up steps, the division choice "会計の選択",
// the routing of the buttons and what happens when a screen returns.
class MainMenuController {
 public:
  MainMenuController(session::Session& s, Ask& ask);

  // Start-up steps 1-4: program-folder tables, passwords brought to hashes, the installation
  // record read into the session (access-code enforcement, corporation name, representative),
  // the partner edition's title rule.
  void startupBegin();
  std::string title() const;
  std::string vendor() const;  // empty unless the partner edition's
  bool needsCorporationName() const { return session_.corporationName.empty(); }
  // Step 8: the stored data folder; true when none is stored or it cannot be found (the data
  // folder dialog must be shown). A stored folder that vanished, or whose data file is missing or
  // empty, is named in a message first (unless `tell` is false: a start without a user).
  bool needsDataFolder(bool tell = true);
  // Step 9 (and after the folder screens): Init. Shows the message naming the cause and the path
  // and returns false when the folder cannot be used; the menu stays as it is. Only `Create` (a
  // folder just chosen in the folder screens) may make a new year.
  bool runInit(const Date& today, session::DataFolderUse use = session::DataFolderUse::Existing);
  // The working period := the data folder's fiscal year.
  void resetPeriod();

  const std::array<std::string, session::kDivisionCount>& items() const { return items_; }
  int selection() const { return selection_; }
  std::string dataPathLabel() const;

  // A click on item i of "会計の選択": the subtotal and access-code refusals, then the layout.
  void clickDivision(int item);
  // Focus leaves the group: the choice becomes current and the work header gets its copy.
  void commitDivision();
  void tabChanged(MenuTab tab);
  void showRegisters() { layout_.registers = true; }
  void showConversion() {
    if (!oem_) layout_.conversion = true;
  }
  const MenuLayout& layout() const { return layout_; }
  // A consolidation ran: the report panel and the breakdown button appear.
  void consolidated(const std::string& name);

  // Before a button's screen opens: its precondition (messages shown here). True when it opens.
  bool press(const std::string& control);
  // After the screen returns (or was cancelled before its screen). `changed`: the screen reports
  // that it changed something (the division registry). Returns the next screen to open, if any.
  std::optional<std::string> returned(const std::string& control, bool changed, const Date& today);
  // The statements button: the flag is set before its period dialog; a cancelled dialog clears it.
  void statementsCancelled() { session_.statementsFlag = 0; }

 private:
  void applySelectionLayout();
  void cashButtonRule();

  session::Session& session_;
  Ask& ask_;
  std::array<std::string, session::kDivisionCount> items_;
  int selection_ = session::kNoDivision;
  bool oem_ = false;
  bool initialised_ = false;
  MenuLayout layout_;
  std::unique_ptr<ExclusiveLock> lock_;
};

// The chosen division's work header: every value it lacks from the year's header, the seal labels
// always, the corporation, the division's name and the fiscal start; the session takes the year's
// numbering and date modes and fiscal start. What choosing a division on the menu does; the batch
// commands do the same before they print.
void WriteWorkHeader(session::Session& s);

}  // namespace y5::shell
