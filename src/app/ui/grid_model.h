#pragma once

#include <QAbstractTableModel>

#include "core/grid.h"

namespace y5::ui {

// The one table model over an engine GridSource; every grid of the program uses it.
class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(GridSource& source, QObject* parent = nullptr);
  ~GridModel() override;

  GridSource& source() { return source_; }
  // Leading columns drawn as headings (a grid's fixed columns).
  void setFixedColumns(int n) { fixedColumns_ = n; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // A typed value was refused; the message is the source's.
  void refused(const QString& message);
  void edited(int row);

 private:
  GridSource& source_;
  int fixedColumns_ = 0;
};

}  // namespace y5::ui
