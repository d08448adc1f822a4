/*
 * Adapts a GridSource to Qt's table model. The constructor hooks the source's callbacks so that a
 * source reset resets the model and a row change repaints that row; the destructor unhooks them.
 * data() maps each role to the source's text, editText or style. Check columns exchange the
 * strings "True" and "False" with the source. setData() passes edits to source.setText(); a
 * non-empty result is a refusal message, which is emitted as refused().
 */
#include "ui/grid_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "ui/qt_text.h"

namespace y5::ui {

namespace {
// Unpacks 0xRRGGBB into a QColor. Bits above 24 are ignored.
QColor color(std::uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

Qt::Alignment alignment(Align a) {
  switch (a) {
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
      return Qt::AlignCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

GridModel::GridModel(GridSource& source, QObject* parent) : QAbstractTableModel(parent), source_(source) {
  source_.onReset = [this] {
    // The source has already changed, so an empty begin/end pair is enough to make views re-query
    // everything.
    beginResetModel();
    endResetModel();
  };
  source_.onRowChanged = [this](int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  };
}

GridModel::~GridModel() {
  // Cleared so that a source outliving this model never calls back into it.
  source_.onReset = nullptr;
  source_.onRowChanged = nullptr;
}

// A flat table: any valid parent has no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rowCount(); }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(source_.columns().size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row(), c = index.column();
  // at() throws for a column index beyond the source's columns.
  const GridColumn& col = source_.columns().at(static_cast<std::size_t>(c));
  switch (role) {
    case Qt::DisplayRole:
      // Check columns draw no text, only their check state.
      if (col.kind == CellKind::Check) return {};
      return qs(source_.text(r, c));
    case Qt::EditRole:
      return qs(source_.editText(r, c));
    case Qt::CheckStateRole:
      if (col.kind != CellKind::Check) return {};
      return source_.text(r, c) == "True" ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignment(col.align));
    case Qt::BackgroundRole: {
      auto st = source_.style(r, c);
      if (st.background) return QBrush(color(*st.background));
      // A style background from the source wins. Otherwise the leading fixed columns are shaded
      // light grey like headings.
      if (c < fixedColumns_) return QBrush(QColor(0xEC, 0xEC, 0xEC));
      return {};
    }
    case Qt::ForegroundRole: {
      auto st = source_.style(r, c);
      if (st.foreground) return QBrush(color(*st.foreground));
      return {};
    }
    case Qt::FontRole: {
      if (!source_.style(r, c).bold) return {};
      QFont f;
      f.setBold(true);
      return f;
    }
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  return qs(source_.columns().at(static_cast<std::size_t>(section)).caption);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Read-only cells are only enabled and selectable. Writable check columns become user-checkable,
  // and all other writable columns become editable.
  if (!source_.readOnly(index.row(), index.column())) {
    f |= source_.columns().at(static_cast<std::size_t>(index.column())).kind == CellKind::Check ? Qt::ItemIsUserCheckable
                                                                                              : Qt::ItemIsEditable;
  }
  return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  std::string text;
  if (role == Qt::CheckStateRole) {
    text = value.toInt() == Qt::Checked ? "True" : "False";
  } else if (role == Qt::EditRole) {
    text = ss(value.toString());
  } else {
    return false;
  }
  // Retyping the same text returns true without calling setText, so edited() is not emitted. Check
  // toggles always go through.
  if (text == source_.editText(index.row(), index.column()) && role == Qt::EditRole) return true;
  std::string message = source_.setText(index.row(), index.column(), text);
  if (!message.empty()) {
    // On refusal, false is returned so the view keeps the old value, and the message goes out
    // through refused().
    emit refused(qs(message));
    return false;
  }
  // The whole row is repainted, then edited() reports which row changed.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  emit edited(index.row());
  return true;
}

}  // namespace y5::ui
