/*
 * The wages screen over a WagesScreen controller. A top row shows the period and division, a grid
 * of read-only boxes shows the calculation, a row of buttons runs the controller's actions, and
 * three tabs show the controller's grid sources. Every data action and print first posts pending
 * edits in the two ledger tabs and stops if that fails. After each controller action,
 * showFigures() reloads every box from the controller. RunWages opens the controller, builds the
 * dialog, points the Ask at it and runs it modally.
 */
#include "wages/wages_dialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "print/preview_dialog.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "wages/wage_prints.h"

namespace y5::app {

using ui::qs;

namespace {

QLineEdit* figureBox(const char* name) {
  auto* box = new QLineEdit;
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  // NoFocus keeps Tab and Enter from stopping on these display-only boxes.
  box->setFocusPolicy(Qt::NoFocus);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
  return box;
}

}  // namespace

WagesDialog::WagesDialog(wages::WagesScreen& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("TKintai"));
  setWindowTitle(qs(wages::WagesScreen::kCaption));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // Returns nullopt when the file dialog is cancelled; importHours then receives that nullopt.
  chooseHoursFile = [this]() -> std::optional<std::filesystem::path> {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("時間数取込"), QString(),
                                                      QStringLiteral("CSV (*.csv *.CSV);;すべて (*)"));
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  };
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(qs(wages::WagesScreen::kCaption)));
  top->addSpacing(24);
  top->addWidget(new QLabel(QStringLiteral("集計期間")));
  from_ = figureBox("periodFrom");
  to_ = figureBox("periodTo");
  from_->setAlignment(Qt::AlignCenter);
  to_->setAlignment(Qt::AlignCenter);
  top->addWidget(from_);
  top->addWidget(new QLabel(QStringLiteral("～")));
  top->addWidget(to_);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("部門")));
  division_ = new QLineEdit;
  division_->setObjectName(QStringLiteral("division"));
  division_->setMaximumWidth(division_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 5);
  division_->setAlignment(Qt::AlignRight);
  // Only user typing reaches the controller, so showFigures() writing the box does not feed back.
  connect(division_, &QLineEdit::textEdited, this,
          [this](const QString& t) { controller_.setDivisionText(t.toStdString()); });
  top->addWidget(division_);
  top->addStretch();
  layout->addLayout(top);

  // The calculation's figures.
  auto* figures = new QGridLayout;
  // Each caption goes in row 0 with its box below it in row 1. The names are the ones figure()
  // later looks up in showFigures(). Column 5 is left free for the adjustment box.
  const struct {
    const char* caption;
    const char* name;
    int row, column;
  } boxes[] = {{"借方合計", "sisyutu", 0, 0}, {"貸方合計", "syunyu", 0, 1}, {"収益", "sagaku", 0, 2},
               {"総時間数", "jikan", 0, 3},   {"計算時給", "tanka0", 0, 4}, {"実時給", "tanka2", 0, 6},
               {"賃金総額", "yobi1", 0, 7},   {"差額積立", "yobi2", 0, 8}};
  for (const auto& b : boxes) {
    figures->addWidget(new QLabel(QString::fromUtf8(b.caption)), b.row, b.column);
    figures->addWidget(figureBox(b.name), b.row + 1, b.column);
  }
  // The cut rate sits under the computed rate in column 4, with its rounding note below it.
  figures->addWidget(figureBox("tanka"), 2, 4);
  figures->addWidget(new QLabel(QStringLiteral("(10円未満切捨)")), 3, 4);
  figures->addWidget(new QLabel(QStringLiteral("時給調整")), 0, 5);
  adjustment_ = new QLineEdit;
  adjustment_->setObjectName(QStringLiteral("cyosei"));
  adjustment_->setAlignment(Qt::AlignRight);
  adjustment_->setMaximumWidth(adjustment_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
  connect(adjustment_, &QLineEdit::textEdited, this,
          [this](const QString& t) { controller_.setAdjustmentText(t.toStdString()); });
  figures->addWidget(adjustment_, 1, 5);
  // Column 9 takes up any extra width so the figures stay packed to the left.
  figures->setColumnStretch(9, 1);
  layout->addLayout(figures);

  auto* row = new QHBoxLayout;
  auto* enterBox = new QGroupBox(QStringLiteral("エンターキー"));
  auto* enterLayout = new QHBoxLayout(enterBox);
  enterKey_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"横", "縦"}) {
    auto* radio = new QRadioButton(QString::fromUtf8(item));
    enterKey_->addButton(radio, id++);
    enterLayout->addWidget(radio);
  }
  // Id 1 (縦) is checked when the controller's enterDown is set, and id 0 otherwise.
  enterKey_->button(controller_.enterDown() ? 1 : 0)->setChecked(true);
  connect(enterKey_, &QButtonGroup::idClicked, this,
          [this](int which) { controller_.setEnterDown(which == 1); });
  row->addWidget(enterBox);
  auto add = [&](const char* name, const char* caption, auto action) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter in a field never presses an action button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    row->addWidget(b);
  };
  add("income", "収支取込", [this] {
    // Pending ledger edits are posted before the controller reads the data; if that fails, nothing
    // runs.
    if (!postGrids()) return;
    ui::BusyCursor busy;
    controller_.takeIncome();
    showFigures();
  });
  add("hours", "時間数取込", [this] {
    if (!postGrids()) return;
    // The file is chosen before the busy cursor is set, so the cursor is normal while browsing.
    const std::optional<std::filesystem::path> file = chooseHoursFile();
    ui::BusyCursor busy;
    controller_.importHours(file);
    showFigures();
  });
  add("calculate", "時給＆賃金計算", [this] {
    if (!postGrids()) return;
    ui::BusyCursor busy;
    controller_.calculate();
    showFigures();
  });
  add("list", "一覧表", [this] { printList(); });
  add("statements", "個人票印刷", [this] { printStatements(); });
  row->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);

  tabs_ = new QTabWidget;
  // This order matches the captions and the grids_ indices. Grids 1 and 2 are the ledgers that
  // postGrids() posts.
  GridSource* sources[] = {&controller_.accounts(), &controller_.wageLedger(), &controller_.bonusLedger()};
  const char* captions[] = {"収支", "賃金台帳", "賞与台帳"};
  for (int t = 0; t < 3; ++t) {
    auto* g = new ui::DataGrid;
    g->setObjectName(QStringLiteral("grid%1").arg(t));
    g->setSource(sources[t]);
    g->verticalHeader()->setVisible(false);
    grids_[t] = g;
    tabs_->addTab(g, QString::fromUtf8(captions[t]));
  }
  // A double click on "開日", "手当", "積立金" or "その他控除" gives every person the row's value.
  for (int t : {1, 2}) {
    auto* ledger = t == 1 ? &controller_.wageLedger() : &controller_.bonusLedger();
    connect(grids_[t], &QAbstractItemView::doubleClicked, this, [this, t, ledger](const QModelIndex& index) {
      // Pending edits are posted first so that copyColumn sees the value just typed.
      if (!grids_[t]->postPending()) return;
      controller_.copyColumn(*ledger, index.row(), index.column());
    });
  }
  layout->addWidget(tabs_, 1);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The initial size is 170 digit widths by 36 text lines.
  resize(digit * 170, fontMetrics().height() * 36);
  showFigures();
}

QLineEdit* WagesDialog::figure(const char* name) const {
  // Boxes are found by object name, as set in the constructor.
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* WagesDialog::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void WagesDialog::showFigures() {
  const char* pattern = "yyyy/mm/dd";
  from_->setText(controller_.from() ? qs(text::FormatDateTime(pattern, *controller_.from())) : QString());
  to_->setText(controller_.to() ? qs(text::FormatDateTime(pattern, *controller_.to())) : QString());
  division_->setText(qs(controller_.divisionText()));
  // The division box accepts typing only while the controller reports divisionTyped().
  division_->setReadOnly(!controller_.divisionTyped());
  adjustment_->setText(qs(controller_.adjustmentText()));
  const std::optional<wages::Calculation> c = controller_.calculation();
  // Without a calculation every box is blank rather than zero; v only supplies defaults to read.
  auto show = [&](const char* name, Money m, const char* mask = "#,###") {
    figure(name)->setText(c ? qs(text::FormatFloat(mask, m)) : QString());
  };
  const wages::Calculation v = c.value_or(wages::Calculation{});
  show("sisyutu", v.expense);
  show("syunyu", v.income);
  show("sagaku", v.surplus);
  // Hours and the computed rate use masks with decimals; the other figures use the default
  // "#,###".
  show("jikan", v.hours, "#,0.####");
  show("tanka0", v.computedRate, "#,0.0000");
  show("tanka", v.cutRate);
  show("tanka2", v.paidRate);
  show("yobi1", v.wagesTotal);
  show("yobi2", v.remainder);
}

bool WagesDialog::postGrids() {
  // Short-circuits: the bonus ledger is not posted when the wage ledger's posting fails.
  return grids_[1]->postPending() && grids_[2]->postPending();
}

void WagesDialog::printList() {
  if (!postGrids()) return;
  const std::optional<wages::WagePeriod> p = controller_.printPeriod();
  // No period from the controller means nothing is printed.
  if (!p) return;
  print::ShowPreview(this, wages::MakeWageList(controller_.session(), *p).layOut());
}

void WagesDialog::printStatements() {
  if (!postGrids()) return;
  const std::optional<wages::WagePeriod> p = controller_.printPeriod();
  if (!p) return;
  // The bonus tab prints bonus statements; any other tab prints wage statements.
  if (tabs_->currentIndex() == 2)
    print::ShowPreview(this, wages::MakeBonusStatements(controller_.session(), *p).layOut());
  else
    print::ShowPreview(this, wages::MakeWageStatements(controller_.session(), *p).layOut());
}

// Both the close button (accept) and closing the window pass through done(), so the dialog stays
// open until both grids and both ledgers post.
void WagesDialog::done(int result) {
  if (!postGrids()) return;
  if (!controller_.wageLedger().postEdits(ask_) || !controller_.bonusLedger().postEdits(ask_)) return;
  QDialog::done(result);
}

void RunWages(session::Session& s, QWidget* parent) {
  // ask is declared before the controller and the dialog, so it outlives both. If open() fails,
  // the error is shown and no dialog is built.
  ui::QtAsk ask(parent);
  wages::WagesScreen controller(s, ask);
  try {
    controller.open();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  WagesDialog dialog(controller, ask, parent);
  // From here on, messages and progress appear over the wages dialog instead of the caller's
  // window.
  ask.setParent(&dialog);
  dialog.exec();
}

}  // namespace y5::app
