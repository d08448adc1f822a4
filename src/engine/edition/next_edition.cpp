/*
 * Writes the year's tables out as CP932 CSV files for the next edition. A static layout list names
 * each file, its folder, its table and its columns. writeFile reads one table through a SELECT in
 * primary-key order and streams the lines through BlockWriter, cleaning the description columns
 * when the layout asks for it. NextEditionExport::run writes every file into a sibling ".new"
 * folder inside one transaction, copies over the other files of the target folder, then swaps the
 * folders, keeping ".old" as the fallback.
 */
#include "edition/next_edition.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/field_value.h"
#include "store/store.h"
#include "text/cp932.h"
#include "text/csv.h"

namespace y5::edition {

namespace fs = std::filesystem;
using store::Folder;

namespace {

// One output file: its CSV name, the folder and table whose catalogue definition types the
// columns, and the columns in the order they are written, each looked up by name in that
// definition.
struct FileLayout {
  const char* file;
  Folder folder;
  const char* table;
  std::vector<std::string> columns;
  bool descriptions = false;  // tekiyou1/tekiyou2 cleaned as written
};

std::vector<std::string> voucherColumns() {
  std::vector<std::string> out;
  for (const store::FieldDef& f : store::catalogue::voucherLines().fields) out.push_back(f.name);
  return out;
}

// Built on the first call and kept for the process; this order is the order run writes the files
// and NextEditionFiles lists them. DMem takes the voucher-line columns plus five more, and the two
// Mkamoku layouts share the revision columns but place "code" differently.
const std::vector<FileLayout>& layouts() {
  static const std::vector<FileLayout> s = [] {
    std::vector<std::string> memory = voucherColumns();
    for (const char* c : {"Lkamoku", "Rkamoku", "LHkamoku", "RHkamoku", "Bumonmei"}) memory.push_back(c);
    const std::vector<std::string> revisions{"補正額１", "補正額２", "補正額３", "補正額４", "補正額５"};
    std::vector<std::string> mkamoku{"B_ID", "code", "科目名", "当初予算", "期首繰越"};
    mkamoku.insert(mkamoku.end(), revisions.begin(), revisions.end());
    mkamoku.insert(mkamoku.end(), {"予算", "前年度予算", "次年度予算"});
    std::vector<std::string> mkamoku2{"B_ID", "SNo", "科目名", "当初予算"};
    mkamoku2.insert(mkamoku2.end(), revisions.begin(), revisions.end());
    mkamoku2.insert(mkamoku2.end(), {"予算", "前年度予算", "次年度予算", "code"});
    return std::vector<FileLayout>{
        {"ConvBUMON.CSV", Folder::Data, "BUMON", {"code", "Bumonmei"}},
        {"Convkamoku.CSV", Folder::Data, "kamoku", {"code", "科目名", "FlgA", "FlgB", "FlgC", "FlgF"}},
        {"Convkamoku2.CSV", Folder::Data, "kamoku2", {"SNo", "科目名", "FlgA", "FlgB", "FlgC", "code"}},
        {"Convhojokamoku.CSV", Folder::Data, "hojokamoku", {"kamoku_CD", "hojo_CD", "補助科目名"}},
        {"ConvMkamoku.CSV", Folder::Data, "Mkamoku", mkamoku},
        {"ConvMkamoku2.CSV", Folder::Data, "Mkamoku2", mkamoku2},
        {"ConvMhojokamoku.CSV",
         Folder::Data,
         "Mhojokamoku",
         {"B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越"}},
        {"Convtekiyou.CSV", Folder::Work, "TEKIYOU", {"code1", "code2", "RenNo", "摘要名", "BMNFlg"}},
        {"ConvWKTBL0.CSV", Folder::Work, "WKTBL0", {"renNo", "code1", "F"}},
        {"ConvWKTBL1.CSV", Folder::Work, "WKTBL1", {"code1", "renNo", "code2", "F"}},
        {"ConvDMemH.CSV", Folder::Work, "DMemH", {"ID", "Name"}},
        {"Convdenpyou1.CSV", Folder::Data, "denpyou1", voucherColumns(), true},
        {"ConvDMem.CSV", Folder::Work, "DMem", memory, true},
    };
  }();
  return s;
}

// Data-folder layouts take their definition from the data catalogue, all others from the work
// catalogue.
const store::TableDef& defOf(const FileLayout& f) {
  return f.folder == Folder::Data ? store::catalogue::dataTable(f.table)
                                  : store::catalogue::workTable(f.table);
}

// Lines are formatted by the CSV writer and flushed in blocks, so that a year of lines never sits
// in memory whole.
class BlockWriter {
 public:
  // Opening with trunc empties any existing file, and a failed open throws before any line is
  // formatted.
  explicit BlockWriter(const fs::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error(fmt::format("{} を書けません。", path.string()));
  }
  void add(const std::vector<text::CsvValue>& line) {
    block_.addLine(line);
    // Each block is encoded and written once it reaches 4096 lines; for example 10000 lines go out
    // as 4096, 4096 and, at close, 1808.
    if (block_.lines().size() >= 4096) flush();
  }
  // close must be called to write the last partial block, and the stream is checked after closing
  // so that a failed final write is reported too.
  void close() {
    flush();
    out_.close();
    if (!out_) throw std::runtime_error(fmt::format("{} を書けません。", path_.string()));
  }

 private:
  // The block's lines are joined with CRLF and converted to CP932 as one string; the writer is
  // then replaced so the next block starts empty.
  void flush() {
    std::string utf8;
    for (const std::string& l : block_.lines()) {
      utf8 += l;
      utf8 += "\r\n";
    }
    const std::string bytes = text::toCp932(utf8);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw std::runtime_error(fmt::format("{} を書けません。", path_.string()));
    block_ = text::CsvWriter();
  }

  fs::path path_;
  std::ofstream out_;
  text::CsvWriter block_;
};

// Returns the count of data lines, without the header line of quoted field names. Numeric fields
// are written bare and all others quoted. Ordering by the primary key keeps the row order the same
// from run to run.
std::int64_t writeFile(store::Store& st, const FileLayout& layout, const fs::path& path) {
  const store::TableDef& def = defOf(layout);
  std::vector<store::FieldDef> fields;
  std::string cols, order;
  std::vector<bool> clean;
  for (const std::string& c : layout.columns) {
    fields.push_back(def.field(c));
    if (!cols.empty()) cols += ',';
    cols += store::quoteId(c);
    // Only tekiyou1 and tekiyou2 of a layout flagged for descriptions are cleaned; clean holds one
    // flag per column, parallel to fields.
    clean.push_back(layout.descriptions && (c == "tekiyou1" || c == "tekiyou2"));
  }
  for (const std::string& k : def.primaryKey) {
    if (!order.empty()) order += ',';
    order += store::quoteId(k);
  }
  store::Statement rows =
      st.db().prepare(fmt::format("SELECT {} FROM {}{}", cols, st.table(layout.folder, layout.table),
                                  order.empty() ? "" : " ORDER BY " + order));
  BlockWriter out(path);
  std::vector<text::CsvValue> line;
  for (const store::FieldDef& f : fields) line.push_back(text::CsvValue::quote(f.name));
  out.add(line);
  std::int64_t n = 0;
  while (rows.step()) {
    line.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string t = store::fieldText(fields[i], rows.value(static_cast<int>(i)));
      if (clean[i]) t = CleanDescription(t);
      line.push_back(fields[i].isNumber() ? text::CsvValue::bare(std::move(t))
                                          : text::CsvValue::quote(std::move(t)));
    }
    out.add(line);
    ++n;
  }
  out.close();
  return n;
}

// Names are matched exactly against the layout list; any other name is carried into the new folder
// by run.
bool isExportFile(const fs::path& name) {
  for (const FileLayout& f : layouts()) {
    if (name == f.file) return true;
  }
  return false;
}

}  // namespace

std::string CleanDescription(std::string_view text) {
  // Most stored descriptions need nothing: a stored field already fits its 40 bytes.
  if (text.find_first_of(" ,") == std::string_view::npos && text.find("･") == std::string_view::npos &&
      text.size() <= 40) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  // Example: "A B,C" takes this slow path and becomes "ABC". The half-width dot is three UTF-8
  // bytes: the full-width dot is appended, i += 2 and the loop's ++i step past all three.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == ',') continue;
    if (text.substr(i, 3) == "･") {  // U+FF65
      out += "・";                   // U+30FB
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out.size() <= 40 ? out : text::cutToBytes(out, 40);  // CP932 is never longer than UTF-8
}

std::vector<std::string> NextEditionFiles() {
  std::vector<std::string> out;
  for (const FileLayout& f : layouts()) out.push_back(f.file);
  return out;
}

// written_ is cleared first so that a failed run reports no files. The target folder is missing
// only between its rename to ".old" and the rename of ".new" into its place, and the catch puts
// ".old" back in exactly that gap.
bool NextEditionExport::run() {
  written_.clear();
  const fs::path target = folder();
  fs::path fresh = target;
  fresh += ".new";
  fs::path old = target;
  old += ".old";
  std::error_code ec;
  try {
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    {
      // One read transaction: the 13 files show the year at one moment.
      store::Transaction tx(s_.db());
      for (const FileLayout& f : layouts())
        written_.push_back({f.file, writeFile(s_.store(), f, fresh / f.file)});
      tx.commit();
    }
    // Files of other names in the folder stay where they are.
    if (fs::is_directory(target)) {
      for (const auto& e : fs::directory_iterator(target)) {
        if (!isExportFile(e.path().filename()))
          fs::copy(e.path(), fresh / e.path().filename(), fs::copy_options::recursive);
      }
      fs::remove_all(old);
      fs::rename(target, old);
    } else if (fs::exists(target)) {
      // A plain file under the folder's name stops the export before anything is moved.
      throw std::runtime_error(fmt::format("{} はフォルダではありません。", target.string()));
    }
    fs::rename(fresh, target);
    // The new folder is already in place here, so a failure to remove ".old" is ignored.
    fs::remove_all(old, ec);
  } catch (const std::exception& e) {
    written_.clear();
    // The cleanup calls take the error code, so none of them throws out of the handler before the
    // first error is shown through ask_.
    fs::remove_all(fresh, ec);
    if (!fs::exists(target, ec) && fs::exists(old, ec)) fs::rename(old, target, ec);
    ask_.error(e.what());
    return false;
  }
  return true;
}

}  // namespace y5::edition
