#include "text/cp932.h"

#include <fmt/format.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace y5::text {
namespace {

// ICU's "windows-31j" maps 0x8160/0x815F/0x817C to U+FF5E/U+FF3C/U+FF0D as Windows does (not to
// U+301C/U+005C/U+2212 as plain Shift_JIS tables do). Fallbacks are off and both directions stop at
// the first unmappable character: a character is written exactly or refused, never replaced.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

UConverter* converter() {
  thread_local std::unique_ptr<UConverter, ConverterCloser> cnv = [] {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open("windows-31j", &err));
    if (U_FAILURE(err)) {
      throw EncodingError(fmt::format("the CP932 converter is not available: {}", u_errorName(err)));
    }
    ucnv_setFallback(c.get(), false);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) {
      throw EncodingError(fmt::format("the CP932 converter cannot be set up: {}", u_errorName(err)));
    }
    return c;
  }();
  return cnv.get();
}

// Walks UTF-8 text one character at a time. `cp` is negative for a malformed sequence.
struct Utf8Char {
  std::size_t begin, end;
  UChar32 cp;
};

template <typename F>
void forEachChar(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    int32_t begin = i;
    UChar32 cp;
    U8_NEXT(s, i, length, cp);
    if (!f(Utf8Char{static_cast<std::size_t>(begin), static_cast<std::size_t>(i), cp})) return;
  }
}

// The CP932 character a look-alike typed by an input method stands for, or the code point itself.
UChar32 cp932Variant(UChar32 cp) {
  switch (cp) {
    case 0x301C:  // WAVE DASH
      return 0xFF5E;
    case 0x2212:  // MINUS SIGN
      return 0xFF0D;
    case 0x2016:  // DOUBLE VERTICAL LINE
      return 0x2225;
    case 0x00A2:  // CENT SIGN
      return 0xFFE0;
    case 0x00A3:  // POUND SIGN
      return 0xFFE1;
    case 0x00AC:  // NOT SIGN
      return 0xFFE2;
    case 0x2014:  // EM DASH
      return 0x2015;
    default:
      return cp;
  }
}

// The CP932 bytes of one code point as the converter gives them, or 0 when CP932 has no such
// character.
int convertChar(UChar32 cp, char out[4]) {
  UChar u[2];
  int32_t ulen = 0;
  U16_APPEND_UNSAFE(u, ulen, cp);  // cp is a valid code point here
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(converter(), out, 4, u, ulen, &err);
  if (U_FAILURE(err) || n <= 0) return 0;
  return n;
}

// The CP932 bytes of one code point, or 0 when CP932 has no such character. Whole years of
// descriptions are written, so the converter's answers for the Basic Multilingual Plane are kept:
// bit 31 marks an answer, bits 16-17 hold its length (0: no such character), the low 16 bits its
// bytes.
int encodeChar(UChar32 cp, char out[4]) {
  if (cp < 0) return 0;
  cp = cp932Variant(cp);
  if (cp < 0x80) {  // identical in CP932, including 0x5C and 0x7E
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp > 0xFFFF) return convertChar(cp, out);
  constexpr std::uint32_t kKnown = 0x80000000u;
  static std::array<std::atomic<std::uint32_t>, 0x10000> known{};
  std::atomic<std::uint32_t>& slot = known[static_cast<std::size_t>(cp)];
  std::uint32_t info = slot.load(std::memory_order_relaxed);
  if (info == 0) {
    const int n = convertChar(cp, out);
    if (n > 2) return n;  // not kept (CP932 has no longer character)
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(out[i])); };
    info = kKnown | static_cast<std::uint32_t>(n) << 16;
    if (n == 1) info |= byte(0);
    if (n == 2) info |= byte(0) << 8 | byte(1);
    slot.store(info, std::memory_order_relaxed);
    return n;
  }
  const int n = static_cast<int>((info >> 16) & 0x3);
  if (n == 1) out[0] = static_cast<char>(info & 0xFF);
  if (n == 2) {
    out[0] = static_cast<char>((info >> 8) & 0xFF);
    out[1] = static_cast<char>(info & 0xFF);
  }
  return n;
}

// What the converter says of one code point: its CP932 length, with kNotCp932 set when CP932
// cannot hold it. Whole years of descriptions are measured and checked, so the answers for the
// Basic Multilingual Plane are kept once the converter has given them.
constexpr std::uint8_t kNotCp932 = 0x80;
std::uint8_t charInfo(UChar32 cp) {
  if (cp >= 0 && cp < 0x80) return 1;
  auto measure = [cp] {
    char bytes[4];
    const int n = encodeChar(cp, bytes);
    return static_cast<std::uint8_t>(n == 0 ? kNotCp932 | 2 : n);
  };
  if (cp < 0 || cp > 0xFFFF) return measure();
  static std::array<std::atomic<std::uint8_t>, 0x10000> known{};
  std::atomic<std::uint8_t>& slot = known[static_cast<std::size_t>(cp)];
  std::uint8_t info = slot.load(std::memory_order_relaxed);
  if (info == 0) {
    info = measure();
    slot.store(info, std::memory_order_relaxed);
  }
  return info;
}

// The bytes one character counts in a CP932 length: its CP932 form, or 2 for a character CP932
// cannot hold.
std::size_t charWidth(UChar32 cp) {
  return static_cast<std::size_t>(charInfo(cp) & ~kNotCp932 & 0xFF);
}

std::string describe(const Utf8Char& c, std::string_view utf8) {
  if (c.cp < 0) return fmt::format("bytes that are not UTF-8 at byte {}", c.begin + 1);
  return fmt::format("\"{}\" (U+{:04X})", utf8.substr(c.begin, c.end - c.begin), c.cp);
}

}  // namespace

std::string ToCp932Form(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  forEachChar(utf8, [&](const Utf8Char& c) {
    const UChar32 mapped = c.cp < 0 ? c.cp : cp932Variant(c.cp);
    if (mapped == c.cp) {
      out.append(utf8.substr(c.begin, c.end - c.begin));
    } else {
      char buf[4];
      int32_t n = 0;
      U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), n, mapped);
      out.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  });
  return out;
}

std::string toCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendCp932(utf8, out);
  return out;
}

void AppendCp932(std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  std::size_t done = 0;  // the bytes of utf8 written so far
  try {
    while (done < utf8.size()) {
      // A run of ASCII is the same bytes in CP932 (none of it has a look-alike).
      std::size_t ascii = done;
      while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
      out.append(utf8.data() + done, ascii - done);
      done = ascii;
      if (done == utf8.size()) break;
      // The next character is not ASCII: encoded on its own, its place counted in the whole text.
      const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
      auto i = static_cast<int32_t>(done);
      UChar32 cp;
      U8_NEXT(s, i, static_cast<int32_t>(utf8.size()), cp);
      const Utf8Char c{done, static_cast<std::size_t>(i), cp};
      char bytes[4];
      const int n = encodeChar(c.cp, bytes);
      if (n == 0) {
        throw EncodingError(
            c.cp < 0 ? fmt::format("the text has {}", describe(c, utf8))
                     : fmt::format("the character {} cannot be written in CP932", describe(c, utf8)));
      }
      out.append(bytes, static_cast<std::size_t>(n));
      done = c.end;
    }
  } catch (...) {
    out.resize(start);
    throw;
  }
}

namespace {

// A lead byte of a CP932 double-byte character.
bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Converts a run of CP932 bytes holding no single-byte character below 0x80 through ICU and
// appends it as UTF-8. `offset` is the run's place in the whole text, for the message.
void decodeRun(std::string_view run, std::size_t offset, std::string& out) {
  UConverter* cnv = converter();
  ucnv_resetToUnicode(cnv);
  std::u16string wide(run.size() + 1, u'\0');
  const char* src = run.data();
  const char* srcEnd = src + run.size();
  UChar* dst = reinterpret_cast<UChar*>(wide.data());
  UChar* dstEnd = dst + wide.size();
  UErrorCode err = U_ZERO_ERROR;
  // Each CP932 byte gives at most one UTF-16 unit, so one call converts everything.
  ucnv_toUnicode(cnv, &dst, dstEnd, &src, srcEnd, nullptr, true, &err);
  if (U_FAILURE(err)) {
    char bad[8];
    int8_t badLen = sizeof bad;
    UErrorCode err2 = U_ZERO_ERROR;
    ucnv_getInvalidChars(cnv, bad, &badLen, &err2);
    if (U_FAILURE(err2)) badLen = 0;
    std::string hex;
    for (int8_t i = 0; i < badLen; ++i) {
      hex += fmt::format("{}{:02X}", i ? " " : "", static_cast<unsigned char>(bad[i]));
    }
    std::size_t at = offset + static_cast<std::size_t>(src - run.data()) - static_cast<std::size_t>(badLen);
    ucnv_resetToUnicode(cnv);
    throw EncodingError(fmt::format("bytes {} at byte {} are not CP932", hex, at + 1));
  }
  wide.resize(static_cast<std::size_t>(dst - reinterpret_cast<UChar*>(wide.data())));
  for (std::size_t i = 0; i < wide.size();) {
    UChar32 cp;
    U16_NEXT(wide.data(), i, wide.size(), cp);
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), n, cp);
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string fromCp932(std::string_view cp932) {
  // Single bytes below 0x80 are themselves, as the encoder writes them. ICU's table would turn
  // 0x1A, 0x1C and 0x7F into other control characters (a Ctrl-Z closing an old CSV file would
  // come back as U+001C), so only the runs between them go through the converter. A byte below
  // 0x80 after a lead byte is that character's second byte, not a character of its own.
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  std::size_t i = 0;
  while (i < cp932.size()) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < cp932.size()) {
      const auto c = static_cast<unsigned char>(cp932[i]);
      if (c < 0x80) break;
      i += isLeadByte(c) && i + 1 < cp932.size() ? 2 : 1;
    }
    decodeRun(cp932.substr(begin, i - begin), begin, out);
  }
  return out;
}

bool fitsCp932(std::string_view utf8) {
  return firstNonCp932(utf8).empty();
}

std::string firstNonCp932(std::string_view utf8) {
  std::string found;
  forEachChar(utf8, [&](const Utf8Char& c) {
    if (!(charInfo(c.cp) & kNotCp932)) return true;
    // A malformed sequence is named by the replacement character so that the result stays UTF-8.
    found = c.cp < 0 ? std::string("\xEF\xBF\xBD") : std::string(utf8.substr(c.begin, c.end - c.begin));
    return false;
  });
  return found;
}

std::size_t cp932Length(std::string_view utf8) {
  std::size_t total = 0;
  forEachChar(utf8, [&](const Utf8Char& c) {
    total += charWidth(c.cp);
    return true;
  });
  return total;
}

std::string cutToBytes(std::string_view utf8, std::size_t maxBytes) {
  // A character of valid UTF-8 counts no more bytes than it takes: 1 for ASCII, at most 2 for the
  // others, which take 2 to 4. Only a text that may be too long is measured character by character.
  if (utf8.size() <= maxBytes) {
    bool valid = true;
    forEachChar(utf8, [&](const Utf8Char& c) { return valid = c.cp >= 0; });
    if (valid) return std::string(utf8);
  }
  std::size_t total = 0;
  std::size_t end = 0;
  forEachChar(utf8, [&](const Utf8Char& c) {
    total += charWidth(c.cp);
    if (total > maxBytes) return false;
    end = c.end;
    return true;
  });
  return std::string(utf8.substr(0, end));
}

}  // namespace y5::text
