/*
 * Tests the breakdown dialogs reached from the trial balance and the tabs of the detail trial
 * balance, over the small books fixture. The constructor adds two sub-accounts of 11200 and runs
 * the period dialog to 2025-06-30. It then opens the trial balance, which tests read through
 * TrialBalanceDialog. The ModalWatcher callback inspects each modal dialog the buttons open and
 * accepts it. watcher.seen lists their object names in order.
 */
#include "ledgers/detail_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "../report_dialogs.h"
#include "../totals/small_books.h"
#include "fixtures/screenshots.h"
#include "totals/period_dialog.h"
#include "totals/trial_balance_dialog.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using totals::TrialButton;

class DetailDialogs : public ::testing::Test {
 protected:
  DetailDialogs() {
    testing::BuildSmallBooks(f);
    // The two carry-forwards add up to the 800,000 that the sub-account totals must show.
    f.db().exec(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
                   VALUES (1, '11200', '001', '国保連', 500000), (1, '11200', '002', '利用者', 300000))");
    ui::QtAsk::setOverride(&f.ask());
    totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
    period.activate();
    period.setTo(*Date::fromYmd(2025, 6, 30));
    // EXPECT rather than ASSERT, since a constructor cannot return early; the last message is
    // printed on failure.
    EXPECT_TRUE(period.execute()) << f.ask().last();
    tb.open();
  }
  ~DetailDialogs() override { ui::QtAsk::setOverride(nullptr); }
  testing::SessionFixture f;
  // Declared after f, so it is built from an already built session.
  totals::TrialBalance tb{f.session()};
};

// Both breakdowns open from the trial balance on the current row: the sub-account totals on the
// row's account when it has sub-accounts, else on all; the description totals only on a posting row.
TEST_F(DetailDialogs, BreakdownsFromTheTrialBalance) {
  TrialBalanceDialog d(f.session(), tb);
  ui::DataGrid* bs = d.grid(0);
  EXPECT_TRUE(d.button(TrialButton::SubAccountTotals)->isEnabled());
  EXPECT_TRUE(d.button(TrialButton::DescriptionTotals)->isEnabled());

  std::vector<std::string> chosen;
  std::string total;
  std::string label;
  int descriptions = -1;
  ModalWatcher watcher([&](QDialog* dialog) {
    if (auto* s = qobject_cast<SubAccountTotalsDialog*>(dialog)) {
      chosen.push_back(s->accountBox()->currentData().toString().toStdString());
      total = s->total(0)->text().toStdString();
      testing::SaveScreenshot(*s, QStringLiteral("sub-account-totals"));
    } else if (auto* t = qobject_cast<DescriptionTotalsDialog*>(dialog)) {
      label = t->nameLabel()->text().toStdString();
      descriptions = t->grid()->model()->rowCount();
      testing::SaveScreenshot(*t, QStringLiteral("description-totals"));
    }
    dialog->accept();
  });
  // 11200 has sub-accounts, so the box opens on 11200; 11100 has none, so it opens on "00000" for
  // all, whose total is 800,000.
  for (const char* code : {"11200", "11100"}) {
    bs->setCurrentIndex(bs->model()->index(rowOf(bs, code), 0));
    d.button(TrialButton::SubAccountTotals)->click();
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"11200", "00000"}));
  EXPECT_EQ(total, "800,000");

  // Besides the header row, the two sub-account openings and one description opening are recorded
  // in seen.
  bs->setCurrentIndex(bs->model()->index(rowOf(bs, "10100"), 0));  // a header row: nothing opens
  d.button(TrialButton::DescriptionTotals)->click();
  bs->setCurrentIndex(bs->model()->index(rowOf(bs, "11100"), 0));
  d.button(TrialButton::DescriptionTotals)->click();
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Tshisanhyou2", "Tshisanhyou2", "Tshisanhyou3"}));
  EXPECT_EQ(label, "現金預金");
  EXPECT_GT(descriptions, 0);
}

TEST_F(DetailDialogs, DetailTrialBalanceTabs) {
  ledgers::TmeisaiS controller(f.session());
  DetailTrialBalanceDialog d(f.session(), controller);
  EXPECT_EQ(d.tabs()->count(), 3);
  EXPECT_EQ(d.tabs()->tabText(0).toStdString(), "製造原価");
  EXPECT_EQ(d.tabs()->tabText(1).toStdString(), "販売費及び一般管理費");
  EXPECT_TRUE(d.printButton()->isEnabled());
  d.tabs()->setCurrentIndex(2);
  // Print is disabled on the third tab and enabled on the first.
  EXPECT_FALSE(d.printButton()->isEnabled());
  EXPECT_FALSE(d.webButton()->isEnabled());  // no address set
  testing::SaveScreenshot(d, QStringLiteral("detail-trial-balance"));
}

}  // namespace
}  // namespace y5::app
