#pragma once

#include <QWidget>
#include <functional>

namespace y5::master {
class TableGrid;
}
namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// The record navigator of the master screens: first, previous, next, last, insert, delete, post
// and cancel on the grid the screen names (the visible tab's).
class RecordNavigator : public QWidget {
  Q_OBJECT
 public:
  struct Target {
    ui::DataGrid* grid = nullptr;
    master::TableGrid* rows = nullptr;
  };
  explicit RecordNavigator(std::function<Target()> target, QWidget* parent = nullptr);

 private:
  void go(int where);
  void insert();
  void remove();
  void post();
  void cancel();

  std::function<Target()> target_;
};

}  // namespace y5::app
