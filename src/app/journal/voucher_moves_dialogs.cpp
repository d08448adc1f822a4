/*
 * Three dialogs for bulk voucher work on the session's data. CodeChangeDialog edits an old-to-new
 * code map in a work table through a TableGrid and passes it to journal::ChangeCodes, optionally
 * limited by division, period and, for sub-codes, an account. DivisionMoveDialog gathers a voucher
 * range and source and target divisions for journal::MoveDivision, and RunDivisionMove renumbers
 * the vouchers once the dialog has closed after a successful move. VoucherLoadDialog takes a
 * folder and a period for journal::LoadVouchers and stores those fields whenever it closes.
 */
#include "journal/voucher_moves_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "journal/renumber.h"
#include "journal/voucher_moves.h"
#include "master/picker_dialogs.h"
#include "master/record_navigator.h"
#include "master/table_grid.h"
#include "shell/data_folders.h"
#include "store/csv_exchange.h"
#include "text/strings.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/edits.h"
#include "ui/labels.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// The caption of the checkbox that turns off the division selection and of the one that turns off
// the period selection.
constexpr const char* kAllScope = "全て　チェックを外すと下記選択が有効";

QString PathCaption(const session::Session& s) {
  return QStringLiteral("データパス名【%1】").arg(QString::fromStdString(s.dataFolder.string()));
}

// The division names for the selectors, in code order; the common division is "自動按分".
std::array<std::string, session::kDivisionCount> DivisionNames(session::Session& s) {
  std::array<std::string, session::kDivisionCount> names;
  // Names are placed by their code; a code with no row leaves an empty string at that position.
  auto st = s.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
  while (st.step()) {
    const auto code = st.getInt(0);
    // Codes outside 0 to kDivisionCount - 1 are skipped, so the array index is always in range.
    if (code >= 0 && code < session::kDivisionCount) names[static_cast<std::size_t>(code)] = st.getText(1);
  }
  // Position 0 is overwritten after reading the table, whatever name code 0 has there.
  names[0] = "自動按分";
  return names;
}

// A selector whose first item "クリックして選択" stands for no division yet.
ui::DivisionSelector* ChoiceSelector(session::Session& s, QWidget* parent) {
  auto* box = new ui::DivisionSelector(s, parent);
  box->setItems(DivisionNames(s));
  // The extra item carries -1 as its data, which Chosen() turns into no division.
  box->insertItem(0, QStringLiteral("クリックして選択"), -1);
  box->setDivision(-1);
  return box;
}

std::optional<int> Chosen(const ui::DivisionSelector* box) {
  // Missing or negative data gives no division; data 3 gives division 3.
  const int d = box->currentData().isValid() ? box->currentData().toInt() : -1;
  return d < 0 ? std::nullopt : std::optional<int>(d);
}

QLabel* Note(const QString& text) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// ---- TdenpyoReNo --------------------------------------------------------------------------------

CodeChangeDialog::CodeChangeDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask) {
  setObjectName(QStringLiteral("TdenpyoReNo"));
  setWindowTitle(PathCaption(s));
  // The code map work table is reset before the grid opens it.
  journal::ResetCodeMap(s);
  master::TableGrid::Setup setup;
  setup.folder = store::Folder::Work;
  setup.table = journal::CodeMapTable().name;
  setup.columns = {GridColumn::of("OldCode", "変更前", 8, CellKind::Code, false, 5),
                   GridColumn::of("NewCode", "変更後", 8, CellKind::Code, false, 5)};
  setup.orderBy = R"("OldCode")";
  // A map row whose old code is already present is refused with this message.
  setup.duplicateKeyMessage = "同じ変更前コードの行があります。";
  // map_ owns the table model; grid_ only borrows it and is detached from it in the destructor.
  map_ = std::make_unique<master::TableGrid>(s.store(), s, setup);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::HeadingLabel(QStringLiteral("伝票の科目コードの変更")));
  layout->addWidget(new QLabel(QStringLiteral("必ずバックアップを取ってから実行してください。")));

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  grid_ = new ui::DataGrid;
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setSource(map_.get());
  grid_->setMinimumHeight(240);
  left->addWidget(grid_, 1);
  left->addWidget(new RecordNavigator(
      [this]() -> RecordNavigator::Target {
        return {grid_, map_.get()};
      },
      this));
  auto* csv = new QHBoxLayout;
  auto* out = new QPushButton(QStringLiteral("CSV出力"));
  auto* in = new QPushButton(QStringLiteral("CSV入力"));
  connect(out, &QPushButton::clicked, this, &CodeChangeDialog::exportMap);
  connect(in, &QPushButton::clicked, this, &CodeChangeDialog::importMap);
  csv->addWidget(out);
  csv->addWidget(in);
  left->addLayout(csv);
  body->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* divisionBox = new QGroupBox(QStringLiteral("部門"));
  auto* divisionLayout = new QVBoxLayout(divisionBox);
  allDivisions_ = new QCheckBox(QString::fromUtf8(kAllScope));
  // While this box is checked the selector is disabled and every division is converted; the
  // selector starts at the session's current division.
  allDivisions_->setChecked(true);
  division_ = new ui::DivisionSelector(s);
  division_->setItems(DivisionNames(s));
  division_->setDivision(s.currentDivision);
  divisionLayout->addWidget(allDivisions_);
  divisionLayout->addWidget(division_);
  right->addWidget(divisionBox);

  auto* periodBox = new QGroupBox(QStringLiteral("期間"));
  auto* periodLayout = new QGridLayout(periodBox);
  allDates_ = new QCheckBox(QString::fromUtf8(kAllScope));
  allDates_->setChecked(true);
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  // Both dates start at today and stay disabled while the period checkbox is checked.
  from_->setDate(Date::today());
  to_->setDate(Date::today());
  periodLayout->addWidget(allDates_, 0, 0, 1, 3);
  periodLayout->addWidget(from_, 1, 0);
  periodLayout->addWidget(new QLabel(QStringLiteral("～")), 1, 1);
  periodLayout->addWidget(to_, 1, 2);
  right->addWidget(periodBox);

  auto* kindBox = new QGroupBox(QStringLiteral("変換の種類"));
  auto* kindLayout = new QGridLayout(kindBox);
  auto* accounts = new QRadioButton(QStringLiteral("科目コードの付け替え"));
  accounts->setChecked(true);
  subCodes_ = new QRadioButton(QStringLiteral("補助コードの付け替え"));
  account_ = new ui::CodeEdit(5);
  account_->setObjectName(QStringLiteral("account"));
  accountName_ = new QLabel;
  kindLayout->addWidget(accounts, 0, 0, 1, 3);
  kindLayout->addWidget(subCodes_, 1, 0, 1, 3);
  kindLayout->addWidget(new QLabel(QStringLiteral("科目コード")), 2, 0);
  kindLayout->addWidget(account_, 2, 1);
  kindLayout->addWidget(accountName_, 2, 2);
  right->addWidget(kindBox);
  right->addStretch();
  run_ = new QPushButton(QStringLiteral("変換実行"));
  connect(run_, &QPushButton::clicked, this, &CodeChangeDialog::run);
  right->addWidget(run_);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  right->addWidget(close);
  body->addLayout(right);
  layout->addLayout(body, 1);

  connect(allDivisions_, &QCheckBox::toggled, this, &CodeChangeDialog::updateEnabled);
  connect(allDates_, &QCheckBox::toggled, this, &CodeChangeDialog::updateEnabled);
  connect(subCodes_, &QRadioButton::toggled, this, &CodeChangeDialog::updateEnabled);
  connect(account_, &QLineEdit::returnPressed, this, &CodeChangeDialog::pickAccount);
  // The enabled states are set once here; after that they follow the checkbox and radio toggles.
  updateEnabled();
}

CodeChangeDialog::~CodeChangeDialog() {
  grid_->setSource(nullptr);
}

void CodeChangeDialog::updateEnabled() {
  division_->setEnabled(!allDivisions_->isChecked());
  from_->setEnabled(!allDates_->isChecked());
  to_->setEnabled(!allDates_->isChecked());
  account_->setEnabled(subCodes_->isChecked());
}

void CodeChangeDialog::pickAccount() {
  const std::string typed = ss(account_->text());
  std::string code = typed, name;
  // A 5-character entry is looked up directly; any other length, such as "111", opens the account
  // picker seeded with it, and cancelling the picker leaves both fields unchanged.
  if (typed.size() != 5) {
    auto picked = PickAccount(this, s_, typed);
    if (!picked) return;
    code = picked->code;
    name = picked->name;
  } else {
    auto st = s_.db().prepare(R"(SELECT "科目名" FROM "data"."kamoku" WHERE "code" = ?1)");
    st.bind(1, code);
    // An unknown 5-character code is kept, with an empty name.
    if (st.step()) name = st.getText(0);
  }
  account_->setText(qs(code));
  accountName_->setText(qs(text::StripSpaces(name)));
}

void CodeChangeDialog::exportMap() {
  // Rows still being typed are posted first, so the file holds what the grid shows.
  if (!grid_->postPending() || !map_->postEdits(ask_)) return;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSV出力"), QString(),
                                                    QStringLiteral("CSV (*.CSV *.csv)"));
  if (path.isEmpty()) return;
  try {
    store::ExportTableCsv(s_.store(),
                          {store::Folder::Work, journal::CodeMapTable().name, {}, {}, R"("OldCode")"},
                          ss(path), ask_);
  } catch (const store::StoreError& e) {
    ask_.warn(e.what());
  }
}

void CodeChangeDialog::importMap() {
  if (!grid_->postPending() || !map_->postEdits(ask_)) return;
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("CSV入力"), QString(),
                                                    QStringLiteral("CSV (*.CSV *.csv)"));
  if (path.isEmpty()) return;
  try {
    store::ImportCsv(s_.store(), ss(path), {store::Folder::Work, journal::CodeMapTable().name, {}, {}, {}},
                     1);
  } catch (const store::StoreError& e) {
    ask_.warn(e.what());
  }
  // The grid reloads whether or not the import raised an error, so it shows what the table holds
  // afterwards.
  map_->reload();
}

void CodeChangeDialog::run() {
  // A row still being typed counts as part of the map.
  if (!grid_->postPending() || !map_->postEdits(ask_)) return;
  journal::CodeChange change;
  change.subCodes = subCodes_->isChecked();
  // The account text is passed even when the account field is disabled in account-code mode.
  change.account = ss(account_->text());
  // A checked all-divisions box leaves change.division unset, meaning every division.
  if (!allDivisions_->isChecked()) change.division = division_->division();
  if (!allDates_->isChecked()) {
    change.from = from_->date();
    change.to = to_->date();
    // Either date being unreadable stops the run before anything is changed.
    if (!change.from || !change.to) {
      ask_.warn("期間の日付が正しくありません。");
      return;
    }
  }
  // The dialog stays open after the conversion whatever its outcome.
  journal::ChangeCodes(s_, ask_, change);
}

// ---- Tdenpyo_Bhenkou ----------------------------------------------------------------------------

DivisionMoveDialog::DivisionMoveDialog(session::Session& s, Ask& ask, int renumberMode, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask), renumberMode_(renumberMode) {
  setObjectName(QStringLiteral("Tdenpyo_Bhenkou"));
  setWindowTitle(PathCaption(s));
  setMinimumWidth(520);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::HeadingLabel(QStringLiteral("伝票の部門一括変更")));
  auto* form = new QGridLayout;
  first_ = new QLineEdit;
  last_ = new QLineEdit;
  first_->setObjectName(QStringLiteral("first"));
  last_->setObjectName(QStringLiteral("last"));
  for (QLineEdit* e : {first_, last_}) {
    e->setMaxLength(6);
    e->setAlignment(Qt::AlignRight);
  }
  form->addWidget(new QLabel(QStringLiteral("伝票の範囲")), 0, 0);
  form->addWidget(first_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("～")), 0, 2);
  form->addWidget(last_, 0, 3);
  source_ = ChoiceSelector(s, this);
  target_ = ChoiceSelector(s, this);
  auto* sourceLabel = new QLabel(QStringLiteral("変更前部門"));
  form->addWidget(sourceLabel, 1, 0);
  form->addWidget(source_, 1, 1, 1, 3);
  auto* sourceNote =
      Note(QStringLiteral("範囲指定した伝票のうち、変更前部門に該当する伝票のみを変更後部門へ移動します。"));
  form->addWidget(sourceNote, 2, 0, 1, 4);
  form->addWidget(new QLabel(QStringLiteral("変更後部門")), 3, 0);
  form->addWidget(target_, 3, 1, 1, 3);
  layout->addLayout(form);
  // In the per-division numbering the numbers already say which division a voucher belongs to.
  const bool corporationWide = s.numberingMode == 0;
  sourceLabel->setVisible(corporationWide);
  source_->setVisible(corporationWide);
  sourceNote->setVisible(corporationWide);
  layout->addWidget(
      Note(QStringLiteral("部門変更の実行後、この画面を閉じますと、全部門の伝票が日付順に並び変わりますので、"
                          "伝票番号が変更されます。")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  run_ = new QPushButton(QStringLiteral("部門変更の実行"));
  connect(run_, &QPushButton::clicked, this, &DivisionMoveDialog::run);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(run_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

void DivisionMoveDialog::run() {
  // A hidden source selector still holds -1, so it is passed as no division.
  journal::DivisionMove move{ss(first_->text()), ss(last_->text()), Chosen(source_), Chosen(target_),
                             renumberMode_};
  // changed_ becomes true only after a move that succeeded, and stays true for the life of the
  // dialog.
  if (journal::MoveDivision(s_, ask_, move).done()) {
    changed_ = true;
    emit divisionsChanged();
  }
}

bool RunDivisionMove(session::Session& s, Ask& ask, int renumberMode, QWidget* parent) {
  DivisionMoveDialog dialog(s, ask, renumberMode, parent);
  dialog.exec();
  // Renumbering waits until the dialog closes, and runs only if some move succeeded.
  if (!dialog.changed()) return false;
  if (auto r = journal::RenumberVouchers(s, renumberMode))
    ask.warn(journal::MsgRenumberRefused(*r, "伝票番号の付替え"));
  return true;
}

// ---- Tdenpyo_Load ---------------------------------------------------------------------------------

VoucherLoadDialog::VoucherLoadDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask) {
  setObjectName(QStringLiteral("Tdenpyo_Load"));
  setWindowTitle(PathCaption(s));
  // The stored folder and period fill the fields, with today given to the loader as the reference
  // date.
  const journal::VoucherLoad stored = journal::LoadVoucherLoadSettings(s, Date::today());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::HeadingLabel(QStringLiteral("伝票の読込")));
  layout->addWidget(Note(QStringLiteral(
      "データを点検に出している間は作業用のフォルダで入力を続け、点検済みのデータが戻ったら、それを"
      "データフォルダとして開き、引き渡し日以降に入力した伝票を作業用のフォルダから読み込みます。")));
  auto* folderBox = new QGroupBox(QStringLiteral("読込先のデータフォルダの指定"));
  auto* folderLayout = new QHBoxLayout(folderBox);
  folder_ = new QLineEdit(qs(stored.folder));
  folder_->setObjectName(QStringLiteral("folder"));
  folder_->setMinimumWidth(360);
  auto* browse = new QPushButton(QStringLiteral("参照"));
  connect(browse, &QPushButton::clicked, this, &VoucherLoadDialog::browse);
  folderLayout->addWidget(folder_, 1);
  folderLayout->addWidget(browse);
  layout->addWidget(folderBox);
  auto* periodBox = new QGroupBox(QStringLiteral("期間指定"));
  auto* periodLayout = new QHBoxLayout(periodBox);
  from_ = new ui::DateEdit;
  to_ = new ui::DateEdit;
  from_->setDate(stored.from);
  to_->setDate(stored.to);
  periodLayout->addWidget(from_);
  periodLayout->addWidget(new QLabel(QStringLiteral("～")));
  periodLayout->addWidget(to_);
  periodLayout->addStretch();
  layout->addWidget(periodBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  run_ = new QPushButton(QStringLiteral("実　　行"));
  connect(run_, &QPushButton::clicked, this, &VoucherLoadDialog::run);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(run_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

void VoucherLoadDialog::browse() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダ参照"), folder_->text());
  if (chosen.isEmpty()) return;
  // The chosen folder is passed through BrowsedFolderText with the program folder before it is
  // shown.
  folder_->setText(qs(shell::BrowsedFolderText(ss(chosen), s_.programFolder())));
}

void VoucherLoadDialog::run() {
  const journal::VoucherLoad load{ss(folder_->text()), from_->date(), to_->date()};
  // A load that does not finish leaves the dialog open for another try.
  if (journal::LoadVouchers(s_, ask_, load).done()) accept();
}

void VoucherLoadDialog::done(int result) {
  // The fields are stored on every close, whether a load ran, failed or was never started, so the
  // next opening shows them again.
  journal::StoreVoucherLoadSettings(s_, {ss(folder_->text()), from_->date(), to_->date()});
  QDialog::done(result);
}

}  // namespace y5::app
