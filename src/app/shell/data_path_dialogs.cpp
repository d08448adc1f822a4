/*
 * Two dialogs over shell controllers. DataPathDialog edits the data path: it fills its box from
 * the controller and closes only when the controller's ok accepts the text. A refusal puts the
 * controller's path text back into the box. PathRegistryDialog shows the recorded paths in a
 * DataGrid whose source is the controller itself, and offers select, add, remove and cancel.
 * Before an action reads the controller's cursor, it copies the grid's current row into it.
 */
#include "shell/data_path_dialogs.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

// ---- TDataPath -------------------------------------------------------------------------------

DataPathDialog::DataPathDialog(shell::DataPathController& controller, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), controller_(controller) {
  setWindowTitle(qs(shell::msg::kDataPathCaption));
  // Called before any controller text below is read.
  controller_.activate();
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  box_ = new QLineEdit(qs(controller_.pathText()));
  box_->setObjectName(QStringLiteral("path"));
  // Only Latin input is offered, so an input method does not compose Japanese into the path.
  box_->setInputMethodHints(Qt::ImhLatinOnly);
  // About 48 digit widths wide.
  box_->setMinimumWidth(box_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
  row->addWidget(new QLabel(QStringLiteral("データパス名")));
  row->addWidget(box_, 1);
  auto* browse = new QPushButton(QStringLiteral("参照"));
  connect(browse, &QPushButton::clicked, this, &DataPathDialog::browse);
  row->addWidget(browse);
  layout->addLayout(row);

  auto* grid = new QGridLayout;
  const auto& ex = controller_.examples();
  const QString notes[] = {
      QStringLiteral("新しいデータパス名を指定すると、データフォルダは自動作成されます。\n通常はこの例のようにしてください。"),
      QStringLiteral("相対パス名になります。\nドライブ名を指定しない場合は、会計ソフトのフォルダの中にデータフォルダが作成されます。\n"
                     "USBメモリー等で運用する場合はこの方法が便利です。"),
      QStringLiteral("ネットワークで運用する場合の例です。\n設定する場合は、ネットワークの管理者に相談してください。")};
  // The first note explains the relative form; the absolute example shares the second.
  grid->addWidget(new QLabel(qs(ex[0])), 0, 0);
  // Only entries 0 to 2 of examples are read. The second example row has no note of its own.
  grid->addWidget(new QLabel(notes[0] + QStringLiteral("\n") + notes[1]), 0, 1);
  grid->addWidget(new QLabel(qs(ex[1])), 1, 0);
  grid->addWidget(new QLabel(qs(ex[2])), 2, 0);
  grid->addWidget(new QLabel(notes[2]), 2, 1);
  layout->addLayout(grid);
  auto* home = new QHBoxLayout;
  home->addWidget(new QLabel(qs(controller_.programFolderText())));
  home->addWidget(new QLabel(QStringLiteral("この中にデータフォルダができます。")));
  home->addStretch();
  layout->addLayout(home);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &DataPathDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  box_->setFocus();
}

void DataPathDialog::accept() {
  if (controller_.ok(ui::ss(box_->text()))) {
    QDialog::accept();
  } else {
    // The typed text is replaced by the controller's current path text, and focus returns to the
    // box for another try.
    box_->setText(qs(controller_.pathText()));
    box_->setFocus();
  }
}

void DataPathDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

// Only the path box and the OK button are changed by this dialog's buttons; the folder browser
// just fills the box.
void DataPathDialog::browse() {
  // The browser starts in the program folder. An empty result means the user cancelled, and the
  // box is left as it is.
  QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダ参照"), qs(controller_.programFolderText()));
  if (chosen.isEmpty()) return;
  // The box shows whatever the controller's browsed returns for the chosen folder.
  box_->setText(qs(controller_.browsed(ui::ss(chosen))));
}

// ---- TPathRec --------------------------------------------------------------------------------

PathRegistryDialog::PathRegistryDialog(shell::PathRegistryController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(shell::msg::kPathRecCaption));
  // Called before currentFolderText and before the grid reads any rows.
  controller_.activate();
  auto* layout = new QVBoxLayout(this);
  auto* current = new QHBoxLayout;
  current->addWidget(new QLabel(QStringLiteral("変更前のデータパス名")));
  auto* currentBox = new QLineEdit(qs(controller_.currentFolderText()));
  currentBox->setReadOnly(true);
  current->addWidget(currentBox, 1);
  layout->addLayout(current);
  grid_ = new ui::DataGrid;
  // The grid keeps a pointer to the controller, so the controller must outlive this dialog.
  grid_->setSource(&controller_);
  grid_->setMinimumSize(grid_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 86, grid_->fontMetrics().height() * 14);
  layout->addWidget(grid_, 1);
  auto* example = new QHBoxLayout;
  example->addWidget(new QLabel(QStringLiteral("設定例")));
  example->addWidget(new QLabel(qs(shell::PathRegistryController::kExample)));
  example->addStretch();
  layout->addLayout(example);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const QString& caption, auto fn) {
    auto* b = new QPushButton(caption);
    connect(b, &QPushButton::clicked, this, fn);
    buttons->addWidget(b);
    return b;
  };
  // Select first posts any pending cell edit; if posting fails, nothing else happens. The dialog
  // closes as accepted only when select returns true.
  add(QStringLiteral("選　　択"), [this] {
    if (!grid_->postPending()) return;
    syncCursor();
    if (controller_.select()) QDialog::accept();
  });
  // After add, the grid moves to the controller's cursor row and opens column 1 of that row for
  // editing.
  add(QStringLiteral("追　　加"), [this] {
    if (!grid_->postPending()) return;
    controller_.add();
    grid_->setCurrentIndex(grid_->model()->index(controller_.cursor(), 1));
    grid_->edit(grid_->currentIndex());
  });
  // Remove posts no pending edit. It only copies the grid's row into the controller's cursor,
  // which remove then acts on.
  add(QStringLiteral("削　　除"), [this] {
    syncCursor();
    controller_.remove();
  });
  buttons->addStretch();
  add(QStringLiteral("キャンセル"), [this] { QDialog::reject(); });
  layout->addLayout(buttons);
  // A negative cursor leaves the grid with no current cell.
  if (controller_.cursor() >= 0) grid_->setCurrentIndex(grid_->model()->index(controller_.cursor(), 0));
}

void PathRegistryDialog::syncCursor() {
  // An invalid index (no current cell) leaves the controller's cursor unchanged.
  if (grid_->currentIndex().isValid()) controller_.setCursor(grid_->currentIndex().row());
}

void PathRegistryDialog::done(int result) {
  grid_->postPending();  // a pending edit is stored when the dialog closes
  QDialog::done(result);
}

}  // namespace y5::app
