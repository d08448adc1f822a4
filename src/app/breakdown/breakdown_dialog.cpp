/*
 * Builds the Qt windows over the breakdown controllers: a tabbed screen with one grid per
 * statement, a print form for statement and option choices, and a tabbed detail-schedule window.
 * Every radio button, tab and edit writes straight back to its controller, so the controller holds
 * the choices and the widgets keep no copy. Each Run function builds a controller, runs its
 * opening step (under a busy cursor for three of them) and shows any exception through the Ask.
 * When that step fails it returns before any window is built; otherwise it runs the dialog modally
 * and the controller lives on the stack until exec returns.
 */
#include "breakdown/breakdown_dialog.h"

#include <QButtonGroup>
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
#include <exception>

#include "consolidation/consolidate.h"
#include "print/preview_dialog.h"
#include "statements/print_options_form.h"
#include "totals/kikan_dialog.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using breakdown::PrintBox;
using breakdown::PrintOption;
using breakdown::Statement;
using ui::qs;
using ui::ss;

namespace {

// Turning off autoDefault keeps the button from becoming the dialog's default, so Enter typed in a
// grid or edit does not press it.
QPushButton* plainButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  return b;
}

// Ends exec with Accepted through accept; on BreakdownPrintForm this passes through its done
// override, which closes the controller.
QPushButton* closeButton(QDialog* dialog) {
  auto* close = plainButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  return close;
}

// The options in the order the window shows them.
constexpr PrintOption kShownOrder[] = {
    PrintOption::ZeroRows,  PrintOption::MajorZero,   PrintOption::Range,       PrintOption::Shading,
    PrintOption::PageBreak, PrintOption::PageNumbers, PrintOption::Orientation, PrintOption::Paper};

}  // namespace

// ask_ is built with this dialog as parent, so its messages are owned by this window.
BreakdownDialog::BreakdownDialog(session::Session& s, breakdown::BreakdownScreen& controller, QWidget* parent)
    : QDialog(parent), session_(s), controller_(controller), ask_(this) {
  setObjectName(QStringLiteral("Tbumonbetu"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(qs(breakdown::kScreenCaption)));
  // The gap is four digit widths, so it scales with the font.
  top->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  auto* period = PeriodBox();
  period->setObjectName(QStringLiteral("period"));
  period->setText(qs(controller_.periodText()));
  // Sized from the actual period text plus 24 pixels so the text is never clipped.
  period->setMinimumWidth(fontMetrics().horizontalAdvance(period->text()) + 24);
  top->addWidget(period);
  top->addStretch();
  // Button id 0 means show zero rows and id 1 means hide them; the bool is mapped to an id here
  // and the id back to a bool in the callback.
  top->addWidget(ZeroRowsBox(this, zeroRows_, controller_.showZeroRows() ? 0 : 1,
                             [this](int id) { controller_.setShowZeroRows(id == 0); }));
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = breakdown::TabCaptions();
  // Tab index t is the Statement value, which lets both setCurrentIndex and the currentChanged
  // handler cast between them.
  for (int t = 0; t < breakdown::kStatements; ++t) {
    auto* g = ChartGridView(controller_.grid(static_cast<Statement>(t)));
    // Keeps the first two columns in place while the rest scroll sideways.
    g->setFixedColumns(2);
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(t)]));
  }
  tabs_->setCurrentIndex(static_cast<int>(controller_.active()));
  // Connected only after the initial setCurrentIndex, so opening the window does not send
  // setActive back to the controller.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int tab) { controller_.setActive(static_cast<Statement>(tab)); });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  excel_ = plainButton(qs(breakdown::kExcelCaption));
  excel_->setObjectName(QStringLiteral("excel"));
  connect(excel_, &QPushButton::clicked, this, [this] {
    // SaveSheetAs asks for the path; the controller then writes the sheet to the chosen file.
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  print_ = plainButton(qs(breakdown::kPrintCaption));
  print_->setObjectName(QStringLiteral("print"));
  connect(print_, &QPushButton::clicked, this, [this] {
    // Prints the statement on the active tab, with the column count taken from the controller's
    // current headings.
    RunBreakdownPrint(session_, ask_, controller_.active(), controller_.headings().positions, this);
  });
  detail_ = plainButton(qs(breakdown::kDetailCaption));
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setToolTip(qs(breakdown::kDetailHint));
  // Opens a separate modal window with its own controller; this screen's state is not passed on.
  connect(detail_, &QPushButton::clicked, this, [this] { RunDetailSchedules(session_, this); });
  row->addWidget(excel_);
  row->addWidget(print_);
  row->addWidget(detail_);
  row->addStretch();
  row->addWidget(closeButton(this));
  layout->addLayout(row);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // About 150 digits wide and 40 text lines high.
  resize(digit * 150, fontMetrics().height() * 40);
}

// ask_ refers to the caller's Ask, so this form's errors go through the same object as
// RunBreakdownPrint's.
BreakdownPrintForm::BreakdownPrintForm(breakdown::BreakdownPrintDialog& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("TBumonPForm"));
  setWindowTitle(qs(breakdown::kPrintDialogCaption));
  const breakdown::BreakdownPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);

  auto* statementBox = new QGroupBox(QStringLiteral("印刷する内訳表"));
  auto* statementLayout = new QHBoxLayout(statementBox);
  statement_ = new QButtonGroup(this);
  const auto& captions = breakdown::PrintStatementCaptions();
  for (int i = 0; i < breakdown::kStatements; ++i) {
    auto* r = new QRadioButton(qs(captions[static_cast<std::size_t>(i)]));
    // Each button's id is the statement index, so the stored statement can check its button
    // directly.
    statement_->addButton(r, i);
    statementLayout->addWidget(r);
  }
  statement_->button(static_cast<int>(o.statement))->setChecked(true);
  connect(statement_, &QButtonGroup::idClicked, this, [this](int id) {
    controller_.setStatement(static_cast<Statement>(id));
    // Which options and boxes apply depends on the statement, so visibility is read again after
    // every change.
    showVisibility();
  });
  layout->addWidget(statementBox);

  auto* grid = new QGridLayout;
  int cell = 0;
  // Cells fill two columns row by row: with eight options, cell 5 goes to row 2, column 1.
  for (PrintOption option : kShownOrder) {
    const statements::PrintOptionDef& def = breakdown::DefOf(option);
    // The group starts at the stored value o[option], and a click stores the chosen id before
    // visibility is refreshed.
    auto [box, group] = MakeOptionGroup(def, o[option], this, [this, option](int id) {
      controller_.setOption(option, id);
      showVisibility();
    });
    // Stored by enum value rather than by shown order, because showVisibility and optionBox index
    // these arrays by PrintOption.
    optionBoxes_[static_cast<std::size_t>(option)] = box;
    optionGroups_[static_cast<std::size_t>(option)] = group;
    grid->addWidget(box, cell / 2, cell % 2);
    ++cell;
  }
  layout->addLayout(grid);

  auto* sizes = new QGridLayout;
  for (int b = 0; b < breakdown::kPrintBoxes; ++b) {
    const auto which = static_cast<PrintBox>(b);
    auto* label =
        new QLabel(qs(breakdown::DefOf(which).caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* edit = new QLineEdit(qs(o[which]));
    // Wide enough for six digits plus 16 pixels of padding.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    edit->setAlignment(Qt::AlignRight);
    // textEdited fires only on user edits, so filling the edit from o[which] sends nothing; each
    // keystroke stores the whole text.
    connect(edit, &QLineEdit::textEdited, this,
            [this, which](const QString& text) { controller_.setBox(which, ss(text)); });
    // Three label–edit pairs per row: box 4 lands on row 1, label in column 2 and edit in column
    // 3.
    sizes->addWidget(label, b / 3, (b % 3) * 2);
    sizes->addWidget(edit, b / 3, (b % 3) * 2 + 1);
    boxLabels_[static_cast<std::size_t>(b)] = label;
    boxes_[static_cast<std::size_t>(b)] = edit;
  }
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  print_ = plainButton(qs(breakdown::kPrintButtonCaption));
  print_->setObjectName(QStringLiteral("print"));
  connect(print_, &QPushButton::clicked, this, &BreakdownPrintForm::print);
  row->addWidget(print_);
  row->addStretch();
  row->addWidget(closeButton(this));
  layout->addLayout(row);
  // Called last, after every option box and size edit exists, because it touches all of them.
  showVisibility();
}

// Hides each size edit together with its label, so no caption is left without its field.
void BreakdownPrintForm::showVisibility() {
  for (int i = 0; i < breakdown::kPrintOptions; ++i) {
    optionBoxes_[static_cast<std::size_t>(i)]->setVisible(
        controller_.optionVisible(static_cast<PrintOption>(i)));
  }
  for (int b = 0; b < breakdown::kPrintBoxes; ++b) {
    const bool shown = controller_.boxVisible(static_cast<PrintBox>(b));
    boxes_[static_cast<std::size_t>(b)]->setVisible(shown);
    boxLabels_[static_cast<std::size_t>(b)]->setVisible(shown);
  }
}

void BreakdownPrintForm::print() {
  // Disabled while printing so a second click cannot start another run; afterwards it is enabled
  // only when the controller allows it.
  print_->setEnabled(false);
  {
    // The busy cursor lasts only until print returns, including the time the preview is shown.
    ui::BusyCursor busy;
    controller_.print([this](const report::DisplayList& pages) { print::ShowPreview(this, pages); });
  }
  print_->setEnabled(controller_.printEnabled());
}

void BreakdownPrintForm::done(int result) {
  // done can be reached more than once (close button, Escape, window close), but the controller is
  // closed only once.
  if (!closed_) {
    closed_ = true;
    try {
      controller_.close();
    } catch (const std::exception& e) {
      // A failed close is reported, yet the dialog still closes.
      ask_.error(e.what());
    }
  }
  QDialog::done(result);
}

DetailScheduleDialog::DetailScheduleDialog(breakdown::DetailScheduleScreen& controller, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(this) {
  setObjectName(QStringLiteral("Tmeisaibumon"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(breakdown::kDetailScreenCaption));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  // Tab index t is passed to the controller as the schedule number.
  for (int t = 0; t < breakdown::kSchedules; ++t) {
    auto* g = ChartGridView(controller_.grid(t));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(breakdown::ScheduleTabCaptions()[static_cast<std::size_t>(t)]));
  }
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { controller_.setActiveTab(tab); });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  auto* zeroBox = new QGroupBox(qs(breakdown::kZeroPrintCaption));
  auto* zeroLayout = new QHBoxLayout(zeroBox);
  zero_ = new QButtonGroup(this);
  // Id 0 is show and id 1 is hide, matching printZero's true and false.
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(qs(i == 0 ? breakdown::kShowItem : breakdown::kHideItem));
    zero_->addButton(r, i);
    zeroLayout->addWidget(r);
  }
  zero_->button(controller_.printZero() ? 0 : 1)->setChecked(true);
  connect(zero_, &QButtonGroup::idClicked, this, [this](int id) { controller_.setPrintZero(id == 0); });
  row->addWidget(zeroBox);
  // These buttons are only reached through their connections, so no member keeps them.
  auto* print = plainButton(qs(breakdown::kPrintCaption));
  print->setObjectName(QStringLiteral("print"));
  connect(print, &QPushButton::clicked, this, [this] {
    controller_.print([this](const report::DisplayList& pages) { print::ShowPreview(this, pages); });
  });
  auto* excel = plainButton(qs(breakdown::kExcelCaption));
  excel->setObjectName(QStringLiteral("excel"));
  connect(excel, &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  row->addWidget(print);
  row->addWidget(excel);
  row->addStretch();
  row->addWidget(closeButton(this));
  layout->addLayout(row);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // About 130 digits wide and 36 text lines high.
  resize(digit * 130, fontMetrics().height() * 36);
}

bool RunBreakdownPeriod(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  try {
    ui::BusyCursor busy;
    // The building steps run again before the period dialog; if one throws, the message is shown
    // and the dialog never opens.
    consolidation::RunBuildingSteps(s);
  } catch (const std::exception& e) {
    ask.error(e.what());
    return false;
  }
  breakdown::Tkikan3C controller(s, ask);
  controller.activate();
  KikanDialog dialog(controller, s.dateDisplayMode == 0, parent);
  // Moved onto the dialog once it exists, so messages raised while it runs appear over it rather
  // than the caller's window.
  ask.setParent(&dialog);
  // True only when the period dialog was accepted.
  return dialog.exec() == QDialog::Accepted;
}

void RunBreakdownScreen(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  breakdown::BreakdownScreen controller(s, ask);
  try {
    ui::BusyCursor busy;
    controller.activate();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  BreakdownDialog dialog(s, controller, parent);
  // Adds maximized to the current window state without clearing other state flags.
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

void RunBreakdownPrint(session::Session& s, Ask& ask, Statement statement, int columns, QWidget* parent) {
  breakdown::BreakdownPrintDialog controller(s, ask, statement, columns);
  try {
    // A failing show reports through the caller's Ask and the form is not opened.
    controller.show();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  BreakdownPrintForm form(controller, ask, parent);
  form.exec();
}

void RunDetailSchedules(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  breakdown::DetailScheduleScreen controller(s, ask);
  try {
    ui::BusyCursor busy;
    controller.open();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  DetailScheduleDialog dialog(controller, parent);
  dialog.exec();
}

}  // namespace y5::app
