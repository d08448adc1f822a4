/*
 * Gives each paper its portrait size in millimetres and derives the width and height from the
 * orientation, swapping them for landscape. For example, A4 in landscape is 297 wide and 210 high.
 */
#include "report/paper.h"

#include <utility>

namespace y5::report {
namespace {

std::pair<double, double> PortraitSize(Paper paper) {
  switch (paper) {
    case Paper::A3:
      return {297, 420};
    case Paper::A4:
      return {210, 297};
    case Paper::A5:
      return {148, 210};
    case Paper::B5:
      return {182, 257};
  }
  // Reached only for a value outside the four enumerators; it falls back to the A4 size.
  return {210, 297};
}

}  // namespace

double PageSetup::width() const {
  auto [w, h] = PortraitSize(paper);
  return orientation == Orientation::Portrait ? w : h;
}

double PageSetup::height() const {
  auto [w, h] = PortraitSize(paper);
  return orientation == Orientation::Portrait ? h : w;
}

std::string_view PaperName(Paper paper) {
  switch (paper) {
    case Paper::A3:
      return "A3";
    case Paper::A4:
      return "A4";
    case Paper::A5:
      return "A5";
    case Paper::B5:
      return "JIS-B5";
  }
  return "?";
}

}  // namespace y5::report
