// Shared types and the fixed geometry of a 10 x 10 tile board.
#pragma once

#include <cstdint>

namespace tileplayer {

// A colour as a pixel is reported: red in bits 0-7, green in 8-15, blue in 16-23;
// bits 24-31 are ignored.
using TColor = std::uint32_t;

// Four signed edges. For pixels, Right and Bottom are exclusive; for a rectangle
// of cells (CornerRect) all four are 1-based cell numbers, inclusive.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// Cells a side of the board.
inline constexpr int GridSize = 10;
// Pixels between the centres of neighbouring cells.
inline constexpr int CellPitch = 39;
// Pixels from the board's top-left corner to the first cell centre, on each axis.
inline constexpr int SampleOffset = 19;
// Side of the square of the screen that one pass copies.
inline constexpr int CaptureSize = 400;

// The pixel offset of the centre of 1-based column or row `cell` from the board's edge.
constexpr int CellCenter(int cell) { return (cell - 1) * CellPitch + SampleOffset; }

// Packs 0..255 channels into a TColor.
constexpr TColor MakeColor(int red, int green, int blue) {
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) |
         (static_cast<TColor>(blue) << 16);
}
constexpr int RedOf(TColor color) { return static_cast<int>(color & 0xFFu); }
constexpr int GreenOf(TColor color) { return static_cast<int>((color >> 8) & 0xFFu); }
constexpr int BlueOf(TColor color) { return static_cast<int>((color >> 16) & 0xFFu); }

inline constexpr TColor White = MakeColor(255, 255, 255);

}  // namespace tileplayer
