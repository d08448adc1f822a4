/*
 * Builds one period dialog from the controller's configuration and passes the typed dates to that
 * controller. Each edit in either date box parses both boxes without messages and shows the
 * controller's date problem. The run button parses again with messages, runs the controller, and
 * closes with OK only when that run returns true. The option groups send each click straight to
 * the controller. DateFieldsOfText lets through a day that no month has, such as 30 February, so
 * the controller can name it.
 */
#include "totals/kikan_dialog.h"

#include <fmt/format.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "text/era_date.h"
#include "ui/busy_cursor.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// Radio ids are the item positions, and the first item starts checked, so items must hold at least
// one entry for button(0) to exist.
QGroupBox* radioGroup(const char* caption, const std::vector<std::string>& items, QButtonGroup* group) {
  auto* box = new QGroupBox(qs(caption));
  auto* layout = new QVBoxLayout(box);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(qs(items[i]));
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return box;
}

}  // namespace

// TkikanD leaves the switch and reaches the shared return after it, which also answers any value
// outside the listed kinds.
const char* PeriodDialogName(totals::PeriodDialogKind kind) {
  switch (kind) {
    case totals::PeriodDialogKind::Tkikan:
      return "Tkikan";
    case totals::PeriodDialogKind::Tkikan1B:
      return "Tkikan1B";
    case totals::PeriodDialogKind::Tkikan3C:
      return "Tkikan3C";
    case totals::PeriodDialogKind::Tsyohizei:
      return "Tsyohizei";
    case totals::PeriodDialogKind::TkikanD:
      break;
  }
  return "TkikanD";
}

// Three readings are tried in order: a full date, eight bare digits, then a trailing day. Example
// "2025/2/30": the first reading finds no date, the probe "2025/2/1" gives 2025 and 2, and the day
// 30 is kept as typed.
std::optional<totals::DateFields> DateFieldsOfText(const QString& typed) {
  const QString t = typed.trimmed();
  if (auto d = text::ParseDateText(ss(t))) return totals::DateFields{d->year(), d->month(), d->day()};
  // "20251301" gives month 13 here without any check, and the controller's set calls then refuse
  // it.
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  if (auto m = compact.match(t); m.hasMatch())
    return totals::DateFields{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
  // Otherwise the last number is the day: with the first day in its place the rest must be a date.
  static const QRegularExpression lastNumber(QStringLiteral("(\\d{1,3})(\\D*)$"));
  // The day is one to three digits at the end, followed only by non-digits such as a trailing "日".
  const auto m = lastNumber.match(t);
  if (!m.hasMatch()) return std::nullopt;
  const QString probe = t.left(m.capturedStart(1)) + QLatin1Char('1') + m.captured(2);
  const auto d = text::ParseDateText(ss(probe));
  if (!d) return std::nullopt;
  return totals::DateFields{d->year(), d->month(), m.captured(1).toInt()};
}

KikanDialog::KikanDialog(totals::PeriodDialog& controller, bool eraDates, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  const totals::PeriodDialogConfig& config = controller_.config();
  setObjectName(QString::fromLatin1(PeriodDialogName(config.kind)));
  setWindowTitle(qs(config.kind == totals::PeriodDialogKind::Tkikan3C ? totals::kBreakdownPeriodCaption
                                                                      : totals::kPeriodCaption));
  auto* layout = new QVBoxLayout(this);

  auto* fiscal = new QLabel(qs(controller_.fiscalStartLabel()));
  fiscal->setObjectName(QStringLiteral("fiscalStart"));
  layout->addWidget(fiscal);

  auto* periodBox = new QGroupBox(qs(totals::kPeriodCaption));
  auto* dates = new QGridLayout(periodBox);
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  for (ui::DateEdit* box : {from_, to_}) {
    box->setEraMode(eraDates);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) * 3 / 2);
  }
  from_->setObjectName(QStringLiteral("from"));
  to_->setObjectName(QStringLiteral("to"));
  // The boxes start from the controller's period, so activate() must run before the dialog is
  // built, as RunPeriodDialog does.
  from_->setDate(controller_.from().date());
  to_->setDate(controller_.to().date());
  // The monthly totals always start at the fiscal start: the from-date is shown, not taken.
  from_->setReadOnly(!config.storesFrom);
  dates->addWidget(new QLabel(QStringLiteral("自")), 0, 0);
  dates->addWidget(from_, 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("至")), 0, 2);
  dates->addWidget(to_, 0, 3);
  dates->setColumnStretch(4, 1);
  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("dateProblem"));
  problem_->setStyleSheet(QStringLiteral("color: #c00000;"));
  problem_->setWordWrap(true);
  dates->addWidget(problem_, 1, 0, 1, 5);
  layout->addWidget(periodBox);

  // Both groups exist even when no options are shown, so the connections below and the accessors
  // never meet null.
  adjustment_ = new QButtonGroup(this);
  unsettled_ = new QButtonGroup(this);
  // A dialog without voucher options (the consumption tax's) shows the dates alone.
  if (!controller_.adjustmentItems().empty()) {
    auto* options = new QHBoxLayout;
    options->addWidget(radioGroup(totals::kAdjustmentGroup, controller_.adjustmentItems(), adjustment_));
    options->addWidget(radioGroup(totals::kUnsettledGroup, totals::UnsettledItems(), unsettled_));
    layout->addLayout(options);
  }
  connect(adjustment_, &QButtonGroup::idClicked, this, [this](int id) { controller_.setAdjustment(id); });
  connect(unsettled_, &QButtonGroup::idClicked, this, [this](int id) { controller_.setUnsettled(id); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  run_ = new QPushButton(qs(totals::kRunCaption));
  run_->setObjectName(QStringLiteral("run"));
  run_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  buttons->addWidget(run_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Kept for addOptionsBox, which inserts above the button row, the last item of this layout.
  layout_ = layout;
  connect(run_, &QPushButton::clicked, this, &KikanDialog::execute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // This is connected after the start dates are set, so the problem label stays empty until the
  // first edit.
  for (ui::DateEdit* box : {from_, to_})
    connect(box, &QLineEdit::textChanged, this, &KikanDialog::showProblem);
}

// count() - 1 is the button row's place, so each added box goes just above it and below any box
// added before.
void KikanDialog::addOptionsBox(QWidget* box) {
  layout_->insertWidget(layout_->count() - 1, box);
}

bool KikanDialog::takeDates(bool report) {
  using F = totals::DateField;
  // The from side is checked first: when both boxes are wrong, the message and the focus go to
  // "自". Fields stored before a refused field stay stored in the controller.
  const struct {
    ui::DateEdit* box;
    const char* mark;
    F year, month, day;
  } sides[] = {{from_, "自", F::FromYear, F::FromMonth, F::FromDay},
               {to_, "至", F::ToYear, F::ToMonth, F::ToDay}};
  for (const auto& side : sides) {
    const auto fields = DateFieldsOfText(side.box->text());
    // Each field keeps the spin boxes' range; a value outside it names no date the dialog takes.
    if (!fields || !controller_.set(side.year, fields->year) || !controller_.set(side.month, fields->month) ||
        !controller_.set(side.day, fields->day)) {
      // The live check passes false, so typing never opens a message box.
      if (report) {
        ui::QtAsk(this).warn(fmt::format(fmt::runtime(totals::kMsgDateText), side.mark));
        side.box->setFocus();
      }
      return false;
    }
  }
  return true;
}

void KikanDialog::showProblem() {
  // The problem is shown only while both boxes name dates; half a typed date clears the label.
  problem_->setText(takeDates(false) ? qs(controller_.dateProblem()) : QString());
}

void KikanDialog::execute() {
  if (!takeDates(true)) return;
  bool ok = false;
  run_->setEnabled(false);
  try {
    ui::BusyCursor busy;
    // An exception counts as a failed run: ok stays false, the message shows and the dialog stays
    // open.
    ok = controller_.execute();
  } catch (const std::exception& e) {
    ui::QtAsk(this).error(e.what());
  }
  run_->setEnabled(true);
  showProblem();
  if (ok) accept();
}

bool RunPeriodDialog(session::Session& s, totals::PeriodDialogKind kind, QWidget* parent) {
  ui::QtAsk ask(parent);
  // The controller lives in this frame and outlives the dialog, which only holds a reference to
  // it.
  totals::PeriodDialog controller(s, ask, kind);
  controller.activate();
  // A display mode of 0 gives era dates in the boxes, as it gives the era pattern in
  // TrialBalanceDialog::showAll.
  KikanDialog dialog(controller, s.dateDisplayMode == 0, parent);
  ask.setParent(&dialog);  // the controller's messages stand over the dialog
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace y5::app
