#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/ask.h"
#include "master/division_files.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::master {

// `TBumonM` ("経理区分登録"): names the divisions 1..20 and their aggregation class, copies a
// template chart into a new data folder, and moves, inserts and deletes divisions with all their
// data. When it closes after "実　行" (chartStepRan), the main window runs Init and opens
// "勘定科目設定".
class TBumonM {
 public:
  TBumonM(session::Session& s, Ask& ask);
  ~TBumonM();

  session::Session& session() { return s_; }

  // Rows 1..20: code (read only), "会計の名称" (Bumonmei), "集計区分" (F1).
  TableGrid& divisions();
  int cursorRow = 0;

  // "選　択": enabled only while the data folder has no accounts. -1 = nothing chosen.
  bool templateChoiceEnabled();
  int templateChoice = -1;
  // The template chart folder kept while the screen is open (the chosen item's folder after
  // "実　行" or "科目編集"); empty when none.
  const std::filesystem::path& templateFolder() const { return templateFolder_; }

  // "実　行": posts the grid; for a data folder without accounts copies the chosen template chart
  // (after the question); then the note about the chart screen. True when the screen is to close
  // with the chart step.
  bool execute();
  bool chartStepRan() const { return chartStepRan_; }

  // The cancel button: closes without the chart step and forgets the template folder. Disabled
  // after any move, insert or delete; the other ways of leaving (Esc, the close box) then still
  // report the chart step (after the note about the chart screen).
  bool cancelEnabled() const { return cancelEnabled_; }
  void cancel();

  // "部門移動の実行" with the texts of the two boxes (at most 2 characters each).
  bool moveDivisions(std::string_view first, std::string_view second);
  // "部門挿入" / "部門削除" at the cursor row.
  bool insertDivision();
  bool deleteDivision();

  // The hidden "科目編集" (shown by a double click on `Label2`): the folder to open the chart
  // screen on, the chosen item's (or the one kept before); none, after a message, when there is
  // no such folder.
  void showEditTemplate() { editTemplateVisible_ = true; }
  bool editTemplateVisible() const { return editTemplateVisible_; }
  std::optional<std::filesystem::path> editTemplate();

 private:
  int cursorDivision() const;
  void afterMove();
  // Shows a footnote file that could not follow its division; true when the rows moved all the same.
  bool fileTrouble(const DivisionFileError& e);

  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<TableGrid> grid_;
  std::filesystem::path templateFolder_;
  bool chartStepRan_ = false;
  bool cancelEnabled_ = true;
  bool editTemplateVisible_ = false;
};

// Division number typed in a move box: a whole number, or 0 for anything else.
int DivisionNumberOf(std::string_view typed);

}  // namespace y5::master
