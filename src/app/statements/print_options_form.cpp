/*
 * Builds the statements print window from the controller's stored options. It shows a radio row
 * for the statement, the option groups in their own display order two to a row, the size boxes two
 * to a row and the print buttons. Every click or edit is written straight to the controller.
 * Statement and option clicks then re-read which buttons, options and boxes the controller shows.
 * A print button runs through the controller with a preview callback, and closing hands the
 * options back to the controller exactly once. `RunPrintOptions` creates the controller, wires the
 * preview to the form it then creates, and runs the form modally.
 */
#include "statements/print_options_form.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "print/preview_dialog.h"
#include "statements/statement_layouts.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"

namespace y5::app {

using statements::PrintBox;
using statements::PrintButton;
using statements::PrintOption;
using ui::qs;
using ui::ss;

namespace {

// The options in the order the window shows them.
constexpr PrintOption kShownOrder[] = {
    PrintOption::ZeroRows,  PrintOption::MajorZero,   PrintOption::Range,
    PrintOption::Shading,   PrintOption::PageNumbers, PrintOption::CorporationName,
    PrintOption::PrintDate, PrintOption::PageBreak,   PrintOption::MajorShading};

}  // namespace

// The group is built with `chosen` already checked, and `owner` is the connection's context, so
// the click handler is dropped when `owner` is destroyed.
OptionGroup MakeOptionGroup(const statements::PrintOptionDef& def, int chosen, QObject* owner,
                            std::function<void(int)> clicked) {
  auto [box, group] = ui::MakeRadioGroup(qs(def.caption), def.items, chosen, owner);
  QObject::connect(group, &QButtonGroup::idClicked, owner, std::move(clicked));
  return {box, group};
}

PrintOptionsForm::PrintOptionsForm(statements::PrintOptionsDialog& controller, Ask& ask,
                                   statements::PrintOptionsDialog::Preview preview, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask), preview_(std::move(preview)) {
  setObjectName(QStringLiteral("TkessansyoPForm"));
  setWindowTitle(QStringLiteral("決算書の印刷"));
  const statements::StatementPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);

  auto* statementBox = new QGroupBox(QStringLiteral("印刷する決算書"));
  auto* statementLayout = new QHBoxLayout(statementBox);
  statement_ = new QButtonGroup(this);
  const auto& captions = statements::StatementCaptions();
  for (int i = 0; i < statements::kStatements; ++i) {
    auto* r = new QRadioButton(qs(captions[static_cast<std::size_t>(i)]));
    statement_->addButton(r, i);
    statementLayout->addWidget(r);
  }
  // Button ids are the statement's enum values, so the stored statement must lie in
  // 0..kStatements-1 for a button to exist here.
  statement_->button(static_cast<int>(o.statement))->setChecked(true);
  connect(statement_, &QButtonGroup::idClicked, this, [this](int id) {
    // Visibility is recomputed after each change because which options, boxes and buttons apply
    // depends on the statement chosen.
    controller_.setStatement(static_cast<statements::Statement>(id));
    showVisibility();
  });
  layout->addWidget(statementBox);

  auto* grid = new QGridLayout;
  int cell = 0;
  // Only shown options take a cell, filled two per row: cells 0, 1 and 2 land at (0,0), (0,1) and
  // (1,0), and a hidden option leaves no gap.
  for (PrintOption option : kShownOrder) {
    const statements::PrintOptionDef& def = statements::DefOf(option);
    auto [box, group] = MakeOptionGroup(def, o[option], this, [this, option](int id) {
      controller_.setOption(option, id);
      showVisibility();
    });
    // Both arrays are indexed by the option's enum value, not by shown order, so the accessors and
    // `showVisibility` find an option by its value.
    optionBoxes_[static_cast<std::size_t>(option)] = box;
    optionGroups_[static_cast<std::size_t>(option)] = group;
    if (def.shown) {
      grid->addWidget(box, cell / 2, cell % 2);
      ++cell;
    } else {
      // Kept and stored with the others, but these layouts do not use them.
      box->setParent(this);
      box->hide();
    }
  }
  layout->addLayout(grid);

  auto* sizes = new QGridLayout;
  for (int b = 0; b < statements::kPrintBoxes; ++b) {
    const auto which = static_cast<PrintBox>(b);
    auto* label = new QLabel(qs(statements::DefOf(which).caption));
    auto* edit = new QLineEdit(qs(o[which]));
    // The width fits six '0' digits in the current font plus a fixed 16-pixel allowance.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    edit->setAlignment(Qt::AlignRight);
    // `textEdited` fires only on user edits and not on `setText`, so the initial value is not
    // written back.
    connect(edit, &QLineEdit::textEdited, this,
            [this, which](const QString& text) { controller_.setBox(which, ss(text)); });
    // Each box takes a label column and an edit column, two boxes per row: b = 3 goes to row 1,
    // label in column 2 and edit in column 3.
    sizes->addWidget(label, b / 2, (b % 2) * 2);
    sizes->addWidget(edit, b / 2, (b % 2) * 2 + 1);
    boxLabels_[static_cast<std::size_t>(b)] = label;
    boxes_[static_cast<std::size_t>(b)] = edit;
  }
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  const auto& printCaptions = statements::PrintButtonCaptions();
  for (int b = 0; b < statements::kPrintButtons; ++b) {
    auto* button = new QPushButton(qs(printCaptions[static_cast<std::size_t>(b)]));
    // With auto-default off, Enter in a size box does not press a print button.
    button->setAutoDefault(false);
    const auto which = static_cast<PrintButton>(b);
    // "印　刷　Ｃ" is never shown and prints nothing.
    if (which == PrintButton::C)
      button->setEnabled(false);
    else
      connect(button, &QPushButton::clicked, this, [this, which] { print(which); });
    prints_[static_cast<std::size_t>(b)] = button;
    row->addWidget(button);
  }
  row->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);
  // Sets the first visibility from the stored statement and options before the window is shown.
  showVisibility();
}

void PrintOptionsForm::showVisibility() {
  for (int b = 0; b < statements::kPrintButtons; ++b) {
    // All three kinds of control are re-read from the controller on every call, not only the ones
    // a click could affect.
    prints_[static_cast<std::size_t>(b)]->setVisible(controller_.buttonVisible(static_cast<PrintButton>(b)));
  }
  for (int i = 0; i < statements::kPrintOptions; ++i) {
    optionBoxes_[static_cast<std::size_t>(i)]->setVisible(
        controller_.optionVisible(static_cast<PrintOption>(i)));
  }
  for (int b = 0; b < statements::kPrintBoxes; ++b) {
    const bool shown = controller_.boxVisible(static_cast<PrintBox>(b));
    boxes_[static_cast<std::size_t>(b)]->setVisible(shown);
    boxLabels_[static_cast<std::size_t>(b)]->setVisible(shown);
  }
}

// Only enabled state is refreshed, and C is skipped so it stays disabled whatever the controller
// reports.
void PrintOptionsForm::showEnabled() {
  for (int b = 0; b < statements::kPrintButtons; ++b) {
    const auto which = static_cast<PrintButton>(b);
    if (which != PrintButton::C)
      prints_[static_cast<std::size_t>(b)]->setEnabled(controller_.buttonEnabled(which));
  }
}

void PrintOptionsForm::print(PrintButton b) {
  // The controller holds the button while the preview is open and releases it on every path; the
  // widget follows its state before and after.
  controller_.print(b, [this](const statements::PrintJob& job) {
    // Refreshed before the preview opens, so the buttons show the held state while the modal
    // preview is up.
    showEnabled();
    preview_(job);
  });
  showEnabled();
}

void PrintOptionsForm::done(int result) {
  // `closed_` makes `controller_.close()` run only once even if `done` is reached again. A failure
  // from it is reported, and the window still closes.
  if (!closed_) {
    closed_ = true;
    try {
      controller_.close();
    } catch (const std::exception& e) {
      ask_.error(e.what());
    }
  }
  QDialog::done(result);
}

void RunPrintOptions(session::Session& s, Ask& ask, statements::Statement statement, QWidget* parent) {
  // The controller starts with `statement` preset, and if `show` throws the error is reported and
  // no window opens.
  statements::PrintOptionsDialog controller(s, ask, statement);
  try {
    controller.show();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  PrintOptionsForm* shown = nullptr;
  auto preview = [&s, &shown](const statements::PrintJob& job) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    const statements::StatementReport report =
        statements::PrepareStatementPrint(s, job, *Date::fromYmd(today.year(), today.month(), today.day()),
                                          now.time().hour(), now.time().minute());
    const report::DisplayList pages = report.layOut();
    print::ShowPreview(shown, pages);
  };
  // The form lives on this stack frame with the controller, and both end when `exec` returns.
  PrintOptionsForm form(controller, ask, preview, parent);
  shown = &form;
  form.exec();
}

}  // namespace y5::app
