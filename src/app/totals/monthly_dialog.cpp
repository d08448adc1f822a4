/*
 * Shows the monthly totals kept by MonthlyScreen, one tab per statement, and hosts the print
 * options form for them. The dialog only passes choices on: the mode, the zero-row filter and the
 * active tab go to the controller, the grids read the controller's grid sources, and the
 * spreadsheet copy is written by the controller. The print button makes a MonthlyPrintDialog for
 * that one click and shows the form only when its show() succeeds; the form hands the options back
 * through close() once. RunMonthlyTotals opens the dialog only when activate() returns true.
 */
#include "totals/monthly_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "print/preview_dialog.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/sheet_file.h"

namespace y5::app {

using totals::MonthlyMode;
using totals::MonthlyTab;
using ui::qs;
using ui::ss;

namespace {

// With autoDefault off, a focused button does not become the default that Enter presses.
QPushButton* plainButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MonthlyDialog::MonthlyDialog(totals::MonthlyScreen& controller, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(this) {
  setObjectName(QStringLiteral("Ttukibetu"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(qs(totals::kMonthlyCaption)));
  top->addStretch();
  auto* modeBox = new QGroupBox;
  auto* modeLayout = new QHBoxLayout(modeBox);
  mode_ = new QButtonGroup(this);
  // Each radio's id is its MonthlyMode value, so changeMode casts the id straight back.
  for (MonthlyMode m : {MonthlyMode::Change, MonthlyMode::Cumulative}) {
    auto* r = new QRadioButton(qs(totals::ModeCaption(m)));
    mode_->addButton(r, static_cast<int>(m));
    modeLayout->addWidget(r);
  }
  mode_->button(static_cast<int>(controller_.mode()))->setChecked(true);
  connect(mode_, &QButtonGroup::idClicked, this, &MonthlyDialog::changeMode);
  top->addWidget(modeBox);
  // Id 0 means the zero rows are shown: the current setting maps to 0 or 1, and a click maps back
  // through id == 0.
  top->addWidget(ZeroRowsBox(this, zeroRows_, controller_.showZeroRows() ? 0 : 1,
                             [this](int id) { controller_.setShowZeroRows(id == 0); }));
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = totals::MonthlyTabCaptions();
  // Tab index t is MonthlyTab value t, so the currentChanged handler below casts the index back.
  for (int t = 0; t < totals::kMonthlyTabs; ++t) {
    auto* g = ChartGridView(controller_.grid(static_cast<MonthlyTab>(t)));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(t)]));
  }
  // This is set before currentChanged is connected, so restoring the controller's tab is not sent
  // back to setActive.
  tabs_->setCurrentIndex(static_cast<int>(controller_.active()));
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int tab) { controller_.setActive(static_cast<MonthlyTab>(tab)); });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  print_ = plainButton(qs(totals::kMonthlyPrintCaption));
  print_->setObjectName(QStringLiteral("print"));
  // The print controller lives only for this click; if show() throws, the error is shown and no
  // form opens.
  connect(print_, &QPushButton::clicked, this, [this] {
    totals::MonthlyPrintDialog print(controller_.session(), ask_, controller_.active(), controller_.mode(),
                                     controller_.monthCaptions());
    try {
      print.show();
    } catch (const std::exception& e) {
      ask_.error(e.what());
      return;
    }
    // The form keeps references to print and ask_, and both outlive its exec.
    MonthlyPrintForm form(print, ask_, this);
    form.exec();
  });
  excel_ = plainButton(qs(totals::kMonthlyExcelCaption));
  excel_->setObjectName(QStringLiteral("excel"));
  connect(excel_, &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  auto* close = plainButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(print_);
  row->addWidget(excel_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 190, fontMetrics().height() * 40);
}

// setMode runs under the busy cursor, which ends before the radio is put back.
void MonthlyDialog::changeMode(int id) {
  bool done = false;
  {
    ui::BusyCursor busy;
    done = controller_.setMode(static_cast<MonthlyMode>(id));
  }
  // A refused run keeps the lists and the mode they show.
  if (!done) mode_->button(static_cast<int>(controller_.mode()))->setChecked(true);
}

MonthlyPrintForm::MonthlyPrintForm(totals::MonthlyPrintDialog& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(ask) {
  setObjectName(QStringLiteral("TtukibetuPForm"));
  setWindowTitle(QStringLiteral("月別集計の印刷"));
  totals::MonthlyPrintOptions& o = controller_.options();
  auto* layout = new QVBoxLayout(this);
  // A copy of the statement captions, because each Def entry points to a vector of strings.
  std::vector<std::string> statements(totals::MonthlyTabCaptions().begin(),
                                      totals::MonthlyTabCaptions().end());
  struct Def {
    const char* caption;
    const std::vector<std::string>* items;
    int* value;
  };
  // The enum is copied into an int for the table; clicks then write options().statement through
  // the connection below, not through this copy.
  int statement = static_cast<int>(o.statement);
  const Def defs[] = {{"", &statements, &statement},
                      {"０円の科目", &totals::ZeroRowsItems(), &o.zeroRows},
                      {"大科目の０円", &totals::ZeroRowsItems(), &o.majorZero},
                      {"表示科目の範囲", &totals::RangeItems(), &o.range},
                      {"大科目の網掛け", &totals::ShadingItems(), &o.shading}};
  // The index g is the Group value, so each connection below finds its group under its own name;
  // only Range gets true as the last argument.
  for (std::size_t g = 0; g < 5; ++g) {
    auto [box, group] =
        ui::MakeRadioGroup(qs(defs[g].caption), *defs[g].items, *defs[g].value, this, g == Range);
    groups_[g] = group;
    boxes_[g] = box;
    layout->addWidget(box);
  }
  connect(groups_[Statement], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().statement = static_cast<totals::MonthlyTab>(id); });
  // Each zero-row choice shows or hides the MajorZero box as the controller decides; the call
  // after these connections sets the starting state.
  connect(groups_[ZeroRows], &QButtonGroup::idClicked, this, [this](int id) {
    controller_.options().zeroRows = id;
    boxes_[MajorZero]->setVisible(controller_.majorZeroVisible());
  });
  connect(groups_[MajorZero], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().majorZero = id; });
  connect(groups_[Range], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().range = id; });
  connect(groups_[Shading], &QButtonGroup::idClicked, this,
          [this](int id) { controller_.options().shading = id; });
  boxes_[MajorZero]->setVisible(controller_.majorZeroVisible());

  auto* sizes = new QGridLayout;
  const char* labels[] = {"上余白 \r\n　　 mm", "行間隔\r\n(標準　5mm)", "フォントサイズ\r\n(標準　8)"};
  // The addresses follow the Box enum order TopMargin, Spacing, FontSize, matching the labels and
  // edits_.
  std::string* values[] = {&o.topMargin, &o.spacing, &o.fontSize};
  for (int b = 0; b < 3; ++b)
    edits_[static_cast<std::size_t>(b)] = ui::AddSizeBox(sizes, b, labels[b], values[b], this);
  layout->addLayout(sizes);

  auto* row = new QHBoxLayout;
  print_ = plainButton(qs(totals::kMonthlyPrintA));
  print_->setObjectName(QStringLiteral("printA"));
  connect(print_, &QPushButton::clicked, this, &MonthlyPrintForm::print);
  auto* close = plainButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(print_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
}

void MonthlyPrintForm::print() {
  // The button stays disabled while printing and is enabled again only if the controller allows
  // it.
  print_->setEnabled(false);
  {
    ui::BusyCursor busy;
    // The callback ignores the string it receives and opens the preview with the pages of each
    // call.
    controller_.print(
        [this](const report::DisplayList& pages, const std::string&) { print::ShowPreview(this, pages); });
  }
  print_->setEnabled(controller_.printEnabled());
}

// Closing by any button or by Escape ends here. closed_ makes close() run once even if done is
// called again, and a failing close is shown without keeping the form open.
void MonthlyPrintForm::done(int result) {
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

void RunMonthlyTotals(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  totals::MonthlyScreen controller(s, ask);
  bool opened = false;
  {
    ui::BusyCursor busy;
    opened = controller.activate();
  }
  if (!opened) return;
  MonthlyDialog dialog(controller, parent);
  // The restored size set in the constructor applies only after the user leaves the maximized
  // state.
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
