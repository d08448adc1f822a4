/*
 * Builds the division registry screen over a TBumonM controller: a grid bound to the controller's
 * division rows, a template-chart radio group, run and cancel, a move box for two division
 * numbers, insert and delete, and a chart-edit button that starts hidden and is revealed by
 * double-clicking a blank label. Every command first calls the grid's postPending and stops if it
 * returns false, so pending edits reach the controller before it acts. Move, insert and delete run
 * the controller under a busy cursor, then reset the grid cursor and refresh the cancel button.
 * The dialog's final result comes from chartStepRan, not from how the screen was closed.
 */
#include "master/division_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "master/chart_dialog.h"
#include "master/messages.h"
#include "master/template_charts.h"
#include "shell/messages.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// Turns each CRLF pair into one newline so a label or tooltip breaks the line once; a lone "\r" is
// left as it is.
QString lines(const char* text) {
  return qs(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

DivisionDialog::DivisionDialog(master::TBumonM& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kDivisionRegistryCaption));
  setObjectName(QStringLiteral("TBumonM"));

  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_.divisions());
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->fitRows(21);
  // Keeps controller_.cursorRow equal to the grid's current row as the user moves; insert and
  // remove also set it again just before they call the controller.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { controller_.cursorRow = current.row(); });

  // The template chart of a new data folder.
  templateBox_ = new QGroupBox(qs(master::kTemplateChoiceCaption));
  templateBox_->setObjectName(QStringLiteral("RadioGroup1"));
  auto* choices = new QVBoxLayout(templateBox_);
  templates_ = new QButtonGroup(this);
  // One radio button per template, and its id is the index i, so idClicked hands that index
  // straight to controller_.templateChoice.
  for (int i = 0; i < master::kTemplateCount; ++i) {
    auto* r = new QRadioButton(qs(std::string(master::kTemplateCaptions[static_cast<std::size_t>(i)])));
    templates_->addButton(r, i);
    choices->addWidget(r);
  }
  connect(templates_, &QButtonGroup::idClicked, this, [this](int id) { controller_.templateChoice = id; });
  // The controller decides whether the template can still be chosen; when it cannot, the whole
  // group is disabled.
  templateBox_->setEnabled(controller_.templateChoiceEnabled());

  QPushButton* run = makeButton(QStringLiteral("Button2"), QStringLiteral("実　行"));
  run->setToolTip(qs(master::kHintExecute));
  // Run is the only default button, because makeButton turns autoDefault off, so Enter anywhere in
  // the dialog runs execute unless a filter consumes it.
  run->setDefault(true);
  connect(run, &QPushButton::clicked, this, &DivisionDialog::execute);
  QPushButton* cancel = makeButton(QStringLiteral("BitBtn1"), QStringLiteral("キャンセル"));
  cancel->setToolTip(qs(master::kHintCancel));
  connect(cancel, &QPushButton::clicked, this, &DivisionDialog::reject);
  QPushButton* edit = makeButton(QStringLiteral("Button1"), QStringLiteral("科目編集"));
  edit->setToolTip(lines(master::kHintEditTemplate));
  // Hidden unless the controller allows it; eventFilter can reveal it later through the label2_
  // double click.
  edit->setVisible(controller_.editTemplateVisible());
  connect(edit, &QPushButton::clicked, this, &DivisionDialog::editTemplate);

  // "部門移動": the two division numbers and the command.
  auto* moveBox = new QGroupBox(QStringLiteral("部門移動"));
  auto* moveLayout = new QGridLayout(moveBox);
  // One validator, parented to the dialog, is shared by both boxes; it accepts zero to two digits,
  // which matches the max length of 2 below.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
  bum1_ = new QLineEdit;
  bum1_->setObjectName(QStringLiteral("Bum1"));
  bum2_ = new QLineEdit;
  bum2_->setObjectName(QStringLiteral("Bum2"));
  for (QLineEdit* box : {bum1_, bum2_}) {
    box->setMaxLength(2);
    box->setValidator(digits);
    box->setAlignment(Qt::AlignRight);
    // Wide enough for three zero digits plus 16 pixels, so two digits fit with room for the frame.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
  }
  // Only the first box is filtered, so that Enter in it moves on to the second box instead of
  // pressing the default run button.
  bum1_->installEventFilter(this);
  auto* arrows = new QLabel(QStringLiteral("→\n←"));
  arrows->setAlignment(Qt::AlignCenter);
  QPushButton* moveButton = makeButton(QStringLiteral("Button3"), QStringLiteral("部門移動の実行"));
  connect(moveButton, &QPushButton::clicked, this, &DivisionDialog::move);
  moveLayout->addWidget(bum1_, 0, 0);
  moveLayout->addWidget(arrows, 0, 1);
  moveLayout->addWidget(bum2_, 0, 2);
  moveLayout->addWidget(moveButton, 0, 3);
  moveLayout->setColumnStretch(4, 1);

  QPushButton* insertButton = makeButton(QStringLiteral("Button6"), QStringLiteral("部門挿入"));
  QPushButton* deleteButton = makeButton(QStringLiteral("Button5"), QStringLiteral("部門削除"));
  connect(insertButton, &QPushButton::clicked, this, &DivisionDialog::insert);
  connect(deleteButton, &QPushButton::clicked, this, &DivisionDialog::remove);
  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(insertButton);
  rowButtons->addWidget(deleteButton);
  rowButtons->addStretch();

  auto* warning = new QLabel(lines(master::kMoveWarningLabel));
  warning->setStyleSheet(QStringLiteral("color: #c00000;"));
  auto* classHelp = new QLabel(lines(master::kDivisionClassHelpLink));
  classHelp->setEnabled(false);
  classHelp->setToolTip(qs(shell::msg::kNotYetAvailable));

  // Full-width spaces give the label a size that can be double-clicked while showing no visible
  // text.
  label2_ = new QLabel(QStringLiteral("　　　"));  // caption-less: a double click shows "科目編集"
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->installEventFilter(this);

  auto* right = new QVBoxLayout;
  right->addWidget(templateBox_);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(run);
  runRow->addWidget(cancel);
  right->addLayout(runRow);
  right->addSpacing(12);
  right->addWidget(moveBox);
  right->addLayout(rowButtons);
  right->addWidget(warning);
  right->addStretch();
  right->addWidget(classHelp);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(label2_);
  editRow->addWidget(edit);
  editRow->addStretch();
  right->addLayout(editRow);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(right);

  setTabOrder(grid_, templateBox_);
  setTabOrder(templateBox_, run);
  setTabOrder(run, cancel);
  setTabOrder(cancel, bum1_);
  setTabOrder(bum1_, bum2_);
  setTabOrder(bum2_, moveButton);
  setTabOrder(moveButton, insertButton);
  setTabOrder(insertButton, deleteButton);
  // Starts the cursor at row 0, column 1; afterMove returns the cursor to the same cell.
  grid_->setCurrentIndex(grid_->model()->index(0, 1));
  grid_->setFocus();
}

// autoDefault is off so that a focused button never takes over Enter from the run button.
QPushButton* DivisionDialog::makeButton(const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Looks up a child button by object name; returns nullptr when no button has that name.
QPushButton* DivisionDialog::button(const QString& name) const {
  return findChild<QPushButton*>(name);
}

void DivisionDialog::execute() {
  if (!grid_->postPending()) return;
  // Calls the base done directly, so the postAll check and the cancel in this class's done are
  // skipped on this path; the dialog closes only when the controller's execute returns true.
  if (controller_.execute()) QDialog::done(QDialog::Accepted);
}

// A failed move leaves the grid as it was; on success the cursor goes back to the first row and
// the cancel button follows the controller's cancelEnabled.
void DivisionDialog::afterMove(bool moved) {
  if (!moved) return;
  grid_->setCurrentIndex(grid_->model()->index(0, 1));
  button(QStringLiteral("BitBtn1"))->setEnabled(controller_.cancelEnabled());
}

void DivisionDialog::move() {
  if (!grid_->postPending()) return;
  bool moved = false;
  {
    ui::BusyCursor busy;
    moved = controller_.moveDivisions(ss(bum1_->text()), ss(bum2_->text()));
  }
  afterMove(moved);
}

void DivisionDialog::insert() {
  if (!grid_->postPending()) return;
  // The current index can be invalid, in which case row() gives -1 and that value is what the
  // controller receives.
  controller_.cursorRow = grid_->currentIndex().row();
  bool moved = false;
  {
    ui::BusyCursor busy;
    moved = controller_.insertDivision();
  }
  afterMove(moved);
}

void DivisionDialog::remove() {
  if (!grid_->postPending()) return;
  controller_.cursorRow = grid_->currentIndex().row();
  bool moved = false;
  {
    ui::BusyCursor busy;
    moved = controller_.deleteDivision();
  }
  afterMove(moved);
}

void DivisionDialog::editTemplate() {
  if (!grid_->postPending()) return;
  // The controller returns a folder only when the chart can be edited; with none, nothing opens.
  if (auto folder = controller_.editTemplate()) {
    ui::QtAsk ask(this);
    RunTemplateChartScreen(controller_.session(), ask, *folder, this);
  }
}

bool DivisionDialog::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the blank label tells the controller and shows Button1; returning true stops
  // the label from handling the event further.
  if (watched == label2_ && event->type() == QEvent::MouseButtonDblClick) {
    controller_.showEditTemplate();
    button(QStringLiteral("Button1"))->setVisible(true);
    return true;
  }
  if (watched == bum1_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the first box moves to the second box and selects its text; it is consumed here so
    // it does not reach the run button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      bum2_->setFocus();
      bum2_->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void DivisionDialog::done(int result) {
  // Names typed are kept however the screen closes; a refused row keeps it open.
  if (!grid_->postPending()) return;
  // Any non-empty text from postAll is a refused row: it is shown and the dialog stays open
  // whatever result was asked for.
  if (std::string refused = controller_.divisions().postAll(); !refused.empty()) {
    ui::QtAsk(this).warn(refused);
    return;
  }
  if (result != QDialog::Accepted) controller_.cancel();
  // For example, Cancel after the chart step has run still closes as Accepted, because the result
  // is what chartStepRan reports after any cancel.
  QDialog::done(controller_.chartStepRan() ? QDialog::Accepted : QDialog::Rejected);
}

bool RunDivisionRegistry(session::Session& s, Ask& ask, QWidget* parent) {
  // The controller lives on this stack frame and outlives the dialog; the return value ignores
  // exec's result and uses chartStepRan alone.
  master::TBumonM controller(s, ask);
  DivisionDialog dialog(controller, parent);
  dialog.exec();
  return controller.chartStepRan();
}

}  // namespace y5::app
