#include "statements/register_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

RegisterDialog::RegisterDialog(statements::RegisterScreen& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  const statements::RegisterDef& def = controller_.def();
  setObjectName(qs(def.screen));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::HeadingLabel(qs(def.heading)));
  auto* legend = new QLabel(qs(def.legend));
  legend->setObjectName(QStringLiteral("legend"));
  legend->setWordWrap(true);
  layout->addWidget(legend);

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  // The grid reads and writes the controller's grid source directly, and it is left unsorted and
  // unrestricted here.
  grid_->setSource(&controller_.grid());
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setStretchLastSection(false);
  layout->addWidget(grid_, 1);
  auto* rowsHint = new QLabel(QStringLiteral("行の追加は Insert キー、削除は Ctrl+Delete キーです。"));
  rowsHint->setObjectName(QStringLiteral("rowsHint"));
  layout->addWidget(rowsHint);

  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(QStringLiteral("印　刷"));
  print_->setObjectName(QStringLiteral("print"));
  print_->setAutoDefault(false);
  connect(print_, &QPushButton::clicked, this, [this] {
    // If the pending cell edit does not post, nothing is printed.
    if (!grid_->postPending()) return;
    controller_.print([this](const statements::RegisterReport& r) { print::ShowPreview(this, r.layOut()); });
  });
  buttons->addWidget(print_);
  // On every other register `calculate_` stays null and no hint is shown.
  if (def.kind == statements::RegisterKind::Retirement) {
    calculate_ = new QPushButton(QStringLiteral("計算"));
    calculate_->setObjectName(QStringLiteral("calculate"));
    calculate_->setAutoDefault(false);
    connect(calculate_, &QPushButton::clicked, this, [this] {
      if (!grid_->postPending()) return;
      ui::BusyCursor busy;
      controller_.calculate();
    });
    buttons->addWidget(calculate_);
    auto* hint = new QLabel(qs(statements::RegisterScreen::kRetirementHint));
    hint->setObjectName(QStringLiteral("hint"));
    buttons->addWidget(hint);
  }
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The window starts 150 '0' digits wide and 30 text lines high in the current font.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 150, fontMetrics().height() * 30);
  // When there are rows, focus starts on the first cell.
  if (grid_->model()->rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
  grid_->setFocus();
}

void RegisterDialog::done(int result) {
  // The window stays open, whichever way it is closed, until both the pending cell edit and the
  // table's edits post.
  if (!grid_->postPending()) return;
  if (!controller_.grid().table().postEdits(ask_)) return;
  QDialog::done(result);
}

void RunRegister(session::Session& s, statements::RegisterKind kind, QWidget* parent) {
  ui::QtAsk ask(parent);
  statements::RegisterScreen controller(s, ask, kind);
  try {
    controller.open();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  RegisterDialog dialog(controller, ask, parent);
  // Once the dialog exists, messages are parented to it rather than to the caller's window.
  ask.setParent(&dialog);
  dialog.exec();
}

}  // namespace y5::app
