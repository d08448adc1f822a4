/*
 * A row of tool buttons (first, prior, next, last, insert, delete, post, cancel) that act on
 * whichever grid the target callback returns at the moment of the click. Each click calls target_
 * again, so one navigator can serve different grids over time. A Target without a grid makes every
 * click do nothing; without rows, only moving and posting still work.
 */
#include "master/record_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "master/messages.h"
#include "master/table_grid.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {
// Values that go() switches on; any value other than the first three is treated as last.
enum Where { kFirst, kPrior, kNext, kLast };
}

RecordNavigator::RecordNavigator(std::function<Target()> target, QWidget* parent)
    : QWidget(parent), target_(std::move(target)) {
  setObjectName(QStringLiteral("DBNavigator"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  struct Item {
    const char* text;
    const char* tip;
    std::function<void()> action;
  } items[] = {
      {"|◀", "先頭", [this] { go(kFirst); }}, {"◀", "前", [this] { go(kPrior); }},
      {"▶", "次", [this] { go(kNext); }},     {"▶|", "最後", [this] { go(kLast); }},
      {"＋", "挿入", [this] { insert(); }},   {"－", "削除", [this] { remove(); }},
      {"✓", "確定", [this] { post(); }},      {"✕", "取消", [this] { cancel(); }},
  };
  for (const Item& item : items) {
    auto* b = new QToolButton;
    b->setText(qs(item.text));
    b->setToolTip(qs(item.tip));
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);  // the grid keeps the cursor and its edits
    // Every button gets the minimum width of the widest caption plus 14 pixels, so the row stays
    // even.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("▶|")) + 14);
    connect(b, &QToolButton::clicked, this, item.action);
    layout->addWidget(b);
  }
}

void RecordNavigator::go(int where) {
  Target t = target_();
  // An empty grid or a missing grid makes the move a no-op.
  if (!t.grid || t.grid->model()->rowCount() == 0) return;
  const int rows = t.grid->model()->rowCount();
  const QModelIndex cur = t.grid->currentIndex();
  // With no current cell, moves count from row 0 and land in column 0; for example, with 5 rows
  // and the cursor on row 4, next clamps to min(4, 5) = 4 and stays put.
  const int row = cur.isValid() ? cur.row() : 0;
  int to = row;
  switch (where) {
    case kFirst:
      to = 0;
      break;
    case kPrior:
      to = std::max(0, row - 1);
      break;
    case kNext:
      to = std::min(rows - 1, row + 1);
      break;
    default:
      to = rows - 1;
      break;
  }
  t.grid->setCurrentIndex(t.grid->model()->index(to, cur.isValid() ? cur.column() : 0));
  t.grid->setFocus();
}

void RecordNavigator::insert() {
  Target t = target_();
  // Pending edits must post first; a new row goes in at the current row, or at the end when there
  // is no current cell.
  if (!t.grid || !t.rows || !t.grid->postPending()) return;
  const QModelIndex cur = t.grid->currentIndex();
  std::string refused = t.rows->insertRow(cur.isValid() ? cur.row() : t.rows->rowCount());
  if (!refused.empty()) ui::QtAsk(this).warn(refused);
  t.grid->setFocus();
}

void RecordNavigator::remove() {
  Target t = target_();
  if (!t.grid || !t.rows) return;
  const QModelIndex cur = t.grid->currentIndex();
  // Needs a current row and the rows' permission before it asks the user to confirm; refused text
  // from deleteRow is shown as a warning.
  if (!cur.isValid() || !t.rows->canDeleteRows()) return;
  ui::QtAsk ask(this);
  if (!ask.yesNo(master::kAskDeleteRecord, Tone::Confirmation)) return;
  std::string refused = t.rows->deleteRow(cur.row());
  if (!refused.empty()) ask.warn(refused);
  t.grid->setFocus();
}

void RecordNavigator::post() {
  Target t = target_();
  // The result of postPending is not used; a refused post is left to the grid.
  if (t.grid) t.grid->postPending();
}

void RecordNavigator::cancel() {
  Target t = target_();
  if (!t.grid || !t.rows) return;
  const QModelIndex cur = t.grid->currentIndex();
  // Only a current row with edits is rolled back; otherwise the click does nothing.
  if (cur.isValid() && t.rows->isEdited(cur.row())) t.rows->cancelRow(cur.row());
}

}  // namespace y5::app
