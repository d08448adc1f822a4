/*
 * Builds the voucher or journal print dialog from a `VoucherPrintOptions` value, shows only the
 * rows that fit the kind, layout and order, and turns the widgets back into options. `collect`
 * copies the widgets into `options_`. `execute` then checks the dates and `VoucherPrintRefusal`,
 * stores the settings, builds the pages and shows the preview. `done` collects again on any close,
 * writes the period to the work header and stores the settings unless the session is restricted. A
 * new division is first tested on a trial copy of the options, and choosing index 0 opens
 * `ChooseTotalDivisions`.
 */
#include "journal/voucher_print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "journal/messages.h"
#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_text.h"

namespace y5::app {

using journal::VoucherLayout;
using ui::qs;
using ui::ss;

namespace msg = journal::msg;

namespace {

// Items are added in the given order, so each option field compares against the position of its
// caption (for example, 0 for the first caption and 1 for the second).
QComboBox* combo(std::initializer_list<const char*> items) {
  auto* c = new QComboBox;
  for (const char* i : items) c->addItem(qs(i));
  return c;
}

// The caption's minimum width is the advance of one fixed caption text, so the fields of stacked
// rows line up. The caption is the row's only QLabel, which the constructor relies on when it
// finds it with findChild.
QWidget* row(const QString& label, QWidget* field) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(label);
  caption->setMinimumWidth(
      caption->fontMetrics().horizontalAdvance(QStringLiteral("摘要名のフォントサイズ")));
  l->addWidget(caption);
  l->addWidget(field, 1);
  return w;
}

}  // namespace

VoucherPrintDialog::VoucherPrintDialog(session::Session& s, Ask& ask, Kind kind,
                                       journal::VoucherPrintOptions options, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask), kind_(kind), options_(std::move(options)) {
  const bool vouchers = kind_ == Kind::Vouchers;
  setWindowTitle(vouchers ? QStringLiteral("印刷する伝票番号の範囲")
                          : QStringLiteral("仕訳日記帳の集計期間"));
  auto* layout = new QVBoxLayout(this);

  division_ = new QComboBox;
  {
    // Divisions are listed in code order, so `options_.division` is a position in this list, and
    // position 0 is the one treated as the total.
    auto st = s_.db().prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
    while (st.step()) division_->addItem(qs(st.getText(0)));
  }
  division_->setCurrentIndex(options_.division);
  // When `accessCodesEnforced` is 1, the division cannot be changed here.
  division_->setEnabled(s_.accessCodesEnforced != 1);
  layout->addWidget(row(QStringLiteral("会計部門の選択"), division_));
  totalName_ = combo({"合計", "部門名"});
  totalName_->setCurrentIndex(options_.totalName ? 0 : 1);
  QWidget* totalRow = row(QStringLiteral("会計名"), totalName_);
  // Keeps the row's caption so that `updateVisibility` can hide it together with the total-name
  // combo.
  totalNameLabel_ = totalRow->findChild<QLabel*>();
  layout->addWidget(totalRow);

  layout_ = new QComboBox;
  // `updateVisibility` and `collect` cast the combo index straight to `VoucherLayout`, so the
  // captions must be added in enum order from 0 to `kVoucherLayouts - 1`.
  for (int i = 0; i < journal::kVoucherLayouts; ++i)
    layout_->addItem(qs(journal::VoucherLayoutCaption(static_cast<VoucherLayout>(i))));
  layout_->setCurrentIndex(static_cast<int>(options_.layout));
  order_ = combo({"日付順", "伝票番号順"});
  order_->setCurrentIndex(options_.byNumber ? 1 : 0);
  // For the journal, the layout and order combos are not added here; they are hidden in the else
  // branch below.
  if (vouchers) {
    layout->addWidget(row(QStringLiteral("選　　　　択"), layout_));
    layout->addWidget(row(QStringLiteral("整列順"), order_));
  }

  periodGroup_ = new QWidget;
  {
    auto* l = new QHBoxLayout(periodGroup_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("期間範囲　自")));
    from_ = new ui::DateEdit;
    to_ = new ui::DateEdit;
    // Dates show in era form only when `dateDisplayMode` is 0.
    for (ui::DateEdit* d : {from_, to_}) d->setEraMode(s_.dateDisplayMode == 0);
    from_->setDate(options_.from);
    to_->setDate(options_.to);
    l->addWidget(from_);
    l->addWidget(new QLabel(QStringLiteral("至")));
    l->addWidget(to_);
  }
  layout->addWidget(periodGroup_);
  rangeGroup_ = new QWidget;
  {
    auto* l = new QHBoxLayout(rangeGroup_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("伝票番号範囲")));
    first_ = new QLineEdit(qs(options_.first));
    last_ = new QLineEdit(qs(options_.last));
    l->addWidget(first_);
    l->addWidget(new QLabel(QStringLiteral("～")));
    l->addWidget(last_);
  }
  layout->addWidget(rangeGroup_);

  counterpart_ = combo({"摘要名上段", "摘要名下段"});
  counterpart_->setCurrentIndex(options_.counterpartUpper ? 0 : 1);
  receipt_ = combo({"なし", "あり"});
  receipt_->setCurrentIndex(options_.receipt ? 1 : 0);
  kinds_ = combo({"なし", "あり"});
  kinds_->setCurrentIndex(options_.kinds ? 1 : 0);
  fontSize_ = new QLineEdit(qs(options_.fontSize));
  pageBreak_ = combo({"日次改ページ", "連続印刷"});
  pageBreak_->setCurrentIndex(options_.dayBreak ? 0 : 1);
  // The rows are built for both kinds so that `updateVisibility` can toggle them, but only the
  // voucher kind adds them to the layout.
  counterpartRow_ = row(QStringLiteral("相手方表示"), counterpart_);
  receiptRow_ = row(QStringLiteral("領収書表示"), receipt_);
  kindsRow_ = row(QStringLiteral("入出金振替別表示"), kinds_);
  if (vouchers) {
    layout->addWidget(counterpartRow_);
    layout->addWidget(receiptRow_);
    layout->addWidget(kindsRow_);
    layout->addWidget(new QLabel(QStringLiteral("摘要名のフォントサイズ（空白だと既定値8）")));
    layout->addWidget(fontSize_);
  } else {
    layout->addWidget(row(QStringLiteral("改ページの選択"), pageBreak_));
    for (QWidget* w : {static_cast<QWidget*>(layout_), static_cast<QWidget*>(order_), counterpartRow_,
                       receiptRow_, kindsRow_, static_cast<QWidget*>(fontSize_)})
      w->hide();
  }

  auto* buttons = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("実　　行"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  buttons->addStretch();
  buttons->addWidget(run_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // Uses `activated`, which fires only on a user choice, so resetting the index in `onDivision`
  // after a refusal does not run the check again.
  connect(division_, qOverload<int>(&QComboBox::activated), this, &VoucherPrintDialog::onDivision);
  connect(layout_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { updateVisibility(); });
  connect(order_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { updateVisibility(); });
  connect(run_, &QPushButton::clicked, this, [this] { execute(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Sets the first visibility from the options the dialog was given.
  updateVisibility();
}

// A voucher print in number order (order index 1) shows the number range instead of the period;
// the journal always shows the period. The receipt row appears only for `OnePerPage20`, the
// counterpart row only for `ByKind`, and the kinds row for every layout except `ByKind`. The total
// name appears only for vouchers on division 0.
void VoucherPrintDialog::updateVisibility() {
  const bool vouchers = kind_ == Kind::Vouchers;
  const auto layout = static_cast<VoucherLayout>(layout_->currentIndex());
  const bool byNumber = vouchers && order_->currentIndex() == 1;
  periodGroup_->setVisible(!byNumber);
  rangeGroup_->setVisible(byNumber);
  if (vouchers) {
    receiptRow_->setVisible(layout == VoucherLayout::OnePerPage20);
    counterpartRow_->setVisible(layout == VoucherLayout::ByKind);
    kindsRow_->setVisible(layout != VoucherLayout::ByKind);
  }
  const bool total = division_->currentIndex() == 0 && vouchers;
  totalName_->setVisible(total);
  if (totalNameLabel_) totalNameLabel_->setVisible(total);
}

void VoucherPrintDialog::onDivision(int index) {
  // The check runs on a copy with the new division, with the font size cleared, `single` reset and
  // `to` set to `from`, so that only the division choice is judged.
  if (std::string refused = journal::VoucherPrintRefusal(s_,
                                                         [&] {
                                                           journal::VoucherPrintOptions o = options_;
                                                           o.division = index;
                                                           o.fontSize.clear();
                                                           o.single.reset();
                                                           o.to = o.from;
                                                           return o;
                                                         }());
      !refused.empty()) {
    ask_.warn(refused);
    // On refusal, the combo returns to the last accepted division and nothing else changes.
    division_->setCurrentIndex(options_.division);
    return;
  }
  options_.division = index;
  s_.currentDivision = index;
  // Division 0 asks which divisions make up the total; the box state it returns decides
  // `includeCommon`.
  if (index == 0) options_.includeCommon = ChooseTotalDivisions(s_, this);
  updateVisibility();
}

// The dates are not read here because a `DateEdit` may hold no valid date; `execute` and `done`
// handle them separately. `byNumber` is always false for the journal.
void VoucherPrintDialog::collect() {
  options_.division = division_->currentIndex();
  options_.totalName = totalName_->currentIndex() == 0;
  options_.layout = static_cast<VoucherLayout>(layout_->currentIndex());
  options_.byNumber = kind_ == Kind::Vouchers && order_->currentIndex() == 1;
  options_.first = ss(first_->text().trimmed());
  options_.last = ss(last_->text().trimmed());
  options_.counterpartUpper = counterpart_->currentIndex() == 0;
  options_.receipt = receipt_->currentIndex() == 1;
  options_.kinds = kinds_->currentIndex() == 1;
  options_.fontSize = ss(fontSize_->text().trimmed());
  options_.dayBreak = pageBreak_->currentIndex() == 0;
}

bool VoucherPrintDialog::execute() {
  collect();
  auto from = from_->date(), to = to_->date();
  // If either date is missing, the run warns and stops before anything is stored.
  if (!from || !to) {
    ask_.warn(std::string(msg::kErrorPrefix) + msg::kNoSuchDay);
    return false;
  }
  options_.from = *from;
  options_.to = *to;
  if (std::string refused = journal::VoucherPrintRefusal(s_, options_); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  // The settings are stored before the report is built, so they are kept even if building fails.
  journal::StoreVoucherPrintSettings(s_, options_);
  // An exception from building is shown as an error. `pages_` is assigned only when building
  // succeeds, so a failed run leaves the previous pages in place.
  try {
    ui::BusyCursor busy;
    if (kind_ == Kind::Journal) {
      pages_ = journal::JournalBookReport(s_, options_);
    } else {
      const auto rows = journal::BuildVoucherPrintRows(s_, options_);
      pages_ = journal::VoucherFormsReport(s_, options_, rows);
    }
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  // `preview_` is turned off through `setPreview`, leaving the result only in `lastPages()`.
  if (preview_) print::ShowPreview(this, pages_);
  return true;
}

void VoucherPrintDialog::done(int result) {
  collect();
  // The period is written only when both dates are valid. The UPDATE has no WHERE, so it sets
  // every row of `work.Head`.
  if (auto from = from_->date(), to = to_->date(); from && to) {
    options_.from = *from;
    options_.to = *to;
    auto st = s_.db().prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)");
    st.bind(1, options_.from).bind(2, options_.to);
    st.run();
  }
  if (!s_.restricted) journal::StoreVoucherPrintSettings(s_, options_);
  QDialog::done(result);
}

// The `TotalMarks` source lives on this stack frame for as long as the modal dialog runs.
// `postPending` after `exec` commits a cell still being edited. The box starts checked, and its
// state is returned however the dialog was closed.
bool ChooseTotalDivisions(session::Session& s, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("合計処理"));
  auto* layout = new QVBoxLayout(&dialog);
  journal::TotalMarks marks(s);
  auto* grid = new ui::DataGrid;
  grid->setSource(&marks);
  layout->addWidget(grid, 1);
  layout->addWidget(new QLabel(qs(msg::kTotalMarksHint)));
  auto* common = new QCheckBox(QStringLiteral("自動按分伝票も含む"));
  common->setChecked(true);
  layout->addWidget(common);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  layout->addWidget(close);
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.resize(360, 480);
  dialog.exec();
  grid->postPending();
  return common->isChecked();
}

}  // namespace y5::app
