#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "core/ask.h"
#include "journal/tekiyou.h"

class QLineEdit;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

class EnterSource;

// `Ttekiyou` ("摘要名の学習箱"): the descriptions learnt for a pair of accounts, most recent first.
// Enter chooses the row under the cursor, Escape closes without a choice, Insert (or "挿　　入")
// adds a row to type, Ctrl+Delete (or "不要な摘要名の削除") removes one; Up from the first row
// goes to the search field and Down from there back to the grid.
class TekiyouDialog : public QDialog {
  Q_OBJECT
 public:
  TekiyouDialog(journal::Ttekiyou& box, QWidget* parent = nullptr);
  ~TekiyouDialog() override;

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* searchField() const { return search_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void insert();
  void remove();
  void choose(int row);

  journal::Ttekiyou& box_;
  std::unique_ptr<EnterSource> source_;
  ui::DataGrid* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  bool choosing_ = false;
};

// Opens the box for a pair; the chosen description, empty when cancelled.
std::string PickDescription(session::Session& s, Ask& ask, const std::string& debit,
                            const std::string& credit, int division, QWidget* parent);

}  // namespace y5::app
