#pragma once

#include <QDialog>

#include "core/ask.h"
#include "master/code_renumber.h"
#include "master/index_labels.h"
#include "session/session.h"
#include "store/store.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QButtonGroup;

namespace y5::app {

// "科目ｺｰﾄﾞﾘﾅﾝﾊﾞﾘﾝｸﾞ" of the chart screen's hidden panel, on the chart it shows. True when codes
// moved (the chart screen then reloads its grids).
bool OpenCodeRenumber(QWidget* parent, session::Session& s, Ask& ask, store::Store& chart);
// "インデックス" of the ledgers: index labels of the accounts, or of the fund accounts (whose
// asset and liability boxes are hidden).
void OpenIndexLabels(QWidget* parent, session::Session& s, Ask& ask, bool funds);

// `Tkamoku_Renumber`.
class RenumberDialog : public QDialog {
  Q_OBJECT
 public:
  RenumberDialog(master::Tkamoku_Renumber& controller, QWidget* parent = nullptr);
  QLineEdit* box(int i) const { return boxes_[i]; }

 private:
  master::Tkamoku_Renumber& controller_;
  QLineEdit* boxes_[3];
};

// `TIndex` ("Index").
class IndexLabelDialog : public QDialog {
  Q_OBJECT
 public:
  IndexLabelDialog(master::TIndex& controller, QWidget* parent = nullptr);
  // The options as the boxes show them.
  master::IndexOptions options() const;

 private:
  master::TIndex& controller_;
  QCheckBox* levels_[4];
  QCheckBox* classes_[4];
  QCheckBox* used_;
  QButtonGroup* sheet_;
  QSpinBox* fontSize_;
};

}  // namespace y5::app
