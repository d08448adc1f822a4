/*
 * Drives the main menu: the static button table, the startup before login, the division choice and
 * its layout, and what happens when a button is pressed and when its screen returns. startupBegin
 * prepares the program folder and the session before the login. runInit loads the division items,
 * and it must succeed before resetPeriod or commitDivision write to the work header. press checks
 * restrictions and takes an exclusive lock for settings screens. returned releases that lock and,
 * following the button's AfterReturn, reruns initialisation or resets flags. WriteWorkHeader fills
 * the work header from the year header and refreshes the session modes.
 */
#include "shell/main_menu.h"

#include <fmt/format.h>

#include <algorithm>

#include "session/access.h"
#include "session/init.h"
#include "session/period_format.h"
#include "shell/division_choice.h"
#include "shell/login.h"
#include "shell/messages.h"
#include "store/field_value.h"
#include "store/settings_row.h"
#include "text/strings.h"

namespace y5::shell {

using store::Folder;

const std::vector<MenuButton>& MenuButtons() {
  using enum MenuTab;
  using N = Needs;
  using A = AfterReturn;
  // Built once, on the first call. Each entry holds the control name, caption, tab, precondition,
  // screen, an optional second screen and the return action, which FindMenuButton and press read.
  static const std::vector<MenuButton> buttons = {
      {"Button21", "振替仕訳入力", Main, N::Division, "TInput3", nullptr, A::FocusDivision},
      {"Button8", "現金・預金入力", Main, N::Division, "Tinput4", nullptr, A::Nothing},
      {"Button22", "総勘定元帳", Main, N::Division, "Tmotocyou", "Tkikan1B", A::ResetAdjustment},
      {"Button23", "試  算  表", Main, N::Division, "Tshisanhyou1", "Tkikan1B", A::ResetAdjustment},
      {"Button5", "資金収支元帳", Main, N::Division, "Tmotocyou2", "Tkikan1B", A::ResetAdjustment},
      {"Button24", "月別集計", Main, N::Division, "Ttukibetu", "TkikanD", A::Nothing},
      {"Button25", "決  算  書", Main, N::Division, "Tkessansyo1", "Tkikan", A::ClearStatementsFlag},
      {"Button26", "合計処理", Main, N::Division, "Theigou", nullptr, A::ShowReportPanel},
      {"Button27", "内　訳　表", Main, N::Division, "Tbumonbetu", "Tkikan3C", A::Nothing},
      {"BitBtn20", "消費税計算", Main, N::Division, "Tsyohizei", nullptr, A::Nothing},
      {"Button2", "バックアップコピー", Main, N::Nothing, "TdataBackUpB", nullptr, A::Nothing},
      {"Button6", "会計の登録＆変更", Main, N::Nothing, "TPathRec", nullptr, A::InitAndResetPeriod},
      {"Button1", "借入金", Main, N::Nothing, "Tmeisaikariire", nullptr, A::Nothing, true},
      {"Button3", "経理区分間", Main, N::Nothing, "Tmeisaikuriire", nullptr, A::Nothing, true},
      {"Button7", "基本金", Main, N::Nothing, "Tmeisaikihonkin", nullptr, A::Nothing, true},
      {"Button9", "国補積立", Main, N::Nothing, "Tmeisaikokuho", nullptr, A::Nothing, true},
      {"Button10", "退職引当金", Main, N::Nothing, "Tmeisaitaisyoku", nullptr, A::Nothing, true},
      {"Button11", "会計期首", Settings, N::Exclusive, "Thead", nullptr, A::RefreshCorporation},
      {"Button12", "繰越金設定", Settings, N::Nothing, "Tkurikoshi", nullptr, A::Nothing},
      {"Button13", "予算設定", Settings, N::Nothing, "Tyosan", nullptr, A::Nothing},
      {"Button14", "前年度事業実績", Settings, N::Nothing, "Tzenjitu", nullptr, A::Nothing},
      {"BitBtn11", "データパス名", Settings, N::Nothing, "TDataPath", nullptr, A::InitAndResetPeriod},
      {"BitBtn12", "経理区分登録", Settings, N::Nothing, "TBumonM", nullptr, A::InitAndChartIfChanged},
      {"BitBtn13", "勘定科目設定", Settings, N::Exclusive, "Tkamoku", nullptr, A::Nothing},
      {"BitBtn14", "按 分 割 合", Settings, N::Exclusive, "Tanbunsette", nullptr, A::Nothing, false,
       msg::kAllocationButtonHint},
      {"Btn12", "ベルモラＸ ⇒ ベルモラＹ", Settings, N::Nothing, "TConvBtoC", nullptr, A::Nothing, true},
      {"Button31", "新年度更新処理", Aux, N::Nothing, "TShinnendo", nullptr, A::Init},
      {"BitBtn31", "破損ファイルの修復", Aux, N::Confirm, "TReIndex", nullptr, A::Nothing},
      {"Button4", "部門別データの入力・出力", Aux, N::Nothing, "TBumonInOut", nullptr, A::Nothing},
      {"BitBtn3", "Z5変換CSV出力", Aux, N::Nothing, "TCtoD", nullptr, A::Nothing},
      {"BtnRireki", "訂正削除履歴", Aux, N::Nothing, "TRireki", nullptr, A::Nothing},
  };
  return buttons;
}

// A linear search by exact control name. A name that is not in the table gives nullptr, which
// press and returned treat as nothing to do.
const MenuButton* FindMenuButton(const std::string& control) {
  for (const MenuButton& b : MenuButtons()) {
    if (control == b.control) return &b;
  }
  return nullptr;
}

// The buttons refused in a view-only session. press checks this list before the button's own
// precondition.
const std::vector<std::string>& RestrictedButtons() {
  static const std::vector<std::string> names = {"Button21", "Button8",  "Button11", "Button12", "Button13",
                                                 "Button14", "Button31", "Button2",  "Button4",  "BitBtn12",
                                                 "BitBtn13", "BitBtn14", "BitBtn31"};
  return names;
}

MainMenuController::MainMenuController(session::Session& s, Ask& ask) : session_(s), ask_(ask) {}

void MainMenuController::startupBegin() {
  // A start comes before any login: the program folder is brought up to date with the program's
  // own rights, and the login then decides what the session may change.
  session_.restricted = false;
  session_.corporationLabel = "法人名";
  session_.divisionLabel = "経理区分";
  // The program folder is opened before MigratePasswords, which reads and writes the installation
  // record.
  session::OpenProgramFolder(session_, ask_);
  MigratePasswords(session_);
  session::Installation in = session::ReadInstallation(session_);
  session_.accessCodesEnforced = static_cast<int>(in.accessCodesEnforced);
  session_.corporationName = in.corporationName;
  session_.representative = in.representative;
  oem_ = ReadLoginSettings(session_).oemTitle;
  // The partner edition hides the web links and conversion areas, and nothing in this controller
  // turns them back on.
  if (oem_) {
    layout_.webLinks = false;
    layout_.conversion = false;
  }
}

std::string MainMenuController::title() const {
  return oem_ ? msg::kTitleOem : msg::kTitle;
}
std::string MainMenuController::vendor() const {
  return oem_ ? msg::kVendorOem : "";
}

bool MainMenuController::needsDataFolder(bool tell) {
  // Re-reads the stored folder into the session on every call, so a folder chosen since the last
  // call is seen.
  session_.dataFolder = session::StoredDataFolder(session_);
  switch (session::InspectDataFolder(session_.dataFolder)) {
    case session::DataFolderState::Present:
      return false;
    case session::DataFolderState::NotSet:
      return true;
    case session::DataFolderState::Missing:
      // A missing folder and a folder of the wrong kind differ only in their message, and a `tell`
      // of false checks quietly. Every state except Present asks for a folder.
      if (tell) ask_.error(session::MissingDataFolderMessage(session_.dataFolder));
      return true;
    case session::DataFolderState::NotAFolder:
      if (tell) ask_.error(session::BadDataPathMessage(session_.dataFolder));
      return true;
  }
  return true;
}

bool MainMenuController::runInit(const Date& today, session::DataFolderUse use) {
  // The selection is cleared before Init. A failed Init therefore leaves no division chosen and
  // initialised_ false, which makes resetPeriod and the header write in commitDivision do nothing.
  selection_ = session::kNoDivision;
  try {
    items_ = session::Init(session_, ask_, today, use);
    initialised_ = true;
  } catch (const session::InitError& e) {
    initialised_ = false;
    ask_.error(e.what());
    return false;
  }
  applySelectionLayout();
  return true;
}

// Sets the work header's period to the full fiscal year from the year header's start. A start of
// 2023/04/01 writes 2023/04/01 as both the fiscal start and the period start, and 2024/03/31 as
// the period end.
void MainMenuController::resetPeriod() {
  if (!initialised_) return;
  auto st = session_.db().prepare(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)");
  if (!st.step()) return;
  auto start = st.getDate(0);
  if (!start) return;
  Date end = *start;
  try {
    end = start->addYears(1).addDays(-1);
  } catch (const DateRangeError& e) {
    ask_.error(e.what());  // a fiscal start at the end of the calendar has no year end
    return;
  }
  auto& db = session_.db();
  store::Transaction tx(db);
  // The update has no WHERE clause, so an empty work header first receives a default row.
  if (session_.store().isEmpty(Folder::Work, "Head")) db.exec(R"(INSERT INTO "work"."Head" DEFAULT VALUES)");
  db.prepare(R"(UPDATE "work"."Head" SET "会計期首" = ?1, "自期日" = ?1, "至期日" = ?2)")
      .bind(1, *start)
      .bind(2, end)
      .run();
  tx.commit();
}

std::string MainMenuController::dataPathLabel() const {
  return session::DataPathLabel(session_);
}

void MainMenuController::clickDivision(int item) {
  if (item < 0 || item >= session::kDivisionCount) {
    selection_ = session::kNoDivision;
    applySelectionLayout();
    return;
  }
  // An empty item text leaves no division selected, but the refusal check below still runs for the
  // index.
  selection_ = items_[static_cast<std::size_t>(item)].empty() ? session::kNoDivision : item;
  // A refused division clears the selection and returns before the layout is applied, so the
  // layout stays as it was.
  if (std::string refusal = DivisionRefusal(session_, item); !refusal.empty()) {
    selection_ = session::kNoDivision;
    ask_.info(refusal);
    return;
  }
  applySelectionLayout();
}

void MainMenuController::applySelectionLayout() {
  // Only selection 0 gets the consolidation layout, with entry, cash and report panel hidden.
  // Every other value shows the entry and report panel, then applies the cash-button setting.
  if (selection_ != 0) {
    layout_.consolidate = false;
    layout_.entry = true;
    layout_.cash = true;
    layout_.breakdown = false;
    layout_.reportPanel = true;
    cashButtonRule();
  } else {
    layout_.consolidate = true;
    layout_.entry = false;
    layout_.cash = false;
    layout_.breakdown = false;
    layout_.reportPanel = false;
  }
}

// With no settings row, the cash flag and entry height keep their current values. With P1 equal to
// 1, the cash button is hidden and the entry height becomes 50 instead of 40. Selection 0 hides
// cash in every case.
void MainMenuController::cashButtonRule() {
  const store::SettingsRow row = store::SettingsRow::Load(session_.db(), 400);
  if (row.exists()) {
    const bool hide = row.integer("P1", 0) == 1;
    layout_.cash = !hide;
    layout_.entryHeight = hide ? 50 : 40;
  }
  if (selection_ == 0) layout_.cash = false;
}

// The selection and its item name go into the session even before initialisation, but the work
// header is written only after Init has succeeded.
void MainMenuController::commitDivision() {
  session_.currentDivision = selection_;
  session_.currentDivisionName =
      selection_ == session::kNoDivision ? "" : items_[static_cast<std::size_t>(selection_)];
  if (!initialised_) return;
  WriteWorkHeader(session_);
}

void WriteWorkHeader(session::Session& s) {
  // The work header takes every value it lacks from the year's header; the seal labels always.
  auto& db = s.db();
  const store::TableDef source = s.store().describe(Folder::Data, "Head");
  const store::TableDef target = s.store().describe(Folder::Work, "Head");
  auto read = db.prepare(fmt::format(R"(SELECT {} FROM "data"."Head" LIMIT 1)", source.fieldList()));
  if (!read.step()) return;
  store::Transaction tx(db);
  if (s.store().isEmpty(Folder::Work, "Head")) db.exec(R"(INSERT INTO "work"."Head" DEFAULT VALUES)");
  auto current = db.prepare(fmt::format(R"(SELECT {} FROM "work"."Head" LIMIT 1)", target.fieldList()));
  current.step();
  // Fields are paired by position, not by name, up to the shorter of the two tables.
  const std::size_t n = std::min(source.fields.size(), target.fields.size());
  std::string sets;
  std::vector<store::Value> values;
  for (std::size_t i = 0; i < n; ++i) {
    const bool seal = i >= 17 && i <= 21;
    // A work value that is not null is kept, except at positions 17 to 21. A value that
    // copyFieldValue rejects is skipped, and that work field stays as it was.
    if (!seal && !current.isNull(static_cast<int>(i))) continue;
    store::Value v = read.value(static_cast<int>(i));
    try {
      v = store::copyFieldValue(source.fields[i], target.fields[i], v);
    } catch (const store::FieldError&) {
      continue;
    }
    // Placeholders are numbered in step with `values`, so the third field copied binds ?3 whatever
    // its position in the table.
    sets += fmt::format("{}{} = ?{}", sets.empty() ? "" : ", ", store::quoteId(target.fields[i].name),
                        values.size() + 1);
    values.push_back(v);
  }
  if (!sets.empty()) {
    auto up = db.prepare(fmt::format(R"(UPDATE "work"."Head" SET {})", sets));
    for (std::size_t k = 0; k < values.size(); ++k) up.bind(static_cast<int>(k) + 1, values[k]);
    up.run();
  }
  // Corporation name, facility name and fiscal start are overwritten every time, after the gap
  // fill. The facility name is the current division name with its spaces removed.
  db.prepare(R"(UPDATE "work"."Head" SET "法人名" = ?1, "施設名" = ?2, "会計期首" = ?3)")
      .bind(1, store::textValue(s.corporationName))
      .bind(2, store::textValue(text::StripSpaces(s.currentDivisionName)))
      .bind(3, read.value(*source.fieldIndex("会計期首")))
      .run();
  tx.commit();

  // The session modes come from the year header values read before the transaction, and they are
  // set only after commit.
  s.numberingMode = static_cast<int>(read.getInt(*source.fieldIndex("PM1")));
  s.dateDisplayMode = static_cast<int>(read.getInt(*source.fieldIndex("PM2")));
  s.fiscalStart = read.getDate(*source.fieldIndex("会計期首"));
}

void MainMenuController::tabChanged(MenuTab tab) {
  // Returning to the main tab restores the committed division as the selection, which undoes any
  // click that was not committed.
  if (tab == MenuTab::Main) selection_ = session_.currentDivision;
  // Division input and output are shown only when the numbering mode is not zero.
  layout_.divisionIo = session_.numberingMode != 0;
  if (selection_ == 0) applySelectionLayout();
  cashButtonRule();
}

void MainMenuController::consolidated(const std::string& name) {
  // Renames item 0 after a consolidation and shows the report and breakdown panels, without
  // recomputing the rest of the layout.
  items_[0] = name;
  layout_.reportPanel = true;
  layout_.breakdown = true;
}

bool MainMenuController::press(const std::string& control) {
  const MenuButton* b = FindMenuButton(control);
  if (!b) return false;
  // The window disables these buttons in a view-only session; the refusal holds here as well (the
  // settings screens would lock the data folder, the others write to it).
  const auto& restricted = RestrictedButtons();
  // The restricted list is checked before any precondition, so a view-only session never takes the
  // exclusive lock.
  if (std::find(restricted.begin(), restricted.end(), control) != restricted.end() &&
      !session::RequireFullSession(session_, ask_))
    return false;
  switch (b->needs) {
    case Needs::Division:
      if (session_.currentDivision == session::kNoDivision) {
        ask_.info(msg::kMsg1);
        return false;
      }
      break;
    case Needs::Exclusive:
      // The lock stays in lock_ until returned() resets it. Another program that holds it causes
      // the warning instead.
      lock_ = ExclusiveLock::tryAcquire(session_.dataFolder);
      if (!lock_) {
        ask_.warn(msg::kOtherUserEditing);
        return false;
      }
      break;
    case Needs::Confirm:
      if (!ask_.yesNo(msg::kRepairConfirm, Tone::Warning)) return false;
      break;
    case Needs::Nothing:
      break;
  }
  // Only 決算書 sets the statements flag, and its return action clears it again.
  if (std::string(control) == "Button25") session_.statementsFlag = 1;
  return true;
}

std::optional<std::string> MainMenuController::returned(const std::string& control, bool changed,
                                                        const Date& today) {
  lock_.reset();  // a settings screen closed: others may edit again
  const MenuButton* b = FindMenuButton(control);
  // An unknown control still releases the lock, but no return action runs.
  if (!b) return std::nullopt;
  switch (b->after) {
    case AfterReturn::ResetAdjustment:
      session_.adjustmentOption = 0;
      break;
    case AfterReturn::ClearStatementsFlag:
      session_.statementsFlag = 0;
      break;
    // resetPeriod runs only when Init succeeds, so a failed Init leaves the work header's period
    // as it was.
    case AfterReturn::InitAndResetPeriod:
      // A folder chosen in the data folder dialog or the registry is a year being made or taken
      // over; closing them without a choice keeps the folder in force, which must exist.
      if (runInit(today, changed ? session::DataFolderUse::Create : session::DataFolderUse::Existing))
        resetPeriod();
      break;
    case AfterReturn::InitAndChartIfChanged:
      // Tkamoku is returned for the caller to open next only when the screen reports a change and
      // Init succeeds.
      if (changed && runInit(today)) return std::string("Tkamoku");
      break;
    case AfterReturn::Init:
      // Unlike the case above, the period is not reset after this Init.
      runInit(today, changed ? session::DataFolderUse::Create : session::DataFolderUse::Existing);
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace y5::shell
