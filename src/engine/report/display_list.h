#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "report/paper.h"
#include "report/style.h"

namespace y5::report {

// A laid-out page: what to draw and where, in millimetres from the top left corner of the paper.
// Items are drawn in order, so fills come before the texts and rules over them.

struct RectMm {
  double x = 0, y = 0, w = 0, h = 0;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
};

// One line of text inside its box. The renderer clips it to the box, so a text never reaches
// into the next cell even when the real face is wider than the layout's estimate.
struct TextItem {
  RectMm box;
  std::string text;
  std::uint16_t font = 0;  // index into Page::fonts
  Align align = Align::Left;
  VAlign valign = VAlign::Middle;
  bool underline = false;
  Color color = kBlack;
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;  // mm
  Color color = kBlack;
};

// A filled and/or outlined rectangle (shading, seal boxes).
struct BoxItem {
  RectMm box;
  std::optional<Color> fill;
  double stroke = 0;  // outline width in mm, 0 = none
  Color strokeColor = kBlack;
};

using Item = std::variant<TextItem, LineItem, BoxItem>;

struct Page {
  PageSetup setup;
  int number = 0;  // the printed page number (first page number applied)
  std::vector<Font> fonts;
  std::vector<Item> items;

  // Index of the font in `fonts`, adding it when new. Pages hold few fonts, so a scan is enough.
  std::uint16_t fontIndex(const Font& font);
  const Font& fontOf(const TextItem& t) const { return fonts[t.font]; }
};

// Receives pages one by one as a report is laid out, so a long report can go straight to a file.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // A new report of a job begins (a job may chain several reports).
  virtual void beginReport(const std::string& title) { (void)title; }
  virtual void addPage(Page&& page) = 0;
  virtual void endReport() {}
};

// Keeps every page in memory: for the preview and for tests.
class DisplayList : public PageSink {
 public:
  struct Report {
    std::string title;
    std::size_t firstPage = 0;  // index into pages()
    std::size_t pageCount = 0;
  };

  void beginReport(const std::string& title) override;
  void addPage(Page&& page) override;
  void endReport() override {}

  const std::vector<Page>& pages() const { return pages_; }
  const std::vector<Report>& reports() const { return reports_; }
  // Plays the kept pages into another sink, report by report.
  void replay(PageSink& sink) const;

 private:
  std::vector<Page> pages_;
  std::vector<Report> reports_;
};

// Readable, deterministic text form: one line per page and per item, millimetres with two decimals.
std::string Dump(const Page& page);
std::string Dump(const DisplayList& list);

}  // namespace y5::report
