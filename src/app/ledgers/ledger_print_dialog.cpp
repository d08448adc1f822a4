/*
 * Builds the shared ledger print dialog from a LedgerPrintConfig. The range items become a
 * vertical radio group whose ids are the item positions. Bound pickers, the no-entries choice, the
 * page-number choice and two page-break boxes follow. Choosing an item shows or hides the bounds
 * and no-entries groups and clears any picked bounds. OK is refused while a ranged item lacks
 * either bound, and options() reads the confirmed state back.
 */
#include "ledgers/ledger_print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace y5::app {

namespace {

// Button ids equal the item indexes, and the first button is checked, so items must not be empty
// or button(0) is null.
QGroupBox* choiceBox(QWidget* owner, const QString& caption, const std::vector<QString>& items,
                     QButtonGroup*& group, bool vertical) {
  auto* box = new QGroupBox(caption);
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  // The group is parented to the dialog rather than the box because QButtonGroup is not a widget.
  group = new QButtonGroup(owner);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i]);
    group->addButton(r, static_cast<int>(i));
    layout->addWidget(r);
  }
  group->button(0)->setChecked(true);
  return box;
}

// A linear search through the small item lists of the config.
bool contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

LedgerPrintDialog::LedgerPrintDialog(LedgerPrintConfig config, QWidget* parent)
    : QDialog(parent), config_(std::move(config)) {
  setWindowTitle(config_.caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choiceBox(this, QStringLiteral("印刷範囲の選択"), config_.items, range_, true));

  boundsBox_ = new QGroupBox;
  auto* bounds = new QGridLayout(boundsBox_);
  firstButton_ = new QPushButton(QStringLiteral("印刷開始科目"));
  lastButton_ = new QPushButton(QStringLiteral("印刷終了科目"));
  firstText_ = new QLineEdit;
  lastText_ = new QLineEdit;
  for (QLineEdit* e : {firstText_, lastText_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
  }
  bounds->addWidget(firstButton_, 0, 0);
  bounds->addWidget(firstText_, 0, 1);
  bounds->addWidget(lastButton_, 1, 0);
  bounds->addWidget(lastText_, 1, 1);
  layout->addWidget(boundsBox_);
  connect(firstButton_, &QPushButton::clicked, this, [this] { pickBound(true); });
  connect(lastButton_, &QPushButton::clicked, this, [this] { pickBound(false); });

  inactiveBox_ = choiceBox(this, config_.inactiveCaption,
                           {QStringLiteral("印刷する"), QStringLiteral("印刷しない")}, inactive_, false);
  layout->addWidget(inactiveBox_);
  layout->addWidget(choiceBox(this, QStringLiteral("ページ番号"),
                              {QStringLiteral("印刷する"), QStringLiteral("印刷しない")}, pageNumbers_,
                              false));
  duplex_ = new QCheckBox(QStringLiteral("両面印刷時科目改頁"));
  continuous_ = new QCheckBox(QStringLiteral("科目改頁しないで印刷"));
  layout->addWidget(duplex_);
  layout->addWidget(continuous_);

  auto* buttons = new QDialogButtonBox;
  print_ = buttons->addButton(QStringLiteral("印　　刷"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    const int item = range_->checkedId();
    // A range needs both ends.
    if (contains(config_.rangedItems, item) && (first_.empty() || last_.empty())) return;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(range_, &QButtonGroup::idClicked, this, [this](int id) { showForItem(id); });
  // Matches the first button, which choiceBox has already checked.
  showForItem(0);
}

void LedgerPrintDialog::showForItem(int item) {
  boundsBox_->setVisible(contains(config_.rangedItems, item));
  inactiveBox_->setVisible(contains(config_.filteredItems, item));
  // Switching items drops bounds picked for another item, so an account bound cannot reach a
  // sub-account print.
  first_.clear();
  last_.clear();
  firstText_->clear();
  lastText_->clear();
}

void LedgerPrintDialog::pickBound(bool first) {
  if (!config_.pick) return;
  // The picker receives the checked item, so it can tell an account range from a sub-account
  // range.
  auto chosen = config_.pick(range_->checkedId());
  if (!chosen) return;
  (first ? first_ : last_) = chosen->first;
  (first ? firstText_ : lastText_)->setText(chosen->second);
}

void LedgerPrintDialog::setBounds(std::string first, std::string last) {
  first_ = std::move(first);
  last_ = std::move(last);
  // The raw keys are shown as labels here, whereas pick supplies its own labels.
  firstText_->setText(QString::fromStdString(first_));
  lastText_->setText(QString::fromStdString(last_));
}

ledgers::LedgerPrintOptions LedgerPrintDialog::options() const {
  ledgers::LedgerPrintOptions o;
  // The checked id becomes the range directly; for example, the third item, id 2, becomes
  // PrintRange value 2.
  o.range = static_cast<ledgers::PrintRange>(range_->checkedId());
  // Id 0 is the first button, "印刷する", so checking it means true.
  o.printInactive = inactive_->checkedId() == 0;
  o.pageNumbers = pageNumbers_->checkedId() == 0;
  o.duplex = duplex_->isChecked();
  o.continuous = continuous_->isChecked();
  o.first = first_;
  o.last = last_;
  return o;
}

}  // namespace y5::app
