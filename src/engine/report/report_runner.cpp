#include "report/report_runner.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>

#include "report/band_painter.h"
#include "report/totals.h"

namespace y5::report {
namespace {

constexpr double kEps = 1e-6;
constexpr std::string_view kPageToken = "[PAGE]";
constexpr std::string_view kTotalToken = "[TOTALPAGES]";

// A band with its fields resolved against the row source and the scope its sums read.
struct BandPlan {
  const Band* band = nullptr;
  std::vector<int> fieldIndex;  // per cell, -1 when the cell reads no field
  std::size_t scope = 0;
  BandFormat format;               // reused from row to row
  std::vector<std::string> texts;  // reused from row to row
  std::vector<std::string> shown;  // last texts of the detail band, for suppressed repeats
};

bool UsesTotal(const Band& band) {
  for (const auto& c : band.cells) {
    if (c.content == Content::Text && c.text.find(kTotalToken) != std::string::npos) return true;
  }
  return false;
}

void ReplaceAll(std::string& s, std::string_view token, const std::string& by) {
  for (std::size_t p = s.find(token); p != std::string::npos; p = s.find(token, p + by.size())) {
    s.replace(p, token.size(), by);
  }
}

class Runner {
 public:
  Runner(const Layout& layout, RowSource& rows, PageSink& sink)
      : layout_(layout),
        rows_(rows),
        sink_(sink),
        measure_(layout.measure ? *layout.measure : DefaultMeasure()),
        fields_(rows.fields()),
        groupCount_(layout.groups.size()),
        totals_(groupCount_ + 2, fields_.names().size()) {
    const std::size_t pageScope = groupCount_ + 1;
    pageHeader_ = plan(layout.pageHeader, pageScope);
    columnHeader_ = plan(layout.columnHeader, pageScope);
    detail_ = plan(layout.detail, 0);
    summary_ = plan(layout.summary, 0);
    pageFooter_ = plan(layout.pageFooter, pageScope);
    for (std::size_t g = 0; g < groupCount_; ++g) {
      groupField_.push_back(fields_.at(layout.groups[g].field));
      groupHeader_.push_back(plan(layout.groups[g].header, g + 1));
      groupFooter_.push_back(plan(layout.groups[g].footer, g + 1));
    }
    if (layout.page.height() - layout.page.margins.top - layout.page.margins.bottom <=
        layout.pageFooter.height) {
      throw std::invalid_argument("report page has no room between its margins and page footer: " +
                                  layout.title);
    }
  }

  void run() {
    bool needTotal = UsesTotal(layout_.pageHeader) || UsesTotal(layout_.pageFooter) ||
                     UsesTotal(layout_.columnHeader) || UsesTotal(layout_.summary) ||
                     UsesTotal(layout_.detail);
    for (const auto& g : layout_.groups) needTotal = needTotal || UsesTotal(g.header) || UsesTotal(g.footer);
    if (needTotal) {
      counting_ = true;
      pass();
      lastPageText_ = std::to_string(layout_.firstPageNumber + pagesDone_ - 1);
      counting_ = false;
    }
    sink_.beginReport(layout_.title);
    pass();
    sink_.endReport();
  }

 private:
  class Context : public BandContext {
   public:
    Context(const Runner& r, const Row* row, std::size_t scope) : r_(r), row_(row), scope_(scope) {}
    const Row* row() const override { return row_; }
    const Value& value(std::string_view field) const override {
      static const Value blank;
      int i = r_.fields_.find(field);
      if (!row_ || i < 0 || static_cast<std::size_t>(i) >= row_->size()) return blank;
      return (*row_)[static_cast<std::size_t>(i)];
    }
    Value sum(std::string_view field) const override {
      return r_.totals_.sum(scope_, static_cast<std::size_t>(r_.fields_.at(field)));
    }
    int pageNumber() const override { return r_.pageNumber(); }

   private:
    const Runner& r_;
    const Row* row_;
    std::size_t scope_;
  };

  BandPlan plan(const Band& band, std::size_t scope) {
    BandPlan p;
    p.band = &band;
    p.scope = scope;
    for (const auto& c : band.cells) {
      bool reads = c.content == Content::Field || c.content == Content::Sum;
      p.fieldIndex.push_back(reads ? fields_.at(c.field) : -1);
    }
    p.format.cells.resize(band.cells.size());
    p.texts.resize(band.cells.size());
    p.shown.resize(band.cells.size());
    return p;
  }

  // The number of the open page, or of the page that opens next.
  int pageNumber() const { return layout_.firstPageNumber + pagesDone_ - (pageOpen_ ? 1 : 0); }

  void pass() {
    if (layout_.onStart) layout_.onStart();
    pagesDone_ = 0;
    pageOpen_ = false;
    openDepth_ = 0;
    for (std::size_t s = 0; s < groupCount_ + 2; ++s) totals_.reset(s);
    keys_.assign(groupCount_, std::string());
    bool any = false;
    rows_.rewind();
    while (const Row* row = rows_.next()) {
      groupRow_ = row;
      std::size_t level = groupCount_;
      for (std::size_t g = 0; g < groupCount_; ++g) {
        std::string key = FormatValue((*row)[static_cast<std::size_t>(groupField_[g])], {});
        if (!any || key != keys_[g]) {
          level = std::min(level, g);
        }
        keys_[g] = std::move(key);
      }
      if (any) {
        groupRow_ = &previous_;
        closeGroups(level, &previous_);
        groupRow_ = row;
      }
      openGroups(level, row);
      placeDetail(*row);
      previous_ = *row;
      any = true;
    }
    groupRow_ = &previous_;
    if (any) closeGroups(0, &previous_);
    ensurePage();
    place(summary_, nullptr, true);
    closePage();
  }

  void openGroups(std::size_t from, const Row* row) {
    for (std::size_t g = from; g < groupCount_; ++g) {
      const Group& group = layout_.groups[g];
      totals_.reset(g + 1);
      openDepth_ = g;
      if ((group.newPage || group.oddPage) && pageOpen_ && bodyPlaced_) closePage();
      if (group.oddPage) {
        // Sheets count from the report's first page whatever number it prints.
        if (pageOpen_ && pagesDone_ % 2 == 0) closePage();
        if (!pageOpen_ && (pagesDone_ + 1) % 2 == 0) blankPage();
      }
      detail_.shown.assign(detail_.shown.size(), std::string());
      place(groupHeader_[g], row, true);
      openDepth_ = g + 1;
    }
  }

  void closeGroups(std::size_t downTo, const Row* last) {
    for (std::size_t g = groupCount_; g-- > downTo;) {
      openDepth_ = g;
      place(groupFooter_[g], last, true);
    }
  }

  void ensurePage() {
    if (pageOpen_) return;
    pageOpen_ = true;
    bodyPlaced_ = false;
    ++pagesDone_;
    page_ = Page{};
    page_.setup = layout_.page;
    page_.number = pageNumber();
    y_ = layout_.page.margins.top;
    bottom_ = layout_.page.height() - layout_.page.margins.bottom - layout_.pageFooter.height;
    totals_.reset(groupCount_ + 1);
    detail_.shown.assign(detail_.shown.size(), std::string());
    place(pageHeader_, nullptr, false);
    if (!continuing_) place(columnHeader_, nullptr, false);
    for (std::size_t g = 0; g < openDepth_; ++g) {
      if (layout_.groups[g].repeatHeader) place(groupHeader_[g], groupRow_, false);
    }
  }

  void closePage() {
    if (!pageOpen_) return;
    BandPlan& f = pageFooter_;
    if (!f.band->empty() && prepare(f, nullptr)) {
      double h = BandHeight({*f.band, f.format, f.texts, measure_});
      paint(f, layout_.page.height() - layout_.page.margins.bottom - layout_.pageFooter.height, h);
    }
    pageOpen_ = false;
    if (!counting_) sink_.addPage(std::move(page_));
  }

  void blankPage() {
    ensurePage();
    page_.items.clear();  // a true blank: the back of the previous group's last sheet
    page_.fonts.clear();
    pageOpen_ = false;
    if (!counting_) sink_.addPage(std::move(page_));
  }

  // Runs the band's hook and resolves its texts; false when the hook hides the band.
  bool prepare(BandPlan& p, const Row* row) {
    BandFormat& f = p.format;
    f.visible = true;
    f.height = p.band->height;
    f.shade.reset();
    for (auto& c : f.cells) c = CellFormat{};
    if (p.band->hook) p.band->hook(Context(*this, row, p.scope), f);
    if (!f.visible) return false;
    resolve(p, row);
    return true;
  }

  void resolve(BandPlan& p, const Row* row) {
    const auto& cells = p.band->cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      const CellFormat& cf = p.format.cells[i];
      std::string& t = p.texts[i];
      if (cf.hidden) {
        t.clear();
      } else if (cf.text) {
        t = *cf.text;
      } else if (c.content == Content::Text) {
        t = c.text;
      } else if (c.content == Content::Count) {
        t = FormatValue(totals_.count(p.scope), c.format);
      } else {
        auto f = static_cast<std::size_t>(p.fieldIndex[i]);
        if (c.content == Content::Sum) {
          t = FormatValue(totals_.sum(p.scope, f), c.format);
        } else {
          t = row && f < row->size() ? FormatValue((*row)[f], c.format) : std::string();
        }
      }
      if (t.find('[') != std::string::npos) {
        ReplaceAll(t, kPageToken, std::to_string(pageNumber()));
        ReplaceAll(t, kTotalToken, counting_ ? std::string("0") : lastPageText_);
      }
    }
  }

  void paint(BandPlan& p, double top, double height) {
    if (counting_) return;
    PaintBand({*p.band, p.format, p.texts, measure_}, layout_.page.margins.left, top,
              layout_.page.contentWidth(), height, page_);
  }

  // Places a band below the last one, starting a new page when it does not fit.
  void place(BandPlan& p, const Row* row, bool body) {
    if (p.band->empty()) return;
    if (!prepare(p, row)) return;
    ensurePage();
    double h = BandHeight({*p.band, p.format, p.texts, measure_});
    if (body && !startsHere(p, h)) {
      closePage();
      ensurePage();
      resolve(p, row);  // the page number changed
      h = BandHeight({*p.band, p.format, p.texts, measure_});
    }
    if (body) {
      placeBody(p, h);
    } else {
      paint(p, y_, h);
      y_ += h;
    }
  }

  void placeDetail(const Row& row) {
    BandPlan& p = detail_;
    if (p.band->empty()) return;
    if (!prepare(p, &row)) return;
    for (std::size_t s = 0; s <= groupCount_; ++s) totals_.add(s, row);
    resolve(p, &row);  // so that running sums include this row
    ensurePage();
    double h = BandHeight({*p.band, p.format, p.texts, measure_});
    if (!startsHere(p, h)) {
      closePage();
      ensurePage();
    }
    totals_.add(groupCount_ + 1, row);
    const auto& cells = p.band->cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!cells[i].suppressRepeats) continue;
      if (p.texts[i] == p.shown[i]) {
        p.texts[i].clear();
      } else {
        p.shown[i] = p.texts[i];
      }
    }
    placeBody(p, h);
  }

  // A band stretched by its wrapped cells beyond its designed height may be cut over pages.
  bool stretched(const BandPlan& p, double h) const { return h > p.format.height + kEps; }

  SplitBand cutOf(const BandPlan& p, double h) const {
    return SplitBand({*p.band, p.format, p.texts, measure_}, layout_.page.contentWidth(), h);
  }

  // Whether a body band starts on the open page: when it fits, when nothing of the body is on the
  // page yet (a new page would not have more room), or when a stretched band can leave its first
  // two lines here.
  bool startsHere(const BandPlan& p, double h) {
    if (!bodyPlaced_ || y_ + h <= bottom_ + kEps) return true;
    if (!stretched(p, h)) return false;
    const SplitBand cut = cutOf(p, h);
    return cut.cutBefore(0, bottom_ - y_) >= cut.firstPartEnd() - kEps;
  }

  // Paints a body band at the current position; a stretched band that does not fit continues
  // below the headers of the following pages.
  void placeBody(BandPlan& p, double h) {
    if (y_ + h <= bottom_ + kEps || !stretched(p, h)) {
      paint(p, y_, h);
      y_ += h;
      bodyPlaced_ = true;
      return;
    }
    const SplitBand cut = cutOf(p, h);
    double from = 0;
    for (;;) {
      const double room = bottom_ - y_;
      double to = cut.cutBefore(from, from + room);
      if (to <= from + kEps) {
        // A line taller than a whole page gets a page of its own, clipped at the page's end; the
        // next part begins below it.
        if (room <= kEps) {
          throw std::invalid_argument("report page has no room below its headers for a band: " +
                                      layout_.title);
        }
        to = from + room;
      }
      if (!counting_) cut.paintPart(from, to, layout_.page.margins.left, y_, page_);
      y_ += to - from;
      bodyPlaced_ = true;
      if (to >= h - kEps) break;
      from = cut.nextPartStart(to);
      if (from >= h - kEps) break;  // only blank space was left
      closePage();
      // After the last rows the page holds the summary's continuation alone: no column header.
      continuing_ = &p == &summary_;
      ensurePage();
      continuing_ = false;
    }
  }

  const Layout& layout_;
  RowSource& rows_;
  PageSink& sink_;
  const TextMeasure& measure_;
  const Fields& fields_;
  std::size_t groupCount_;
  Totals totals_;

  BandPlan pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
  std::vector<int> groupField_;
  std::vector<BandPlan> groupHeader_, groupFooter_;

  bool counting_ = false;
  std::string lastPageText_;
  int pagesDone_ = 0;
  bool pageOpen_ = false;
  bool bodyPlaced_ = false;
  bool continuing_ = false;  // the page being opened continues the summary
  std::size_t openDepth_ = 0;
  double y_ = 0, bottom_ = 0;
  Page page_;
  std::vector<std::string> keys_;
  Row previous_;
  const Row* groupRow_ = nullptr;  // the row whose groups repeated headers show
};

}  // namespace

void RunReport(const Layout& layout, RowSource& rows, PageSink& sink) {
  Runner(layout, rows, sink).run();
}

void RunJob(const std::vector<JobPart>& parts, PageSink& sink) {
  for (const auto& part : parts) RunReport(part.layout, part.rows, sink);
}

DisplayList LayOut(const Layout& layout, RowSource& rows) {
  DisplayList list;
  RunReport(layout, rows, list);
  return list;
}

}  // namespace y5::report
