/*
 * Shows the journal memory's pattern rows in a grid and drives TShiwakeMem3 from it. In the read
 * role the rows are wrapped in an EnterSource so Enter picks a pattern; in the register role the
 * grid edits the rows directly and Down on the last row appends one. The scope radio rebuilds the
 * grid's source through attach(), the amounts radio writes withAmounts, and act() sends the
 * current row to selectPattern or registerPattern, accepting on success. Any close other than
 * accept calls the memory's cancel().
 */
#include "journal/shiwake_mem_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "journal/enter_source.h"
#include "journal/messages.h"
#include "master/record_navigator.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using journal::TShiwakeMem3;
using ui::qs;

ShiwakeMemDialog::ShiwakeMemDialog(TShiwakeMem3& memory, QWidget* parent) : QDialog(parent), memory_(memory) {
  // The role decides whether the amounts box is visible, whether the hint is shown and which
  // caption the action button carries.
  const bool reading = memory_.role() == TShiwakeMem3::Role::Read;
  setWindowTitle(QStringLiteral("仕訳の記憶"));
  auto* layout = new QVBoxLayout(this);

  auto* choices = new QHBoxLayout;
  auto* scopeBox = new QGroupBox(QStringLiteral("選択"));
  auto* scopeLayout = new QHBoxLayout(scopeBox);
  all_ = new QRadioButton(qs(journal::msg::kMemoryAll));
  byDivision_ = new QRadioButton(qs(journal::msg::kMemoryDivision));
  // The default is checked before the toggled handlers are connected, so no handler runs while
  // grid_ is still null.
  all_->setChecked(true);
  scopeLayout->addWidget(all_);
  scopeLayout->addWidget(byDivision_);
  choices->addWidget(scopeBox);
  auto* amountsBox = new QGroupBox(QStringLiteral("複写"));
  auto* amountsLayout = new QHBoxLayout(amountsBox);
  auto* with = new QRadioButton(qs(journal::msg::kMemoryWithAmounts));
  zero_ = new QRadioButton(qs(journal::msg::kMemoryZeroAmounts));
  // Both radios start from the memory's current flag; they share a group box and are mutually
  // exclusive, so watching zero_ alone catches every change.
  with->setChecked(memory_.withAmounts);
  zero_->setChecked(!memory_.withAmounts);
  amountsLayout->addWidget(with);
  amountsLayout->addWidget(zero_);
  amountsBox->setVisible(reading);
  choices->addWidget(amountsBox);
  choices->addStretch();
  layout->addLayout(choices);
  connect(zero_, &QRadioButton::toggled, this, [this](bool on) { memory_.withAmounts = !on; });
  connect(byDivision_, &QRadioButton::toggled, this, [this](bool on) {
    // A row being typed must post first; when it cannot, the memory's scope and grid stay as they
    // were.
    if (!grid_->postPending()) return;
    // The memory makes a new pattern grid: the old one is let go first.
    grid_->setSource(nullptr);
    // The EnterSource is dropped only after the grid no longer points at it.
    source_.reset();
    memory_.setScope(on ? TShiwakeMem3::Scope::Division : TShiwakeMem3::Scope::All);
    // The scope change may give the memory a new rows object, so the grid and its source are
    // rebuilt over it.
    attach();
  });

  if (!reading) {
    auto* hint = new QLabel(qs(journal::msg::kMemoryHint));
    hint->setWordWrap(true);
    layout->addWidget(hint);
  }
  grid_ = new ui::DataGrid;
  grid_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  // The navigator asks for its target each time, because memory_.grid() may change after a scope
  // switch.
  bottom->addWidget(new RecordNavigator([this] { return RecordNavigator::Target{grid_, &memory_.grid()}; }));
  bottom->addStretch();
  action_ = new QPushButton(qs(reading ? journal::msg::kMemorySelect : journal::msg::kMemoryRegister));
  // With autoDefault off neither button becomes the dialog's default, so Enter in the grid is not
  // turned into a click.
  action_->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setAutoDefault(false);
  connect(action_, &QPushButton::clicked, this, &ShiwakeMemDialog::act);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(action_);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  // The filter sees Down in the grid before the grid does, which the register role needs to append
  // rows.
  grid_->installEventFilter(this);
  attach();
  // The initial size is 64 digit widths by 24 line heights of the dialog font.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 64, fontMetrics().height() * 24);
}

ShiwakeMemDialog::~ShiwakeMemDialog() {
  // source_ is destroyed with the members, before the child grid is deleted, so the grid must not
  // keep pointing at it.
  grid_->setSource(nullptr);
}

void ShiwakeMemDialog::attach() {
  // The old source is detached before source_ is replaced or reset.
  grid_->setSource(nullptr);
  auto& rows = memory_.grid();
  if (memory_.role() == TShiwakeMem3::Role::Read) {
    // Read only: Enter on a pattern chooses it.
    source_ = std::make_unique<EnterSource>(rows, [this](int, int) -> std::optional<CellPos> {
      QTimer::singleShot(0, this, &ShiwakeMemDialog::act);
      return std::nullopt;
    });
    grid_->setSource(source_.get());
  } else {
    source_.reset();
    // In the register role the grid works on the memory's rows directly, so cells can be edited.
    grid_->setSource(&rows);
  }
  grid_->setFocus();
  if (rows.rowCount() > 0)
    grid_->setCurrentIndex(grid_->model()->index(0, memory_.role() == TShiwakeMem3::Role::Read ? 1 : 0));
}

void ShiwakeMemDialog::act() {
  if (memory_.closed()) return;
  // An open editor whose value cannot be posted stops the command.
  if (grid_->editing() && !grid_->postPending()) return;
  // Without a current cell the memory receives -1.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
  const bool done =
      memory_.role() == TShiwakeMem3::Role::Read ? memory_.selectPattern(row) : memory_.registerPattern(row);
  // On failure the dialog stays open for another try.
  if (done) accept();
}

bool ShiwakeMemDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
      memory_.role() == TShiwakeMem3::Role::Register) {
    const int rows = memory_.grid().rowCount();
    const QModelIndex at = grid_->currentIndex();
    if (rows == 0 || (at.isValid() && at.row() == rows - 1)) {
      // ↓ on the last row: a new pattern row, its number typed first.
      if (!grid_->postPending()) return true;
      if (memory_.appendRow()) {
        const QModelIndex added = grid_->model()->index(memory_.grid().rowCount() - 1, 0);
        grid_->setCurrentIndex(added);
        grid_->edit(added);
      }
      // The key is consumed even when appendRow refuses.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShiwakeMemDialog::done(int result) {
  // Escape, the cancel button and closing the window all reach here as a rejection and undo
  // through cancel().
  if (result != QDialog::Accepted) memory_.cancel();
  QDialog::done(result);
}

bool RunJournalMemory(session::Session& s, Ask& ask, journal::VoucherBuffer& buffer, bool registerRole,
                      int division, QWidget* parent) {
  // The memory is declared before the dialog, so it outlives the dialog that holds a reference to
  // it.
  TShiwakeMem3 memory(s, ask, registerRole ? TShiwakeMem3::Role::Register : TShiwakeMem3::Role::Read,
                      division, buffer);
  ShiwakeMemDialog dialog(memory, parent);
  dialog.exec();
  // The exec() result is not used; the memory itself reports whether a pattern was chosen or
  // registered.
  return memory.chosen();
}

}  // namespace y5::app
