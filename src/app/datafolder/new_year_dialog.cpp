/*
 * Builds the new-year dialog. GaugeAsk wraps the caller's Ask: messages pass straight through,
 * while progress requests drive the dialog's own progress bar. The NewYearController is created
 * over that wrapper, so its run moves the gauge. runYear copies the boundary date and the new path
 * from the fields into the controller. It then runs the controller under a busy cursor with
 * today's date and closes the dialog.
 */
#include "datafolder/new_year_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "session/init.h"
#include "ui/busy_cursor.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

// The application's messages, with the run's progress shown on the dialog's own gauge.
class NewYearDialog::GaugeAsk : public Ask {
 public:
  // The bar is held as a reference to the dialog's gauge_ pointer. The wrapper is built in the
  // initializer list before gauge_ is assigned, and reading through the reference picks up the bar
  // created later in the constructor.
  GaugeAsk(Ask& inner, QProgressBar*& bar) : inner_(inner), bar_(bar) {}
  void info(std::string_view t) override { inner_.info(t); }
  void warn(std::string_view t) override { inner_.warn(t); }
  void error(std::string_view t) override { inner_.error(t); }
  bool yesNo(std::string_view t, Tone tone) override { return inner_.yesNo(t, tone); }
  Answer yesNoCancel(std::string_view t, Tone tone) override { return inner_.yesNoCancel(t, tone); }
  // Each progress request resets the bar to 0..maximum and ignores the caption. The returned Gauge
  // writes into that same bar.
  std::unique_ptr<Progress> progress(std::string_view, int maximum) override {
    bar_->setRange(0, maximum);
    bar_->setValue(0);
    return std::make_unique<Gauge>(bar_);
  }

 private:
  class Gauge : public Progress {
   public:
    explicit Gauge(QProgressBar* bar) : bar_(bar) {}
    void setValue(int value) override {
      bar_->setValue(value);
      // Lets the bar repaint during a long run while user input stays queued, so no button can be
      // pressed mid-run.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setText(std::string_view) override {}

   private:
    QProgressBar* bar_;
  };
  Ask& inner_;
  QProgressBar*& bar_;
};

// ask_ is declared before controller_, so the wrapper exists when the controller is given *ask_.
NewYearDialog::NewYearDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent),
      ask_(std::make_unique<GaugeAsk>(ask, gauge_)),
      controller_(std::make_unique<datafolder::NewYearController>(s, *ask_)) {
  setWindowTitle(qs(session::DataPathLabel(s)));
  // The spin boxes and path box below are filled from the controller's fields, so activate() comes
  // first.
  controller_->activate();
  auto* layout = new QVBoxLayout(this);

  auto* header = new QLabel(
      QStringLiteral("%1\n%2").arg(qs(datafolder::kNewYearCaption), qs(datafolder::kNewYearHeader)));
  header->setObjectName(QStringLiteral("header"));
  header->setAlignment(Qt::AlignCenter);
  header->setStyleSheet(QStringLiteral("background: #ffff80; color: black; padding: 8px;"));
  QFont big = header->font();
  big.setBold(true);
  header->setFont(big);
  layout->addWidget(header);

  auto* boundary = new QGroupBox(QStringLiteral("前年度会計と新年度会計の境になる期日"));
  auto* dates = new QHBoxLayout(boundary);
  dates->addWidget(new QLabel(QStringLiteral("会計期末期日")));
  // Adds one spin box and its unit label to the date row; QSpinBox clamps a starting value outside
  // the range, e.g. month 0 shows as 1.
  const auto spin = [&](int lo, int hi, int value, const QString& unit) {
    auto* box = new QSpinBox;
    box->setRange(lo, hi);
    box->setValue(value);
    dates->addWidget(box);
    dates->addWidget(new QLabel(unit));
    return box;
  };
  year_ = spin(1, 2999, controller_->year, QStringLiteral("年"));
  month_ = spin(1, 12, controller_->month, QStringLiteral("月"));
  day_ = spin(1, 31, controller_->day, QStringLiteral("日"));
  dates->addStretch();
  layout->addWidget(boundary);
  auto* boundaryHelp = new QLabel(qs(datafolder::kNewYearBoundaryHelp).remove(QLatin1Char('\r')));
  layout->addWidget(boundaryHelp);

  auto* paths = new QGroupBox(QStringLiteral("データパス名"));
  auto* grid = new QGridLayout(paths);
  auto* previous = new QLineEdit(qs(controller_->previousFolder()));
  previous->setObjectName(QStringLiteral("previous"));
  previous->setReadOnly(true);
  previous->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(new QLabel(QStringLiteral("前年度")), 0, 0);
  grid->addWidget(previous, 0, 1);
  auto* arrow = new QLabel(QStringLiteral("↓"));
  arrow->setAlignment(Qt::AlignCenter);
  grid->addWidget(arrow, 1, 1);
  path_ = new QLineEdit(qs(controller_->path));
  path_->setObjectName(QStringLiteral("path"));
  path_->setInputMethodHints(Qt::ImhLatinOnly);
  // Wide enough for about 48 digit characters.
  path_->setMinimumWidth(path_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
  grid->addWidget(new QLabel(QStringLiteral("新年度")), 2, 0);
  grid->addWidget(path_, 2, 1);
  grid->addWidget(new QLabel(qs(datafolder::kNewYearPathHelp)), 3, 1);
  layout->addWidget(paths);

  gauge_ = new QProgressBar;
  // Starts the gauge at 0 of kDivisionCount until a progress request sets its own maximum.
  gauge_->setRange(0, session::kDivisionCount);
  gauge_->setValue(0);
  layout->addWidget(gauge_);

  run_ = new QPushButton(QStringLiteral("実    行"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  auto* row = new QHBoxLayout;
  auto* help = new QLabel(QStringLiteral("説明はここをダブルクリック"));
  help->setObjectName(QStringLiteral("help"));
  row->addWidget(help);
  row->addStretch();
  row->addWidget(run_);
  row->addWidget(cancel);
  layout->addLayout(row);

  // Enter in the path box only moves focus to the run button. With autoDefault off on both
  // buttons, Enter never runs or cancels on its own.
  connect(path_, &QLineEdit::returnPressed, run_, [this] { run_->setFocus(); });
  connect(run_, &QPushButton::clicked, this, &NewYearDialog::runYear);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  run_->setAutoDefault(false);
  cancel->setAutoDefault(false);
  path_->setFocus();
}

// Defined here, where GaugeAsk is a complete type, so the unique_ptr can delete it.
NewYearDialog::~NewYearDialog() = default;

void NewYearDialog::runYear() {
  // The controller's fields take the shown values only now, just before the run.
  controller_->year = year_->value();
  controller_->month = month_->value();
  controller_->day = day_->value();
  controller_->path = ui::ss(path_->text());
  {
    // The busy cursor lasts only for the run and is restored before the dialog closes.
    ui::BusyCursor busy;
    controller_->run(Date::today());
  }
  accept();
}

}  // namespace y5::app
