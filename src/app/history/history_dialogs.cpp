/*
 * Provides the two edit-history windows. VoucherHistoryDialog shows the versions of one voucher in
 * a read-only grid that reads a VoucherHistory. ShowVoucherHistory loads that history under a busy
 * cursor and shows it modally. HistoryListDialog gathers the period, division, action and number
 * filters into list_->conditions and runs the list. It then shows the count and enables
 * spreadsheet export and printing once there are rows. The grid reads list_ directly, so the
 * destructor deletes it first.
 */
#include "history/history_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "journal/messages.h"
#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// Cell selection, no row numbers, no wrapping and no editing.
void readOnlyLook(ui::DataGrid* grid) {
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->verticalHeader()->hide();
  grid->setWordWrap(false);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QLabel* legend() {
  return new QLabel(QStringLiteral("%1 と色付きの欄は、前の版から変わった項目です。").arg(qs(history::msg::kChangedMark)));
}

}  // namespace

// ---- the versions of one voucher ---------------------------------------------------------------

VoucherHistoryDialog::VoucherHistoryDialog(history::VoucherHistory& history, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("%1　伝票番号 %2").arg(qs(history::msg::kHistoryCaption)).arg(history.number()));
  auto* layout = new QVBoxLayout(this);
  auto* notice = new QLabel(qs(history.notice()));
  notice->setObjectName(QStringLiteral("Notice"));
  // The notice line shows only when the history has a notice.
  notice->setVisible(!history.notice().empty());
  notice->setStyleSheet(QStringLiteral("color: #B00000; font-weight: bold;"));
  layout->addWidget(notice);
  layout->addWidget(legend());
  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("VersionsGrid"));
  grid_->setSource(&history);
  readOnlyLook(grid_);
  // The first two columns stay in place while the version columns scroll.
  grid_->setFixedColumns(2);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  layout->addWidget(grid_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // 260 px plus 190 per version, capped at 1200: 3 versions give 830 px, while 6 would give 1400
  // and are held to 1200.
  resize(std::min(1200, 260 + 190 * static_cast<int>(history.versions().size())), 640);
}

void ShowVoucherHistory(session::Session& s, int division, int number, QWidget* parent) {
  // Held in a unique_ptr so it can be built inside the busy-cursor scope and still outlive the
  // dialog.
  std::unique_ptr<history::VoucherHistory> h;
  {
    ui::BusyCursor busy;
    h = std::make_unique<history::VoucherHistory>(s, division, number);
  }
  VoucherHistoryDialog dialog(*h, parent);
  dialog.exec();
}

// ---- the history list --------------------------------------------------------------------------

HistoryListDialog::HistoryListDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask), list_(std::make_unique<history::HistoryList>(s)) {
  setWindowTitle(qs(history::msg::kHistoryCaption));
  auto* layout = new QVBoxLayout(this);
  auto* conditions = new QGridLayout;
  // Date display mode 0 makes both date fields use era notation.
  const bool era = s.dateDisplayMode == 0;
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  from_->setObjectName(QStringLiteral("From"));
  to_->setObjectName(QStringLiteral("To"));
  for (auto* d : {from_, to_}) d->setEraMode(era);
  division_ = new QComboBox;
  division_->setObjectName(QStringLiteral("Division"));
  // divisions_ is filled in step with the combo box, so a combo index is also an index into
  // divisions_.
  for (const auto& [code, name] : list_->divisionChoices()) {
    divisions_.push_back(code);
    division_->addItem(qs(name));
  }
  act_ = new QComboBox;
  act_->setObjectName(QStringLiteral("Act"));
  // Index 0 is "every action"; index i from 1 on stands for ActChoices()[i-1].
  act_->addItem(qs(history::msg::kEvery));
  for (const auto& a : history::ActChoices()) act_->addItem(qs(a));
  number_ = new QLineEdit;
  number_->setObjectName(QStringLiteral("Number"));
  // Nine characters, in a field about ten digits wide plus 12 px.
  number_->setMaxLength(9);
  number_->setMaximumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
  search_ = new QPushButton(QStringLiteral("検　索"));
  search_->setObjectName(QStringLiteral("Search"));
  search_->setDefault(true);
  conditions->addWidget(new QLabel(QStringLiteral("期間")), 0, 0);
  auto* period = new QHBoxLayout;
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("～")));
  period->addWidget(to_);
  conditions->addLayout(period, 0, 1);
  conditions->addWidget(new QLabel(QStringLiteral("部門")), 0, 2);
  conditions->addWidget(division_, 0, 3);
  conditions->addWidget(new QLabel(QStringLiteral("操作")), 1, 0);
  conditions->addWidget(act_, 1, 1);
  conditions->addWidget(new QLabel(QStringLiteral("伝票番号")), 1, 2);
  conditions->addWidget(number_, 1, 3);
  conditions->addWidget(search_, 1, 4);
  conditions->setColumnStretch(5, 1);
  layout->addLayout(conditions);
  layout->addWidget(legend());

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("HistoryGrid"));
  grid_->setSource(list_.get());
  readOnlyLook(grid_);
  grid_->setAlternatingRowColors(true);
  grid_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grid_, 1);

  auto* footer = new QHBoxLayout;
  excel_ = new QPushButton(QStringLiteral("エクセル出力"));
  print_ = new QPushButton(QStringLiteral("印　刷"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  for (auto* b : {excel_, print_, close}) b->setAutoDefault(false);
  footer->addWidget(excel_);
  footer->addWidget(print_);
  footer->addStretch();
  footer->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = ui::FigureLabel(8);
  count_->setObjectName(QStringLiteral("Count"));
  footer->addWidget(count_);
  footer->addWidget(close);
  layout->addLayout(footer);
  // Export and print stay disabled until a search finds rows.
  excel_->setEnabled(false);
  print_->setEnabled(false);

  // Enter moves from filter to filter (the program's rule for dialogs) and, from the last one,
  // runs the default button: the search.
  connect(search_, &QPushButton::clicked, this, &HistoryListDialog::search);
  connect(excel_, &QPushButton::clicked, this, &HistoryListDialog::exportSheet);
  connect(print_, &QPushButton::clicked, this, &HistoryListDialog::print);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(1280, 700);
  from_->setFocus();
}

// Members such as list_ are destroyed before the QWidget base deletes its children, so without
// this the grid would outlive the list it reads.
HistoryListDialog::~HistoryListDialog() {
  // The grid reads the list: it goes first.
  delete grid_;
}

void HistoryListDialog::search() {
  auto& c = list_->conditions;
  // An empty date field passes as "no limit"; only a field with text that is not a valid date
  // fails.
  if ((!from_->text().trimmed().isEmpty() && !from_->isValidDate()) ||
      (!to_->text().trimmed().isEmpty() && !to_->isValidDate())) {
    // Focus goes to the faulty field: from_ if its text is an invalid date, else to_.
    ask_.warn(journal::msg::kNoSuchDay);
    (from_->isValidDate() || from_->text().trimmed().isEmpty() ? to_ : from_)->setFocus();
    return;
  }
  c.from = from_->date();
  c.to = to_->date();
  // A current index of -1 is clamped to 0, the first division choice.
  c.division = divisions_.at(static_cast<std::size_t>(std::max(0, division_->currentIndex())));
  // E.g. act index 2 gives ActChoices()[1], and index 0 gives nullopt, meaning any action.
  c.act = act_->currentIndex() <= 0
              ? std::nullopt
              : std::optional<std::string>(history::ActChoices().at(static_cast<std::size_t>(act_->currentIndex() - 1)));
  c.number = ss(number_->text());
  bool ran = false;
  {
    ui::BusyCursor busy;
    ran = list_->run(ask_);
  }
  // The count shows historyRows(), while the buttons below depend on the grid's rowCount().
  count_->setText(QString::number(list_->historyRows()));
  const bool any = list_->rowCount() > 0;
  excel_->setEnabled(any);
  print_->setEnabled(any);
  // The first cell takes focus only when the run succeeded and found rows.
  if (ran && any) {
    grid_->setCurrentIndex(grid_->model()->index(0, 0));
    grid_->setFocus();
  }
}

void HistoryListDialog::print() {
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    // The pages are built under the busy cursor; the preview opens after it is restored.
    pages = list_->print();
  }
  print::ShowPreview(this, pages);
}

void HistoryListDialog::exportSheet() {
  // Saves the grid as shown, with the list's heading and a sheet name passed through
  // SafeSheetName.
  ui::SaveGridAs(this, *grid_, list_->sheetHeading(), qs(report::SafeSheetName(history::msg::kListTitle)));
}

void RunHistoryList(session::Session& s, Ask& ask, QWidget* parent) {
  HistoryListDialog dialog(s, ask, parent);
  dialog.exec();
}

}  // namespace y5::app
