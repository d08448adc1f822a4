/*
 * Builds the three pages beside the entry tab of the transfer-voucher screen: the journal list,
 * the search and the check. Each page is a thin Qt view over one part of the `TInput3` controller
 * (`list()`, `search()`, `check()`). It sets a `ui::DataGrid` to read its rows straight from that
 * part. It copies what the user typed into the controller, calls the controller's show or run
 * method, then refreshes the counts and totals and moves the grid cursor. Cursor moves are
 * reported back through the screen's `...RowSelected` calls. The search grid can be edited, so
 * each search action that reloads, exports or prints first calls `postPending()` and stops when
 * that returns false.
 */
#include "journal/journal_pages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal/voucher_store.h"
#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// With auto-default off the button never becomes the dialog's default, so Enter pressed in a field
// of the page reaches that field's `returnPressed` handler instead of clicking a button.
QPushButton* pageButton(const char* caption) {
  auto* b = new QPushButton(qs(caption));
  b->setAutoDefault(false);
  return b;
}

// Shared by the list and check grids; the editable search grid sets only the last three of these
// and keeps cell selection.
void readOnlyLook(ui::DataGrid* grid) {
  grid->setAlternatingRowColors(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setWordWrap(false);
}

// The date typed on the entry tab, read from the controller's year, month and day texts; callers
// skip the day filter when this is empty.
std::optional<Date> entryDate(journal::TInput3& screen) {
  return journal::DateFromFields(screen.yearText(), screen.monthText(), screen.dayText());
}

// The layout runs in its own block so the busy cursor is gone before the preview window opens.
void preview(QWidget* parent, const journal::JournalReport& report) {
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    pages = report.layOut();
  }
  print::ShowPreview(parent, pages);
}

}  // namespace

// When the grid refuses to post the row being edited, nothing is written; the heading's title
// becomes the suggested file name.
void ExportGridToSheet(ui::DataGrid* grid, const report::SheetHeading& heading, QWidget* parent) {
  if (!grid->postPending()) return;
  ui::SaveGridAs(parent, *grid, heading, qs(heading.title));
}

// ---- 仕訳一覧表 -------------------------------------------------------------------------------

ListPage::ListPage(journal::TInput3& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* show = new QGroupBox(QStringLiteral("表示"));
  auto* showLayout = new QHBoxLayout(show);
  day_ = new QRadioButton(QStringLiteral("当日絞込"));
  all_ = new QRadioButton(QStringLiteral("すべての一覧表"));
  showLayout->addWidget(day_);
  showLayout->addWidget(all_);
  top->addWidget(show);
  auto* order = new QGroupBox(QStringLiteral("並び順"));
  auto* orderLayout = new QHBoxLayout(order);
  byNumber_ = new QRadioButton(QStringLiteral("伝票番号"));
  byDate_ = new QRadioButton(QStringLiteral("日　付"));
  // Voucher-number order is the default; `refresh` later shows the order the list holds.
  byNumber_->setChecked(true);
  orderLayout->addWidget(byNumber_);
  orderLayout->addWidget(byDate_);
  top->addWidget(order);
  // Late entries stand out: only the lines first entered on or after the day.
  top->addWidget(new QLabel(qs(journal::msg::kEnteredFrom)));
  enteredFrom_ = new ui::DateEdit;
  enteredFrom_->setObjectName(QStringLiteral("ListEnteredFrom"));
  // The box shows era dates only when the session's date display mode is 0, the same rule the
  // search page uses.
  enteredFrom_->setEraMode(screen_.session().dateDisplayMode == 0);
  // Wide enough for "0000/00/00" plus 16 pixels of margin.
  enteredFrom_->setMaximumWidth(enteredFrom_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
  top->addWidget(enteredFrom_);
  top->addStretch();
  auto* excel = pageButton("エクセル出力");
  auto* printButton = pageButton("印　刷");
  top->addWidget(excel);
  top->addWidget(printButton);
  layout->addLayout(top);

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("ListGrid"));
  // The grid takes its rows from the controller's list, so the page changes only what the list
  // holds and where the cursor sits.
  grid_->setSource(&screen_.list());
  readOnlyLook(grid_);
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = ui::FigureLabel(8);
  bottom->addWidget(count_);
  layout->addLayout(bottom);

  // With no valid entry date the list is left as it was, but the count and the cursor on row 0 are
  // refreshed anyway.
  connect(day_, &QRadioButton::clicked, this, [this] {
    if (auto d = entryDate(screen_)) screen_.list().showDay(*d);
    updateCount();
    if (screen_.list().rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
  });
  connect(all_, &QRadioButton::clicked, this, &ListPage::showAll);
  connect(enteredFrom_, &QLineEdit::returnPressed, this, &ListPage::applyEnteredFrom);
  // `toggled` fires for the button turning off as well as the one turning on, so `on` makes a
  // single click reload only once. In the day view an order change does nothing.
  auto reorder = [this](bool on) {
    if (on && all_->isChecked()) showAll();
  };
  connect(byNumber_, &QRadioButton::toggled, this, reorder);
  connect(byDate_, &QRadioButton::toggled, this, reorder);
  // Every cursor row change tells the screen which list line is current.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) screen_.listRowSelected(current.row());
          });
  // `voucherAt` yields a pair whose first member is the voucher number handed to `onOpen`; a row
  // with no voucher, or no `onOpen` set, does nothing.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    if (!at.isValid() || !onOpen) return;
    if (auto v = screen_.list().voucherAt(at.row())) onOpen(v->first);
  });
  connect(excel, &QPushButton::clicked, this,
          [this] { ExportGridToSheet(grid_, screen_.list().sheetHeading(), this); });
  connect(printButton, &QPushButton::clicked, this, &ListPage::print);
}

// Keeps the cursor on the same line across the reload: the voucher number and the line number in
// column 2 of the current row go to the list.
void ListPage::showAll() {
  auto& list = screen_.list();
  std::optional<int> number, line;
  const QModelIndex cur = grid_->currentIndex();
  if (cur.isValid() && cur.row() < list.rowCount()) {
    if (auto v = list.voucherAt(cur.row())) number = v->first;
    // Column 2 holds the line as a 64-bit integer inside the cell's variant.
    line = static_cast<int>(std::get<std::int64_t>(list.value(cur.row(), 2)));
  }
  // The list reloads in the chosen order and returns the row for the cursor, which is then centred
  // in the view.
  const int row = list.showAll(
      byDate_->isChecked() ? journal::JournalList::Order::Date : journal::JournalList::Order::Number, number,
      line, entryDate(screen_));
  updateCount();
  if (list.rowCount() > 0) {
    grid_->setCurrentIndex(grid_->model()->index(row, 0));
    grid_->scrollTo(grid_->currentIndex(), QAbstractItemView::PositionAtCenter);
  }
}

// An empty box passes the check; only text that is not a valid date is refused, and it is selected
// for retyping.
void ListPage::applyEnteredFrom() {
  if (!enteredFrom_->text().trimmed().isEmpty() && !enteredFrom_->isValidDate()) {
    ui::QtAsk(this).warn(journal::msg::kNoSuchDay);
    enteredFrom_->selectAll();
    return;
  }
  auto& list = screen_.list();
  // The filter goes into the list, then whichever view is showing (day or full) is rebuilt with
  // it.
  list.enteredFrom = enteredFrom_->date();
  if (list.showingDay()) {
    if (auto d = entryDate(screen_)) list.showDay(*d);
    updateCount();
  } else {
    showAll();
  }
  grid_->setFocus();
}

// Mirrors the list's filter and order in the radio buttons. Setting an order button emits
// `toggled`, so a changed order while the full list is shown makes `reorder` call `showAll` again.
void ListPage::refresh() {
  auto& list = screen_.list();
  day_->setChecked(list.showingDay());
  all_->setChecked(!list.showingDay());
  if (auto o = list.order())
    (*o == journal::JournalList::Order::Date ? byDate_ : byNumber_)->setChecked(true);
  updateCount();
  grid_->setFocus();
  // The lines were read again on entering the tab: the cursor goes where the list says.
  if (list.rowCount() > 0) {
    // The list's remembered cursor row is clamped to the last row in case the list is now shorter.
    grid_->setCurrentIndex(grid_->model()->index(std::min(list.cursorRow(), list.rowCount() - 1), 0));
    grid_->scrollTo(grid_->currentIndex(), QAbstractItemView::PositionAtCenter);
  }
}

void ListPage::updateCount() {
  count_->setText(QString::number(screen_.list().rowCount()));
}

void ListPage::print() {
  preview(this, screen_.list().report());
}

// ---- 仕訳検索 ---------------------------------------------------------------------------------

SearchPage::SearchPage(journal::TInput3& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  // Only the date range, the entered-from date and the division are seeded from the search's
  // stored conditions; the code, text and amount boxes start empty.
  auto& search = screen_.search();
  auto* layout = new QVBoxLayout(this);
  auto* conditions = new QGroupBox(QStringLiteral("検索条件"));
  auto* g = new QGridLayout(conditions);
  // Name labels are sunken panels at least 16 digit-widths wide.
  auto nameLabel = [] {
    auto* l = new QLabel;
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
  };
  // Account codes take 5 characters and sub codes 3, the same lengths `codeEntered` checks before
  // opening a picker.
  debit_ = new ui::CodeEdit(5);
  credit_ = new ui::CodeEdit(5);
  debitSub_ = new ui::CodeEdit(3);
  creditSub_ = new ui::CodeEdit(3);
  debit_->setObjectName(QStringLiteral("DebitCode"));
  credit_->setObjectName(QStringLiteral("CreditCode"));
  debitName_ = nameLabel();
  creditName_ = nameLabel();
  debitSubName_ = nameLabel();
  creditSubName_ = nameLabel();
  // The casts give the braced list a single element type.
  for (QLineEdit* e : {static_cast<QLineEdit*>(debit_), static_cast<QLineEdit*>(credit_)})
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  for (QLineEdit* e : {debitSub_, creditSub_})
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
  g->addWidget(new QLabel(QStringLiteral("借方科目")), 0, 0);
  g->addWidget(debit_, 0, 1);
  g->addWidget(debitName_, 0, 2);
  g->addWidget(new QLabel(QStringLiteral("補助")), 0, 3);
  g->addWidget(debitSub_, 0, 4);
  g->addWidget(debitSubName_, 0, 5);
  g->addWidget(new QLabel(QStringLiteral("貸方科目")), 1, 0);
  g->addWidget(credit_, 1, 1);
  g->addWidget(creditName_, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("補助")), 1, 3);
  g->addWidget(creditSub_, 1, 4);
  g->addWidget(creditSubName_, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("摘要")), 2, 0);
  text_ = new QLineEdit;
  text_->setObjectName(QStringLiteral("Description"));
  g->addWidget(text_, 2, 1, 1, 5);

  amountFrom_ = new ui::AmountEdit;
  amountTo_ = new ui::AmountEdit;
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  for (auto* d : {from_, to_}) d->setEraMode(screen_.session().dateDisplayMode == 0);
  from_->setDate(search.conditions.from);
  to_->setDate(search.conditions.to);
  auto* tilde1 = new QLabel(QStringLiteral("～"));
  auto* tilde2 = new QLabel(QStringLiteral("～"));
  g->addWidget(new QLabel(QStringLiteral("金額")), 0, 6);
  g->addWidget(amountFrom_, 0, 7);
  g->addWidget(tilde1, 0, 8);
  g->addWidget(amountTo_, 0, 9);
  g->addWidget(new QLabel(QStringLiteral("期間範囲")), 1, 6);
  g->addWidget(from_, 1, 7);
  g->addWidget(tilde2, 1, 8);
  g->addWidget(to_, 1, 9);

  auto* divisionBox = new QHBoxLayout;
  auto* everyDivision = new QRadioButton(QStringLiteral("すべて"));
  byDivision_ = new QRadioButton(QStringLiteral("部門別"));
  everyDivision->setChecked(true);
  division_ = new QComboBox;
  for (const auto& item : screen_.divisionItems()) division_->addItem(qs(item));
  // `lastDivision_` keeps the last accepted division so that a refused choice can be undone in the
  // combo box.
  division_->setCurrentIndex(search.conditions.division);
  lastDivision_ = search.conditions.division;
  // When the controller forbids division selection, both radio buttons and the combo box are
  // disabled.
  const bool selectable = screen_.divisionSelectorsEnabled();
  everyDivision->setEnabled(selectable);
  byDivision_->setEnabled(selectable);
  division_->setEnabled(selectable);
  // All radio buttons share the conditions group box as parent, so without button groups they
  // would all be exclusive with each other; each group keeps its own pair or set apart.
  auto* divisionGroup = new QButtonGroup(this);
  divisionGroup->addButton(everyDivision);
  divisionGroup->addButton(byDivision_);
  divisionBox->addWidget(everyDivision);
  divisionBox->addWidget(byDivision_);
  divisionBox->addWidget(division_, 1);
  g->addWidget(new QLabel(QStringLiteral("部門")), 2, 6);
  g->addLayout(divisionBox, 2, 7, 1, 3);

  auto* kindBox = new QHBoxLayout;
  kind_ = new QButtonGroup(this);
  const char* kinds[] = {"すべての伝票", "決算整理伝票のみ[*1]", "未決済伝票のみ[*2]"};
  // The button ids 0 to 2 are the kind values stored in `conditions.kind`, used both to set the
  // kind and to restore the checked button.
  for (int k = 0; k < 3; ++k) {
    auto* b = new QRadioButton(qs(kinds[k]));
    kind_->addButton(b, k);
    kindBox->addWidget(b);
  }
  kind_->button(0)->setChecked(true);
  kindBox->addSpacing(16);
  auto* byNumber = new QRadioButton(QStringLiteral("伝票番号"));
  byDate_ = new QRadioButton(QStringLiteral("日付"));
  byNumber->setChecked(true);
  auto* orderGroup = new QButtonGroup(this);
  orderGroup->addButton(byNumber);
  orderGroup->addButton(byDate_);
  kindBox->addWidget(new QLabel(QStringLiteral("並び順")));
  kindBox->addWidget(byNumber);
  kindBox->addWidget(byDate_);
  kindBox->addStretch();
  run_ = pageButton("検索実行");
  run_->setObjectName(QStringLiteral("RunSearch"));
  kindBox->addWidget(run_);
  g->addLayout(kindBox, 3, 0, 1, 10);
  enteredFrom_ = new ui::DateEdit;
  enteredFrom_->setObjectName(QStringLiteral("SearchEnteredFrom"));
  enteredFrom_->setEraMode(screen_.session().dateDisplayMode == 0);
  enteredFrom_->setDate(search.conditions.enteredFrom);
  g->addWidget(new QLabel(qs(journal::msg::kEnteredFrom)), 2, 10);
  g->addWidget(enteredFrom_, 2, 11);
  // The extra width goes to the two name-label columns.
  g->setColumnStretch(2, 1);
  g->setColumnStretch(5, 1);
  layout->addWidget(conditions);

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("SearchGrid"));
  grid_->setSource(&search);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setWordWrap(false);
  layout->addWidget(grid_, 1);

  auto* footer = new QHBoxLayout;
  confirm_ = pageButton("変更確定");
  // Stays disabled until `updateFooter` sees changes pending in the search.
  confirm_->setEnabled(false);
  auto* excel = pageButton("エクセル");
  auto* printButton = pageButton("印　刷");
  footer->addWidget(confirm_);
  footer->addWidget(excel);
  footer->addWidget(printButton);
  footer->addStretch();
  footer->addWidget(new QLabel(QStringLiteral("借方合計")));
  debitTotal_ = ui::FigureLabel(16);
  footer->addWidget(debitTotal_);
  footer->addWidget(new QLabel(QStringLiteral("貸方合計")));
  creditTotal_ = ui::FigureLabel(16);
  footer->addWidget(creditTotal_);
  footer->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = ui::FigureLabel(7);
  footer->addWidget(count_);
  layout->addLayout(footer);

  // Enter in a condition field: codes are looked up (a short code opens the picker), then on.
  connect(debit_, &QLineEdit::returnPressed, this,
          [this] { codeEntered(debit_, debitName_, false, nullptr); });
  connect(credit_, &QLineEdit::returnPressed, this,
          [this] { codeEntered(credit_, creditName_, false, nullptr); });
  connect(debitSub_, &QLineEdit::returnPressed, this,
          [this] { codeEntered(debitSub_, debitSubName_, true, debit_); });
  connect(creditSub_, &QLineEdit::returnPressed, this,
          [this] { codeEntered(creditSub_, creditSubName_, true, credit_); });
  // Enter in the text, amount or from-date box moves to the next field; Enter in the to-date or
  // entered-from box runs the search.
  for (QLineEdit* e : {text_, static_cast<QLineEdit*>(amountFrom_), static_cast<QLineEdit*>(amountTo_),
                       static_cast<QLineEdit*>(from_)})
    connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  connect(to_, &QLineEdit::returnPressed, this, &SearchPage::runSearch);
  connect(enteredFrom_, &QLineEdit::returnPressed, this, &SearchPage::runSearch);
  connect(run_, &QPushButton::clicked, this, &SearchPage::runSearch);
  // `activated` fires only on a user choice, so restoring the index after a refusal does not loop
  // back here.
  connect(division_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (screen_.search().chooseDivision(index)) {
      lastDivision_ = index;
    } else {
      division_->setCurrentIndex(lastDivision_);
    }
  });
  // The edited row is posted before the kind changes. If posting fails or `setKind` refuses, the
  // radio button goes back to the kind the search holds.
  connect(kind_, &QButtonGroup::idClicked, this, [this](int k) {
    if (!grid_->postPending() || !screen_.search().setKind(k)) {
      kind_->button(screen_.search().conditions.kind)->setChecked(true);
    }
    updateFooter();
  });
  // Posts the row being edited, then confirms the pending changes and refreshes the footer.
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (!grid_->postPending()) return;
    screen_.search().confirm();
    updateFooter();
  });
  // Pending changes are confirmed before export, so the file holds the grid as confirmed.
  connect(excel, &QPushButton::clicked, this, [this] {
    if (!grid_->postPending()) return;
    screen_.search().confirm();
    updateFooter();
    ExportGridToSheet(grid_, screen_.search().sheetHeading(), this);
  });
  connect(printButton, &QPushButton::clicked, this, &SearchPage::print);
  // `currentChanged` rather than a row change, so the footer is refreshed on every cell move.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) screen_.searchRowSelected(current.row());
            updateFooter();
          });
  // Any edit in the grid updates the totals and the enabled state of "変更確定".
  connect(grid_->gridModel(), &QAbstractItemModel::dataChanged, this, &SearchPage::updateFooter);
  // Unlike the list page, `onOpen` receives the grid row, and only after the current edit posts.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    if (!at.isValid() || !grid_->postPending()) return;
    if (onOpen) onOpen(at.row());
  });
  updateFooter();
}

// A code shorter than its full length opens a picker. For example, debit "12" opens the account
// picker seeded with "12"; a pick replaces it, a cancel keeps "12", and the name is then looked up
// for that text. A sub code opens its picker only when the account box beside it holds a full
// 5-character code.
void SearchPage::codeEntered(QLineEdit* code, QLabel* name, bool sub, QLineEdit* account) {
  auto& search = screen_.search();
  std::string typed = ss(code->text());
  // A code shorter than its length, an empty one too, opens the picker.
  if (sub) {
    const std::string acct = ss(account->text());
    if (acct.size() == 5 && typed.size() < 3) {
      if (auto picked = screen_.dialogs().pickSubAccount(acct)) typed = *picked;
      code->setText(qs(typed));
    }
    // An empty code clears the name rather than looking it up.
    name->setText(typed.empty() ? QString() : qs(search.subAccountName(acct, typed)));
  } else {
    if (typed.size() < 5) {
      if (auto picked = screen_.dialogs().pickAccount(typed)) typed = *picked;
      code->setText(qs(typed));
    }
    name->setText(typed.empty() ? QString() : qs(search.accountName(typed)));
  }
  // Back from a picker: the screen's window takes the keyboard again, on the next field.
  if (!window()->isActiveWindow()) window()->activateWindow();
  // Focus is put on the code box first, so `focusNextChild` moves from it to the next field.
  code->setFocus();
  focusNextChild();
}

// Copies every condition box and radio choice into the search's conditions; `runSearch` calls it
// just before running.
void SearchPage::readConditions() {
  auto& c = screen_.search().conditions;
  c.debit = ss(debit_->text());
  c.credit = ss(credit_->text());
  c.debitSub = ss(debitSub_->text());
  c.creditSub = ss(creditSub_->text());
  c.text = ss(text_->text());
  c.amountFrom = ss(amountFrom_->text());
  c.amountTo = ss(amountTo_->text());
  c.from = from_->date();
  c.to = to_->date();
  c.enteredFrom = enteredFrom_->date();
  c.byDivision = byDivision_->isChecked();
  c.division = division_->currentIndex();
  c.byDate = byDate_->isChecked();
}

// Pending grid edits are posted first. Both range dates must be valid dates, while the
// entered-from date may be left empty.
void SearchPage::runSearch() {
  if (!grid_->postPending()) return;
  for (ui::DateEdit* d : {from_, to_}) {
    if (!d->isValidDate()) {
      ui::QtAsk(this).warn(journal::msg::kNoSuchDay);
      d->setFocus();
      d->selectAll();
      return;
    }
  }
  if (!enteredFrom_->text().trimmed().isEmpty() && !enteredFrom_->isValidDate()) {
    ui::QtAsk(this).warn(journal::msg::kNoSuchDay);
    enteredFrom_->setFocus();
    enteredFrom_->selectAll();
    return;
  }
  readConditions();
  bool done = false;
  {
    ui::BusyCursor busy;
    // The search runs under a busy cursor. The footer is refreshed even when `run` reports
    // failure, but focus and cursor move only on success.
    done = screen_.search().run();
  }
  updateFooter();
  if (!done) return;
  grid_->setFocus();
  // With any result, the cursor starts on row 0, column 5.
  if (screen_.search().rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 5));
}

// The count is the search's `lines()`, not the grid's row count; "変更確定" is enabled exactly while
// the search reports pending changes.
void SearchPage::updateFooter() {
  auto& search = screen_.search();
  debitTotal_->setText(qs(search.debitTotalText()));
  creditTotal_->setText(qs(search.creditTotalText()));
  count_->setText(QString::number(search.lines()));
  confirm_->setEnabled(search.pending());
}

// The footer is refreshed whether or not the post succeeds, so totals reflect what was accepted.
bool SearchPage::post() {
  const bool ok = grid_->postPending();
  updateFooter();
  return ok;
}

// The row being edited must post before the report is laid out.
void SearchPage::print() {
  if (!grid_->postPending()) return;
  preview(this, screen_.search().report());
}

// ---- 仕訳点検 ---------------------------------------------------------------------------------

CheckPage::CheckPage(journal::TInput3& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  run_ = pageButton("仕訳の点検");
  run_->setObjectName(QStringLiteral("RunCheck"));
  top->addWidget(run_);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = ui::FigureLabel(7);
  top->addWidget(count_);
  layout->addLayout(top);
  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("CheckGrid"));
  grid_->setSource(&screen_.check());
  readOnlyLook(grid_);
  layout->addWidget(grid_, 1);
  // `run` returns the number of lines found; that number is the count shown, and with any found
  // the cursor starts on the first row.
  connect(run_, &QPushButton::clicked, this, [this] {
    int found = 0;
    {
      ui::BusyCursor busy;
      found = screen_.check().run();
    }
    count_->setText(QString::number(found));
    if (found > 0) {
      grid_->setFocus();
      grid_->setCurrentIndex(grid_->model()->index(0, 0));
    }
  });
  // Each cursor row change tells the screen which checked line is current.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) screen_.checkRowSelected(current.row());
          });
}

}  // namespace y5::app
