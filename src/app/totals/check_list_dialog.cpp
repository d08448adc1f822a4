/*
 * Shows a read-only grid of check-list rows and prints them through the preview. RunCheckList
 * builds the rows under a busy cursor and, if building throws, shows the error and opens no
 * dialog. Otherwise the rows move into the dialog, which keeps them as its grid's source. Printing
 * lays out a report from those same rows, with a heading made on the day of printing, and only
 * then opens the preview.
 */
#include "totals/check_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

CheckListDialog::CheckListDialog(session::Session& s, std::vector<totals::CheckListRow> rows, QWidget* parent)
    : QDialog(parent), session_(s) {
  setObjectName(QStringLiteral("Tshisanhyou_CHK"));
  setWindowTitle(qs(totals::kCheckListCaption));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // The rows live in source_: the grid reads them through setSource, and report() prints the same
  // rows.
  source_.setRows(std::move(rows));
  auto* layout = new QVBoxLayout(this);
  grid_ = new ui::DataGrid;
  grid_->setSource(&source_);
  grid_->setFixedColumns(2);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->fitRows(20);  // every column in view: the differences are in the last one
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  print_ = new QPushButton(QStringLiteral("印　　　刷"));
  print_->setAutoDefault(false);
  connect(print_, &QPushButton::clicked, this, &CheckListDialog::print);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(print_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The size is counted in font units, 135 zero widths by 36 line heights, so it grows with the
  // font.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 135, fontMetrics().height() * 36);
}

totals::CheckListReport CheckListDialog::report() const {
  return totals::MakeCheckListReport(source_.rows(), totals::CheckListHeadingOf(session_, Date::today()));
}

void CheckListDialog::print() {
  report::DisplayList pages;
  try {
    ui::BusyCursor busy;
    // The busy cursor ends with the try block, so it is gone before the error message or the
    // preview shows.
    pages = report().layOut();
  } catch (const std::exception& e) {
    ui::QtAsk(this).error(e.what());
    return;
  }
  print::ShowPreview(this, pages);
}

void RunCheckList(session::Session& s, QWidget* parent) {
  std::vector<totals::CheckListRow> rows;
  try {
    ui::BusyCursor busy;
    rows = totals::BuildCheckList(s);
  } catch (const std::exception& e) {
    ui::QtAsk(parent).error(e.what());
    return;
  }
  CheckListDialog dialog(s, std::move(rows), parent);
  dialog.exec();
}

}  // namespace y5::app
