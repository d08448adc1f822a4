/*
 * The main menu window: a title panel with web links, and three tabs of menu buttons that
 * controller_ switches on and off. registerScreens fills two tables from names to functions,
 * periodDialogs_ and screens_. pressButton asks the controller, runs the button's period dialog if
 * it has one, opens its screen, and then opens any follow-up screen the controller names. refresh
 * then reads the texts, division items and panel visibility back from the controller. startUp must
 * run once after construction to log in, ask for missing settings and initialise the session.
 */
#include "shell/main_window.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "breakdown/breakdown_dialog.h"
#include "budget/budget_dialog.h"
#include "budget/opening_dialog.h"
#include "budget/results_dialog.h"
#include "consolidation/consolidate.h"
#include "consolidation/theigou_dialog.h"
#include "datafolder/backup_dialog.h"
#include "datafolder/new_year_dialog.h"
#include "datafolder/division_exchange_dialog.h"
#include "datafolder/repair.h"
#include "edition/edition_dialogs.h"
#include "history/history_dialogs.h"
#include "journal/cash_book_dialog.h"
#include "journal/input3_dialog.h"
#include "master/access_code_dialog.h"
#include "master/allocation_dialog.h"
#include "master/chart_dialog.h"
#include "master/division_dialog.h"
#include "master/template_charts.h"
#include "session/init.h"
#include "shell/corporation_name_dialog.h"
#include "shell/data_path_dialogs.h"
#include "shell/head_dialog.h"
#include "shell/login.h"
#include "shell/login_dialog.h"
#include "shell/messages.h"
#include "ledgers/fund_ledger_dialog.h"
#include "ledgers/ledger_dialog.h"
#include "statements/register_dialog.h"
#include "statements/statements_dialog.h"
#include "tax/tax_window.h"
#include "totals/kikan_dialog.h"
#include "totals/monthly_dialog.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

MainWindow::MainWindow(session::Session& s, QWidget* parent)
    : QMainWindow(parent), session_(s), ask_(this), controller_(s, ask_) {
  // Screens must be registered before the tabs are built, because makeButton disables any button
  // whose entries are missing.
  registerScreens();
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* titlePanel = new QFrame;
  titlePanel->setFrameShape(QFrame::StyledPanel);
  buildTitle(titlePanel);
  layout->addWidget(titlePanel);
  tabs_ = new QTabWidget;
  tabs_->addTab(buildSettingsTab(), QStringLiteral("初期設定メニュー"));
  tabs_->addTab(buildMainTab(), QStringLiteral("メインメニュー"));
  tabs_->addTab(buildAuxTab(), QStringLiteral("補助作業メニュー"));
  // The main tab is made current before currentChanged is connected, so this does not call
  // onTabChanged.
  tabs_->setCurrentIndex(1);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);
}

void MainWindow::registerScreens() {
  // Each screen function returns whether something changed, and pressButton passes that on to
  // controller_.returned. A period dialog's return value decides whether its screen opens at all.
  for (auto kind : {totals::PeriodDialogKind::Tkikan, totals::PeriodDialogKind::Tkikan1B,
                    totals::PeriodDialogKind::TkikanD}) {
    // kind is captured by value, so each of the three entries keeps its own kind.
    periodDialogs_[PeriodDialogName(kind)] = [kind](MainWindow& w) {
      return RunPeriodDialog(w.session_, kind, &w);
    };
  }
  // "内　訳　表": the consolidation's building steps again before the breakdown period dialog.
  periodDialogs_["Tkikan3C"] = [](MainWindow& w) { return RunBreakdownPeriod(w.session_, &w); };
  // "訂正削除履歴": the history list (reads only; open in a view-only session too).
  screens_["TRireki"] = [](MainWindow& w) {
    RunHistoryList(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Tbumonbetu"] = [](MainWindow& w) {
    RunBreakdownScreen(w.session_, &w);
    return false;
  };
  // "消費税計算": its own period dialog, then the worksheet of the year's method.
  screens_["Tsyohizei"] = [](MainWindow& w) {
    RunConsumptionTax(w.session_, &w);
    return false;
  };
  screens_["Tshisanhyou1"] = [](MainWindow& w) {
    RunTrialBalance(w.session_, &w);
    return false;
  };
  screens_["Tmotocyou"] = [](MainWindow& w) {
    RunGeneralLedger(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Tmotocyou2"] = [](MainWindow& w) {
    RunFundLedger(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Ttukibetu"] = [](MainWindow& w) {
    RunMonthlyTotals(w.session_, &w);
    return false;
  };
  screens_["Tkessansyo1"] = [](MainWindow& w) {
    RunStatements(w.session_, &w);
    return false;
  };
  screens_["Thead"] = [](MainWindow& w) {
    shell::HeadSettingsController c(w.session_, w.ask_);
    HeadDialog dialog(c, &w);
    // The access-code screen opens over the settings dialog, which stays open underneath. The
    // connection uses the dialog as its context, so it ends with the dialog.
    QObject::connect(&dialog, &HeadDialog::accessCodesRequested, &dialog,
                     [&w, &dialog] { RunAccessCodes(w.session_, w.ask_, &dialog); });
    dialog.exec();
    return false;
  };
  screens_["Tkamoku"] = [](MainWindow& w) {
    RunChartScreen(w.session_, w.ask_, &w);
    return false;
  };
  screens_["TBumonM"] = [](MainWindow& w) { return RunDivisionRegistry(w.session_, w.ask_, &w); };
  screens_["Tanbunsette"] = [](MainWindow& w) {
    master::Tanbunsette c(w.session_, w.ask_);
    AllocationDialog dialog(c, &w);
    dialog.exec();
    return false;
  };
  screens_["TDataPath"] = [](MainWindow& w) {
    shell::DataPathController c(w.session_, w.ask_, Date::today());
    DataPathDialog dialog(c, &w);
    dialog.exec();
    // Always reported as a change, whatever the dialog did.
    return true;
  };
  screens_["TInput3"] = [](MainWindow& w) {
    RunTransferEntry(w.session_, w.ask_, &w);
    return false;
  };
  // 合計処理: the choice, then both building steps; the report panel and "内　訳　表" appear.
  screens_["Theigou"] = [](MainWindow& w) {
    consolidation::Theigou c(w.session_, w.ask_);
    c.activate();
    TheigouDialog dialog(c, &w);
    // A cancelled choice returns before any building step runs.
    if (dialog.exec() != QDialog::Accepted) return false;
    try {
      ui::BusyCursor busy;
      consolidation::RunBuildingSteps(w.session_);
    } catch (const std::exception& e) {
      w.ask_.error(e.what());
      return false;
    }
    w.controller_.consolidated(w.session_.currentDivisionName);
    return true;
  };
  screens_["Tinput4"] = [](MainWindow& w) {
    RunCashBook(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Tyosan"] = [](MainWindow& w) {
    RunBudgetScreen(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Tkurikoshi"] = [](MainWindow& w) {
    RunOpeningScreen(w.session_, w.ask_, &w);
    return false;
  };
  screens_["Tzenjitu"] = [](MainWindow& w) {
    RunResultsScreen(w.session_, w.ask_, &w);
    return false;
  };
  screens_["TdataBackUpB"] = [](MainWindow& w) {
    datafolder::BackupController c(
        w.session_, w.ask_, ui::ss(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    BackupDialog dialog(c, &w);
    dialog.exec();
    return false;
  };
  // The menu starts the program afresh afterwards, on whichever folder the run left in force.
  screens_["TShinnendo"] = [](MainWindow& w) {
    NewYearDialog dialog(w.session_, w.ask_, &w);
    dialog.exec();
    return false;
  };
  screens_["TBumonInOut"] = [](MainWindow& w) {
    datafolder::DivisionExchangeController c(w.session_, w.ask_);
    DivisionExchangeDialog dialog(c, &w);
    dialog.exec();
    return false;
  };
  // No window of its own: it runs once the menu's question is answered and ends with its message.
  screens_["TReIndex"] = [](MainWindow& w) {
    ui::BusyCursor busy;
    datafolder::RunRepair(w.session_, w.ask_, datafolder::Moment::now());
    return false;
  };
  // The hidden panel's registers, one screen over five tables.
  for (const statements::RegisterDef& def : statements::RegisterDefs()) {
    const statements::RegisterKind kind = def.kind;
    // Each register screen captures its own kind, copied out of its definition.
    screens_[def.screen] = [kind](MainWindow& w) {
      RunRegister(w.session_, kind, &w);
      return false;
    };
  }
  screens_["TConvBtoC"] = [](MainWindow& w) {
    edition::EditionConversion c(w.session_, w.ask_);
    ConvBtoCDialog dialog(c, &w);
    // Only an accepted conversion reports a change; the same holds for the path registry below.
    return dialog.exec() == QDialog::Accepted;
  };
  screens_["TCtoD"] = [](MainWindow& w) {
    edition::NextEditionExport e(w.session_, w.ask_);
    CtoDDialog dialog(e, &w);
    dialog.exec();
    return false;
  };
  screens_["TPathRec"] = [](MainWindow& w) {
    shell::PathRegistryController c(w.session_, w.ask_);
    PathRegistryDialog dialog(c, &w);
    return dialog.exec() == QDialog::Accepted;
  };
}

// ---- Layout ----------------------------------------------------------------------------------

void MainWindow::buildTitle(QWidget* panel) {
  auto* layout = new QHBoxLayout(panel);
  auto* texts = new QVBoxLayout;
  title_ = new QLabel;
  QFont big = title_->font();
  // The title font is 1.8 times the default size and the corporation-name font 1.3 times.
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  title_->setFont(big);
  l1_ = new QLabel;
  l1_->setObjectName(QStringLiteral("L1"));
  QFont mid = l1_->font();
  mid.setPointSizeF(mid.pointSizeF() * 1.3);
  l1_->setFont(mid);
  auto* l3 = new QLabel(qs(shell::msg::kLastUpdate));
  vendor_ = new QLabel;
  texts->addWidget(title_);
  texts->addWidget(l1_);
  auto* small = new QHBoxLayout;
  small->addWidget(l3);
  small->addWidget(vendor_);
  small->addStretch();
  texts->addLayout(small);
  layout->addLayout(texts, 1);

  // Web links: configured addresses open in the browser; nothing is downloaded or run.
  panelHP_ = new QWidget;
  auto* hp = new QGridLayout(panelHP_);
  hp->setContentsMargins(0, 0, 0, 0);
  const char* captions[] = {"ホームページ", "バージョンアップ", "リモートサポート", "Webマニュアル"};
  for (int i = 0; i < 4; ++i) {
    // Every link button starts disabled; loadWebLinks enables the ones with a usable address.
    auto* b = new QPushButton(QString::fromUtf8(captions[i]));
    b->setEnabled(false);
    b->setToolTip(QStringLiteral("アドレスが設定されていません。"));
    // A click opens the tooltip text as an address. loadWebLinks writes an http or https address
    // there whenever it enables a button, and a disabled button cannot be clicked.
    connect(b, &QPushButton::clicked, this, [b] { QDesktopServices::openUrl(QUrl(b->toolTip())); });
    webLinks_.push_back(b);
    // Two by two: i / 2 gives the row and i % 2 the column, so link 3 sits at row 1, column 1.
    hp->addWidget(b, i / 2, i % 2);
  }
  layout->addWidget(panelHP_);
}

QPushButton* MainWindow::makeButton(const std::string& control) {
  // def is used without a null check, so every control name passed to makeButton must be known to
  // FindMenuButton.
  const shell::MenuButton* def = shell::FindMenuButton(control);
  auto* b = new QPushButton(qs(def->caption));
  b->setObjectName(qs(control));
  b->setMinimumHeight(b->fontMetrics().height() * 2 + 8);
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("部門別データの入力・出力")) + 24);
  // A button is disabled with the not-yet-available hint when its screen is not registered, or
  // when it names a period dialog that is not registered. A button with a registered screen but an
  // unregistered period dialog is also disabled.
  if (screens_.find(def->screen) == screens_.end() ||
      (def->periodDialog && periodDialogs_.find(def->periodDialog) == periodDialogs_.end())) {
    b->setEnabled(false);
    b->setToolTip(qs(shell::msg::kNotYetAvailable));
  } else if (def->hint) {
    b->setToolTip(qs(def->hint));
  }
  connect(b, &QPushButton::clicked, this, [this, control] { pressButton(control); });
  // buttons_ lets button() and refresh find a button by its control name.
  buttons_[control] = b;
  return b;
}

QWidget* MainWindow::buildSettingsTab() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const char* left[] = {"Button11", "Button12", "Button13", "Button14"};
  const char* right[] = {"BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14"};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(makeButton(left[i]), i, 0);
    grid->addWidget(makeButton(right[i]), i, 1);
  }
  grid->addWidget(makeButton("Btn12"), 4, 1);
  // Hidden until the controller's layout turns conversion on; refresh then sets its visibility.
  buttons_["Btn12"]->setVisible(false);
  label7_ = new QLabel(QStringLiteral("　　"));
  label10_ = new QLabel(QStringLiteral("　　"));
  // These blank labels are double-click targets, handled in eventFilter.
  label7_->installEventFilter(this);
  label10_->installEventFilter(this);
  grid->addWidget(label7_, 5, 0);
  grid->addWidget(label10_, 5, 1);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* MainWindow::buildMainTab() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* columns = new QHBoxLayout;

  divisionBox_ = new QGroupBox(QStringLiteral("会計の選択"));
  auto* radios = new QGridLayout(divisionBox_);
  divisions_ = new QButtonGroup(this);
  divisions_->setExclusive(false);  // "no division" must be showable
  for (int i = 0; i < session::kDivisionCount; ++i) {
    auto* r = new QRadioButton;
    // Auto-exclusivity is off as well, so only refresh's setChecked decides which item is shown as
    // checked.
    r->setAutoExclusive(false);
    // Each item's key presses go through eventFilter for arrow-key movement.
    r->installEventFilter(this);
    divisions_->addButton(r, i);
    // Items 0 to 10 fill rows 0 to 10 of column 0; item 11 onwards fills column 1 from row 0, so
    // item 15 lands at row 4.
    radios->addWidget(r, i <= 10 ? i : i - 11, i <= 10 ? 0 : 1);
  }
  connect(divisions_, &QButtonGroup::idClicked, this, &MainWindow::onDivisionClicked);
  setDivisionTabStop(0);
  columns->addWidget(divisionBox_, 3);

  auto* right = new QVBoxLayout;
  right->addWidget(makeButton("Button21"));
  right->addWidget(makeButton("Button8"));
  panel2_ = new QWidget;
  auto* p2 = new QVBoxLayout(panel2_);
  p2->setContentsMargins(0, 0, 0, 0);
  for (const char* c : {"Button22", "Button23", "Button5", "Button24", "Button25"}) p2->addWidget(makeButton(c));
  right->addWidget(panel2_);
  right->addWidget(makeButton("Button26"));
  right->addWidget(makeButton("Button27"));
  right->addWidget(makeButton("BitBtn20"));
  right->addWidget(makeButton("Button2"));
  right->addWidget(makeButton("Button6"));
  right->addStretch();
  columns->addLayout(right, 2);

  panel5_ = new QWidget;
  auto* p5 = new QVBoxLayout(panel5_);
  for (const char* c : {"Button1", "Button3", "Button7", "Button9", "Button10"}) p5->addWidget(makeButton(c));
  p5->addStretch();
  // The register panel stays hidden until the controller's layout has registers set.
  panel5_->setVisible(false);
  columns->addWidget(panel5_, 1);
  outer->addLayout(columns, 1);

  label9_ = new QLabel(QStringLiteral("　　"));
  label9_->installEventFilter(this);
  labelPath_ = new QLabel;
  labelPath_->setObjectName(QStringLiteral("LabelPath"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(label9_);
  bottom->addWidget(labelPath_, 1);
  outer->addLayout(bottom);
  outer->addWidget(new QLabel(qs(shell::msg::kScreenHint)));
  return page;
}

QWidget* MainWindow::buildAuxTab() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* layout = new QVBoxLayout;
  layout->addWidget(makeButton("Button31"));
  layout->addWidget(makeButton("BitBtn31"));
  panel4_ = new QWidget;
  auto* p4 = new QVBoxLayout(panel4_);
  p4->setContentsMargins(0, 0, 0, 0);
  p4->addWidget(makeButton("Button4"));
  layout->addWidget(panel4_);
  layout->addWidget(makeButton("BitBtn3"));
  layout->addWidget(makeButton("BtnRireki"));
  layout->addStretch();
  row->addLayout(layout);
  row->addStretch(1);
  return page;
}

// ---- Behaviour -------------------------------------------------------------------------------

void MainWindow::loadWebLinks() {
  // Addresses are settings of the installation (Regist row 410, S1..S4); only web addresses open.
  auto st = session_.db().prepare(R"(SELECT "S1", "S2", "S3", "S4" FROM "main"."Regist" WHERE "ID" = 410)");
  // With no such row, every address is empty, so every link stays disabled.
  const bool have = st.step();
  for (int i = 0; i < static_cast<int>(webLinks_.size()); ++i) {
    QUrl url(have ? qs(st.getText(i)) : QString());
    // Only http and https count. A valid address with another scheme, such as a file path, leaves
    // its button disabled and its tooltip unchanged.
    const bool ok =
        url.isValid() && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
    webLinks_[static_cast<std::size_t>(i)]->setEnabled(ok);
    if (ok) webLinks_[static_cast<std::size_t>(i)]->setToolTip(url.toString());
  }
}

bool MainWindow::startUp(const StartOptions& options) {
  const bool autoLogin = !options.interactive;
  controller_.startupBegin();
  // Template charts found from the executable's path are installed into the program folder before
  // login.
  const auto installed = master::FindInstalledTemplates(ui::ss(QCoreApplication::applicationFilePath()));
  master::InstallTemplateCharts(installed, session_.programFolder());
  loadWebLinks();
  title_->setText(qs(controller_.title()));
  vendor_->setText(qs(controller_.vendor()));
  QApplication::setApplicationDisplayName(qs(controller_.title()));

  shell::LoginController login(session_);
  shell::LoginOutcome outcome = shell::LoginOutcome::Wrong;
  if (autoLogin) {
    // A non-interactive start logs in with the given password, or with the default one when none
    // is given.
    outcome = login.login(options.password.value_or(login.defaultPassword()));
  } else {
    LoginDialog dialog(login, this);
    // A cancelled dialog leaves the outcome at Wrong, which ends start-up the same way as a wrong
    // password.
    if (dialog.exec() == QDialog::Accepted) outcome = dialog.outcome();
  }
  if (outcome == shell::LoginOutcome::Wrong) {
    ask_.error(shell::msg::kWrongPassword);
    return false;
  }
  if (controller_.needsCorporationName()) {
    // With no user to ask, a missing corporation name, like a missing data folder below, ends
    // start-up with false.
    if (autoLogin) return false;
    shell::CorporationNameController c(session_, ask_);
    // The dialog cannot be cancelled, so a name has been accepted when exec returns.
    CorporationNameDialog(c, this).exec();
  }
  bool folderAsked = false;
  if (controller_.needsDataFolder(!autoLogin)) {
    if (autoLogin) return false;
    shell::DataPathController c(session_, ask_, Date::today());
    DataPathDialog(c, this).exec();
    folderAsked = true;
  }
  {
    // Only a folder chosen just now in the dialog may become a new year.
    ui::BusyCursor busy;
    controller_.runInit(Date::today(),
                        folderAsked ? session::DataFolderUse::Create : session::DataFolderUse::Existing);
  }
  // In a restricted session the restricted buttons are disabled, and their tooltips are cleared so
  // no hint promises a screen.
  if (session_.restricted) {
    for (const std::string& name : shell::RestrictedButtons()) {
      if (auto* b = button(name)) {
        b->setEnabled(false);
        b->setToolTip(QString());
      }
    }
  }
  // After a folder has been chosen, the settings tab opens first.
  if (folderAsked) tabs_->setCurrentIndex(0);
  // Called directly because the tab may already be current, and then no currentChanged is emitted.
  // This also does the first refresh.
  onTabChanged(tabs_->currentIndex());
  return true;
}

QPushButton* MainWindow::button(const std::string& control) const {
  auto it = buttons_.find(control);
  // Null for a control name that makeButton never built.
  return it == buttons_.end() ? nullptr : it->second;
}

void MainWindow::refresh() {
  l1_->setText(qs(session_.corporationName));
  const QString path = qs(controller_.dataPathLabel());
  labelPath_->setText(path);
  setWindowTitle(path);
  const auto& items = controller_.items();
  for (int i = 0; i < session::kDivisionCount; ++i) {
    auto* r = divisions_->button(i);
    // Each item shows its number right-aligned in two places and then its name, for example " 3
    // name".
    r->setText(QStringLiteral("%1 %2").arg(i, 2).arg(qs(items[static_cast<std::size_t>(i)])));
    // Only the selected item is checked; a negative selection checks none.
    r->setChecked(i == controller_.selection());
  }
  if (controller_.selection() >= 0) setDivisionTabStop(controller_.selection());
  const shell::MenuLayout& l = controller_.layout();
  button("Button26")->setVisible(l.consolidate);
  button("Button21")->setVisible(l.entry);
  // The entry button is three text lines tall when entryHeight is 50, and two lines otherwise.
  button("Button21")
      ->setMinimumHeight(button("Button21")->fontMetrics().height() * (l.entryHeight == 50 ? 3 : 2) + 8);
  button("Button8")->setVisible(l.cash);
  button("Button27")->setVisible(l.breakdown);
  panel2_->setVisible(l.reportPanel);
  panel4_->setVisible(l.divisionIo);
  panel5_->setVisible(l.registers);
  button("Btn12")->setVisible(l.conversion);
  panelHP_->setVisible(l.webLinks);
}

void MainWindow::onDivisionClicked(int item) {
  controller_.clickDivision(item);
  refresh();
}

void MainWindow::setDivisionTabStop(int item) {
  divisionTabStop_ = item;
  // Only the chosen item takes focus from Tab; the others take focus only by click, so Tab enters
  // the group once.
  for (int i = 0; i < session::kDivisionCount; ++i)
    divisions_->button(i)->setFocusPolicy(i == item ? Qt::StrongFocus : Qt::ClickFocus);
  // "focus to 会計の選択" (after a screen, on the main tab) lands on that item.
  divisionBox_->setFocusProxy(divisions_->button(item));
}

bool MainWindow::divisionKey(int item, int key) {
  // Items 0..10 fill the left column, 11..20 the right one; Up and Down run through all 21 in
  // order, Left and Right go to the other column's item on the same line.
  constexpr int kLeftColumn = 11;
  constexpr int n = session::kDivisionCount;
  int next = item;
  switch (key) {
    case Qt::Key_Up:
      // Up and Down wrap around: Up from item 0 goes to the last item, and Down from the last goes
      // to 0.
      next = (item + n - 1) % n;
      break;
    case Qt::Key_Down:
      next = (item + 1) % n;
      break;
    case Qt::Key_Right:
      // Item 3 goes to 14. From the last left item the sum would pass the end, so it is clamped to
      // n - 1.
      if (item < kLeftColumn) next = std::min(item + kLeftColumn, n - 1);
      break;
    case Qt::Key_Left:
      if (item >= kLeftColumn) next = item - kLeftColumn;
      break;
    default:
      // Other keys are not consumed and reach the radio button as usual.
      return false;
  }
  // A key that cannot move, such as Left in the left column, is still consumed.
  if (next != item) {
    setDivisionTabStop(next);
    divisions_->button(next)->setFocus(Qt::OtherFocusReason);
    // Focus moves even if the controller refuses the click. The refresh that follows shows the
    // controller's selection.
    onDivisionClicked(next);  // as a click: the refusals apply
  }
  return true;
}

void MainWindow::onTabChanged(int index) {
  // Committed before the tab changes, as the pending choice becomes current when the user leaves
  // the division box.
  controller_.commitDivision();
  controller_.tabChanged(static_cast<shell::MenuTab>(index));
  refresh();
  if (index == static_cast<int>(shell::MenuTab::Main)) divisionBox_->setFocus();
}

void MainWindow::pressButton(const std::string& control) {
  controller_.commitDivision();  // leaving "会計の選択" makes the choice current
  const shell::MenuButton* def = shell::FindMenuButton(control);
  // An unknown control, or a press the controller refuses, only refreshes.
  if (!def || !controller_.press(control)) {
    refresh();
    return;
  }
  if (def->periodDialog) {
    auto dialog = periodDialogs_.find(def->periodDialog);
    // A missing or cancelled period dialog stops the press. For buttons whose after-action is
    // ClearStatementsFlag, the controller is told the statements were cancelled.
    if (dialog == periodDialogs_.end() || !dialog->second(*this)) {
      if (def->after == shell::AfterReturn::ClearStatementsFlag) controller_.statementsCancelled();
      refresh();
      return;
    }
  }
  const bool changed = openScreen(def->screen);
  // The controller may name a follow-up screen from this control, from whether the first screen
  // changed something, and from today's date. The follow-up's own result is not used.
  if (auto next = controller_.returned(control, changed, Date::today())) openScreen(*next);
  if (def->after == shell::AfterReturn::FocusDivision) divisionBox_->setFocus();
  refresh();
}

bool MainWindow::openScreen(const std::string& name) {
  auto it = screens_.find(name);
  // A name with no registered screen counts as no change.
  if (it == screens_.end()) return false;
  return it->second(*this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // id gives -1 for an object that is not a division item, such as the labels. qobject_cast
    // gives null for anything that is not a button.
    const int item = divisions_->id(qobject_cast<QAbstractButton*>(watched));
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only keys without modifiers move the selection; the keypad flag is allowed. Keys that
    // divisionKey does not handle fall through.
    if (item >= 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        divisionKey(item, key->key()))
      return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == label9_) {
      // A double click on this blank label shows the register panel, and one on label7_ or
      // label10_ shows the conversion button, through the controller's layout.
      controller_.showRegisters();
      refresh();
      return true;
    }
    if (watched == label7_ || watched == label10_) {
      controller_.showConversion();
      refresh();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace y5::app
