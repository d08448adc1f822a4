/*
 * Shows the pickers and the learning list as modal dialogs driven from the keyboard. Each dialog
 * binds a DataGrid to its controller and filters the grid's key presses: Enter, Backspace and
 * digit keys go to the controller, and syncCursor then moves the grid cursor to the controller's
 * current row and shows the typed digits. Moves of the grid cursor go back to the controller
 * through setCurrentRow. Each entry function creates its controller on the stack, runs the dialog
 * and reads result() only when the dialog was accepted. The learning list can open the account
 * picker itself and passes that picker's result to pickerClosed.
 */
#include "master/picker_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "master/picker_messages.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {

// The system's texts break lines with "\r" or "\r\n".
QString labelText(const char* text) {
  // The replacements must run in this order: for "a\r\nb" the CRLF pass gives "a\nb", while
  // replacing "\r" first would give "a\n\nb".
  QString t = qs(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// Whole-row selection, read-only cells, and Tab leaving the grid; the minimum height fits 18
// default rows, and the learning list raises it.
ui::DataGrid* pickerGrid(GridSource& source, QWidget* owner) {
  auto* grid = new ui::DataGrid(owner);
  grid->setSource(&source);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setTabKeyNavigation(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 18);
  return grid;
}

QPushButton* plainButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);  // the keys belong to the grid
  return b;
}

void showCursor(ui::DataGrid* grid, int row) {
  // A row outside the model, such as -1 or 5 when there are 3 rows, leaves the cursor where it is;
  // otherwise column 0 becomes current and is scrolled to the middle.
  if (row < 0 || row >= grid->model()->rowCount()) return;
  const QModelIndex at = grid->model()->index(row, 0);
  grid->setCurrentIndex(at);
  grid->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

QString digitsText(const std::string& digits, bool bySno = false) {
  // With no digits typed the label shows only its prefix: "連番" when the picker is by serial
  // number, otherwise "コード".
  return (bySno ? QStringLiteral("連番： %1") : QStringLiteral("コード： %1")).arg(qs(digits));
}

}  // namespace

// ---- PickerDialog ---------------------------------------------------------------------------

PickerDialog::PickerDialog(master::Picker& picker, const QString& caption, const QString& hint,
                           master::Tkamoku_SEL* account, QWidget* parent)
    : QDialog(parent), picker_(picker), account_(account) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  if (!hint.isEmpty()) {
    auto* h = new QLabel(hint);
    h->setWordWrap(true);
    layout->addWidget(h);
  }
  grid_ = pickerGrid(picker_, this);
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  // True only for a Tkamoku2_SEL picker, the one PickFundAccount builds, so the digits it collects
  // are labelled as a serial number.
  bySno_ = dynamic_cast<master::Tkamoku2_SEL*>(&picker_) != nullptr;
  digits_ = new QLabel(picker_.collectsDigits() ? digitsText({}, bySno_) : QString());
  digits_->setObjectName(QStringLiteral("digits"));
  // Sized for the prefix and six digits so the row does not reflow as the user types.
  digits_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("コード： 000000")));
  bottom->addWidget(digits_);
  // Only the account picker passes account_, so only that picker shows the display choice; the
  // radio button that starts checked follows account_->display().
  if (account_) {
    auto* box = new QGroupBox(qs(master::kPickerDisplayChoice));
    auto* row = new QHBoxLayout(box);
    all_ = new QRadioButton(qs(master::kPickerShowAll));
    selected_ = new QRadioButton(qs(master::kPickerShowSelected));
    for (QRadioButton* b : {all_, selected_}) {
      b->setFocusPolicy(Qt::NoFocus);
      row->addWidget(b);
    }
    (account_->display() == master::PickerDisplay::Selected ? selected_ : all_)->setChecked(true);
    // toggled fires for the button being cleared as well as the one being set, so only the on edge
    // calls setDisplay; the connections come after setChecked, so the initial state sends no
    // change.
    connect(all_, &QRadioButton::toggled, this, [this](bool on) {
      if (on) setDisplay(master::PickerDisplay::All);
    });
    connect(selected_, &QRadioButton::toggled, this, [this](bool on) {
      if (on) setDisplay(master::PickerDisplay::Selected);
    });
    bottom->addWidget(box);
  }
  bottom->addStretch();
  auto* choose = plainButton(QStringLiteral("選　択"));
  auto* cancel = plainButton(QStringLiteral("キャンセル"));
  // Unlike Enter on the grid, the button clears the typed digits before calling enter; both paths
  // share handle for the outcome.
  connect(choose, &QPushButton::clicked, this, [this] {
    picker_.clearDigits();
    handle(picker_.enter());
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(choose);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  if (picker_.collectsDigits()) layout->addWidget(new QLabel(qs(master::kPickerDigitsHint)));

  grid_->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid index, as when the model empties, is not passed to the controller.
            if (current.isValid()) picker_.setCurrentRow(current.row());
          });
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { handle(picker_.doubleClick(index.row())); });
  // Sized from the font: 64 digit widths wide and 30 lines high.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 64, fontMetrics().height() * 30);
  syncCursor();
  grid_->setFocus();
}

void PickerDialog::syncCursor() {
  showCursor(grid_, picker_.currentRow());
  digits_->setText(picker_.collectsDigits() ? digitsText(picker_.typedDigits(), bySno_) : QString());
}

void PickerDialog::handle(master::Picker::Outcome outcome) {
  // Chosen closes the dialog as accepted; any other outcome only re-syncs the cursor and the
  // digits label.
  if (outcome == master::Picker::Outcome::Chosen) {
    accept();
    return;
  }
  syncCursor();
}

void PickerDialog::setDisplay(master::PickerDisplay display) {
  // Without an account picker, or when the display is already the one asked for, nothing changes.
  if (!account_ || account_->display() == display) return;
  account_->setDisplay(display);
  syncCursor();
  // Returns focus to the grid, since the radio buttons never take focus and the keys must go to
  // the grid.
  grid_->setFocus();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the grid are handled here; every other event follows the normal path.
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      handle(picker_.enter());
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Backspace:
      picker_.eraseDigit();
      syncCursor();
      return true;
    default:
      break;
  }
  const QString text = key->text();
  // A single digit character goes to the controller, which may move its current row, so the cursor
  // is synced afterwards.
  if (text.size() == 1 && text[0].isDigit()) {
    picker_.typeDigit(text[0].toLatin1());
    syncCursor();
    return true;  // digits never start the grid's own keyboard search
  }
  return QDialog::eventFilter(watched, event);
}

void PickerDialog::done(int result) {
  // The account picker is closed on every exit, accepted or not, before the base class finishes
  // closing the dialog.
  if (account_) account_->close();
  QDialog::done(result);
}

// ---- LearningListDialog ---------------------------------------------------------------------

LearningListDialog::LearningListDialog(master::LearningList& list, session::Session& s, QWidget* parent)
    : QDialog(parent), list_(list), session_(s) {
  setWindowTitle(qs(list.caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(qs(master::kLearningHintEnter)));
  auto* more = new QLabel(qs(master::kLearningHintList));
  more->setWordWrap(true);
  layout->addWidget(more);
  grid_ = pickerGrid(list_, this);
  // Overrides the picker height so the grid shows kLearningListLimit rows plus two.
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * (master::kLearningListLimit + 2));
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  // This list always labels its digits as a code.
  digits_ = new QLabel(digitsText({}));
  bottom->addWidget(digits_);
  if (list_.showsCodeDigits()) bottom->addWidget(new QLabel(labelText(master::kLearningCodeDigits)));
  bottom->addStretch();
  auto* accounts = plainButton(qs(master::kLearningAccountList));
  auto* remove = plainButton(qs(master::kLearningDelete));
  auto* cancel = plainButton(QStringLiteral("キャンセル"));
  // The account list button opens the account picker at the start code the list gives.
  connect(accounts, &QPushButton::clicked, this, [this] { openPicker(list_.pickerStartForList()); });
  connect(remove, &QPushButton::clicked, this, [this] {
    // Deletes the current entry, then re-syncs because the row count and current row may have
    // changed.
    list_.deleteCurrent();
    syncCursor();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(accounts);
  bottom->addWidget(remove);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  grid_->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) list_.setCurrentRow(current.row());
          });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    list_.setCurrentRow(index.row());
    // A double click accepts only when enter reports a choice; unlike Enter on the grid, it never
    // opens the account picker.
    if (list_.enter().chosen) accept();
  });
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 64, fontMetrics().height() * 34);
  syncCursor();
  grid_->setFocus();
}

void LearningListDialog::syncCursor() {
  showCursor(grid_, list_.currentRow());
  digits_->setText(digitsText(list_.typedDigits()));
}

void LearningListDialog::openPicker(const std::string& start) {
  // A cancelled account picker hands nullopt to pickerClosed; whether the list ends up with a
  // result decides between accepting and staying open.
  list_.pickerClosed(PickAccount(this, session_, start));
  if (list_.result()) {
    accept();
    return;
  }
  syncCursor();
}

bool LearningListDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter has three results: a choice closes the dialog, a non-empty pickerStart opens the
      // account picker there, and anything else only re-syncs.
      const auto action = list_.enter();
      if (action.chosen) {
        accept();
      } else if (!action.pickerStart.empty()) {
        openPicker(action.pickerStart);
      } else {
        syncCursor();
      }
      return true;
    }
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Backspace:
      list_.eraseDigit();
      syncCursor();
      return true;
    default:
      break;
  }
  const QString text = key->text();
  if (text.size() == 1 && text[0].isDigit()) {
    list_.typeDigit(text[0].toLatin1());
    syncCursor();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Entry points ---------------------------------------------------------------------------

std::optional<master::PickedRow> PickAccount(QWidget* parent, session::Session& s,
                                             const std::string& startCode) {
  master::Tkamoku_SEL picker(s, startCode);
  // The same object is passed both as the picker and as the account picker, which turns on the
  // display choice and the close in done.
  PickerDialog dialog(picker, qs(master::kPickerCaption), {}, &picker, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return picker.result();
}

std::optional<master::PickedRow> PickFundAccount(QWidget* parent, session::Session& s,
                                                 std::optional<std::int64_t> startSno) {
  master::Tkamoku2_SEL picker(s, startSno);
  // The hint joins the fund hint and the jump hint with a full-width space; with no account picker
  // passed, no display choice is shown.
  PickerDialog dialog(picker, qs(master::kPickerCaption),
                      qs(master::kFundPickerHint) + QStringLiteral("　") + qs(master::kFundPickerJump),
                      nullptr, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return picker.result();
}

std::optional<master::PickedRow> PickSubAccount(QWidget* parent, session::Session& s,
                                                const std::string& accountCode, const std::string& startCode,
                                                bool withDigits, master::SubAccountScope scope) {
  // withDigits picks Thojo_SEL2 over Thojo_SEL at run time, so the picker is held by pointer and
  // passed to the dialog as its base.
  std::unique_ptr<master::Thojo_SEL> picker =
      withDigits ? std::make_unique<master::Thojo_SEL2>(s, accountCode, startCode, scope)
                 : std::make_unique<master::Thojo_SEL>(s, accountCode, startCode, scope);
  PickerDialog dialog(*picker, qs(master::kSubAccountPickerCaption), {}, nullptr, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return picker->result();
}

std::optional<master::PickedRow> PickFromLearningList(QWidget* parent, session::Session& s, Ask& ask,
                                                      const std::optional<std::string>& debitCode) {
  // With a debit code the list is built for that account; without one the other constructor is
  // used.
  std::unique_ptr<master::LearningList> list =
      debitCode ? std::make_unique<master::LearningList>(s, ask, *debitCode)
                : std::make_unique<master::LearningList>(s, ask);
  LearningListDialog dialog(*list, s, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return list->result();
}

}  // namespace y5::app
