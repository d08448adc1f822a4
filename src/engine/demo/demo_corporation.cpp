#include "demo/demo_corporation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "journal/voucher_store.h"
#include "master/chart_sync.h"
#include "master/template_charts.h"
#include "session/allocation.h"
#include "session/init.h"
#include "shell/header_settings.h"
#include "statements/footnote.h"
#include "store/sqlite.h"
#include "text/cp932.h"
#include "totals/chart.h"
#include "totals/fund_translation.h"

namespace y5::demo {

namespace {

constexpr int kHeadOffice = 1, kNursingHome = 2, kNursery = 3, kWorkshop = 4;
constexpr const char* kDivisionNames[kDemoDivisions + 1] = {"合　計", "法人本部", "特別養護老人ホーム",
                                                            "保育所", "就労支援事業所"};
// Shares of the head office's common costs, by division (percent).
// The nursing home's notes to its balance sheet, as a facility writes them at the year end: long
// enough to run over onto a second page of the printed balance sheet.
constexpr const char* kNursingHomeFootnote =
    "１．継続事業の前提に関する注記\n"
    "　　該当なし\n"
    "２．重要な会計方針\n"
    "　（１）有価証券の評価基準及び評価方法\n"
    "　　　満期保有目的の債券等　償却原価法（定額法）\n"
    "　　　上記以外の有価証券で時価のあるもの　決算日の市場価格に基づく時価法\n"
    "　（２）固定資産の減価償却の方法\n"
    "　　　建物並びに器具及び備品　定額法\n"
    "　　　リース資産　所有権移転外ファイナンス・リース取引に係るリース資産は、\n"
    "　　　リース期間を耐用年数とし、残存価額を零とする定額法によっている。\n"
    "　（３）引当金の計上基準\n"
    "　　　徴収不能引当金　金銭債権の徴収不能に備えるため、過去の徴収不能実績率\n"
    "　　　により計算した額のほか、個別に見積もった額を計上している。\n"
    "　　　賞与引当金　職員に対して支給する賞与に充てるため、支給見込額のうち\n"
    "　　　当期に帰属する額を計上している。\n"
    "　（４）消費税等の会計処理\n"
    "　　　消費税等の会計処理は、税込方式によっている。\n"
    "３．重要な会計方針の変更\n"
    "　　該当なし\n"
    "４．法人で採用する退職給付制度\n"
    "　　独立行政法人福祉医療機構の社会福祉施設職員等退職手当共済制度に加入している。\n"
    "５．法人が作成する計算書類と拠点区分、サービス区分\n"
    "　　当拠点区分において作成する計算書類は、資金収支計算書、事業活動計算書及び\n"
    "　　貸借対照表である。サービス区分は、介護老人福祉施設、短期入所生活介護及び\n"
    "　　通所介護の三つとしている。\n"
    "６．基本財産の増減の内容及び金額\n"
    "　　建物の当期減少額は、減価償却によるものである。土地の増減はない。\n"
    "７．基本金又は固定資産の売却若しくは処分に係る国庫補助金等特別積立金の取崩し\n"
    "　　該当なし\n"
    "８．担保に供している資産\n"
    "　　土地（基本財産）及び建物（基本財産）を、設備資金借入金の担保に供している。\n"
    "　　担保している債務の種類　設備資金借入金（独立行政法人福祉医療機構）\n"
    "９．固定資産の取得価額、減価償却累計額及び当期末残高\n"
    "　　固定資産の減価償却累計額は、直接法により控除している。\n"
    "10．債権額、徴収不能引当金の当期末残高、債権の当期末残高\n"
    "　　徴収不能引当金を計上する債権はない。\n"
    "11．満期保有目的の債券の内訳並びに帳簿価額、時価及び評価損益\n"
    "　　該当なし\n"
    "12．関連当事者との取引の内容\n"
    "　　該当なし\n"
    "13．重要な偶発債務\n"
    "　　該当なし\n"
    "14．事後に生じた事象\n"
    "　　該当なし\n"
    "15．その他社会福祉法人の資金収支及び純資産の増減の状況並びに資産、負債及び\n"
    "　　純資産の状態を明らかにするために必要な事項\n"
    "　　該当なし";

constexpr int kRatios[kDemoDivisions + 1] = {0, 10, 50, 25, 15};
// Tax categories the demo puts on some lines: taxable at the reduced rate (food), and purchases
// without a qualified invoice at the standard and the reduced rate.
constexpr std::int64_t kReducedTaxable = 7, kUnqualified = 15, kUnqualifiedReduced = 17;
// Above this many lines a division could run out of its block of voucher numbers, so the demo
// numbers its vouchers in one sequence for the corporation.
constexpr long kOneSequenceFrom = 100000;

struct Account {
  std::string code, name;
  Flag a, b, c, d, f, g, h;
};

// The chart as the generator picks accounts from it: by name, the first posting account in code
// order, optionally after a header of a given name.
class Chart {
 public:
  explicit Chart(store::Database& db) {
    auto st = db.prepare(R"(SELECT "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgF", "FlgG", "FlgH"
                            FROM "data"."kamoku" ORDER BY "code")");
    while (st.step()) {
      accounts_.push_back({st.getText(0), st.getText(1), st.getFlag(2), st.getFlag(3), st.getFlag(4),
                           st.getFlag(5), st.getFlag(6), st.getFlag(7), st.getFlag(8)});
    }
    auto f = db.prepare(R"(SELECT "FlgC", "code" FROM "data"."kamoku2" WHERE "FlgA" IN (0, 10))");
    while (f.step()) fundCodes_.insert({f.getInt(0), f.getText(1)});
  }

  // The first posting account named `name` with statement `b` and side `c` (after the header
  // `after` when given).
  std::optional<std::string> find(std::string_view name, int b, int c, std::string_view after = {}) const {
    bool open = after.empty();
    for (const Account& a : accounts_) {
      if (!open && flagIs(a.b, std::to_string(b)) && a.name == after && !flagIs(a.a, "0")) open = true;
      if (open && flagIs(a.a, "0") && flagIs(a.b, std::to_string(b)) && flagIs(a.c, std::to_string(c)) &&
          a.name == name)
        return a.code;
    }
    return std::nullopt;
  }
  // The first of the names the chart has; else the first activity posting account of side `c`
  // with a fund line of its own (an income or expense that moves funds).
  std::string activity(std::initializer_list<const char*> names, int c, std::string_view after = {}) const {
    for (const char* n : names) {
      if (auto code = find(n, 2, c, after)) return *code;
    }
    for (const char* n : names) {
      if (auto code = find(n, 2, c)) return *code;
    }
    for (const Account& a : accounts_) {
      if (flagIs(a.a, "0") && flagIs(a.b, "2") && flagIs(a.c, std::to_string(c)) && !a.g.value_or(0) &&
          fundCodes_.count({c, a.code}))
        return a.code;
    }
    throw std::runtime_error("the chart has no income or expense account with a fund line");
  }
  std::string balance(std::string_view name, int c, std::string_view after = {}) const {
    if (auto code = find(name, 1, c, after)) return *code;
    if (auto code = find(name, 1, c)) return *code;
    throw std::runtime_error(fmt::format("the chart has no balance-sheet account {}", name));
  }
  std::string special(int g) const {
    for (const Account& a : accounts_) {
      if (a.g == g) return a.code;
    }
    throw std::runtime_error(fmt::format("the chart has no row with FlgG {}", g));
  }
  const Account* byCode(const std::string& code) const {
    auto it = std::lower_bound(accounts_.begin(), accounts_.end(), code,
                               [](const Account& a, const std::string& c) { return a.code < c; });
    return it != accounts_.end() && it->code == code ? &*it : nullptr;
  }
  const std::vector<Account>& accounts() const { return accounts_; }
  // The account's default tax category ("消費税"), when the chart names it `name`.
  void setDefaultTax(store::Database& db, const std::string& code, std::string_view name, std::int64_t f) {
    auto it =
        std::find_if(accounts_.begin(), accounts_.end(), [&](const Account& a) { return a.code == code; });
    if (it == accounts_.end() || it->name != name || !it->f) return;
    db.prepare(R"(UPDATE "data"."kamoku" SET "FlgF" = ?1 WHERE "code" = ?2)").bind(1, f).bind(2, code).run();
    it->f = f;
  }

 private:
  std::vector<Account> accounts_;
  std::set<std::pair<std::int64_t, std::string>> fundCodes_;
};

// The accounts the year uses.
struct Roles {
  std::string cash, bank, receivable, stores, payable, otherPayable, withheld, bonusAllowance, loan, loanSub;
  std::string land, building, otherBuilding, equipment, vehicle, basicFund, subsidyReserve, balancing;
  std::string careFees, careUserFees, nurseryFees, nurseryUserFees, workshopBenefits, workshopSales;
  std::string donations, interestIncome, facilitySubsidy, transferIn, transferOut;
  std::string officers, salaries, partTime, bonus, welfare, bonusProvision, food, careSupplies, utilities,
      dailyGoods, nurseryMaterials, consumables, officeSupplies, userWages, materials, interest, depreciation,
      reserveReversal, reserveProvision, commission, communication, insurance, training, repairs;
};

Roles rolesOf(const Chart& ch) {
  Roles r;
  r.cash = ch.balance("現金", 0);
  r.bank = ch.balance("普通預金", 0);
  r.receivable = ch.balance("事業未収金", 0);
  r.stores = ch.balance("貯蔵品", 0);
  r.payable = ch.balance("事業未払金", 1);
  r.otherPayable = ch.balance("その他の未払金", 1);
  r.withheld = ch.balance("職員預り金", 1);
  r.bonusAllowance = ch.balance("賞与引当金", 1);
  r.loan = ch.balance("設備資金借入金", 1);
  r.land = ch.balance("土地", 0, "基本財産");
  r.building = ch.balance("建物", 0, "基本財産");
  r.otherBuilding = ch.balance("建物", 0, "その他の固定資産");
  r.equipment = ch.balance("器具及び備品", 0);
  r.vehicle = ch.balance("車輌運搬具", 0);
  r.basicFund = ch.balance("基本金", 1);
  r.subsidyReserve = ch.balance("国庫補助金等特別積立金", 1);
  r.balancing = ch.special(110);
  r.careFees = ch.activity({"介護報酬収益", "施設介護料収益", "介護保険事業収益"}, 1, "施設介護料収益");
  r.careUserFees = ch.activity({"利用者負担金収益（一般）", "利用者等利用料収益"}, 1, "施設介護料収益");
  r.nurseryFees = ch.activity({"施設型給付費収益", "委託費収益"}, 1, "施設型給付費収益");
  r.nurseryUserFees = ch.activity({"利用者負担金収益", "利用者等利用料収益"}, 1, "施設型給付費収益");
  r.workshopBenefits = ch.activity({"訓練等給付費収益", "自立支援給付費収益", "措置費収益"}, 1);
  r.workshopSales = ch.activity(
      {"自主製品販売事業収益", "就労支援事業収益", "自主製品事業収益", "授産事業収益", "事業収益"}, 1);
  r.donations = ch.activity({"経常経費寄附金収益"}, 1);
  r.interestIncome = ch.activity({"受取利息配当金収益"}, 1);
  r.facilitySubsidy = ch.activity({"施設整備等補助金収益"}, 1, "施設整備等補助金収益");
  r.transferIn = ch.activity({"拠点区分間繰入金収益"}, 1);
  r.transferOut = ch.activity({"拠点区分間繰入金費用"}, 0);
  r.officers = ch.activity({"役員報酬"}, 0);
  r.salaries = ch.activity({"職員給料"}, 0);
  r.partTime = ch.activity({"非常勤職員給与"}, 0);
  r.bonus = ch.activity({"職員賞与"}, 0);
  r.welfare = ch.activity({"法定福利費"}, 0, "人件費");
  r.bonusProvision = ch.find("賞与引当金繰入", 2, 0).value();
  r.food = ch.activity({"給食費"}, 0);
  r.careSupplies = ch.activity({"介護用品費", "日用品費"}, 0);
  r.utilities = ch.activity({"水道光熱費"}, 0, "事業費");
  r.dailyGoods = ch.activity({"日用品費"}, 0);
  r.nurseryMaterials = ch.activity({"保育材料費", "教養娯楽費"}, 0);
  r.consumables = ch.activity({"消耗器具備品費"}, 0);
  r.officeSupplies = ch.activity({"事務消耗品費"}, 0);
  r.userWages = ch.activity({"利用者工賃", "就労支援事業販管費", "自主製品事業費", "授産事業費"}, 0);
  r.materials =
      ch.activity({"当期材料仕入高", "当期就労支援事業仕入高", "受託加工事業費", "消耗器具備品費"}, 0);
  r.interest = ch.activity({"支払利息"}, 0);
  r.depreciation = ch.find("減価償却費", 2, 0).value();
  r.reserveReversal = ch.find("国庫補助金等特別積立金取崩額", 2, 0).value();
  r.reserveProvision = ch.find("国庫補助金等特別積立金積立額", 2, 0).value();
  r.commission = ch.activity({"業務委託費"}, 0, "事務費");
  r.communication = ch.activity({"通信運搬費"}, 0, "事務費");
  r.insurance = ch.activity({"保険料"}, 0, "事務費");
  r.training = ch.activity({"研修研究費"}, 0, "事務費");
  r.repairs = ch.activity({"修繕費"}, 0);
  return r;
}

// A voucher line; a blank code leaves its side empty.
struct Line {
  std::string debit, debitSub, credit, creditSub;
  std::int64_t yen = 0;  // the debit amount, and the credit amount of a simple line
  std::string desc;
  std::optional<std::int64_t> compoundCredit;  // the credit amount of a compound line
  Flag debitTax, creditTax;                    // set: the side's tax category instead of the account's

  Line taxed(Flag onDebit, Flag onCredit) && {
    debitTax = onDebit, creditTax = onCredit;
    return std::move(*this);
  }

  std::int64_t creditYen() const { return compoundCredit.value_or(yen); }
  bool compound() const { return creditYen() != yen; }
};
struct Voucher {
  Date date;
  int division = 0;
  bool adjustment = false;
  std::vector<Line> lines;
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : g_(seed) {}
  // `base` varied by up to ±pct percent, in hundreds of yen.
  std::int64_t around(std::int64_t base, int pct) {
    const std::int64_t spread = base * pct / 100;
    const std::int64_t v = base + uniform(-spread, spread);
    return std::max<std::int64_t>(100, v / 100 * 100);
  }
  std::int64_t uniform(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<std::int64_t>(g_() % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::mt19937_64 g_;
};

Date ymd(int y, int m, int d) {
  return *Date::fromYmd(y, m, d);
}
Date monthEnd(int y, int m) {
  return m == 12 ? ymd(y, 12, 31) : ymd(y, m + 1, 1).addDays(-1);
}
// The fiscal month i (0 = April 2025) as year and month.
std::pair<int, int> fiscalMonth(int i) {
  const int m = (3 + i) % 12 + 1;
  return {m >= 4 ? 2025 : 2026, m};
}

class Year {
 public:
  Year(const Roles& r, Rng& rng) : r_(r), rng_(rng) {}
  std::vector<Voucher> vouchers;

  void add(Date date, int division, std::vector<Line> lines, bool adjustment = false) {
    vouchers.push_back({date, division, adjustment, std::move(lines)});
  }
  Line pair(const std::string& dr, const std::string& cr, std::int64_t yen, std::string desc) {
    return {dr, r_.loan == dr ? r_.loanSub : "", cr, r_.loan == cr ? r_.loanSub : "", yen, std::move(desc),
            {}};
  }
  // A line whose two amounts differ: other lines of the voucher (often with one side blank) take
  // the difference.
  Line compound(const std::string& dr, std::int64_t debitYen, const std::string& cr, std::int64_t creditYen,
                std::string desc) {
    Line l = pair(dr, cr, debitYen, std::move(desc));
    l.compoundCredit = creditYen;
    return l;
  }

  // Salaries on the 25th (net from the bank, withholdings kept), social insurance at month end,
  // the taxes withheld paid on the 10th of the next month.
  void payroll(int d, int i, std::int64_t gross, std::int64_t partTime, std::int64_t officers,
               std::int64_t& tax) {
    auto [y, m] = fiscalMonth(i);
    const std::int64_t g = rng_.around(gross, 2), p = partTime ? rng_.around(partTime, 5) : 0;
    const std::int64_t social = (g + p) * 14 / 100 / 100 * 100, withTax = (g + p) * 6 / 100 / 100 * 100;
    std::vector<Line> pay;
    if (officers) pay.push_back(pair(r_.officers, r_.bank, officers, fmt::format("{}月分役員報酬", m)));
    pay.push_back(pair(r_.salaries, r_.bank, g - g * 20 / 100, fmt::format("{}月分職員給料", m)));
    pay.push_back(pair(r_.salaries, r_.withheld, g * 20 / 100, fmt::format("{}月分職員給料　預り金", m)));
    if (p) {
      pay.push_back(pair(r_.partTime, r_.bank, p - p * 20 / 100, fmt::format("{}月分非常勤職員給与", m)));
      pay.push_back(
          pair(r_.partTime, r_.withheld, p * 20 / 100, fmt::format("{}月分非常勤職員給与　預り金", m)));
    }
    add(ymd(y, m, 25), d, std::move(pay));
    const std::int64_t employer = social * 105 / 100 / 100 * 100;
    add(monthEnd(y, m), d,
        {pair(r_.welfare, r_.bank, employer, fmt::format("{}月分社会保険料　事業主負担", m)),
         pair(r_.withheld, r_.bank, social, fmt::format("{}月分社会保険料　本人負担", m))});
    add(ymd(y, m, 10), d, {pair(r_.withheld, r_.bank, tax, "源泉所得税・住民税納付")});
    tax = withTax;
  }

  // An income accrued at month end and received `lag` months later on `day`.
  void receivable(int d, int i, const std::string& income, std::int64_t amount, int lag, int day,
                  const std::string& what, Flag incomeTax = {}) {
    auto [y, m] = fiscalMonth(i);
    add(monthEnd(y, m), d,
        {pair(r_.receivable, income, amount, fmt::format("{}（{}月サービス分）", what, m))
             .taxed({}, incomeTax)});
    if (i + lag < 12) {
      auto [ry, rm] = fiscalMonth(i + lag);
      add(ymd(ry, rm, day), d,
          {pair(r_.bank, r_.receivable, amount, fmt::format("{}入金（{}月サービス分）", what, m))});
    }
  }

  // Receipts of last year's services still open at the start.
  void collectOpening(int d, std::int64_t amount, int months, int day, const std::string& what) {
    for (int k = 0; k < months; ++k) {
      auto [y, m] = fiscalMonth(k);
      add(ymd(y, m, day), d,
          {pair(r_.bank, r_.receivable, amount / months, fmt::format("{}入金（前年度分）", what))});
    }
  }

  // Food bought on account at month end and paid on the 15th of the next month.
  void onAccount(int d, int i, const std::string& expense, std::int64_t amount, const std::string& what) {
    auto [y, m] = fiscalMonth(i);
    add(monthEnd(y, m), d, {pair(expense, r_.payable, amount, fmt::format("{}月分{}", m, what))});
    if (i + 1 < 12) {
      auto [py, pm] = fiscalMonth(i + 1);
      add(ymd(py, pm, 15), d, {pair(r_.payable, r_.bank, amount, fmt::format("{}月分{}　支払", m, what))});
    }
  }

 private:
  const Roles& r_;
  Rng& rng_;
};

struct Opening {
  int division;
  std::vector<std::pair<std::string, std::int64_t>> rows;  // code, yen (debit or credit by account)
};

std::int64_t roundTo(std::int64_t v, std::int64_t unit) {
  return v / unit * unit;
}

void buildYear(Year& y, const Roles& r, Rng& rng, std::vector<Opening>& openings) {
  // ---- opening balances (the balancing row takes the difference)
  openings = {
      {kHeadOffice,
       {{r.cash, 100000},
        {r.bank, 25000000},
        {r.equipment, 1500000},
        {r.withheld, 300000},
        {r.basicFund, 10000000}}},
      {kNursingHome,
       {{r.cash, 300000},
        {r.bank, 45000000},
        {r.receivable, 50000000},
        {r.stores, 200000},
        {r.land, 80000000},
        {r.building, 620000000},
        {r.equipment, 12000000},
        {r.vehicle, 3000000},
        {r.payable, 3200000},
        {r.withheld, 1100000},
        {r.bonusAllowance, 15000000},
        {r.loan, 240000000},
        {r.basicFund, 150000000},
        {r.subsidyReserve, 280000000}}},
      {kNursery,
       {{r.cash, 150000},
        {r.bank, 30000000},
        {r.receivable, 11000000},
        {r.otherBuilding, 180000000},
        {r.equipment, 4000000},
        {r.payable, 1300000},
        {r.withheld, 600000},
        {r.bonusAllowance, 7000000},
        {r.basicFund, 20000000},
        {r.subsidyReserve, 120000000}}},
      {kWorkshop,
       {{r.cash, 80000},
        {r.bank, 8000000},
        {r.receivable, 6600000},
        {r.otherBuilding, 40000000},
        {r.equipment, 6000000},
        {r.payable, 500000},
        {r.withheld, 200000},
        {r.bonusAllowance, 1600000},
        {r.basicFund, 5000000},
        {r.subsidyReserve, 25000000}}},
  };
  auto opening = [&](int d, const std::string& code) {
    for (auto& [c, v] : openings[static_cast<std::size_t>(d - 1)].rows) {
      if (c == code) return v;
    }
    return std::int64_t{0};
  };

  // ---- last year's open items
  y.collectOpening(kNursingHome, opening(kNursingHome, r.receivable), 2, 20, "介護報酬");
  y.collectOpening(kNursery, opening(kNursery, r.receivable), 1, 15, "施設型給付費");
  y.collectOpening(kWorkshop, opening(kWorkshop, r.receivable), 2, 15, "訓練等給付費");
  for (int d = kNursingHome; d <= kWorkshop; ++d) {
    y.add(ymd(2025, 4, 15), d, {y.pair(r.payable, r.bank, opening(d, r.payable), "前年度未払金　支払")});
  }

  std::int64_t tax[kDemoDivisions + 1] = {0, 300000, 1100000, 600000, 200000};
  std::int64_t loan = opening(kNursingHome, r.loan);
  for (int i = 0; i < 12; ++i) {
    auto [yy, m] = fiscalMonth(i);
    // Head office.
    y.payroll(kHeadOffice, i, 1200000, 0, 300000, tax[kHeadOffice]);
    // Nursing home: care fees paid two months after the service, users' shares the next month.
    y.receivable(kNursingHome, i, r.careFees, rng.around(19000000, 3), 2, 20, "介護報酬");
    y.receivable(kNursingHome, i, r.careUserFees, rng.around(6000000, 3), 1, 27, "利用者負担金");
    y.payroll(kNursingHome, i, 14000000, 2500000, 0, tax[kNursingHome]);
    y.onAccount(kNursingHome, i, r.food, rng.around(1800000, 5), "給食材料費");
    y.add(ymd(yy, m, 27), kNursingHome,
          {y.pair(r.utilities, r.bank, rng.around(1200000, 15), fmt::format("{}月分電気・ガス・水道料", m)),
           y.pair(r.careSupplies, r.bank, rng.around(300000, 20), fmt::format("{}月分おむつ等介護用品", m))});
    y.add(ymd(yy, m, 10), kNursingHome,
          {y.pair(r.loan, r.bank, 1000000, "設備資金借入金　元金償還"),
           y.pair(r.interest, r.bank, loan * 5 / 1000 / 12, "設備資金借入金　利息")});
    loan -= 1000000;
    // Nursery: facility-type benefits the next month, parents' fees on the 10th.
    y.receivable(kNursery, i, r.nurseryFees, rng.around(11000000, 3), 1, 15, "施設型給付費");
    y.add(ymd(yy, m, 10), kNursery,
          {y.pair(r.bank, r.nurseryUserFees, rng.around(1500000, 5), fmt::format("{}月分保育料", m))});
    y.payroll(kNursery, i, 8000000, 1200000, 0, tax[kNursery]);
    y.onAccount(kNursery, i, r.food, rng.around(900000, 5), "給食材料費");
    y.add(ymd(yy, m, 27), kNursery,
          {y.pair(r.utilities, r.bank, rng.around(400000, 15), fmt::format("{}月分電気・ガス・水道料", m)),
           y.pair(r.nurseryMaterials, r.bank, rng.around(200000, 20), fmt::format("{}月分保育材料", m))});
    // Employment-support workshop: benefits two months later, sales the next month.
    y.receivable(kWorkshop, i, r.workshopBenefits, rng.around(3300000, 3), 2, 15, "訓練等給付費");
    // The workshop bakes bread and sweets: food sales at the reduced rate.
    y.receivable(kWorkshop, i, r.workshopSales, rng.around(600000, 15), 1, 28, "パン・菓子売上",
                 kReducedTaxable);
    y.payroll(kWorkshop, i, 2200000, 400000, 0, tax[kWorkshop]);
    y.add(ymd(yy, m, 15), kWorkshop,
          {y.pair(r.userWages, r.bank, rng.around(450000, 10), fmt::format("{}月分利用者工賃", m)),
           // Some flour comes from a farmer who issues no qualified invoice.
           y.pair(r.materials, r.bank, rng.around(150000, 20), fmt::format("{}月分材料仕入", m))
               .taxed(m % 4 == 0 ? kUnqualifiedReduced : Flag(), {}),
           y.pair(r.utilities, r.bank, rng.around(150000, 15), fmt::format("{}月分電気・水道料", m))});
    // Petty cash on the 5th of each month, spent on everyday goods.
    for (int d = kNursingHome; d <= kWorkshop; ++d) {
      const std::int64_t spend = rng.around(60000, 30);
      y.add(ymd(yy, m, 5), d,
            {y.pair(r.cash, r.bank, 100000, "小口現金補充"),
             y.pair(r.dailyGoods, r.cash, spend / 2 / 100 * 100, "日用品購入"),
             // Now and then bought at a shop that issues no qualified invoice.
             y.pair(r.consumables, r.cash, spend - spend / 2 / 100 * 100, "消耗品購入")
                 .taxed(m % 6 == 1 && d == kWorkshop ? kUnqualified : Flag(), {})});
    }
    // Head-office costs shared by every division.
    y.add(ymd(yy, m, 20), 0,
          {y.pair(r.commission, r.bank, 165000, fmt::format("{}月分会計事務所報酬", m)),
           y.pair(r.communication, r.bank, rng.around(88000, 10), fmt::format("{}月分電話・郵送料", m))});
    if (m % 3 == 0)
      y.add(ymd(yy, m, 12), 0, {y.pair(r.training, r.bank, rng.around(120000, 30), "職員研修会参加費")});
  }
  y.add(ymd(2025, 4, 3), 0, {y.pair(r.insurance, r.bank, 1200000, "法人損害保険料（年額）")});

  // Bonuses: June against last year's allowance, December in full.
  const std::int64_t bonusJune[] = {0, 900000, 18000000, 8500000, 1900000};
  const std::int64_t bonusDec[] = {0, 1000000, 20000000, 9000000, 2000000};
  for (int d = kHeadOffice; d <= kWorkshop; ++d) {
    const std::int64_t allowance = opening(d, r.bonusAllowance);
    std::vector<Line> june;
    if (allowance) june.push_back(y.pair(r.bonusAllowance, r.bank, allowance, "夏季賞与（賞与引当金充当）"));
    june.push_back(y.pair(r.bonus, r.bank, bonusJune[d] - allowance, "夏季賞与"));
    y.add(ymd(2025, 6, 30), d, std::move(june));
    y.add(ymd(2025, 12, 10), d, {y.pair(r.bonus, r.bank, bonusDec[d], "冬季賞与")});
  }
  // Equipment and a vehicle, a subsidy towards the bath, donations, interest.
  y.add(ymd(2025, 8, 22), kNursingHome, {y.pair(r.equipment, r.bank, 2500000, "特殊浴槽購入")});
  y.add(ymd(2025, 9, 30), kNursingHome,
        {y.pair(r.bank, r.facilitySubsidy, 1500000, "特殊浴槽　県補助金"),
         y.pair(r.reserveProvision, r.subsidyReserve, 1500000, "国庫補助金等特別積立金積立")});
  y.add(ymd(2025, 10, 15), kNursingHome, {y.pair(r.vehicle, r.bank, 3800000, "送迎車両購入")});
  y.add(ymd(2025, 7, 18), kNursery, {y.pair(r.equipment, r.bank, 800000, "園児用遊具購入")});
  // Compound vouchers: a repair paid partly by a loan, kitchen equipment bought partly on account
  // (settled the next month). The fund statement books each side that has a fund line (the repair
  // and the loan, the equipment), so its closing funds keep matching the balance sheet's current
  // assets less current liabilities.
  y.add(ymd(2025, 11, 20), kNursingHome,
        {y.compound(r.repairs, 500000, r.loan, 400000, "浴室改修工事（借入金充当）"),
         y.compound("", 0, r.bank, 100000, "浴室改修工事（自己資金）")});
  y.add(ymd(2025, 9, 12), kNursery,
        {y.compound(r.equipment, 800000, r.bank, 500000, "調理器具購入"),
         y.compound("", 0, r.otherPayable, 300000, "調理器具購入　未払分")});
  y.add(ymd(2025, 10, 31), kNursery, {y.pair(r.otherPayable, r.bank, 300000, "調理器具　未払金支払")});
  y.add(ymd(2025, 11, 7), kHeadOffice, {y.pair(r.equipment, r.bank, 600000, "事務用パソコン購入")});
  y.add(ymd(2025, 12, 19), kHeadOffice, {y.pair(r.bank, r.donations, 500000, "寄附金受入")});
  for (int d = kNursingHome; d <= kNursery; ++d) {
    const Date day = ymd(2025, static_cast<int>(rng.uniform(5, 12)), static_cast<int>(rng.uniform(1, 28)));
    const std::int64_t gift = rng.around(150000, 60);
    y.add(day, d,
          {y.pair(r.cash, r.donations, gift, "寄附金受入（現金）"),
           y.pair(r.bank, r.cash, gift, "寄附金　預入")});
  }
  y.add(ymd(2025, 9, 20), kHeadOffice, {y.pair(r.bank, r.interestIncome, 2300, "普通預金利息")});
  y.add(ymd(2026, 3, 20), kHeadOffice, {y.pair(r.bank, r.interestIncome, 2400, "普通預金利息")});
  // Each facility's share of the head office, paid at the year end.
  const std::int64_t transfer[] = {0, 0, 6000000, 3000000, 1000000};
  for (int d = kNursingHome; d <= kWorkshop; ++d) {
    y.add(ymd(2026, 3, 31), d, {y.pair(r.transferOut, r.bank, transfer[d], "本部への繰入")});
    y.add(ymd(2026, 3, 31), kHeadOffice, {y.pair(r.bank, r.transferIn, transfer[d], "施設からの繰入")});
  }

  // Year-end adjustments: depreciation, the subsidy reserve released, the bonus allowance.
  struct Adjust {
    int d;
    std::int64_t building, equipment, vehicle, reserve, bonus;
    std::string buildingCode;
  };
  const Adjust adjust[] = {{kHeadOffice, 0, 420000, 0, 0, 600000, r.otherBuilding},
                           {kNursingHome, 13200000, 2900000, 1400000, 6200000, 16000000, r.building},
                           {kNursery, 3800000, 1000000, 0, 2600000, 7500000, r.otherBuilding},
                           {kWorkshop, 1050000, 1200000, 0, 650000, 1700000, r.otherBuilding}};
  for (const Adjust& a : adjust) {
    std::vector<Line> lines;
    if (a.building) lines.push_back(y.pair(r.depreciation, a.buildingCode, a.building, "建物減価償却"));
    if (a.equipment)
      lines.push_back(y.pair(r.depreciation, r.equipment, a.equipment, "器具及び備品減価償却"));
    if (a.vehicle) lines.push_back(y.pair(r.depreciation, r.vehicle, a.vehicle, "車輌運搬具減価償却"));
    if (a.reserve)
      lines.push_back(y.pair(r.subsidyReserve, r.reserveReversal, a.reserve, "国庫補助金等特別積立金取崩"));
    y.add(ymd(2026, 3, 31), a.d, std::move(lines), true);
    y.add(ymd(2026, 3, 31), a.d, {y.pair(r.bonusProvision, r.bonusAllowance, a.bonus, "賞与引当金繰入")},
          true);
  }
}

// Everyday cash vouchers that fill the year up to the asked size: a day's cash receipts of users'
// fees banked, or a day's small purchases paid from cash drawn at the bank.
void fillUp(Year& y, const Roles& r, Rng& rng, long target, long have) {
  const std::string receipts[] = {r.careUserFees, r.nurseryUserFees, r.workshopSales};
  const std::string purchases[] = {r.dailyGoods, r.consumables, r.officeSupplies, r.careSupplies,
                                   r.nurseryMaterials};
  bool income = true;
  while (have < target) {
    const int d = static_cast<int>(rng.uniform(kNursingHome, kWorkshop));
    const int n = static_cast<int>(std::min<long>(rng.uniform(8, 19), std::max<long>(1, target - have - 1)));
    const Date day = DemoFiscalStart().addDays(static_cast<int>(rng.uniform(0, 363)));
    std::vector<Line> lines;
    std::int64_t total = 0;
    for (int k = 0; k < n; ++k) {
      const std::int64_t v = rng.uniform(5, 300) * 100;
      total += v;
      lines.push_back(income ? y.pair(r.cash, receipts[d - kNursingHome], v, "利用料　現金収納")
                             : y.pair(purchases[rng.uniform(0, 4)], r.cash, v, "日用品等　現金購入"));
    }
    lines.insert(lines.begin(), income ? y.pair(r.bank, r.cash, total, "現金預入")
                                       : y.pair(r.cash, r.bank, total, "現金引出"));
    have += static_cast<long>(lines.size());
    y.add(day, d, std::move(lines));
    income = !income;
  }
}

void setUpFolder(session::Session& s, const std::filesystem::path& templateFolder, int numberingMode) {
  auto& db = s.db();
  if (std::get<std::int64_t>(db.scalar(R"(SELECT count(*) FROM "data"."kamoku")")) != 0)
    throw std::runtime_error("the data folder " + s.dataFolder.string() + " already has a chart of accounts");
  if (!master::CopyTemplateChart(s, templateFolder))
    throw std::runtime_error("the template folder has no chart: " + templateFolder.string());
  db.prepare(R"(UPDATE "data"."Head" SET "会計期首" = ?1, "自期日" = ?1, "至期日" = ?2, "PM1" = ?3)")
      .bind(1, DemoFiscalStart())
      .bind(2, DemoFiscalEnd())
      .bind(3, numberingMode)
      .run();
  auto name = db.prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F1" = ?3 WHERE "code" = ?1)");
  auto exists = db.prepare(R"(SELECT 1 FROM "data"."BUMON" WHERE "code" = ?1)");
  for (int d = 0; d <= kDemoDivisions; ++d) {
    exists.reset();
    if (!exists.bind(1, d).step()) session::InsertBumonRow(s, d);
    name.reset();
    name.bind(1, d)
        .bind(2, kDivisionNames[d])
        .bind(3, d == 0 ? store::Value() : store::Value(std::int64_t{1}))
        .run();
  }
  // Lenders of the loan accounts that keep them by lender.
  auto lenders = db.prepare(R"(SELECT "code", "FlgH" FROM "data"."kamoku" WHERE "FlgD" = 1 AND "FlgA" = 0)");
  auto sub = db.prepare(
      R"(INSERT INTO "data"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名") VALUES (?1, ?2, ?3))");
  while (lenders.step()) {
    const bool publicLender = lenders.getInt(1) != 220;
    sub.reset();
    sub.bind(1, lenders.getText(0))
        .bind(2, publicLender ? "101" : "201")
        .bind(3, publicLender ? "福祉医療機構" : "みどり信用金庫");
    sub.run();
  }
}

void setRatios(session::Session& s, const std::vector<std::string>& codes) {
  auto st =
      s.db().prepare(R"(UPDATE "data"."kamoku" SET "A00" = 100, "A01" = ?2, "A02" = ?3, "A03" = ?4, "A04" = ?5
                               WHERE "code" = ?1)");
  for (const std::string& code : codes) {
    st.reset();
    st.bind(1, code).bind(2, kRatios[1]).bind(3, kRatios[2]).bind(4, kRatios[3]).bind(5, kRatios[4]).run();
  }
}

void writeOpenings(session::Session& s, const Chart& ch, const Roles& r,
                   const std::vector<Opening>& openings) {
  auto& db = s.db();
  auto set = db.prepare(R"(UPDATE "data"."Mkamoku" SET "期首繰越" = ?3 WHERE "B_ID" = ?1 AND "code" = ?2)");
  auto setSub = db.prepare(
      R"(UPDATE "data"."Mhojokamoku" SET "期首繰越" = ?3 WHERE "B_ID" = ?1 AND "kamoku_CD" = ?2 AND "hojo_CD" = ?4)");
  for (const Opening& o : openings) {
    std::int64_t debit = 0, credit = 0;
    for (const auto& [code, yen] : o.rows) {
      (flagIs(ch.byCode(code)->c, "0") ? debit : credit) += yen;
      set.reset();
      set.bind(1, o.division).bind(2, code).bind(3, Money::yen(yen)).run();
      if (code == r.loan) {
        setSub.reset();
        setSub.bind(1, o.division).bind(2, code).bind(3, Money::yen(yen)).bind(4, r.loanSub).run();
      }
    }
    set.reset();
    set.bind(1, o.division).bind(2, r.balancing).bind(3, Money::yen(debit - credit)).run();
  }
}

// The supplementary registers of the figures the vouchers book: the nursing home's loan (twelve
// repayments of 1,000,000, the repair loan of 400,000, interest at 0.5 % on the balance of each
// month), its subsidy reserve (the bath subsidy set aside, the year-end release) and the endowment
// of every division that has one.
void writeRegisters(session::Session& s, const Roles& r, const std::vector<Opening>& openings) {
  auto opening = [&](int d, const std::string& code) {
    for (const auto& [c, v] : openings[static_cast<std::size_t>(d - 1)].rows) {
      if (c == code) return v;
    }
    return std::int64_t{0};
  };
  auto& db = s.db();
  if (const std::int64_t loan = opening(kNursingHome, r.loan); loan > 0) {
    std::int64_t interest = 0;
    for (int i = 0; i < 12; ++i) interest += (loan - i * std::int64_t{1000000}) * 5 / 1000 / 12;
    db.prepare(
          R"(INSERT INTO "data"."kariireB" ("ID", "kubun1", "saki", "kubun2", "kisyu", "touki", "toukihen",
                    "zandaka", "riritu", "risoku", "kigen", "sito", "tanpo", "tanpobutu")
                  VALUES (1, 1, '独立行政法人福祉医療機構', ?1, ?2, 400000, 12000000, ?3, '0.5', ?4, '2045/03/31',
                          '特別養護老人ホーム建設・改修', '土地・建物', '特別養護老人ホームの土地及び建物'))")
        .bind(1, kNursingHome)
        .bind(2, Money::yen(loan))
        .bind(3, Money::yen(loan + 400000 - 12000000))
        .bind(4, Money::yen(interest))
        .run();
  }
  if (const std::int64_t reserve = opening(kNursingHome, r.subsidyReserve); reserve > 0) {
    auto add = db.prepare(
        R"(INSERT INTO "data"."kokuho" ("ID", "kubun", "ziyu", "date", "kuni", "tihou", "goukei", "bumon")
                             VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
    const struct {
      int kubun;
      const char* ziyu;
      const char* date;
      std::int64_t kuni, tihou;
    } rows[] = {{1, "", nullptr, reserve, 0},
                {2, "特殊浴槽　県補助金", "2025-09-30", 0, 1500000},
                {3, "減価償却等に伴う取崩し", "2026-03-31", 6200000, 0},
                {4, "", nullptr, reserve - 6200000, 1500000}};
    int id = 0;
    for (const auto& row : rows) {
      add.reset();
      add.bind(1, ++id).bind(2, row.kubun).bind(3, std::string(row.ziyu));
      if (row.date) add.bind(4, std::string(row.date));
      add.bind(5, Money::yen(row.kuni))
          .bind(6, Money::yen(row.tihou))
          .bind(7, Money::yen(row.kuni + row.tihou));
      add.bind(8, kNursingHome).run();
    }
  }
  auto fund = db.prepare(R"(INSERT INTO "data"."kihonkin" ("ID", "gou", "kubun", "ziyu", "kin", "bumon")
                            VALUES (?1, ?2, NULL, '', ?3, ?4))");
  int id = 0;
  // Rows in ID order make the groups: every division's opening, then every division's closing.
  for (int gou : {0, 10}) {
    for (int d = kHeadOffice; d <= kWorkshop; ++d) {
      const std::int64_t basic = opening(d, r.basicFund);
      if (basic <= 0) continue;
      fund.reset();
      fund.bind(1, ++id).bind(2, gou).bind(3, Money::yen(basic)).bind(4, d).run();
    }
  }
}

// The hours the workshop's users worked in April, as the facility's attendance records export
// them for "時間数取込" of the wage sheets.
void writeHoursFile(session::Session& s) {
  const char* names[] = {"青木　一郎", "井上　花子", "上田　三郎", "江口　史子", "小川　健太",
                         "加藤　美咲", "木村　大輔", "工藤　直子", "小林　翔",   "佐藤　恵"};
  std::ofstream out(s.dataFolder / kDemoHoursFile, std::ios::binary);
  out << text::toCp932("ID,name,bumon,bumon2,kainiti,kinniti,jikan") << "\r\n";
  int id = 0;
  for (const char* name : names) {
    ++id;
    const int days = 22 - id % 5;
    const double hours = days * (id % 3 == 0 ? 4.0 : 5.5);
    out << text::toCp932(fmt::format("{},{},{},{},22,{},{}", id, name, kWorkshop, kWorkshop, days, hours)) << "\r\n";
  }
}

// Budgets of the fund lines: what the year's vouchers book on each line, give or take a few
// percent, in ten thousands of yen; a reserve of 500,000 yen at each facility.
void writeBudgets(session::Session& s, const std::vector<Voucher>& vouchers, Rng& rng) {
  auto& db = s.db();
  std::vector<totals::ChartRow> funds;
  {
    auto st =
        db.prepare(R"(SELECT "SNo", "code", "FlgA", "FlgC", "FlgH" FROM "data"."kamoku2" ORDER BY "SNo")");
    while (st.step()) {
      totals::ChartRow f;
      f.sno = st.getInt(0), f.code = st.getText(1), f.flgA = st.getFlag(2), f.flgC = st.getFlag(3);
      f.flgH = st.getFlag(4);
      funds.push_back(std::move(f));
    }
  }
  std::map<std::string, totals::LineAccount> accounts;
  {
    auto st = db.prepare(R"(SELECT "code", "FlgB", "FlgG", "FlgH" FROM "data"."kamoku")");
    while (st.step()) accounts[st.getText(0)] = {st.getFlag(1), st.getFlag(2), st.getFlag(3)};
  }
  const std::map<std::string, session::Ratios> ratios = session::LoadAllocationRatios(s);
  const totals::FundIndex index(funds);
  std::map<std::pair<int, std::size_t>, std::int64_t> booked;  // (division, fund row) -> yen
  for (const Voucher& v : vouchers) {
    for (const Line& l : v.lines) {
      const totals::FundBooking b = totals::TranslateLine(index, l.debit, accounts[l.debit], l.credit,
                                                          accounts[l.credit], l.compound());
      // (debit, credit) amount per division; common lines are simple, so one share serves both.
      std::array<std::pair<std::int64_t, std::int64_t>, kDemoDivisions + 1> share{};
      if (v.division) {
        share[static_cast<std::size_t>(v.division)] = {l.yen, l.creditYen()};
      } else {
        const session::CommonLineRatios by = session::ChooseCommonLineRatios(ratios, l.debit, l.credit);
        if (!by.ratios) continue;
        const session::Shares sh = by.shares(Money::yen(l.yen), Money::yen(l.creditYen()));
        for (int d = 1; d <= kDemoDivisions; ++d) {
          const std::int64_t yen = sh[static_cast<std::size_t>(d)].wholeYen();
          share[static_cast<std::size_t>(d)] = {yen, yen};
        }
      }
      for (int d = 1; d <= kDemoDivisions; ++d) {
        const auto [debitYen, creditYen] = share[static_cast<std::size_t>(d)];
        if (b.debit) booked[{d, *b.debit}] += flagIs(funds[*b.debit].flgC, "0") ? debitYen : -debitYen;
        if (b.credit) booked[{d, *b.credit}] += flagIs(funds[*b.credit].flgC, "1") ? creditYen : -creditYen;
      }
    }
  }
  auto st = db.prepare(
      R"(UPDATE "data"."Mkamoku2" SET "当初予算" = ?3, "予算" = ?3 WHERE "B_ID" = ?1 AND "SNo" = ?2)");
  for (const auto& [key, yen] : booked) {
    if (yen <= 0) continue;
    const std::int64_t budget = std::max<std::int64_t>(10000, roundTo(rng.around(yen, 5), 10000));
    st.reset();
    st.bind(1, key.first).bind(2, funds[key.second].sno).bind(3, Money::yen(budget)).run();
  }
  for (const totals::ChartRow& f : funds) {
    if (!flagIs(f.flgA, "10") || f.code.front() == '#') continue;
    for (int d = kNursingHome; d <= kWorkshop; ++d) {
      st.reset();
      st.bind(1, d).bind(2, f.sno).bind(3, Money::yen(500000)).run();
    }
  }
}

// The nursing home's first budget revision (補正額１): its two largest income lines raised by 3 %
// and its largest expense line by 2 %, in ten thousands of yen, so the revision statement has
// figures to show. 予算 counts the revision, as the budget screen computes it.
void writeFirstRevision(session::Session& s) {
  auto& db = s.db();
  auto raise = db.prepare(R"(UPDATE "data"."Mkamoku2" SET "補正額１" = ?3, "予算" = "当初予算" + ?3
                             WHERE "B_ID" = ?1 AND "SNo" = ?2)");
  for (const auto& [side, percent, count] : {std::tuple{1, 3, 2}, std::tuple{0, 2, 1}}) {
    auto largest = db.prepare(R"(SELECT "SNo", "当初予算" FROM "data"."Mkamoku2"
                                 WHERE "B_ID" = ?1 AND "FlgB" = 2 AND "FlgA" = 0 AND "FlgC" = ?2
                                   AND "当初予算" > 0 ORDER BY "当初予算" DESC, "SNo" LIMIT ?3)");
    largest.bind(1, kNursingHome).bind(2, side).bind(3, count);
    std::vector<std::pair<int, Money>> rows;
    while (largest.step()) rows.emplace_back(largest.getInt(0), largest.getMoney(1));
    for (const auto& [sno, initial] : rows) {
      const std::int64_t yen =
          std::max<std::int64_t>(10000, roundTo(initial.wholeYen() * percent / 100, 10000));
      raise.reset();
      raise.bind(1, kNursingHome).bind(2, sno).bind(3, Money::yen(yen)).run();
    }
  }
}

// Last year's figures, a little off from this year's as a year apart is: the previous-year results
// of the activity accounts (当初予算 and 予算 of the division masters, from this year's bookings of
// each division) and the fund budget's previous-year column (前年度予算, from this year's budget).
// The subtotal rows are left to the screens' roll-ups, as the openings and budgets are.
void writePreviousYear(session::Session& s, const std::vector<Voucher>& vouchers, Rng& rng) {
  auto& db = s.db();
  std::map<std::string, bool> creditNormal;  // the activity posting accounts
  {
    auto st = db.prepare(R"(SELECT "code", "FlgC" FROM "data"."kamoku" WHERE "FlgB" = 2 AND "FlgA" = 0)");
    while (st.step()) creditNormal[st.getText(0)] = flagIs(st.getFlag(1), "1");
  }
  std::map<std::pair<int, std::string>, std::int64_t> booked;  // (division, account) -> yen
  for (const Voucher& v : vouchers) {
    if (!v.division) continue;
    for (const Line& l : v.lines) {
      if (auto a = creditNormal.find(l.debit); a != creditNormal.end())
        booked[{v.division, l.debit}] += a->second ? -l.yen : l.yen;
      if (auto a = creditNormal.find(l.credit); a != creditNormal.end())
        booked[{v.division, l.credit}] += a->second ? l.creditYen() : -l.creditYen();
    }
  }
  auto result = db.prepare(
      R"(UPDATE "data"."Mkamoku" SET "当初予算" = ?3, "予算" = ?3 WHERE "B_ID" = ?1 AND "code" = ?2 AND "FlgB" = 2)");
  for (const auto& [key, yen] : booked) {
    if (yen <= 0) continue;
    result.reset();
    result.bind(1, key.first)
        .bind(2, key.second)
        .bind(3, Money::yen(std::max<std::int64_t>(1000, roundTo(rng.around(yen, 8), 1000))))
        .run();
  }
  std::vector<std::tuple<int, std::int64_t, std::int64_t>> budgets;  // division, SNo, yen
  {
    auto st = db.prepare(R"(SELECT "B_ID", "SNo", "当初予算" FROM "data"."Mkamoku2"
                            WHERE "B_ID" >= 1 AND "FlgB" = 2 AND "FlgA" IN (0, 10) AND "当初予算" > 0
                            ORDER BY "B_ID", "SNo")");
    while (st.step()) budgets.emplace_back(st.getInt(0), st.getInt(1), st.getMoney(2).wholeYen());
  }
  auto prior =
      db.prepare(R"(UPDATE "data"."Mkamoku2" SET "前年度予算" = ?3 WHERE "B_ID" = ?1 AND "SNo" = ?2)");
  for (const auto& [division, sno, yen] : budgets) {
    prior.reset();
    prior.bind(1, division)
        .bind(2, sno)
        .bind(3, Money::yen(std::max<std::int64_t>(10000, roundTo(rng.around(yen, 5), 10000))))
        .run();
  }
}

// A side's category: the account's default, or the line's own on a taxable account.
Flag taxOf(const Chart& ch, const std::string& code, const Flag& own) {
  const Flag f = ch.byCode(code)->f;
  return f && own ? own : f;
}

long saveVouchers(session::Session& s, std::vector<Voucher>& vouchers, const Chart& ch, DemoSummary& out) {
  std::stable_sort(vouchers.begin(), vouchers.end(), [](const Voucher& a, const Voucher& b) {
    return std::tie(a.date, a.division) < std::tie(b.date, b.division);
  });
  journal::VoucherStore store(s);
  SilentAsk quiet;
  long lines = 0;
  for (const Voucher& v : vouchers) {
    for (std::size_t from = 0; from < v.lines.size(); from += journal::kVoucherLines) {
      journal::VoucherBuffer buffer;
      const int shown = store.shownNumber(v.division);
      journal::ResetBuffer(buffer, shown, v.date, std::to_string(v.division), kDivisionNames[v.division]);
      const std::size_t to = std::min(v.lines.size(), from + journal::kVoucherLines);
      for (std::size_t k = from; k < to; ++k) {
        const Line& l = v.lines[k];
        journal::VoucherSlot& slot = buffer[k - from];
        if (!l.debit.empty()) {
          slot.debit.code = l.debit, slot.debit.subCode = l.debitSub, slot.debit.amount = Money::yen(l.yen);
          slot.debit.tax = taxOf(ch, l.debit, l.debitTax);
        }
        if (!l.credit.empty()) {
          slot.credit.code = l.credit, slot.credit.subCode = l.creditSub,
          slot.credit.amount = Money::yen(l.creditYen());
          slot.credit.tax = taxOf(ch, l.credit, l.creditTax);
        }
        slot.desc1 = l.desc;
      }
      journal::TransferSave in;
      in.year = std::to_string(v.date.year()), in.month = std::to_string(v.date.month());
      in.day = std::to_string(v.date.day());
      in.division = v.division;
      in.number = shown;
      in.adjustment = v.adjustment;
      if (!store.saveTransfer(in, buffer, quiet)) throw std::runtime_error("a demo voucher was refused");
      ++out.vouchers;
      if (v.adjustment) ++out.adjustmentVouchers;
      lines += static_cast<long>(to - from);
    }
  }
  return lines;
}

// A voucher entered, corrected twice (an amount changed, then a line added) and deleted, all through
// the voucher store: the history shows a voucher's whole life ("登録", "訂正", "訂正", "削除") while
// the year's figures stay as they were. Returns its number.
int sampleCorrections(session::Session& s, const Chart& ch, const Roles& roles) {
  journal::VoucherStore store(s);
  SilentAsk quiet;
  const int division = kNursingHome;
  const Date day = ymd(2025, 6, 30);
  journal::TransferSave in;
  in.year = std::to_string(day.year()), in.month = std::to_string(day.month()), in.day = std::to_string(day.day());
  in.division = division;
  auto side = [&](journal::Side& x, const std::string& code, std::int64_t yen) {
    x.code = code;
    x.amount = Money::yen(yen);
    x.tax = taxOf(ch, code, Flag{});
  };
  journal::VoucherBuffer buffer;
  in.number = store.shownNumber(division);
  journal::ResetBuffer(buffer, in.number, day, std::to_string(division), kDivisionNames[division]);
  side(buffer[0].debit, roles.officeSupplies, 12000);
  side(buffer[0].credit, roles.cash, 12000);
  buffer[0].desc1 = "事務用品　コピー用紙";
  const auto number = store.saveTransfer(in, buffer, quiet);
  if (!number) throw std::runtime_error("the demo's sample voucher was refused");

  in.newMode = false;
  in.number = *number;
  in.storedDivision = division;
  store.load(*number, division, buffer);
  side(buffer[0].debit, roles.officeSupplies, 12800);
  side(buffer[0].credit, roles.cash, 12800);
  if (!store.saveTransfer(in, buffer, quiet)) throw std::runtime_error("the demo's first correction was refused");

  store.load(*number, division, buffer);
  side(buffer[1].debit, roles.officeSupplies, 3300);
  side(buffer[1].credit, roles.cash, 3300);
  buffer[1].desc1 = "事務用品　トナー";
  if (!store.saveTransfer(in, buffer, quiet)) throw std::runtime_error("the demo's second correction was refused");

  store.deleteVoucher(*number, division);
  return *number;
}

}  // namespace

Date DemoFiscalStart() {
  return ymd(2025, 4, 1);
}
Date DemoFiscalEnd() {
  return ymd(2026, 3, 31);
}

DemoSummary BuildDemoCorporation(session::Session& s, const std::filesystem::path& templateFolder,
                                 const DemoOptions& options, Ask& ask) {
  const int numberingMode = options.voucherLines >= kOneSequenceFrom ? 0 : 1;
  // One transaction for everything, taken for writing before the folder is checked: a run that
  // fails or is stopped half way leaves the folder as it was, and of two runs on one folder the
  // second waits and then finds the first one's chart.
  std::optional<store::Transaction> tx;
  try {
    tx.emplace(s.db(), store::Transaction::Start::Immediate);
  } catch (const store::StoreError&) {
    throw std::runtime_error("another program is writing to the data folder " + s.dataFolder.string() +
                             "; try again when it has finished");
  }
  setUpFolder(s, templateFolder, numberingMode);
  s.fiscalStart = DemoFiscalStart();
  s.numberingMode = numberingMode;

  Chart chart(s.db());
  Roles roles = rolesOf(chart);
  // Meals are food: bought at the reduced rate.
  chart.setDefaultTax(s.db(), roles.food, "給食費", kReducedTaxable);
  if (const Account* loan = chart.byCode(roles.loan); loan && flagIs(loan->d, "1"))
    roles.loanSub = flagIs(loan->h, "220") ? "201" : "101";

  Rng rng(options.seed);
  Year year(roles, rng);
  std::vector<Opening> openings;
  buildYear(year, roles, rng, openings);
  long planned = 0;
  for (const Voucher& v : year.vouchers) planned += static_cast<long>(v.lines.size());
  if (options.voucherLines > planned) fillUp(year, roles, rng, options.voucherLines, planned);

  DemoSummary out;
  setRatios(s, {roles.commission, roles.communication, roles.insurance, roles.training});
  master::SyncDivisionMasters(s, false, ask);
  writeOpenings(s, chart, roles, openings);
  writeRegisters(s, roles, openings);
  writeBudgets(s, year.vouchers, rng);
  writeFirstRevision(s);
  writePreviousYear(s, year.vouchers, rng);
  out.lines = saveVouchers(s, year.vouchers, chart, out);
  out.correctedVoucher = sampleCorrections(s, chart, roles);
  out.correctedDivision = kNursingHome;
  shell::CorporationNameController corporation(s, ask);
  corporation.ok(kDemoCorporation);
  tx->commit();
  statements::WriteFootnoteFile(
      statements::FootnoteFile(s, statements::FootnoteKind::BalanceSheet, kNursingHome),
      kNursingHomeFootnote);
  writeHoursFile(s);
  session::Init(s, ask, DemoFiscalStart());
  return out;
}

DemoSummary BuildDemoFolder(session::Session& s, const std::filesystem::path& folder,
                            const std::filesystem::path& templateFolder, const DemoOptions& options,
                            Ask& ask) {
  namespace fs = std::filesystem;
  fs::path target = fs::absolute(folder).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  std::error_code ec;
  if (fs::exists(target, ec) && !fs::is_empty(target, ec)) {
    s.dataFolder = target;
    session::Init(s, ask, DemoFiscalStart(), session::DataFolderUse::Create);
    return BuildDemoCorporation(s, templateFolder, options, ask);
  }
  std::random_device random;
  const fs::path building =
      target.parent_path() / fmt::format(".{}.building-{:08x}", target.filename().string(), random());
  fs::create_directories(building);
  DemoSummary out;
  try {
    s.dataFolder = building;
    session::Init(s, ask, DemoFiscalStart(), session::DataFolderUse::Create);
    out = BuildDemoCorporation(s, templateFolder, options, ask);
    s.store().detach(store::Folder::Data);
    // An empty folder is replaced; one that another run filled meanwhile is not.
    fs::rename(building, target, ec);
    if (ec)
      throw std::runtime_error("the data folder " + target.string() +
                               " was made by another program meanwhile");
  } catch (...) {
    try {
      if (s.store().isAttached(store::Folder::Data)) s.store().detach(store::Folder::Data);
    } catch (const std::exception&) {
      // The connection goes with the session; the folder is removed all the same.
    }
    fs::remove_all(building, ec);
    s.dataFolder = target;
    throw;
  }
  s.dataFolder = target;
  session::Init(s, ask, DemoFiscalStart());
  return out;
}

}  // namespace y5::demo
