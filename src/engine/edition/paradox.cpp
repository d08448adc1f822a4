/*
 * Reads and writes Paradox table files through the C Paradox library, converting between its
 * records and the store's values. ParadoxReader opens a file, records each field's byte offset,
 * length and type code, and decides once whether records can be read a whole data block at a time;
 * next then decodes one record per call, field by field. ParadoxWriter creates a new file from a
 * field list and encodes each row into a zeroed record buffer with the same widths and the same
 * empty-field rule the reader uses. Both keep the library handle and its last error text in a
 * private Doc.
 */
#include "edition/paradox.h"

#include <fmt/format.h>
// The library's header declares C functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/date.h"
#include "text/cp932.h"

namespace y5::edition {

namespace fs = std::filesystem;

namespace {

// The library keeps process-wide state that must be set up once before the first table.
void bootOnce() {
  // call_once also holds when readers or writers are opened from several threads at once.
  static std::once_flag once;
  std::call_once(once, [] { PX_boot(); });
}

// The library reports through a callback; the last text is kept for the exception.
void keepError(pxdoc_t*, int, const char* msg, void* data) {
  // data is the Doc's error string, set as errorhandler_user_data right after the handle is made;
  // only the last message is kept, and the ParadoxError thrown afterwards appends it.
  if (data && msg) *static_cast<std::string*>(data) = msg;
}

// Days between the calendar's day 1 and the Julian day number the library counts from.
constexpr long kSdnOffset = 1721425;

// Any code not listed here maps to Other, and next reads such a field as NULL.
ParadoxType typeOf(char t) {
  switch (t) {
    case pxfAlpha:
      return ParadoxType::Alpha;
    case pxfShort:
      return ParadoxType::Short;
    case pxfLong:
      return ParadoxType::Long;
    case pxfCurrency:
      return ParadoxType::Currency;
    case pxfNumber:
      return ParadoxType::Number;
    case pxfDate:
      return ParadoxType::Date;
    case pxfLogical:
      return ParadoxType::Logical;
    case pxfAutoInc:
      return ParadoxType::AutoInc;
    default:
      return ParadoxType::Other;
  }
}

// Other has no library code, so a field list that holds it cannot be written and the writer's
// constructor throws.
char codeOf(ParadoxType t) {
  switch (t) {
    case ParadoxType::Alpha:
      return pxfAlpha;
    case ParadoxType::Short:
      return pxfShort;
    case ParadoxType::Long:
      return pxfLong;
    case ParadoxType::Currency:
      return pxfCurrency;
    case ParadoxType::Number:
      return pxfNumber;
    case ParadoxType::Date:
      return pxfDate;
    case ParadoxType::Logical:
      return pxfLogical;
    case ParadoxType::AutoInc:
      return pxfAutoInc;
    case ParadoxType::Other:
      break;
  }
  throw ParadoxError("unsupported field type");
}

// Byte widths as laid out in a record. Example: an Alpha of 40, a Long and a Currency make a
// 52-byte record with offsets 0, 40 and 44.
int sizeOf(const ParadoxField& f) {
  switch (f.type) {
    case ParadoxType::Alpha:
      return f.size;
    case ParadoxType::Short:
      return 2;
    case ParadoxType::Long:
    case ParadoxType::Date:
    case ParadoxType::AutoInc:
      return 4;
    case ParadoxType::Currency:
    case ParadoxType::Number:
      return 8;
    case ParadoxType::Logical:
      return 1;
    case ParadoxType::Other:
      break;
  }
  return 0;
}

std::string fileText(const fs::path& p) {
  return p.string();
}

}  // namespace

// One table open for reading: the library handle, the record buffer, the offsets, lengths and type
// codes parallel to fields_, and the state of block-wise reading.
struct ParadoxReader::Doc {
  pxdoc_t* px = nullptr;
  std::string error;
  std::vector<char> record;
  std::vector<int> offsets, lengths;
  std::vector<char> types;
  // Records are read a data block at a time, in the order of the library's block list: looking
  // each record up by number walks that list from its start, which grows with the table.
  bool byBlock = false;
  std::vector<char> block;
  int blockAt = -1;      // entry of the block list held in `block`
  int blockRecords = 0;  // records of that block
  int blockNext = 0;     // next record of that block to hand out
  // px is null when opening failed, because the constructor clears it after deleting it, so an
  // unopened handle is never closed.
  ~Doc() {
    if (px) {
      PX_close(px);
      PX_delete(px);
    }
  }

  // Whether the library's block list covers every record with data blocks; otherwise records
  // are looked up one by one.
  bool blockListUsable(int rows) const {
    // Example: three level-1 entries holding 100, 100 and 37 records fit a table of 237 rows; any
    // entry of another level or with a negative count turns block reading off.
    const auto* list = static_cast<const pxpindex_t*>(px->px_indexdata);
    if (!list || px->px_indexdatalen <= 0 || !px->px_head || px->px_head->px_recordsize <= 0) return false;
    long total = 0;
    for (int j = 0; j < px->px_indexdatalen; ++j) {
      if (list[j].level != 1 || list[j].numrecords < 0) return false;
      total += list[j].numrecords;
    }
    return total == rows;
  }

  // Points `data` at the next record, reading the next data block when the held one is used up.
  bool nextByBlock(char*& data) {
    const auto* list = static_cast<const pxpindex_t*>(px->px_indexdata);
    // The loop skips entries with no records and returns false once the list is used up, which
    // next reports as an unreadable row.
    while (blockNext >= blockRecords) {
      if (++blockAt >= px->px_indexdatalen) return false;
      const pxhead_t* h = px->px_head;
      blockRecords = list[blockAt].numrecords;
      blockNext = 0;
      if (blockRecords == 0) continue;
      const std::size_t bytes =
          static_cast<std::size_t>(blockRecords) * static_cast<std::size_t>(h->px_recordsize);
      block.resize(bytes);
      // A data block: a header of six bytes, then its records.
      const long at = h->px_headersize +
                      static_cast<long>(list[blockAt].blocknumber - 1) * h->px_maxtablesize * 0x400L + 6;
      // Blocks are numbered from 1 after the file header, each px_maxtablesize times 0x400 bytes;
      // with a 2048-byte header, a size of 4 and block 3, reading starts at 2048 + 2 × 4096 + 6 =
      // 10246.
      if (px->seek(px, px->px_stream, at, SEEK_SET) < 0 ||
          px->read(px, px->px_stream, bytes, block.data()) != bytes)
        return false;
    }
    // data now points into block, not into the record buffer, and stays valid only until the next
    // block is read.
    data = block.data() +
           static_cast<std::size_t>(blockNext++) * static_cast<std::size_t>(px->px_head->px_recordsize);
    return true;
  }
};

// The path is checked first so that a missing file gets its own message. Offsets are summed from
// the field lengths in declaration order.
ParadoxReader::ParadoxReader(const fs::path& file) : doc_(std::make_unique<Doc>()), file_(file) {
  bootOnce();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw ParadoxError(fmt::format("{} が見つかりません。", fileText(file)));
  doc_->px = PX_new2(keepError, nullptr, nullptr, nullptr);
  if (!doc_->px) throw ParadoxError(fmt::format("{} を読めません。", fileText(file)));
  doc_->px->errorhandler_user_data = &doc_->error;
  if (PX_open_file(doc_->px, file.c_str()) < 0) {
    // The handle is deleted and cleared here so that the Doc destructor does not close a file that
    // never opened.
    PX_delete(doc_->px);
    doc_->px = nullptr;
    throw ParadoxError(fmt::format("{} を読めません。{}", fileText(file), doc_->error));
  }
  const int n = PX_get_num_fields(doc_->px);
  int offset = 0;
  for (int i = 0; i < n; ++i) {
    pxfield_t* f = PX_get_field(doc_->px, i);
    if (!f) throw ParadoxError(fmt::format("{} を読めません。", fileText(file)));
    ParadoxField field;
    try {
      field.name = text::fromCp932(f->px_fname ? f->px_fname : "");
    } catch (const text::EncodingError&) {
      throw ParadoxError(fmt::format("{} の項目名を読めません。", fileText(file)));
    }
    field.type = typeOf(f->px_ftype);
    field.size = field.type == ParadoxType::Alpha ? f->px_flen : 0;
    fields_.push_back(std::move(field));
    doc_->offsets.push_back(offset);
    doc_->lengths.push_back(f->px_flen);
    doc_->types.push_back(f->px_ftype);
    offset += f->px_flen;
  }
  // The buffer covers both the library's record size and the summed field lengths, whichever is
  // larger, plus one byte.
  doc_->record.resize(static_cast<std::size_t>(std::max(offset, PX_get_recordsize(doc_->px))) + 1);
  rows_ = PX_get_num_records(doc_->px);
  // Block reading is used only when the summed field lengths fit within the library's record size,
  // so every field read from a record in a block lies inside that record, and when the block list
  // accounts for every row; otherwise each row is fetched by number with PX_get_record.
  doc_->byBlock = offset <= PX_get_recordsize(doc_->px) && doc_->blockListUsable(rows_);
}

ParadoxReader::~ParadoxReader() = default;

int ParadoxReader::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool ParadoxReader::next(std::vector<store::Value>& values) {
  if (at_ >= rows_) return false;
  // at_ advances before the read, so error messages name the failing row counted from 1.
  const int row = at_++;
  pxdoc_t* px = doc_->px;
  char* data = doc_->record.data();
  if (doc_->byBlock ? !doc_->nextByBlock(data) : !PX_get_record(px, row, data)) {
    throw ParadoxError(fmt::format("{} の{}行目を読めません。{}", fileText(file_), row + 1, doc_->error));
  }
  values.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    char* at = data + doc_->offsets[i];
    const int len = doc_->lengths[i];
    store::Value& v = values[i];
    // An empty field of any type is stored as zero bytes (a number's 0 has its sign bit set).
    if (std::all_of(at, at + len, [](char c) { return c == 0; })) {
      v = std::monostate{};
      continue;
    }
    switch (doc_->types[i]) {
      case pxfAlpha: {
        // The text ends at the first NUL byte within the field, so a field whose first byte is NUL
        // is also read as NULL.
        const std::size_t n = strnlen(at, static_cast<std::size_t>(len));
        if (n == 0) {
          v = std::monostate{};
          break;
        }
        try {
          v = text::fromCp932(std::string_view(at, n));
        } catch (const text::EncodingError&) {
          throw ParadoxError(fmt::format("{} の{}行目「{}」: 文字を読めません。", fileText(file_), row + 1,
                                         fields_[i].name));
        }
        break;
      }
      case pxfShort: {
        short s = 0;
        // A decoder result of 0 or less gives NULL here, as it does for each numeric type below.
        if (PX_get_data_short(px, at, len, &s) > 0)
          v = std::int64_t{s};
        else
          v = std::monostate{};
        break;
      }
      case pxfLogical: {
        char c = 0;
        if (PX_get_data_byte(px, at, len, &c) > 0)
          v = std::int64_t{c};
        else
          v = std::monostate{};
        break;
      }
      case pxfLong:
      case pxfAutoInc: {
        long l = 0;
        if (PX_get_data_long(px, at, len, &l) > 0)
          v = std::int64_t{l};
        else
          v = std::monostate{};
        break;
      }
      case pxfDate: {
        long l = 0;
        if (PX_get_data_long(px, at, len, &l) > 0) {
          int y = 0, m = 0, d = 0;
          // This reverses the writer's conversion: the stored day count plus kSdnOffset is a
          // Julian day number, turned into year, month and day and then into an ISO text.
          PX_SdnToGregorian(l + kSdnOffset, &y, &m, &d);
          auto date = Date::fromYmd(y, m, d);
          if (!date) {
            throw ParadoxError(fmt::format("{} の{}行目「{}」: 日付を読めません。", fileText(file_), row + 1,
                                           fields_[i].name));
          }
          v = date->iso();
        } else {
          v = std::monostate{};
        }
        break;
      }
      case pxfCurrency:
      case pxfNumber: {
        double d = 0;
        if (PX_get_data_double(px, at, len, &d) > 0)
          v = d;
        else
          v = std::monostate{};
        break;
      }
      default:
        v = std::monostate{};  // fields this edition never reads (memos, graphics ...)
        break;
    }
  }
  return true;
}

// open is set only after PX_create_file succeeds, so the destructor closes only a created file and
// close can be called more than once.
struct ParadoxWriter::Doc {
  pxdoc_t* px = nullptr;
  std::string error;
  bool open = false;
  ~Doc() {
    if (px) {
      if (open) PX_close(px);
      PX_delete(px);
    }
  }
};

ParadoxWriter::ParadoxWriter(const fs::path& file, const std::vector<ParadoxField>& fields)
    : doc_(std::make_unique<Doc>()), file_(file), fields_(fields) {
  bootOnce();
  std::error_code ec;
  // Any existing file is removed first, and an error from the removal is ignored.
  fs::remove(file, ec);
  doc_->px = PX_new2(keepError, nullptr, nullptr, nullptr);
  if (!doc_->px) throw ParadoxError(fmt::format("{} を作れません。", fileText(file)));
  doc_->px->errorhandler_user_data = &doc_->error;
  pxdoc_t* px = doc_->px;
  // The library takes the field list over and frees it with the table.
  auto* list = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * fields.size(), "fields"));
  int offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name = text::toCp932(fields[i].name);
    list[i].px_fname = PX_strdup(px, name.c_str());
    list[i].px_ftype = codeOf(fields[i].type);
    // The offsets are summed with the same widths the library gets in px_flen, so add places each
    // field where the library expects it.
    list[i].px_flen = sizeOf(fields[i]);
    list[i].px_fdc = 0;
    offsets_.push_back(offset);
    offset += list[i].px_flen;
  }
  if (PX_create_file(px, list, static_cast<int>(fields.size()), file.c_str(), pxfFileTypNonIndexDB) < 0) {
    throw ParadoxError(fmt::format("{} を作れません。{}", fileText(file), doc_->error));
  }
  doc_->open = true;
  PX_set_parameter(px, "codepage", "932");
  // The buffer is one byte longer than the record, the same spare byte the reader allocates.
  record_.resize(static_cast<std::size_t>(offset) + 1);
}

ParadoxWriter::~ParadoxWriter() = default;

void ParadoxWriter::add(const std::vector<store::Value>& values) {
  pxdoc_t* px = doc_->px;
  // Zeroing on every call turns each NULL value, and each field past the end of values, into an
  // empty field, which the reader reads back as NULL.
  std::fill(record_.begin(), record_.end(), 0);
  for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
    const store::Value& v = values[i];
    if (store::isNull(v)) continue;  // a field of zero bytes is empty
    char* at = record_.data() + offsets_[i];
    const int len = sizeOf(fields_[i]);
    switch (fields_[i].type) {
      case ParadoxType::Alpha: {
        // A text shorter than its field keeps zero bytes after it; a longer one throws instead of
        // being cut.
        const std::string bytes = text::toCp932(store::valueText(v));
        if (bytes.size() > static_cast<std::size_t>(len)) {
          throw ParadoxError(fmt::format("{}: 「{}」が長すぎます。", fileText(file_), fields_[i].name));
        }
        std::memcpy(at, bytes.data(), bytes.size());
        break;
      }
      case ParadoxType::Short:
        // The numeric cases read the value with std::get, so a value held as another alternative
        // throws std::bad_variant_access.
        PX_put_data_short(px, at, len, static_cast<short>(std::get<std::int64_t>(v)));
        break;
      case ParadoxType::Logical:
        PX_put_data_byte(px, at, len, static_cast<char>(std::get<std::int64_t>(v)));
        break;
      case ParadoxType::Long:
      case ParadoxType::AutoInc:
        PX_put_data_long(px, at, len, static_cast<int>(std::get<std::int64_t>(v)));
        break;
      case ParadoxType::Date: {
        // Dates arrive as text, and a text that Date::parse rejects makes the error name the
        // field.
        auto d = Date::parse(std::get<std::string>(v));
        if (!d)
          throw ParadoxError(
              fmt::format("{}: 「{}」が日付ではありません。", fileText(file_), fields_[i].name));
        PX_put_data_long(px, at, len,
                         static_cast<int>(PX_GregorianToSdn(d->year(), d->month(), d->day()) - kSdnOffset));
        break;
      }
      case ParadoxType::Currency:
      case ParadoxType::Number: {
        // Currency and Number take either a real or an integer, and an integer is converted to
        // double.
        const double d = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                           : static_cast<double>(std::get<std::int64_t>(v));
        PX_put_data_double(px, at, len, d);
        break;
      }
      case ParadoxType::Other:
        break;
    }
  }
  // The record goes to the library only after every field is placed, and a failed put throws with
  // the library's last message.
  if (PX_put_record(px, record_.data()) < 0) {
    throw ParadoxError(fmt::format("{} に書けません。{}", fileText(file_), doc_->error));
  }
}

// After close, the destructor finds open false and only deletes the handle.
void ParadoxWriter::close() {
  if (doc_->px && doc_->open) {
    PX_close(doc_->px);
    doc_->open = false;
  }
}

}  // namespace y5::edition
