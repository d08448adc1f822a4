/*
 * Shows the voucher entry controller (TInput3) in a dialog with four tabs, the entry grid, the
 * date and number fields, and a button panel. Each command goes the same way. It commits the
 * grid's open edit box and the date fields through commitEntry, stops if the controller refuses
 * the text, runs the controller action, then redraws every widget from the controller with
 * refreshEntry. The controller decides where the cursor goes (a Focus), and applyFocus sends it to
 * the grid or to a date or number field. Tab changes must be accepted by the controller, otherwise
 * the old tab is put back under the switching_ flag.
 */
#include "journal/input3_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "history/history_dialogs.h"
#include "journal/desktop_entry_dialogs.h"
#include "journal/entry_grid_view.h"
#include "journal/journal_pages.h"
#include "journal/journal_tabs.h"
#include "journal/maintenance_dialog.h"
#include "journal/messages.h"
#include "journal/voucher_print_dialog.h"
#include "session/division_masters.h"
#include "ui/qt_text.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"

namespace y5::app {

using journal::Focus;
using journal::Place;
using journal::Tab;
using journal::TInput3;
using ui::qs;
using ui::ss;

namespace {

namespace msg = journal::msg;

// A right-aligned box that takes only digits, at most `length` of them (an empty box is allowed).
// It is `width` zero glyphs wide plus 14 pixels, so the voucher number (7 digits, 8 wide) has one
// spare digit of room.
QLineEdit* digitsField(int length, int width) {
  auto* e = new QLineEdit;
  e->setMaxLength(length);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  e->setAlignment(Qt::AlignRight);
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * width + 14);
  return e;
}

}  // namespace

Input3Dialog::Input3Dialog(TInput3& screen, QWidget* parent) : QDialog(parent), screen_(screen) {
  setWindowTitle(qs(screen_.caption()));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->addTab(buildEntryTab(), qs(msg::kTabEntry));
  list_ = new ListPage(screen_);
  search_ = new SearchPage(screen_);
  check_ = new CheckPage(screen_);
  tabs_->addTab(list_, qs(msg::kTabList));
  tabs_->addTab(search_, qs(msg::kTabSearch));
  tabs_->addTab(check_, qs(msg::kTabCheck));
  layout->addWidget(tabs_, 1);
  layout->addWidget(buildButtonPanel());
  // Connected only after all four tabs exist, so the index change caused by adding the first tab
  // never reaches onTabChanged.
  connect(tabs_, &QTabWidget::currentChanged, this, &Input3Dialog::onTabChanged);
  // The list has already chosen a voucher, so the controller opens it on the entry tab. showTab
  // then moves the widget there without asking the controller again.
  list_->onOpen = [this](int number) {
    screen_.openOnEntry(number);
    showTab(Tab::Entry);
  };
  // A double click may leave the controller on the search tab. The widget follows only when the
  // controller moved to Entry.
  search_->onOpen = [this](int row) {
    screen_.searchRowDoubleClicked(row);
    if (screen_.tab() == Tab::Entry) showTab(Tab::Entry);
  };

  // Keys of the entry tab, wherever its cursor is.
  QWidget* entry = tabs_->widget(0);
  // WidgetWithChildrenShortcut makes these keys fire only while focus is inside the entry page, so
  // they are dead on the other tabs.
  auto key = [this, entry](QKeySequence k, std::function<void()> f) {
    auto* s = new QShortcut(k, entry);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, f);
  };
  key(QKeySequence(Qt::Key_F7), [this] { save(); });
  // F5 starts a new voucher in either mode (the button shows in correction mode only); a voucher
  // being typed in new mode gets the unsaved-voucher question first.
  key(QKeySequence(Qt::Key_F5), [this] { command([this] { screen_.newVoucher(); }); });
  // PageUp and PageDown step through vouchers like the ◀ and ▶ buttons. Going through command
  // means a refused field blocks the move.
  key(QKeySequence(Qt::Key_PageUp), [this] { command([this] { screen_.previous(); }); });
  key(QKeySequence(Qt::Key_PageDown), [this] { command([this] { screen_.next(); }); });

  // Starting size of 180 digit widths by 44 lines. It must come before refreshEntry, which needs
  // both the entry tab and the button panel built.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 180, fontMetrics().height() * 44);
  refreshEntry();
}

// ---- layout -----------------------------------------------------------------------------------

QWidget* Input3Dialog::buildEntryTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("部門")));
  division_ = new QComboBox;
  for (const auto& item : screen_.divisionItems()) division_->addItem(qs(item));
  // Whether the division can be changed here is decided by the controller.
  division_->setEnabled(screen_.divisionSelectorsEnabled());
  division_->setMinimumContentsLength(12);
  head->addWidget(division_);
  mode_ = new QLabel;
  mode_->setAlignment(Qt::AlignCenter);
  // Wide enough for that text plus 32 pixels, so changing the label between modes does not reflow
  // the head row.
  mode_->setMinimumWidth(mode_->fontMetrics().horizontalAdvance(QStringLiteral("新規登録モード")) + 32);
  QFont bold = mode_->font();
  bold.setBold(true);
  mode_->setFont(bold);
  head->addSpacing(12);
  head->addWidget(mode_);
  head->addSpacing(12);
  head->addWidget(new QLabel(QStringLiteral("伝票番号")));
  number_ = digitsField(7, 8);
  number_->setObjectName(QStringLiteral("Number"));
  head->addWidget(number_);
  // The navigator over the voucher list.
  const char* moves[] = {"|◀", "◀", "▶", "▶|"};
  // The buttons 0 to 3 map to first, previous, next and last in the switch below.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton;
    b->setText(qs(moves[i]));
    // Like panelButton, a click does not take the cursor away from the field being typed.
    b->setFocusPolicy(Qt::TabFocus);
    head->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, i] {
      command([this, i] {
        switch (i) {
          case 0:
            return screen_.first();
          case 1:
            return screen_.previous();
          case 2:
            return screen_.next();
          default:
            return screen_.last();
        }
      });
    });
  }
  head->addWidget(new QLabel(QStringLiteral("伝票数")));
  count_ = ui::FigureLabel(6);
  head->addWidget(count_);
  head->addSpacing(12);
  notice_ = new QLabel;
  QFont noticeFont = notice_->font();
  noticeFont.setBold(true);
  notice_->setFont(noticeFont);
  notice_->setStyleSheet(QStringLiteral("color: #1565C0;"));
  head->addWidget(notice_);
  head->addStretch();
  layout->addLayout(head);

  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("日付")));
  // Year takes 4 digits, month and day take 2. Each box is one glyph wider than its digit count.
  year_ = digitsField(4, 5);
  month_ = digitsField(2, 3);
  day_ = digitsField(2, 3);
  year_->setObjectName(QStringLiteral("Year"));
  month_->setObjectName(QStringLiteral("Month"));
  day_->setObjectName(QStringLiteral("Day"));
  dates->addWidget(year_);
  dates->addWidget(new QLabel(QStringLiteral("年")));
  dates->addWidget(month_);
  dates->addWidget(new QLabel(QStringLiteral("月")));
  dates->addWidget(day_);
  dates->addWidget(new QLabel(QStringLiteral("日")));
  dates->addSpacing(24);
  adjustment_ = new QCheckBox(QStringLiteral("整理伝票"));
  unsettled_ = new QCheckBox(QStringLiteral("未決済伝票"));
  budgetPopup_ = new QCheckBox(QStringLiteral("予算差異等のポップアップ"));
  // Tab-focus only, so clicking a box leaves the cursor where it was.
  for (QCheckBox* c : {adjustment_, unsettled_, budgetPopup_}) {
    c->setFocusPolicy(Qt::TabFocus);
    dates->addWidget(c);
  }
  dates->addStretch();
  layout->addLayout(dates);
  // Toggles write straight into the controller's fields. refreshEntry blocks these signals when it
  // sets the boxes, so only a user's click reaches here.
  connect(adjustment_, &QCheckBox::toggled, this, [this](bool on) { screen_.adjustment = on; });
  connect(unsettled_, &QCheckBox::toggled, this, [this](bool on) { screen_.unsettled = on; });
  connect(budgetPopup_, &QCheckBox::toggled, this, [this](bool on) { screen_.budgetPopup = on; });

  grid_ = new EntryGridView(screen_);
  grid_->setObjectName(QStringLiteral("EntryGrid"));
  // When the cursor leaves the grid it is placed by the same routine used after every command.
  grid_->onLeave = [this](const Focus& f) { applyFocus(f); };
  // A change inside the grid only redraws the totals and the notice, not the whole entry tab.
  grid_->onChanged = [this] {
    updateTotals();
    updateNotice();
  };
  layout->addWidget(grid_, 1);

  auto* totals = new QHBoxLayout;
  totals->addStretch();
  totals->addWidget(new QLabel(QStringLiteral("借方合計")));
  debitTotal_ = ui::FigureLabel(16);
  debitTotal_->setObjectName(QStringLiteral("DebitTotal"));
  totals->addWidget(debitTotal_);
  totals->addSpacing(12);
  totals->addWidget(new QLabel(QStringLiteral("貸方合計")));
  creditTotal_ = ui::FigureLabel(16);
  creditTotal_->setObjectName(QStringLiteral("CreditTotal"));
  totals->addWidget(creditTotal_);
  layout->addLayout(totals);

  // Keys and the day's focus-out on these four fields are handled in eventFilter.
  for (QLineEdit* e : {year_, month_, day_, number_}) e->installEventFilter(this);
  // activated fires only on a user's pick. If the open field is refused, the combo goes back to
  // the controller's division and nothing is switched.
  connect(division_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!commitEntry()) {
      division_->setCurrentIndex(screen_.division());
      return;
    }
    screen_.chooseDivision(index);
    refreshEntry();
  });
  return page;
}

QPushButton* Input3Dialog::panelButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  // With auto-default off, Enter in a field never presses a panel button.
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::TabFocus);  // a click leaves the cursor where it was
  return b;
}

QWidget* Input3Dialog::buildButtonPanel() {
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(panel);
  auto* save = panelButton(QStringLiteral("書込（F7)"));
  auto* fresh = panelButton(QStringLiteral("新規登録(F5)"));
  auto* copy = panelButton(QStringLiteral("伝票複写"));
  auto* revert = panelButton(QStringLiteral("編集前に戻す"));
  auto* remove = panelButton(QStringLiteral("伝票削除"));
  auto* insertLine = panelButton(QStringLiteral("行挿入"));
  auto* deleteLine = panelButton(QStringLiteral("行削除"));
  template_ = panelButton(qs(msg::kTemplateRead));
  QFont strong = save->font();
  strong.setBold(true);
  save->setFont(strong);
  for (QPushButton* b : {save, fresh, copy, revert, remove}) row->addWidget(b);
  row->addSpacing(12);
  row->addWidget(insertLine);
  row->addWidget(deleteLine);
  row->addSpacing(12);
  row->addWidget(template_);
  row->addSpacing(12);
  {
    auto* b = panelButton(QStringLiteral("補助作業"));
    row->addWidget(b);
    // The window may renumber every voucher: the screen lets go of the one typed first and starts
    // again in new mode afterwards.
    connect(b, &QPushButton::clicked, this, [this] {
      command([this] {
        // If the controller declines before the maintenance window, nothing runs. command still
        // redraws afterwards.
        if (!screen_.beforeMaintenance()) return;
        RunMaintenance(screen_.session(), screen_.ask(), screen_.dialogs(), this);
        screen_.afterMaintenance();
      });
    });
  }
  auto* printVouchers = panelButton(QStringLiteral("伝票印刷"));
  auto* printJournal = panelButton(QStringLiteral("日記帳印刷"));
  auto* printSingle = panelButton(QStringLiteral("単票印刷"));
  for (QPushButton* b : {printVouchers, printJournal, printSingle}) row->addWidget(b);
  {
    // The shown voucher's versions; a new voucher or one never changed shows an empty history
    // with its message.
    auto* b = panelButton(QStringLiteral("訂正削除履歴"));
    b->setObjectName(QStringLiteral("VoucherHistory"));
    row->addWidget(b);
    // Opens the history for the division and number the controller currently shows.
    connect(b, &QPushButton::clicked, this,
            [this] { ShowVoucherHistory(screen_.session(), screen_.division(), screen_.number(), this); });
  }
  connect(printVouchers, &QPushButton::clicked, this, [this] { print(VoucherPrintDialog::Kind::Vouchers, false); });
  connect(printJournal, &QPushButton::clicked, this, [this] { print(VoucherPrintDialog::Kind::Journal, false); });
  // Single print is the voucher print limited to the shown voucher.
  connect(printSingle, &QPushButton::clicked, this, [this] { print(VoucherPrintDialog::Kind::Vouchers, true); });
  row->addStretch();
  auto* close = panelButton(QStringLiteral("閉じる"));
  row->addWidget(close);
  // entryOnly_ is disabled away from the entry tab or during a save. correctionOnly_ is hidden in
  // new mode. The copy, revert, delete and new-voucher buttons are in both lists.
  entryOnly_ = {save, fresh, copy, revert, remove, insertLine, deleteLine, template_};
  correctionOnly_ = {copy, revert, remove, fresh, printSingle};

  connect(save, &QPushButton::clicked, this, &Input3Dialog::save);
  connect(fresh, &QPushButton::clicked, this, [this] { command([this] { screen_.newVoucher(); }); });
  connect(copy, &QPushButton::clicked, this, [this] { command([this] { screen_.copyVoucher(); }); });
  connect(revert, &QPushButton::clicked, this, [this] { command([this] { screen_.revert(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { command([this] { screen_.deleteVoucher(); }); });
  connect(template_, &QPushButton::clicked, this, [this] { command([this] { screen_.templateButton(); }); });
  // The grid's current line is read inside command, after the open field has been committed.
  connect(insertLine, &QPushButton::clicked, this,
          [this] { command([this] { screen_.insertLine(grid_->currentLine()); }); });
  connect(deleteLine, &QPushButton::clicked, this,
          [this] { command([this] { screen_.deleteLine(grid_->currentLine()); }); });
  // reject goes through done, which asks about an unsaved voucher.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  return panel;
}

QPushButton* Input3Dialog::button(const QString& caption) const {
  // Returns the first push button whose caption matches exactly, or nullptr when none does.
  for (auto* b : findChildren<QPushButton*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

// ---- showing the controller's state -----------------------------------------------------------

void Input3Dialog::refreshEntry(bool moveCursor) {
  const bool fresh = screen_.mode() == TInput3::Mode::New;
  mode_->setText(qs(screen_.modeLabel()));
  // New mode shows a yellow label, correction mode a red one.
  mode_->setStyleSheet(fresh ? QStringLiteral("background: #FFE94D; color: black; padding: 3px 10px;")
                             : QStringLiteral("background: #E53935; color: white; padding: 3px 10px;"));
  for (QPushButton* b : correctionOnly_) b->setVisible(!fresh);
  template_->setText(qs(screen_.templateCaption()));
  template_->setToolTip(qs(screen_.templateHint()));
  number_->setText(QString::number(screen_.number()));
  count_->setText(QString::number(screen_.voucherCount()));
  updateNotice();
  year_->setText(qs(screen_.yearText()));
  month_->setText(qs(screen_.monthText()));
  day_->setText(qs(screen_.dayText()));
  division_->setCurrentIndex(screen_.division());
  // Signals are blocked while the boxes are set, so the toggled handlers do not write the same
  // values back into the controller.
  for (auto [box, on] : {std::pair{adjustment_, screen_.adjustment}, std::pair{unsettled_, screen_.unsettled},
                         std::pair{budgetPopup_, screen_.budgetPopup}}) {
    const bool blocked = box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(blocked);
  }
  setWindowTitle(qs(screen_.caption()));
  grid_->refresh();
  updateTotals();
  updatePanel();
  // Only on the entry tab does the cursor move to the controller's focus. print passes false to
  // keep the cursor where it was.
  if (moveCursor && screen_.tab() == Tab::Entry) {
    // A saved, new or recalled voucher is shown from its first column, the codes.
    grid_->scrollHome();
    applyFocus(screen_.focus());
  }
}

void Input3Dialog::updateNotice() {
  // After a save, the number the voucher was stored under (another division's lines may have held
  // the one shown before).
  const bool saved = screen_.notice() == msg::kWritten && screen_.lastSavedNumber() > 0;
  notice_->setText(saved ? QStringLiteral("%1（%2）").arg(qs(screen_.notice())).arg(screen_.lastSavedNumber())
                         : qs(screen_.notice()));
}

void Input3Dialog::updateTotals() {
  // The controller's total texts are trimmed before display. When the two totals differ, both turn
  // red.
  debitTotal_->setText(qs(screen_.debitTotalText()).trimmed());
  creditTotal_->setText(qs(screen_.creditTotalText()).trimmed());
  const bool balanced = screen_.debitTotal() == screen_.creditTotal();
  const QString colour = balanced ? QString() : QStringLiteral("color: #C62828;");
  debitTotal_->setStyleSheet(colour);
  creditTotal_->setStyleSheet(colour);
}

void Input3Dialog::updatePanel() {
  const bool entry = screen_.tab() == Tab::Entry;
  for (QPushButton* b : entryOnly_) b->setEnabled(entry && !saving_);
}

void Input3Dialog::applyFocus(const Focus& f) {
  // Only a move to a date or number field raises the window. Grid moves are left to the grid.
  if (f.place != Place::Grid && !isActiveWindow()) activateWindow();
  switch (f.place) {
    case Place::Grid:
      grid_->goTo(f);
      return;
    case Place::Year:
      year_->setFocus();
      year_->selectAll();
      return;
    case Place::Month:
      month_->setFocus();
      month_->selectAll();
      return;
    case Place::Day:
      day_->setFocus();
      day_->selectAll();
      return;
    case Place::Number:
      number_->setFocus();
      number_->selectAll();
      return;
  }
}

// ---- commands ---------------------------------------------------------------------------------

void Input3Dialog::commitDates() {
  // Only fields whose text differs from the controller are sent to its setters. Year and month are
  // then rewritten from the controller, so a refused value comes back empty, which eventFilter
  // checks for.
  const std::string y = ss(year_->text()), m = ss(month_->text()), d = ss(day_->text());
  if (y != screen_.yearText()) screen_.setYear(y);
  if (m != screen_.monthText()) screen_.setMonth(m);
  if (d != screen_.dayText()) screen_.setDay(d);
  year_->setText(qs(screen_.yearText()));
  month_->setText(qs(screen_.monthText()));
}

bool Input3Dialog::commitEntry() {
  // The grid's edit box goes first. If it is refused, the dates are not committed and the caller
  // stops.
  if (!grid_->commitEditor()) return false;
  commitDates();
  return true;
}

void Input3Dialog::command(const std::function<void()>& action) {
  // Ignored away from the entry tab and while a save is running.
  if (screen_.tab() != Tab::Entry || saving_) return;
  if (!commitEntry()) return;
  action();
  // Redraws with the cursor moved to wherever the controller now points.
  refreshEntry();
}

void Input3Dialog::save() {
  if (screen_.tab() != Tab::Entry || saving_) return;
  if (!commitEntry()) return;
  // Disabled while it runs: a second F7 cannot store the voucher twice.
  saving_ = true;
  updatePanel();
  screen_.save();
  saving_ = false;
  refreshEntry();
}

// The day's focus-out is reported to the controller and clears the notice. The event still goes on
// to QDialog, since it is not a key press.
bool Input3Dialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == day_ && event->type() == QEvent::FocusOut) {
    screen_.leaveDay();
    notice_->clear();
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  if (watched == number_) {
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // An empty or zero number gives n of 0. Then only the commit and the redraw happen.
      const int n = number_->text().toInt();
      command([this, n] {
        if (n > 0) screen_.openNumber(n);
      });
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  // Only year, month and day can reach here, since the number field returned above.
  Place place = watched == year_ ? Place::Year : watched == month_ ? Place::Month : Place::Day;
  auto* field = static_cast<QLineEdit*>(watched);
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    // Whether a value was typed is read before commitDates, because commitDates rewrites year and
    // month from the controller.
    const bool yearTyped = !year_->text().isEmpty(), monthTyped = !month_->text().isEmpty();
    commitDates();
    // A refused year or month (message shown) is cleared and typed again.
    if (yearTyped && screen_.yearText().empty()) {
      applyFocus({Place::Year});
    } else if (monthTyped && screen_.monthText().empty()) {
      applyFocus({Place::Month});
    } else {
      // With both dates accepted, the controller's enterDate decides the next place.
      applyFocus(screen_.enterDate(place));
    }
    return true;
  }
  if (k == Qt::Key_Left || k == Qt::Key_Right) {
    // The arrow leaves the field only when the caret is at that edge or text is selected. For
    // example, with "12" and the caret after "1", Left just moves the caret (returning false lets
    // the box handle it).
    const bool atEdge = k == Qt::Key_Left
                            ? field->cursorPosition() == 0 || field->hasSelectedText()
                            : field->cursorPosition() == field->text().size() || field->hasSelectedText();
    if (!atEdge) return false;
    // Left moves Day to Month and Month to Year. Left at the year's edge is swallowed.
    if (k == Qt::Key_Left && place != Place::Year)
      applyFocus({place == Place::Day ? Place::Month : Place::Year});
    if (k == Qt::Key_Right && place != Place::Day)
      applyFocus({place == Place::Year ? Place::Month : Place::Day});
    // Right from the day commits the dates and enters the grid's first line at its code field.
    if (k == Qt::Key_Right && place == Place::Day) {
      commitDates();
      applyFocus({Place::Grid, 0, journal::Field::LCode});
    }
    return true;
  }
  // Down from any date field commits and goes to the grid's first line code field.
  if (k == Qt::Key_Down) {
    commitDates();
    applyFocus({Place::Grid, 0, journal::Field::LCode});
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- tabs -------------------------------------------------------------------------------------

void Input3Dialog::showTab(Tab tab) {
  // The flag keeps onTabChanged from asking the controller about a change the code made itself.
  switching_ = true;
  tabs_->setCurrentIndex(static_cast<int>(tab));
  switching_ = false;
  if (tab == Tab::Entry) refreshEntry();
  updatePanel();
}

void Input3Dialog::onTabChanged(int index) {
  if (switching_) return;
  const Tab from = screen_.tab();
  // The tab index is cast straight to Tab, so the order tabs are added in the constructor must
  // match Tab's values.
  const Tab to = static_cast<Tab>(index);
  auto stay = [this, from] {
    switching_ = true;
    tabs_->setCurrentIndex(static_cast<int>(from));
    switching_ = false;
  };
  // Leaving the entry tab needs the open field committed, and leaving search needs its criteria
  // posted. Otherwise the old tab is put back.
  if (from == Tab::Entry && !commitEntry()) return stay();
  if (from == Tab::Search && !search_->post()) return stay();
  // When the controller refuses, the tab is put back and the entry tab redrawn.
  if (!screen_.changeTab(to)) {
    stay();
    refreshEntry();
    return;
  }
  switch (to) {
    case Tab::Entry:
      refreshEntry();
      break;
    case Tab::List:
      list_->refresh();
      break;
    case Tab::Search:
      search_->updateFooter();
      break;
    case Tab::Check:
      break;
  }
  // The search footer is updated again after leaving search.
  if (from == Tab::Search) search_->updateFooter();
  updatePanel();
}

void Input3Dialog::print(VoucherPrintDialog::Kind kind, bool single) {
  if (!commitEntry()) return;
  session::Session& s = screen_.session();
  // The print works on the screen's division, with the sub-account names as they stand.
  s.currentDivision = screen_.division();
  session::RefreshSubAccountNames(s);
  journal::VoucherPrintOptions o;
  journal::LoadVoucherPrintSettings(s, o);
  o.division = screen_.division();
  {
    auto st = s.db().prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
    // The period comes from the first row of the work head. A missing row or null date keeps the
    // value from the saved settings.
    if (st.step()) {
      o.from = st.getDate(0).value_or(o.from);
      o.to = st.getDate(1).value_or(o.to);
    }
  }
  // Each opening of the voucher print starts without the common vouchers in the total.
  o.includeCommon = false;
  // A single print is a number range whose first and last are both the shown voucher.
  if (single) {
    o.byNumber = true;
    o.first = o.last = std::to_string(screen_.number());
    o.single = screen_.number();
  }
  ui::QtAsk ask(this);
  VoucherPrintDialog dialog(s, ask, kind, o, this);
  dialog.exec();
  // The print may have loaded another division's chart into the work folder: the screen's own
  // division comes back.
  s.currentDivision = screen_.division();
  // After the dialog, masters, names and picker accounts are reloaded for the screen's division.
  // The redraw leaves the cursor in place.
  session::LoadDivisionMasters(s);
  session::RefreshSubAccountNames(s);
  journal::MarkPickerAccounts(s, screen_.division());
  refreshEntry(false);
}

void Input3Dialog::done(int result) {
  // On the entry tab, closing needs the open field committed and the controller's confirmation
  // about an unsaved voucher. Either refusal keeps the dialog open.
  if (screen_.tab() == Tab::Entry) {
    if (!commitEntry()) return;
    // A voucher typed but not stored is not lost by closing the screen.
    if (!screen_.confirmUnsaved()) return;
  }
  if (screen_.tab() == Tab::Search && !search_->post()) return;
  // A search still pending is confirmed before the dialog closes.
  if (screen_.search().pending()) screen_.search().confirm();
  QDialog::done(result);
}

void RunTransferEntry(session::Session& s, Ask& ask, QWidget* parent, std::optional<int> voucher) {
  DesktopEntryDialogs dialogs(s, ask);
  // If the controller cannot be built, no dialog is shown.
  TInput3 screen(s, ask, dialogs, voucher);
  if (screen.failed()) return;
  Input3Dialog dialog(screen, parent);
  // The entry dialogs get the dialog as parent once it exists. The controller is declared before
  // the dialog, so it outlives it.
  dialogs.setParent(&dialog);
  dialog.showMaximized();
  dialog.exec();
}

}  // namespace y5::app
