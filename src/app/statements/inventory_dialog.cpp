/*
 * Edits the inventory in a DataGrid bound to the InventoryScreen controller's grid, with a record
 * navigator, print options, and print, spreadsheet and close buttons. The option widgets start
 * from the controller's options, and takeOptions copies them back only just before printing. Every
 * action that reads the grid first posts the grid's pending edit. Closing also posts the
 * controller grid's edits, and if either step refuses, the action or the close stops. An event
 * filter on the grid's viewport adjusts each cell editor as it appears.
 */
#include "statements/inventory_dialog.h"

#include <QButtonGroup>
#include <QChildEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/record_navigator.h"
#include "print/font_map.h"
#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/sheet_file.h"

namespace y5::app {

using statements::InventoryGrid;
using ui::qs;

namespace {
// Index 0 means yes and index 1 means no, so every option below starts with `flag ? 0 : 1` and is
// read back as checkedId() == 0.
const std::vector<std::string> kYesNo{"す　る", "しない"};
}

InventoryDialog::InventoryDialog(statements::InventoryScreen& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("Tzaisan"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("財産目録")));
  top->addStretch();
  layout->addLayout(top);

  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setSource(&controller_.grid());
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setStretchLastSection(false);
  // The grid's edit boxes are children of its viewport: the code's box takes Latin input, the
  // note's writes in the Mincho face the print uses.
  grid_->viewport()->installEventFilter(this);
  layout->addWidget(grid_, 1);

  auto* navigatorRow = new QHBoxLayout;
  // The navigator asks for its target through this callback each time it is used, and always
  // receives this view paired with the controller's grid model.
  auto* navigator = new RecordNavigator(
      [this]() -> RecordNavigator::Target {
        return {grid_, &controller_.grid()};
      },
      this);
  navigatorRow->addWidget(navigator);
  auto* hint = new QLabel(QStringLiteral("行を追加する場合\n[+]を押して、行挿入をしてください。"));
  hint->setObjectName(QStringLiteral("hint"));
  navigatorRow->addWidget(hint);
  navigatorRow->addStretch();
  layout->addLayout(navigatorRow);

  const statements::InventoryOptions& o = controller_.options();
  auto* options = new QHBoxLayout;
  auto* heightBox = new QGroupBox(QStringLiteral("行間"));
  auto* heightLayout = new QHBoxLayout(heightBox);
  rowHeight_ = new QLineEdit(qs(o.rowHeight));
  rowHeight_->setObjectName(QStringLiteral("rowHeight"));
  // The row height stays as text of up to three characters and goes to the controller unchecked;
  // takeOptions copies it verbatim.
  rowHeight_->setMaxLength(3);
  rowHeight_->setAlignment(Qt::AlignRight);
  rowHeight_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
  heightLayout->addWidget(rowHeight_);
  options->addWidget(heightBox);

  const ui::RadioGroup pages =
      ui::MakeRadioGroup(QStringLiteral("ページ数の印刷"), kYesNo, o.pageNumbers ? 0 : 1, this);
  pageNumbers_ = pages.group;
  // The start-page label and field go inside the page-number box, next to its two radios.
  auto* pagesLayout = static_cast<QHBoxLayout*>(pages.box->layout());
  firstPageLabel_ = new QLabel(QStringLiteral("開始ページ番号"));
  firstPage_ = new QLineEdit(qs(o.firstPage));
  firstPage_->setObjectName(QStringLiteral("firstPage"));
  firstPage_->setMaxLength(4);
  firstPage_->setAlignment(Qt::AlignRight);
  firstPage_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  pagesLayout->addWidget(firstPageLabel_);
  pagesLayout->addWidget(firstPage_);
  // Only visibility changes here; takeOptions reads the start-page field whether it is shown or
  // hidden.
  connect(pageNumbers_, &QButtonGroup::idClicked, this, [this](int id) {
    firstPageLabel_->setVisible(id == 0);
    firstPage_->setVisible(id == 0);
  });
  options->addWidget(pages.box);

  const ui::RadioGroup zero =
      ui::MakeRadioGroup(QStringLiteral("注記あり0円科目印刷"), kYesNo, o.zeroWithNotes ? 0 : 1, this);
  zeroWithNotes_ = zero.group;
  options->addWidget(zero.box);
  const ui::RadioGroup notes = ui::MakeRadioGroup(QStringLiteral("注記印刷"), kYesNo, o.notes ? 0 : 1, this);
  notes_ = notes.group;
  // The note choice reaches the controller at once and also checks the same answer in the
  // zero-amount-with-notes group: choosing "しない" (id 1) checks id 1 there too, and the user can
  // still change it afterwards.
  connect(notes_, &QButtonGroup::idClicked, this, [this](int id) {
    controller_.setNotes(id == 0);
    zeroWithNotes_->button(id)->setChecked(true);
  });
  options->addWidget(notes.box);
  options->addStretch();
  layout->addLayout(options);

  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(QStringLiteral("印　刷"));
  print_->setObjectName(QStringLiteral("print"));
  print_->setAutoDefault(false);
  connect(print_, &QPushButton::clicked, this, [this] {
    // A false postPending means the open cell edit was not accepted; printing stops and the editor
    // stays open.
    if (!grid_->postPending()) return;
    // The options are copied from the widgets first, so the report uses what is on screen now and
    // not the values the dialog opened with.
    takeOptions();
    controller_.print([this](const statements::InventoryReport& r) { print::ShowPreview(this, r.layOut()); });
  });
  auto* excel = new QPushButton(QStringLiteral("エクセル出力"));
  excel->setObjectName(QStringLiteral("excel"));
  excel->setAutoDefault(false);
  connect(excel, &QPushButton::clicked, this, [this] {
    if (!grid_->postPending()) return;
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(print_);
  buttons->addWidget(excel);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 130, fontMetrics().height() * 36);
  // The cursor starts on the first line's note.
  if (grid_->model()->rowCount() > 0)
    grid_->setCurrentIndex(grid_->model()->index(0, InventoryGrid::kNoteColumn));
  grid_->setFocus();
}

// The controller's options are changed in place through the reference; the text fields are stored
// as UTF-8 strings via toStdString.
void InventoryDialog::takeOptions() {
  statements::InventoryOptions& o = controller_.options();
  o.rowHeight = rowHeight_->text().toStdString();
  o.pageNumbers = pageNumbers_->checkedId() == 0;
  o.firstPage = firstPage_->text().toStdString();
  o.zeroWithNotes = zeroWithNotes_->checkedId() == 0;
  o.notes = notes_->checkedId() == 0;
}

bool InventoryDialog::eventFilter(QObject* watched, QEvent* event) {
  // ChildPolished on the viewport marks a new child, such as a cell editor, as ready; the editor's
  // cell comes from its "y5index" property, and an editor without a valid index is left unchanged.
  if (watched == grid_->viewport() && event->type() == QEvent::ChildPolished) {
    auto* child = static_cast<QChildEvent*>(event)->child();
    if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      const auto index = edit->property("y5index").value<QPersistentModelIndex>();
      if (index.isValid() && index.column() == 0) edit->setInputMethodHints(Qt::ImhLatinOnly);
      if (index.isValid() && index.column() == InventoryGrid::kNoteColumn)
        edit->setFont(
            print::ToQFont(report::Font{report::kMincho, static_cast<double>(font().pointSizeF()), false}));
    }
  }
  // Every event, filtered or not, still goes on to the base class, so nothing is swallowed here.
  return QDialog::eventFilter(watched, event);
}

// The close button, Esc and the window's cross all arrive here: the grid's open edit is posted
// first, then the controller's grid posts its edits, which may ask through ask_, and either
// refusal keeps the dialog open.
void InventoryDialog::done(int result) {
  if (!grid_->postPending()) return;
  if (!controller_.grid().postEdits(ask_)) return;
  QDialog::done(result);
}

// The controller is opened under the busy cursor before the dialog exists; a failure is shown and
// nothing opens.
void RunInventory(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  statements::InventoryScreen controller(s, ask);
  try {
    ui::BusyCursor busy;
    controller.open();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  InventoryDialog dialog(controller, ask, parent);
  // The controller and the dialog share this one Ask, so giving it the dialog as parent makes
  // every later message open over the dialog.
  ask.setParent(&dialog);
  dialog.exec();
}

}  // namespace y5::app
