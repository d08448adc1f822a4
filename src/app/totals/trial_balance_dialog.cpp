/*
 * Shows the trial balance kept by TrialBalance in tabs, with the period at the top, two check
 * figures and a zero-row filter under the grids, and a row of action buttons. The controller gives
 * each button's caption, visibility, enablement and tooltip. Tab, period and zero-row changes go
 * to the controller, and the dialog then redraws from it. The print path follows the monthly one:
 * a TrialPrintDialog lives for one click, and TrialPrintForm edits its options and hands them back
 * once on close. ZeroRowsBox and ChartGridView also serve the monthly dialog.
 */
#include "totals/trial_balance_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ledgers/detail_dialogs.h"
#include "print/preview_dialog.h"
#include "shell/messages.h"
#include "text/era_date.h"
#include "totals/check_list_dialog.h"
#include "totals/kikan_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/sheet_file.h"
#include "wages/wages_dialog.h"

namespace y5::app {

using totals::TrialButton;
using ui::qs;
using ui::ss;

namespace {

// A 24-bit colour as six hex digits padded with zeros: 0xC0 gives "#0000c0".
QString rgb(std::uint32_t c) {
  return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0'));
}

// A bold, read-only amount box that takes no focus, sized for "-999,999,999,999" plus 20 pixels.
ui::AmountEdit* figureBox() {
  auto* box = new ui::AmountEdit;
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  QFont f = box->font();
  f.setBold(true);
  box->setFont(f);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-999,999,999,999")) + 20);
  return box;
}

}  // namespace

// group is an out-parameter: the new group is stored in the caller's member before the box
// returns. current must be a valid item index. Ids are item positions, chosen receives the clicked
// id, and the connection ends with owner.
QGroupBox* ZeroRowsBox(QWidget* owner, QButtonGroup*& group, int current, std::function<void(int)> chosen) {
  auto* box = new QGroupBox(QStringLiteral("０円科目の表示"));
  auto* boxLayout = new QHBoxLayout(box);
  group = new QButtonGroup(owner);
  const auto& items = totals::TrialBalance::ZeroRowItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(qs(items[i]));
    group->addButton(r, static_cast<int>(i));
    boxLayout->addWidget(r);
  }
  group->button(current)->setChecked(true);
  QObject::connect(group, &QButtonGroup::idClicked, owner, std::move(chosen));
  return box;
}

// The grid gets only the address of rows, so rows must outlive the grid; in both dialogs the
// controller owns them.
ui::DataGrid* ChartGridView(GridSource& rows) {
  auto* g = new ui::DataGrid;
  g->setSource(&rows);
  g->setFixedColumns(2);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
  g->horizontalHeader()->setStretchLastSection(false);
  return g;
}

QLineEdit* PeriodBox() {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setAlignment(Qt::AlignCenter);
  // Both the background and the foreground of the period style are dereferenced, so both must be
  // set.
  const CellStyle& st = totals::kPeriodStyle;
  box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; font-weight: %3; }")
                         .arg(rgb(*st.background), rgb(*st.foreground),
                              st.bold ? QStringLiteral("bold") : QStringLiteral("normal")));
  // The width fits the era form of a date, the longer of the two patterns showAll uses.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("令和00年00月00日")) + 24);
  return box;
}

TrialBalanceDialog::TrialBalanceDialog(session::Session& s, totals::TrialBalance& controller, QWidget* parent)
    : QDialog(parent), session_(s), controller_(controller) {
  setObjectName(QStringLiteral("Tshisanhyou1"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* heading = ui::HeadingLabel(QStringLiteral("試算表"));
  top->addWidget(heading);
  top->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  top->addWidget(new QLabel(QStringLiteral("集計期間")));
  from_ = PeriodBox();
  from_->setObjectName(QStringLiteral("periodFrom"));
  to_ = PeriodBox();
  to_->setObjectName(QStringLiteral("periodTo"));
  top->addWidget(from_);
  top->addWidget(new QLabel(QStringLiteral("～")));
  top->addWidget(to_);
  top->addStretch();
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = totals::TrialTabCaptions();
  for (int t = 0; t < totals::kTrialTabs; ++t) {
    auto* g = ChartGridView(controller_.grid(t));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(t)]));
  }
  layout->addWidget(tabs_, 1);

  // Check figures: the empty label at the far left reveals "賃金管理" on a double click.
  auto* figures = new QHBoxLayout;
  // Two full-width spaces give the label a size without visible text; the dialog's eventFilter
  // watches it for double clicks.
  wagesLabel_ = new QLabel(QStringLiteral("　　"));
  wagesLabel_->setObjectName(QStringLiteral("wagesLabel"));
  wagesLabel_->installEventFilter(this);
  figures->addWidget(wagesLabel_);
  leftLabel_ = new QLabel;
  rightLabel_ = new QLabel;
  leftValue_ = figureBox();
  leftValue_->setObjectName(QStringLiteral("leftValue"));
  rightValue_ = figureBox();
  rightValue_->setObjectName(QStringLiteral("rightValue"));
  // Wide enough for every tab's labels, so the boxes stay put when the tab changes.
  int leftWidth = 0, rightWidth = 0;
  // Each tab's labels come from BottomLineOf with an empty second argument; the widest label on
  // each side sets that side's minimum width.
  for (int t = 0; t < totals::kTrialTabs; ++t) {
    const totals::BottomLine line = totals::BottomLineOf(static_cast<totals::TrialTab>(t), {});
    leftWidth = std::max(leftWidth, fontMetrics().horizontalAdvance(qs(line.leftLabel)));
    rightWidth = std::max(rightWidth, fontMetrics().horizontalAdvance(qs(line.rightLabel)));
  }
  leftLabel_->setMinimumWidth(leftWidth + 8);
  rightLabel_->setMinimumWidth(rightWidth + 8);
  leftLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rightLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figures->addWidget(leftLabel_);
  figures->addWidget(leftValue_);
  figures->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  figures->addWidget(rightLabel_);
  figures->addWidget(rightValue_);
  figures->addStretch();

  auto* zeroBox =
      ZeroRowsBox(this, zeroRows_, controller_.zeroRows(), [this](int id) { controller_.setZeroRows(id); });
  figures->addWidget(zeroBox);
  layout->addLayout(figures);

  auto* row = new QHBoxLayout;
  // Each button is stored under its TrialButton in buttons_, which showButtons walks to apply the
  // controller's states.
  auto add = [&](TrialButton b, auto action) {
    auto* button = new QPushButton(qs(controller_.button(b).caption));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    row->addWidget(button);
    buttons_[b] = button;
  };
  add(TrialButton::ChangePeriod, [this] { changePeriod(); });
  add(TrialButton::Export, [this] { exportToDesktop(); });
  add(TrialButton::SubAccountTotals, [this] { openSubAccountTotals(); });
  add(TrialButton::DescriptionTotals, [this] { openDescriptionTotals(); });
  add(TrialButton::Print, [this] { openPrint(); });
  add(TrialButton::PlCfCheck, [this] { openCheckList(); });
  // Wages opens directly, without the controller; the controller still decides through showButtons
  // whether the button is visible.
  add(TrialButton::Wages, [this] { RunWages(session_, this); });
  row->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);

  // A tab change redraws only the check figures; the period and the caption stay as they are.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    controller_.setActiveTab(tab);
    showBottomLine();
  });

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 150, fontMetrics().height() * 40);
  // The texts and the button states are drawn once the widgets exist; showButtons runs again only
  // after a double click on the wages label.
  showAll();
  showButtons();
}

void TrialBalanceDialog::showAll() {
  setWindowTitle(qs(controller_.caption()));
  // Display mode 0 gives the era pattern and any other value gives yyyy/mm/dd; a missing date
  // leaves its box empty.
  const char* pattern = session_.dateDisplayMode == 0 ? "gge年m月d日" : "yyyy/mm/dd";
  auto date = [pattern](const std::optional<Date>& d) {
    return d ? qs(text::FormatDateTime(pattern, *d)) : QString();
  };
  from_->setText(date(controller_.periodFrom()));
  to_->setText(date(controller_.periodTo()));
  showBottomLine();
}

void TrialBalanceDialog::showBottomLine() {
  const totals::BottomLine line = controller_.bottomLine();
  leftLabel_->setText(qs(line.leftLabel));
  leftValue_->setValue(line.left);
  rightLabel_->setText(qs(line.rightLabel));
  rightValue_->setValue(line.right);
}

void TrialBalanceDialog::showButtons() {
  for (auto& [which, b] : buttons_) {
    const totals::ButtonState st = controller_.button(which);
    b->setVisible(st.visible);
    b->setEnabled(st.enabled);
    // The kNotYet marker is replaced by the shell's message, and any other hint is shown as it is.
    if (st.hint == totals::kNotYet) {
      b->setToolTip(qs(shell::msg::kNotYetAvailable));
    } else {
      b->setToolTip(qs(st.hint));
    }
  }
}

void TrialBalanceDialog::changePeriod() {
  // Whatever the dialog's outcome the screen reads the totals again.
  RunPeriodDialog(session_, totals::PeriodDialogKind::Tkikan1B, this);
  {
    ui::BusyCursor busy;
    // The totals are read again under the busy cursor, and the visible tab is then sent to the
    // controller again.
    controller_.periodChanged();
    controller_.setActiveTab(tabs_->currentIndex());
  }
  showAll();
}

void TrialBalanceDialog::exportActiveTab(const std::filesystem::path& path) {
  controller_.exportActiveTab(path);
}

void TrialBalanceDialog::exportToDesktop() {
  ui::SaveSheetAs(this, controller_.sheetHeading(),
                  [this](const std::filesystem::path& path) { exportActiveTab(path); });
}

// The row of the current cell in the visible tab's grid, or -1 when no cell is current.
int TrialBalanceDialog::currentRow() const {
  const QModelIndex i = grids_.at(static_cast<std::size_t>(tabs_->currentIndex()))->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TrialBalanceDialog::openSubAccountTotals() {
  // The controller turns the row, or -1, into the choice RunSubAccountTotals opens with.
  RunSubAccountTotals(session_, controller_.subAccountChoice(currentRow()), this);
}

void TrialBalanceDialog::openDescriptionTotals() {
  // Only a posting account of the balance-sheet or activity tab; elsewhere nothing happens.
  if (auto target = controller_.descriptionTarget(currentRow()))
    RunDescriptionTotals(session_, target->first, target->second, this);
}

void TrialBalanceDialog::openPrint() {
  ui::QtAsk ask(this);
  // The print controller starts on the active tab and lives only for this click; if show() throws,
  // the error is shown and no form opens.
  totals::TrialPrintDialog print(session_, ask, static_cast<totals::TrialTab>(controller_.activeTab()));
  try {
    print.show();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  TrialPrintForm form(session_, print, ask, this);
  form.exec();
  // The print's zero display changed the work tables: the grids show it until the next run.
  showAll();
}

TrialPrintForm::TrialPrintForm(session::Session& s, totals::TrialPrintDialog& controller, Ask& ask,
                               QWidget* parent)
    : QDialog(parent), session_(s), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("Tshisanhyou1PForm"));
  setWindowTitle(QStringLiteral("試算表の印刷"));
  totals::TrialPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);
  // Id 0 is the first item of each list, "印刷する" or "する", stored in the options as given.
  static const std::vector<std::string> printOrNot{"印刷する", "印刷しない"};
  static const std::vector<std::string> showOrNot{"する", "しない"};
  struct Def {
    const char* caption;
    const std::vector<std::string>* items;
    int* value;
  };
  int statement = static_cast<int>(o.statement);
  const Def defs[] = {{"", &totals::TrialPrintStatementItems(), &statement},
                      {"０円の科目", &printOrNot, &o.zeroRows},
                      {"大科目の0円", &printOrNot, &o.majorZero},
                      {"０円の表示", &showOrNot, &o.zeroDisplay},
                      {"印刷範囲", &totals::TrialPrintRangeItems(), &o.range},
                      {"網掛け", &totals::TrialPrintShadingItems(), &o.shading}};
  // defs is walked up to groups_.size(), so the six entries must follow the Group order; only
  // Statement and Shading get true as the last argument.
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    auto [box, group] = ui::MakeRadioGroup(qs(defs[g].caption), *defs[g].items, *defs[g].value, this,
                                           g == Statement || g == Shading);
    groups_[g] = group;
    boxes_[g] = box;
    layout->addWidget(box);
  }
  // The statement and zero-row choices change what is shown, so showVisibility runs after each;
  // the other groups only store their ids.
  connect(groups_[Statement], &QButtonGroup::idClicked, this, [this](int id) {
    controller_.options().statement = static_cast<totals::TrialPrintStatement>(id);
    showVisibility();
  });
  connect(groups_[ZeroRows], &QButtonGroup::idClicked, this, [this](int id) {
    controller_.options().zeroRows = id;
    showVisibility();
  });
  connect(groups_[MajorZero], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().majorZero = id; });
  connect(groups_[ZeroDisplay], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().zeroDisplay = id; });
  connect(groups_[Range], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().range = id; });
  connect(groups_[Shading], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().shading = id; });

  auto* sizes = new QGridLayout;
  const char* labels[] = {"行間隔\r\n(標準　16)", "科目名のフォントサイズ\r\n(標準　8)",
                          "金額のフォントサイズ\r\n(標準　9)"};
  std::string* values[] = {&o.rowHeight, &o.nameFont, &o.amountFont};
  for (int b = 0; b < 3; ++b)
    edits_[static_cast<std::size_t>(b)] = ui::AddSizeBox(sizes, b, labels[b], values[b], this);
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  const char* captions[] = {"印　刷　Ａ", "印　刷　Ｂ", "印　刷　Ｃ", "明細書"};
  // captions has four entries, in the order PrintA, PrintB, PrintC, Details of the button indices.
  for (std::size_t b = 0; b < buttons_.size(); ++b) {
    auto* button = new QPushButton(qs(captions[b]));
    button->setAutoDefault(false);
    row->addWidget(button);
    buttons_[b] = button;
  }
  connect(buttons_[PrintA], &QPushButton::clicked, this, [this] { print(PrintA); });
  connect(buttons_[PrintB], &QPushButton::clicked, this, [this] { print(PrintB); });
  connect(buttons_[PrintC], &QPushButton::clicked, this, [this] { print(PrintC); });
  // The details form opens directly from the session and does not go through this form's
  // controller.
  connect(buttons_[Details], &QPushButton::clicked, this, [this] { RunDetailTrialBalance(session_, this); });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  // The first visibility is set once all boxes and buttons exist, because showVisibility touches
  // both.
  showVisibility();
}

void TrialPrintForm::showVisibility() {
  boxes_[MajorZero]->setVisible(controller_.majorZeroVisible());
  buttons_[PrintC]->setVisible(controller_.printCVisible());
}

// Only the three print buttons reach this method: PrintC and PrintB have their own branches and
// PrintA takes the rest. The clicked button stays disabled until the controller's printEnabled()
// decides again.
void TrialPrintForm::print(Button which) {
  buttons_[which]->setEnabled(false);
  {
    ui::BusyCursor busy;
    const auto preview = [this](const report::DisplayList& pages, const std::string&) {
      print::ShowPreview(this, pages);
    };
    if (which == PrintC) {
      controller_.printC(preview);
    } else if (which == PrintB) {
      controller_.printB(preview);
    } else {
      controller_.printA(preview);
    }
  }
  buttons_[which]->setEnabled(controller_.printEnabled());
}

// Every way of closing ends here. closed_ makes close() run once, and a failing close is shown
// without keeping the form open.
void TrialPrintForm::done(int result) {
  if (!closed_) {
    closed_ = true;
    try {
      controller_.close();
    } catch (const std::exception& e) {
      ask_.error(e.what());
    }
  }
  QDialog::done(result);
}

void TrialBalanceDialog::openCheckList() {
  RunCheckList(session_, this);
}

// A double click on the wages label makes the controller reveal the wages button and redraws the
// buttons; the event stops here, and all other events go on to QDialog.
bool TrialBalanceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == wagesLabel_ && event->type() == QEvent::MouseButtonDblClick) {
    controller_.revealWages();
    showButtons();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void RunTrialBalance(session::Session& s, QWidget* parent) {
  totals::TrialBalance controller(s);
  {
    ui::BusyCursor busy;
    // open() is not wrapped in a try here, so an exception it throws reaches the caller and no
    // dialog opens.
    controller.open();
  }
  TrialBalanceDialog dialog(s, controller, parent);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
