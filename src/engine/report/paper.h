#pragma once

#include <string_view>

namespace y5::report {

enum class Paper { A3, A4, A5, B5 };  // B5 is the JIS size (182 × 257 mm)
enum class Orientation { Portrait, Landscape };

struct Margins {
  double left = 10, top = 10, right = 10, bottom = 10;  // mm
  friend bool operator==(const Margins&, const Margins&) = default;
};

struct PageSetup {
  Paper paper = Paper::A4;
  Orientation orientation = Orientation::Portrait;
  Margins margins;

  double width() const;   // mm, after orientation
  double height() const;  // mm, after orientation
  double contentWidth() const { return width() - margins.left - margins.right; }
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

std::string_view PaperName(Paper paper);  // "A4", "JIS-B5" ...

}  // namespace y5::report
