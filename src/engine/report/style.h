#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace y5::report {

// The font names the layouts use; the renderer maps them to the installed faces.
inline constexpr const char* kMincho = "ＭＳ 明朝";
inline constexpr const char* kGothic = "ＭＳ ゴシック";

struct Color {
  std::uint32_t rgb = 0;  // 0xRRGGBB
  friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color kBlack{0x000000};
inline constexpr Color kLightGrey{0xE4E4E4};  // the shading of emphasised rows

struct Font {
  std::string family = kMincho;
  double size = 9.0;  // points
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

enum class Align : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

// What happens to a text that does not fit its cell. It never spills into the next cell: a
// clipped text is cut at the cell edge, a shrunk one gets a smaller font, a wrapped one takes as
// many lines as it needs and stretches its band.
enum class Fit : std::uint8_t { Clip, Shrink, Wrap };

// Sides of a cell, for frames and rules.
enum Side : unsigned { kNoSide = 0, kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kAllSides = 15 };

struct CellStyle {
  Font font;
  Align align = Align::Left;
  VAlign valign = VAlign::Middle;
  Fit fit = Fit::Clip;
  bool vertical = false;   // one character under the other (section labels)
  bool underline = false;  // titles
  unsigned frame = kNoSide;
  double frameWidth = 0.2;  // mm
  std::optional<Color> fill;
  double padding = 0.8;  // mm left and right of the text
  Color color = kBlack;
};

}  // namespace y5::report
