#pragma once

#include <QDialog>
#include <filesystem>

#include "master/chart_screen.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tkamoku` ("勘定科目の設定"): the chart of accounts in two tabs, the tax help, the fund-account
// search, the sub-account panel, the prints and the hidden chart tools. Closing it synchronises
// the division masters; a refused row or a failed synchronisation keeps it open.
class ChartDialog : public QDialog {
  Q_OBJECT
 public:
  ChartDialog(master::Tkamoku& controller, QWidget* parent = nullptr);

  master::Tkamoku& controller() { return controller_; }
  QTabWidget* tabs() const { return tabs_; }
  ui::DataGrid* accountGrid() const { return accountGrid_; }
  ui::DataGrid* fundGrid() const { return fundGrid_; }
  // Controls by their names on the screen ("Button1", "Button10", "Panel2", "Panel3", ...).
  QWidget* control(const QString& name) const;
  QLabel* label6() const { return label6_; }
  QButtonGroup* divisionNamesGroup() const { return divisionNames_; }

  // The prints as laid out for the preview ("科目印刷" follows the tab).
  enum class Print { Chart, SubAccounts, CheckList };
  report::DisplayList layOut(Print which);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildGridTab(ui::DataGrid*& grid, master::TableGrid& source, const QString& excelName);
  QWidget* buildSidePanel();
  QWidget* buildHiddenPanel();
  QPushButton* button(const QString& name, const QString& caption);
  void syncAccountRow();
  void search(bool backward);
  void print(Print which);
  void exportGrid(ui::DataGrid* grid, const QString& title);
  void doubleClickAccount();
  void openSubAccounts();
  std::string currentAccountCode() const;
  void chartCsv(bool out);
  void subAccountCsv(bool out);
  bool postGrids();

  master::Tkamoku& controller_;
  QTabWidget* tabs_ = nullptr;
  ui::DataGrid* accountGrid_ = nullptr;
  ui::DataGrid* fundGrid_ = nullptr;
  QWidget* panel2_ = nullptr;
  QWidget* panel3_ = nullptr;
  QLabel* label6_ = nullptr;
  QLabel* namesNote_ = nullptr;
  QPushButton* button13_ = nullptr;
  QButtonGroup* divisionNames_ = nullptr;
};

// Opens "勘定科目設定" modally, maximised: on the data folder's chart, or on a template folder's.
void RunChartScreen(session::Session& s, Ask& ask, QWidget* parent);
void RunTemplateChartScreen(session::Session& s, Ask& ask, const std::filesystem::path& folder,
                            QWidget* parent);

}  // namespace y5::app
