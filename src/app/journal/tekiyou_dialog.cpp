/*
 * Presents a Ttekiyou learning box in a grid, with a search field above it and buttons to insert
 * and remove rows. The grid reads the box through an EnterSource, so Enter on a row chooses it,
 * and eventFilter, installed on both the grid and the search field, moves focus between them and
 * handles appending, inserting, removing and Enter on an empty list. choose() accepts only when
 * the box accepts the row, and any other close calls box_.escape(). PickDescription returns
 * box.chosen() after the modal run.
 */
#include "journal/tekiyou_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "journal/enter_source.h"
#include "journal/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

TekiyouDialog::TekiyouDialog(journal::Ttekiyou& box, QWidget* parent) : QDialog(parent), box_(box) {
  setWindowTitle(QStringLiteral("摘要名の学習箱"));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(qs(journal::msg::kTekiyouChooseHint));
  QFont bold = hint->font();
  bold.setBold(true);
  hint->setFont(bold);
  layout->addWidget(hint);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("検索")));
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("Search"));
  searchRow->addWidget(search_, 1);
  layout->addLayout(searchRow);

  // The callback ignores the column and returns no cell, so the cursor does not move.
  source_ = std::make_unique<EnterSource>(box_, [this](int row, int) -> std::optional<CellPos> {
    // Enter chooses; the box closes once the grid has finished with the key.
    QTimer::singleShot(0, this, [this, row] { choose(row); });
    return std::nullopt;
  });
  grid_ = new ui::DataGrid;
  grid_->setSource(source_.get());
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* del = new QPushButton(qs(journal::msg::kTekiyouDelete));
  auto* ins = new QPushButton(qs(journal::msg::kTekiyouInsert));
  del->setAutoDefault(false);
  ins->setAutoDefault(false);
  connect(del, &QPushButton::clicked, this, &TekiyouDialog::remove);
  connect(ins, &QPushButton::clicked, this, &TekiyouDialog::insert);
  buttons->addWidget(del);
  buttons->addWidget(ins);
  buttons->addStretch();
  layout->addLayout(buttons);

  // Each CR LF pair in the help text becomes a single newline before the label shows it.
  auto* help =
      new QLabel(qs(journal::msg::kTekiyouHelp).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  help->setWordWrap(true);
  layout->addWidget(help);

  // The filter is installed on the search field too, so Down there can hand focus to the grid.
  search_->installEventFilter(this);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    const QString t = search_->text();
    // An empty search ends the filtering and shows the whole list; any other text filters through
    // box_.search.
    if (t.isEmpty()) {
      box_.endSearch();
    } else {
      box_.search(ss(t));
    }
    grid_->setFocus();
    grid_->setCurrentIndex(grid_->model()->index(0, 0));
  });
  // The initial size is 60 digit widths by 26 line heights of the dialog font.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60, fontMetrics().height() * 26);
  grid_->setFocus();
  // The cursor is placed only when there is a row to place it on.
  if (box_.rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

TekiyouDialog::~TekiyouDialog() {
  // source_ is destroyed with the members, before the child grid is deleted, so the grid is
  // detached first.
  grid_->setSource(nullptr);
}

void TekiyouDialog::choose(int row) {
  // Guards against a second queued choose, for example two quick Enters, while the first is
  // closing the dialog; the flag is cleared on failure so a later choice can still be made.
  if (choosing_) return;
  choosing_ = true;
  if (box_.choose(row)) {
    accept();
  } else {
    choosing_ = false;
  }
}

void TekiyouDialog::insert() {
  // A row still being typed is posted before a new one is inserted.
  if (!grid_->postPending()) return;
  const int row = box_.insert();
  // With no rows after the insert there is no cell to edit.
  if (box_.rowCount() == 0) return;
  const QModelIndex at = grid_->model()->index(row, 0);
  grid_->setFocus();
  grid_->setCurrentIndex(at);
  grid_->edit(at);
}

void TekiyouDialog::remove() {
  const QModelIndex cur = grid_->currentIndex();
  if (!cur.isValid()) return;
  box_.remove(cur.row());
  grid_->setFocus();
  if (box_.rowCount() > 0)
    grid_->setCurrentIndex(grid_->model()->index(std::min(cur.row(), box_.rowCount() - 1), 0));
}

void TekiyouDialog::done(int result) {
  // Every close other than a successful choice goes through escape().
  if (result != QDialog::Accepted) box_.escape();
  QDialog::done(result);
}

bool TekiyouDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled here; other events pass on.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == search_ && key->key() == Qt::Key_Down) {
    grid_->setFocus();
    if (box_.rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
    return true;
  }
  // With no current cell row() is -1, so an empty list (rowCount 0, so -1 >= -1) also appends;
  // with 3 rows the append starts from row 2. Appending is off while a search is active.
  if (watched == grid_ && key->key() == Qt::Key_Down && !box_.searching() &&
      grid_->currentIndex().row() >= box_.rowCount() - 1) {
    // ↓ on the last row: a blank row to type a new description into.
    if (!grid_->postPending()) return true;
    // append() may decline, and then the key just does nothing.
    if (auto row = box_.append()) {
      const QModelIndex at = grid_->model()->index(*row, 0);
      grid_->setCurrentIndex(at);
      grid_->edit(at);
    }
    return true;
  }
  // The remaining keys apply only while no cell editor is open, so typing in a cell keeps its own
  // keys.
  if (watched == grid_ && !grid_->editing()) {
    // This also applies when there is no current cell, row -1.
    if (key->key() == Qt::Key_Up && grid_->currentIndex().row() <= 0) {
      if (!grid_->postPending()) return true;
      search_->setFocus();
      search_->selectAll();
      return true;
    }
    if (key->key() == Qt::Key_Insert) {
      insert();
      return true;
    }
    // Delete on its own is left to the grid; only Ctrl+Delete removes a row.
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      remove();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && box_.rowCount() == 0) {
      // The result is not checked, so this path never closes the dialog.
      box_.choose(0);  // no row: the pair's message, or nothing
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::string PickDescription(session::Session& s, Ask& ask, const std::string& debit,
                            const std::string& credit, int division, QWidget* parent) {
  // The box is declared before the dialog, so it outlives the dialog that refers to it.
  journal::Ttekiyou box(s, ask, debit, credit, division);
  TekiyouDialog dialog(box, parent);
  dialog.exec();
  return box.chosen();
}

}  // namespace y5::app
