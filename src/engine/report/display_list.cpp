/*
 * Keeps laid-out pages in memory, grouped into reports, and turns them back into a stream of pages
 * for another sink or into a text dump. Page::fontIndex deduplicates a page's fonts so that each
 * text item stores only a 16-bit index into them. DisplayList keeps all pages in one vector and
 * records each report as a range of it (firstPage, pageCount). A page added before any beginReport
 * opens an untitled report. Dump writes one line per report, per page and per item.
 */
#include "report/display_list.h"

#include <fmt/format.h>

#include <stdexcept>

namespace y5::report {

std::uint16_t Page::fontIndex(const Font& font) {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i] == font) return static_cast<std::uint16_t>(i);
  }
  // This caps a page at 65535 fonts, so a new font's index (the old size) is at most 0xFFFE and
  // fits the uint16_t TextItem::font.
  if (fonts.size() >= 0xFFFF) throw std::length_error("too many fonts on one report page");
  fonts.push_back(font);
  return static_cast<std::uint16_t>(fonts.size() - 1);
}

void DisplayList::beginReport(const std::string& title) {
  // The report's pages start at the current end of pages_, so its range is [firstPage, firstPage +
  // pageCount).
  reports_.push_back({title, pages_.size(), 0});
}

void DisplayList::addPage(Page&& page) {
  if (reports_.empty()) beginReport({});
  pages_.push_back(std::move(page));
  ++reports_.back().pageCount;
}

void DisplayList::replay(PageSink& sink) const {
  for (const auto& r : reports_) {
    sink.beginReport(r.title);
    for (std::size_t i = 0; i < r.pageCount; ++i) {
      // A copy is made because addPage takes an rvalue, and the kept page must stay intact for
      // later replays and dumps.
      Page copy = pages_[r.firstPage + i];
      sink.addPage(std::move(copy));
    }
    sink.endReport();
  }
}

namespace {

char AlignLetter(Align a) {
  return a == Align::Left ? 'L' : a == Align::Center ? 'C' : 'R';
}
char VAlignLetter(VAlign a) {
  return a == VAlign::Top ? 'T' : a == VAlign::Middle ? 'M' : 'B';
}

// Quotes a text so that the dump stays one line per item.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string ColorText(Color c) {
  return fmt::format("#{:06X}", c.rgb);
}

struct ItemDumper {
  const Page& page;
  std::string& out;

  void operator()(const TextItem& t) const {
    const Font& f = page.fontOf(t);
    // The two letters combine the alignments, e.g. Left with Middle prints "LM". Black is left
    // out, and the quoted text always comes last.
    out += fmt::format("  text {:.2f} {:.2f} {:.2f} {:.2f} {}{} {} {:.1f}{}{}{} {}\n", t.box.x, t.box.y,
                       t.box.w, t.box.h, AlignLetter(t.align), VAlignLetter(t.valign), f.family, f.size,
                       f.bold ? " bold" : "", t.underline ? " underline" : "",
                       t.color == kBlack ? "" : " " + ColorText(t.color), Quoted(t.text));
  }
  void operator()(const LineItem& l) const {
    out += fmt::format("  line {:.2f} {:.2f} {:.2f} {:.2f} w{:.2f}{}\n", l.x1, l.y1, l.x2, l.y2, l.width,
                       l.color == kBlack ? "" : " " + ColorText(l.color));
  }
  void operator()(const BoxItem& b) const {
    out += fmt::format("  box {:.2f} {:.2f} {:.2f} {:.2f}", b.box.x, b.box.y, b.box.w, b.box.h);
    if (b.fill) out += " fill " + ColorText(*b.fill);
    // A stroke of 0 means no outline, so nothing is printed for it.
    if (b.stroke > 0) out += fmt::format(" stroke {:.2f}", b.stroke);
    out += '\n';
  }
};

}  // namespace

std::string Dump(const Page& page) {
  std::string out = fmt::format("page {} {} {} {:.2f}x{:.2f}\n", page.number, PaperName(page.setup.paper),
                                page.setup.orientation == Orientation::Portrait ? "portrait" : "landscape",
                                page.setup.width(), page.setup.height());
  // std::visit calls the ItemDumper overload for whichever of the three item types the variant
  // holds.
  for (const auto& item : page.items) std::visit(ItemDumper{page, out}, item);
  return out;
}

std::string Dump(const DisplayList& list) {
  std::string out;
  for (const auto& r : list.reports()) {
    out += fmt::format("report {} pages {}\n", Quoted(r.title), r.pageCount);
    for (std::size_t i = 0; i < r.pageCount; ++i) out += Dump(list.pages()[r.firstPage + i]);
  }
  return out;
}

}  // namespace y5::report
