/*
 * Hosts the cash and deposit book screen over a Tinput4 controller. The top row holds the
 * division, account, sub-account and period selectors, then come a button panel, a grid bound to
 * the book's grid source and a row of balance figures. Each user action runs through command(),
 * which first posts the row being typed. If that post is refused, only the selectors are redrawn;
 * otherwise the action runs and refresh() redraws selectors, grid, cursor and figures. refreshing_
 * mutes the selector signals while they are rewritten, and placing_ keeps a model reset during
 * refresh() from computing the figures twice.
 */
#include "journal/cash_book_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "journal/desktop_entry_dialogs.h"
#include "journal/input3_dialog.h"
#include "journal/messages.h"
#include "print/preview_dialog.h"
#include "report/sheet_export.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using journal::BookColumn;
using ui::qs;
using ui::ss;

namespace msg = journal::msg;

// The book is held by reference, so the caller keeps it alive, as RunCashBook does with a local.
CashBookDialog::CashBookDialog(journal::Tinput4& book, std::function<void()> openTransfer, QWidget* parent)
    : QDialog(parent), book_(book), openTransfer_(std::move(openTransfer)) {
  setWindowTitle(qs(book_.caption()));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);

  // Selectors.
  auto* head = new QGridLayout;
  division_ = new QComboBox;
  division_->setObjectName(QStringLiteral("Division"));
  for (const auto& item : book_.divisionItems()) division_->addItem(qs(item));
  division_->setEnabled(book_.divisionSelectorEnabled());
  division_->setMinimumContentsLength(12);
  account_ = new QComboBox;
  account_->setObjectName(QStringLiteral("Account"));
  account_->setMinimumContentsLength(16);
  sub_ = new QComboBox;
  sub_->setObjectName(QStringLiteral("SubAccount"));
  sub_->setMinimumContentsLength(14);
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  from_->setObjectName(QStringLiteral("From"));
  to_->setObjectName(QStringLiteral("To"));
  // Both date fields show the era form only when the session's dateDisplayMode is 0.
  for (ui::DateEdit* d : {from_, to_}) d->setEraMode(book_.session().dateDisplayMode == 0);
  head->addWidget(new QLabel(QStringLiteral("会計部門")), 0, 0);
  head->addWidget(division_, 1, 0);
  head->addWidget(new QLabel(QStringLiteral("現預金科目")), 0, 1);
  head->addWidget(account_, 1, 1);
  head->addWidget(new QLabel(QStringLiteral("補助科目")), 0, 2);
  head->addWidget(sub_, 1, 2);
  head->addWidget(new QLabel(QStringLiteral("期間")), 0, 3);
  auto* period = new QHBoxLayout;
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("～")));
  period->addWidget(to_);
  head->addLayout(period, 1, 3);
  head->setColumnStretch(4, 1);
  layout->addLayout(head);

  // Buttons.
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::StyledPanel);
  auto* buttons = new QHBoxLayout(panel);
  auto* fresh = panelButton(QStringLiteral("新規伝票"));
  auto* remove = panelButton(QStringLiteral("削　除"));
  auto* addLine = panelButton(QStringLiteral("枝番追加"));
  auto* transfer = panelButton(QStringLiteral("振替仕訳画面へ"));
  auto* write = panelButton(QStringLiteral("データ書込"));
  // The hint text uses CRLF line breaks, which are turned into plain LF for the tooltip.
  write->setToolTip(qs(msg::kBookWriteHint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  auto* print = panelButton(QStringLiteral("印　　刷"));
  auto* sheet = panelButton(QStringLiteral("エクセル出力"));
  auto* recalc = panelButton(QStringLiteral("再  計  算"));
  auto* close = panelButton(QStringLiteral("閉じる"));
  for (QPushButton* b : {fresh, remove, addLine, transfer, write, print, sheet, recalc})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addWidget(panel);

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("BookGrid"));
  grid_->setSource(&book_.grid());
  // The first two grid columns stay in view while the rest scroll sideways.
  grid_->setFixedColumns(2);
  layout->addWidget(grid_, 1);

  // Balances.
  auto* figures = new QHBoxLayout;
  figures->addStretch();
  for (const char* name : {"繰越金", "収入", "支出", "残高", "件数"}) {
    figures->addWidget(new QLabel(qs(name)));
    // The count label is 6 characters wide and the money labels are 14. Each label is also stored
    // in figures_ under its caption, which refreshFigures looks up by the same names.
    QLabel* l = ui::FigureLabel(name == std::string_view("件数") ? 6 : 14);
    l->setObjectName(qs(name));
    figures_[qs(name)] = l;
    figures->addWidget(l);
    figures->addSpacing(12);
  }
  layout->addLayout(figures);

  // The actions' boolean results are not used; command() refreshes the screen after any action
  // that ran.
  connect(fresh, &QPushButton::clicked, this, [this] { command([this] { return book_.newVoucher(); }); });
  connect(addLine, &QPushButton::clicked, this, [this] { command([this] { return book_.addLine(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { command([this] { return book_.deleteRow(); }); });
  connect(write, &QPushButton::clicked, this, [this] { command([this] { return book_.save(); }); });
  connect(recalc, &QPushButton::clicked, this, [this] { command([this] { return book_.recalculate(); }); });
  connect(transfer, &QPushButton::clicked, this,
          [this] { command([this] { return book_.toTransferScreen(openTransfer_); }); });
  connect(print, &QPushButton::clicked, this, [this] {
    std::optional<report::DisplayList> pages;
    // pages is filled only if command() got past the posting check. A refused row therefore leaves
    // it empty, and no preview opens.
    command([this, &pages] {
      ui::BusyCursor busy;
      pages = book_.print();
      return pages.has_value();
    });
    if (pages) print::ShowPreview(this, *pages);
  });
  connect(sheet, &QPushButton::clicked, this, &CashBookDialog::exportSheet);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  connect(division_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Skipped while refreshSelectors rewrites the boxes, so the redraw never reaches the book as a
    // choice.
    if (refreshing_) return;
    command([this, index] { return book_.chooseDivision(index); });
  });
  connect(account_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (refreshing_ || index < 0) return;
    // The account code is read from the item data set in refreshSelectors, not parsed from the
    // shown "code name" text.
    const std::string code = ss(account_->itemData(index).toString());
    command([this, code] { return book_.chooseAccount(code); });
  });
  connect(sub_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (refreshing_ || index < 0) return;
    const std::string code = ss(sub_->itemData(index).toString());
    command([this, code] { return book_.chooseSubAccount(code); });
  });
  for (ui::DateEdit* d : {from_, to_})
    connect(d, &QLineEdit::editingFinished, this, &CashBookDialog::onPeriodEdited);

  // A click on a name column moves on to the code after it.
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
    // Example: a click on CounterName moves the current cell to the column right after it, which
    // holds the counter account's code.
    const int c = at.column();
    if (c == static_cast<int>(BookColumn::CounterName) || c == static_cast<int>(BookColumn::SubName))
      grid_->setCurrentIndex(at.siblingAtColumn(c + 1));
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
    // Every move of the grid's current cell is copied into the book, so placeCursor can restore it
    // after a reset.
    if (at.isValid()) book_.setCursor({at.row(), at.column()});
  });
  connect(grid_->gridModel(), &QAbstractItemModel::modelReset, this, [this] {
    // A reset started by refresh() is skipped here, because refresh() draws the figures itself
    // afterwards.
    if (!placing_) refreshFigures();
  });

  // The starting size is 160 digit widths by 40 text lines; RunCashBook shows the window maximized
  // in any case.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 160, fontMetrics().height() * 40);
  refresh();
}

QPushButton* CashBookDialog::panelButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  // Without auto-default, Enter typed in the grid cannot press a panel button. With tab-only
  // focus, a click on a button leaves the keyboard in the grid.
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::TabFocus);  // a click leaves the cursor in the grid
  return b;
}

// Finds a button by its exact caption text and returns the first match, or nullptr if none
// matches.
QPushButton* CashBookDialog::button(const QString& caption) const {
  for (auto* b : findChildren<QPushButton*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

QLabel* CashBookDialog::figure(const QString& name) const {
  auto it = figures_.find(name);
  return it == figures_.end() ? nullptr : it->second;
}

void CashBookDialog::command(const std::function<bool()>& action) {
  // postPending() false means the typed row was refused. The selectors are put back to the book's
  // current state, because a combo box may already show the user's new choice.
  if (!grid_->postPending()) {
    refreshSelectors();
    return;
  }
  action();
  refresh();
}

void CashBookDialog::refresh() {
  refreshSelectors();
  // placing_ stays set only while changed() resets the model and the cursor is placed.
  placing_ = true;
  book_.grid().changed();
  placeCursor();
  placing_ = false;
  // Once the window is visible, the page and figures are drawn right away.
  if (isVisible()) {
    drawPageThenFigures();
  } else {
    // Opening: once the screen is shown.
    QTimer::singleShot(0, this, &CashBookDialog::drawPageThenFigures);
  }
}

void CashBookDialog::drawPageThenFigures() {
  // An immediate repaint shows the visible rows before refreshFigures runs its longer sums.
  if (grid_->isVisible()) grid_->viewport()->repaint();
  refreshFigures();
}

void CashBookDialog::refreshSelectors() {
  refreshing_ = true;
  // The combo index is used as the book's division number, so the box items must follow the book's
  // division order.
  division_->setCurrentIndex(book_.division());
  account_->clear();
  for (const auto& a : book_.accounts()) {
    // Each account item shows "code name" and carries the code as its data. After clear(), the
    // first item added becomes current, so if no code matches the book's account, the first
    // account stays shown.
    account_->addItem(QStringLiteral("%1 %2").arg(qs(a.code), qs(a.name)), qs(a.code));
    if (a.code == book_.account()) account_->setCurrentIndex(account_->count() - 1);
  }
  sub_->clear();
  for (const auto& a : book_.subAccounts()) {
    sub_->addItem(QStringLiteral("%1 %2").arg(qs(a.code), qs(a.name)), qs(a.code));
    if (a.code == book_.subAccount()) sub_->setCurrentIndex(sub_->count() - 1);
  }
  // The sub-account box is disabled when the account has no sub-accounts.
  sub_->setEnabled(!book_.subAccounts().empty());
  from_->setDate(book_.from());
  to_->setDate(book_.to());
  setWindowTitle(qs(book_.caption()));
  refreshing_ = false;
}

void CashBookDialog::refreshFigures() {
  figures_[QStringLiteral("繰越金")]->setText(qs(book_.broughtForwardText()).trimmed());
  figures_[QStringLiteral("収入")]->setText(qs(book_.receiptsText()).trimmed());
  figures_[QStringLiteral("支出")]->setText(qs(book_.paymentsText()).trimmed());
  figures_[QStringLiteral("残高")]->setText(qs(book_.balanceText()).trimmed());
  // The count text is shown as it is, while the four money texts are trimmed first.
  figures_[QStringLiteral("件数")]->setText(qs(book_.countText()));
}

void CashBookDialog::placeCursor() {
  if (book_.rowCount() == 0) return;
  const auto at = book_.cursor();
  // The saved row is clamped to the last row, for example row 12 in a book now holding 10 rows
  // lands on row 9. An empty book leaves the cursor untouched.
  const QModelIndex index = grid_->gridModel()->index(std::min(at.row, book_.rowCount() - 1), at.column);
  grid_->setCurrentIndex(index);
  grid_->scrollTo(index);
  grid_->setFocus();
}

void CashBookDialog::onPeriodEdited() {
  if (refreshing_) return;
  auto from = from_->date(), to = to_->date();
  // Nothing happens until both dates parse, and nothing happens when the period is unchanged.
  // Leaving a field without editing it therefore never triggers the book's save.
  if (!from || !to) return;
  if (*from == book_.from() && *to == book_.to()) return;
  command([this, from, to] { return book_.choosePeriod(*from, *to); });
}

void CashBookDialog::exportSheet() {
  // A refused row stops the export before any file dialog opens.
  if (!grid_->postPending()) return;
  report::SheetHeading heading;
  heading.title = msg::kBookCaption;
  heading.corporation = book_.session().corporationName;
  heading.division = book_.divisionName();
  heading.from = book_.from();
  heading.to = book_.to();
  heading.era = book_.session().dateDisplayMode == 0;
  ui::SaveGridAs(this, *grid_, heading, qs(msg::kBookCaption));
}

void CashBookDialog::done(int result) {
  // The book is saved on the way out; a refused row keeps the screen open.
  if (!grid_->postPending()) return;
  // close() returning false means the book refused to close. The screen is redrawn and stays open,
  // whether it was closed by the close button, Escape or the window frame.
  if (!book_.close()) {
    refresh();
    return;
  }
  QDialog::done(result);
}

// The entry helpers are built before the book, which takes them by reference, and all three are
// locals that live for the whole modal run.
void RunCashBook(session::Session& s, Ask& ask, QWidget* parent) {
  DesktopEntryDialogs dialogs(s, ask);
  journal::Tinput4 book(s, ask, dialogs);
  // The lambda captures dialog by reference inside its own initialiser. This works because it runs
  // only on a later button click, and the transfer screen then opens over this dialog.
  CashBookDialog dialog(
      book, [&s, &ask, &dialog] { RunTransferEntry(s, ask, &dialog); }, parent);
  // From here on the pickers and budget window open over the book screen instead of having no
  // parent.
  dialogs.setParent(&dialog);
  dialog.showMaximized();
  dialog.exec();
}

}  // namespace y5::app
