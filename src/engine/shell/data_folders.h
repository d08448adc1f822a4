#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "core/grid.h"
#include "session/session.h"

namespace y5::shell {

// Every data folder is marked with the edition code of the system that uses it (the year header's
// PassWord field). Folders of the related editions are taken over: R1 everywhere, R2 only through
// the fiscal-year registry.
inline constexpr const char* kEditionCode = "Y5";
inline constexpr const char* kRelatedEditionR1 = "Y4";
inline constexpr const char* kRelatedEditionR2 = "Y5S";

// NeedsMark: a folder that would be taken over (not yet marked, or of a related edition) while
// marking it is not allowed.
enum class EditionCheck { Accepted, NotADataFolder, OtherEdition, NeedsMark };
// Reads (and, when empty or a related edition and `mayMark`, writes) the edition code of the
// folder's year header.
EditionCheck CheckEdition(const std::filesystem::path& folder, bool acceptR2, bool mayMark = true);

// The folder separator the program writes after a data folder's name.
char FolderSeparator();

// A folder chosen in a folder browser as the folder boxes show it: relative when it lies in the
// program folder, with a separator at its end.
std::string BrowsedFolderText(const std::filesystem::path& chosen,
                              const std::filesystem::path& programFolder);

// The data folder dialog `TDataPath` ("データパス名の設定").
class DataPathController {
 public:
  DataPathController(session::Session& s, Ask& ask, const Date& today);

  // Activation: the examples for this year, the proposal when no folder is stored yet.
  void activate();
  const std::string& pathText() const { return pathText_; }
  const std::vector<std::string>& examples() const { return examples_; }  // relative, absolute, network
  std::string programFolderText() const { return session_.programFolder().string(); }

  // "OK": checks the typed folder (creating a new one after a confirmation). Only when every check
  // passes is it stored as the data folder and true returned (the dialog closes); a refused text
  // stays in the box and the folder in force does not change. A view-only session may only open an
  // existing folder already marked for this edition, for this session: nothing is created, marked
  // or stored.
  bool ok(const std::string& typed);
  // "参照": a folder chosen in the browser, made relative when it lies in the program folder.
  std::string browsed(const std::filesystem::path& chosen) const;

 private:
  session::Session& session_;
  Ask& ask_;
  Date today_;
  std::string pathText_;
  std::vector<std::string> examples_;
};

// The fiscal-year registry `TPathRec` ("データパス名の記録") over the program folder's PathRec.
class PathRegistryController : public GridSource {
 public:
  PathRegistryController(session::Session& s, Ask& ask);

  static constexpr const char* kExample = "　１　　　２００７年度会計　　　　　　　　　　　　　2007\\";
  // Activation: the rows in No order, the cursor on the row of the current data folder (exact
  // text comparison), else on the last row.
  void activate();
  const std::string& currentFolderText() const { return current_; }
  int cursor() const { return cursor_; }
  void setCursor(int row) { cursor_ = row; }

  // "選　　択": the row's folder becomes the data folder; true closes the dialog. In a view-only
  // session only for this session, and only a folder already marked for this edition.
  bool select();
  // "追　　加": a new row numbered one past the last.
  void add();
  // "削　　除": the row under the cursor, after a question (the folder itself is not touched).
  void remove();
  // The registry's rows are read-only in a view-only session.
  bool readOnly(int row, int column) const override;

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override;
  void cancelRow(int row) override;

 private:
  struct Row {
    std::int64_t no = 0;
    std::string year;
    std::string path;
    std::int64_t storedNo = 0;  // the key the row has in the table
    bool stored = false;
  };
  void load();

  session::Session& session_;
  Ask& ask_;
  std::vector<GridColumn> columns_;
  std::vector<Row> rows_;
  std::string current_;
  int cursor_ = -1;
};

}  // namespace y5::shell
