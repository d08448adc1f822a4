/*
 * Builds the two budget print dialogs as thin views over their controllers. Each constructor lays
 * out radio groups that write straight into the controller's options object, size boxes given
 * pointers to its option strings, and the buttons. Printing hands the controller a callback that
 * opens a preview for each statement report, and the controller then decides whether the button is
 * enabled again. Closing goes through done(), which calls the controller's close() once and shows
 * any exception it throws before the window shuts.
 */
#include "budget/budget_print_form.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/edits.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"

namespace y5::app {

using ui::qs;

namespace {

// Auto-default is off, so the button never becomes the dialog's default button and Enter typed
// elsewhere does not click it.
QPushButton* Button(const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

// Converts the system's current date into the application's Date; print runs receive this as
// today's date.
Date Today() {
  const QDate d = QDate::currentDate();
  return *Date::fromYmd(d.year(), d.month(), d.day());
}

// One radio group of a print dialog: its caption and items, the item checked, and the option a
// click sets (none for a choice the form handles itself).
struct GroupDef {
  const char* caption;
  const std::vector<std::string>* items;
  // Index of the item checked when the dialog opens.
  int chosen;
  int* value = nullptr;
};

// The groups in a column, each kept in `groups`/`boxes`; a click writes the chosen item through.
template <std::size_t N>
void AddGroups(QVBoxLayout* layout, const std::vector<GroupDef>& defs, std::array<QButtonGroup*, N>& groups,
               std::array<QGroupBox*, N>& boxes, QDialog* owner) {
  // Group g goes into slot g of `groups`/`boxes`, so `defs` must follow the order of the form's
  // Group enum and hold no more than N entries.
  for (std::size_t g = 0; g < defs.size(); ++g) {
    auto [box, group] = ui::MakeRadioGroup(qs(defs[g].caption), *defs[g].items, defs[g].chosen, owner);
    groups[g] = group;
    boxes[g] = box;
    layout->addWidget(box);
    // Groups without a `value` get no write-through here; the form connects its own handler for
    // them.
    if (int* value = defs[g].value)
      QObject::connect(group, &QButtonGroup::idClicked, owner, [value](int id) { *value = id; });
  }
}

}  // namespace

BudgetPrintForm::BudgetPrintForm(budget::BudgetPrintDialog& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("TyosanPForm"));
  setWindowTitle(QStringLiteral("予算書の印刷"));
  // A reference, so the write-throughs below change the controller's own options rather than a
  // copy.
  budget::BudgetPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);
  AddGroups(layout,
            {{"", &budget::StatementItems(), static_cast<int>(o.statement)},
             {"０円の科目", &budget::PrintItems(), o.zeroRows, &o.zeroRows},
             {"大科目の0円", &budget::PrintItems(), o.majorZero, &o.majorZero},
             {"小科目の印刷", &budget::PrintItems(), o.minorRows, &o.minorRows},
             {"摘要欄の印刷", &budget::RemarksItems(), o.remarks, &o.remarks},
             {"ページ数の印刷", &budget::PageNumberItems(), o.pageNumbers, &o.pageNumbers},
             {"網掛け", &budget::ShadingItems(), o.shading, &o.shading}},
            groups_, boxes_, this);
  // The statement group has no write-through, and its item id is cast to BudgetTab, so item k of
  // StatementItems stands for BudgetTab value k; the choice is stored before showVisibility reads
  // it.
  connect(groups_[Statement], &QButtonGroup::idClicked, this, [this](int id) {
    controller_.options().statement = static_cast<budget::BudgetTab>(id);
    showVisibility();
  });
  // Connected after the write-through from AddGroups, and Qt runs slots in the order they were
  // connected, so o.zeroRows already holds the new choice when showVisibility asks the controller.
  connect(groups_[ZeroRows], &QButtonGroup::idClicked, this, [this] { showVisibility(); });

  auto* sizes = new QGridLayout;
  const char* labels[] = {"行間隔", "科目名の\r\nフォントサイズ", "開始ページ番号",
                          "金額の\r\nフォントサイズ"};
  std::string* values[] = {&o.rowHeight, &o.nameFont, &o.firstPage, &o.amountFont};
  // Labels and values pair up by index in Box enum order (RowHeight, NameFont, FirstPage,
  // AmountFont), so edit(b) returns the box bound to the matching option.
  for (int b = 0; b < kBoxes; ++b)
    edits_[static_cast<std::size_t>(b)] = ui::AddSizeBox(sizes, b, labels[b], values[b], this);
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  printA_ = Button("印　刷　Ａ", "printA");
  printB_ = Button("印　刷　Ｂ", "printB");
  auto* close = Button("閉じる", "close");
  // Both buttons share print(); the flag tells the controller which variant was chosen.
  connect(printA_, &QPushButton::clicked, this, [this] { print(false); });
  connect(printB_, &QPushButton::clicked, this, [this] { print(true); });
  // Close goes through accept, which Qt routes to done(), where the controller is closed.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(printA_);
  row->addWidget(printB_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  // Sets the first visibility from the options loaded above, before any click.
  showVisibility();
}

// Asks the controller again what should show; called after each change that can alter it.
void BudgetPrintForm::showVisibility() {
  boxes_[MajorZero]->setVisible(controller_.majorZeroVisible());
  printB_->setVisible(controller_.printBVisible());
}

void BudgetPrintForm::print(bool buttonB) {
  QPushButton* button = buttonB ? printB_ : printA_;
  // Disabled for the run, so a second click cannot start another print while this one is busy.
  button->setEnabled(false);
  {
    // The busy cursor lives only for this block, so it is gone before the button state is set
    // again.
    ui::BusyCursor busy;
    // The controller calls the callback for each report it produces, and each call opens a preview
    // of the laid-out pages.
    controller_.print(
        buttonB, [this](const statements::StatementReport& r) { print::ShowPreview(this, r.layOut()); },
        Today());
  }
  // Enabled again only if the controller still allows printing after the run.
  button->setEnabled(controller_.printEnabled());
}

// Qt sends accept and reject through done, so the controller is closed however the window shuts.
void BudgetPrintForm::done(int result) {
  // closed_ keeps controller_.close() to a single call even if done runs again.
  if (!closed_) {
    closed_ = true;
    try {
      controller_.close();
    } catch (const std::exception& e) {
      // An exception from close is shown to the user, and the window still closes.
      ask_.error(e.what());
    }
  }
  QDialog::done(result);
}

RevisionPrintForm::RevisionPrintForm(budget::RevisionPrintDialog& controller, Ask& ask, bool eraDates,
                                     QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("Tyosansyo2"));
  setWindowTitle(QStringLiteral("補正予算書"));
  budget::RevisionPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);
  // Revision items start at 0, so o.revision 2 checks item 1; the handler below adds the 1 back.
  AddGroups(layout,
            {{"", &budget::RevisionItems(), o.revision - 1},
             {"0円金額の科目", &budget::PrintItems(), o.zeroRows, &o.zeroRows},
             {"大科目の0円", &budget::PrintItems(), o.majorZero, &o.majorZero},
             {"小科目の印刷", &budget::PrintItems(), o.minorRows, &o.minorRows},
             {"摘要欄の印刷", &budget::RemarksItems(), o.remarks, &o.remarks},
             {"印刷年月日", &budget::PrintItems(), o.datePrinted, &o.datePrinted},
             {"ページ数の印刷", &budget::PageNumberItems(), o.pageNumbers, &o.pageNumbers},
             {"網掛け", &budget::ShadingItems(), o.shading, &o.shading}},
            groups_, boxes_, this);
  connect(groups_[Revision], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().revision = id + 1; });
  // Only the major-zero box depends on another choice in this form, so its visibility is set
  // inline here.
  connect(groups_[ZeroRows], &QButtonGroup::idClicked, this,
          [this] { boxes_[MajorZero]->setVisible(controller_.majorZeroVisible()); });
  // Sets the first visibility from the loaded options.
  boxes_[MajorZero]->setVisible(controller_.majorZeroVisible());

  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("印刷年月日")));
  date_ = new ui::DateEdit(this);
  date_->setObjectName(QStringLiteral("printDate"));
  date_->setEraMode(eraDates);
  date_->setDate(o.printDate);
  // Width capped at 16 widths of '0' in the dialog font.
  date_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
  // Each text change writes the edit's date() into the options, so the value is current whenever
  // run reads it.
  connect(date_, &QLineEdit::textChanged, this, [this] { controller_.options().printDate = date_->date(); });
  dateRow->addWidget(date_);
  dateRow->addStretch();
  layout->addLayout(dateRow);

  auto* sizes = new QGridLayout;
  const char* labels[] = {"行間隔", "金額の\r\nフォントサイズ", "科目名の\r\nフォントサイズ",
                          "開始ページ番号"};
  std::string* values[] = {&o.rowHeight, &o.amountFont, &o.nameFont, &o.firstPage};
  // Same pairing as in BudgetPrintForm, but in this form's Box order (RowHeight, AmountFont,
  // NameFont, FirstPage).
  for (int b = 0; b < kBoxes; ++b)
    edits_[static_cast<std::size_t>(b)] = ui::AddSizeBox(sizes, b, labels[b], values[b], this);
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  run_ = Button("実　　行", "run");
  auto* close = Button("閉じる", "close");
  connect(run_, &QPushButton::clicked, this, &RevisionPrintForm::run);
  // Close rejects, which also passes through done().
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(run_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
}

void RevisionPrintForm::run() {
  run_->setEnabled(false);
  bool printed = false;
  {
    ui::BusyCursor busy;
    // run returns whether anything was printed; the callback previews each report.
    printed = controller_.run(
        [this](const statements::StatementReport& r) { print::ShowPreview(this, r.layOut()); }, Today());
  }
  run_->setEnabled(controller_.runEnabled());
  // A successful run closes the dialog; otherwise it stays open, with the button state taken from
  // the controller.
  if (printed) accept();
}

// Same once-only close as BudgetPrintForm::done.
void RevisionPrintForm::done(int result) {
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

}  // namespace y5::app
