// Which pixel of a screen copy's buffer shows which pixel of the compositor's
// output layout. Pure arithmetic, so that every transform can be tested without
// a compositor that offers it.
#pragma once

#include "board_types.h"

namespace tileplayer {

// Returns the part of `a` that also lies in `b`: empty when they do not meet.
TRect IntersectRects(const TRect& a, const TRect& b);

constexpr bool IsEmptyRect(const TRect& rect) {
  return rect.Left >= rect.Right || rect.Top >= rect.Bottom;
}

// A pixel of a buffer, counted in memory order: Column from the start of a
// row, Row from the first row in memory.
struct TBufferPixel {
  int Column = 0;
  int Row = 0;
  bool operator==(const TBufferPixel&) const = default;
};

// How one screen copy shows a rectangle of the layout: the compositor fills a
// buffer of the output's own pixels, before the output's rotation or flip and
// at its scale, and may store the rows bottom-up.
struct TBufferMapping {
  // The rectangle of the layout that the copy shows, in layout pixels.
  int LogicalWidth = 0;
  int LogicalHeight = 0;
  // The buffer the compositor filled.
  int BufferWidth = 0;
  int BufferHeight = 0;
  // The output's transform, as wl_output numbers it (0 normal ... 7 flipped-270).
  int Transform = 0;
  // The rows are stored bottom-up.
  bool YInvert = false;

  // Returns whether layout row `v` is buffer row RowOf(`v`) pixel for pixel, so that
  // rows can be converted whole.
  bool RowsAreWhole() const;
  // Returns the buffer row holding layout row `v`, when RowsAreWhole().
  int RowOf(int v) const { return YInvert ? BufferHeight - 1 - v : v; }
  // Returns the buffer pixel that shows pixel (`u`, `v`) of the rectangle, where
  // 0 <= `u` < LogicalWidth and 0 <= `v` < LogicalHeight. Where the buffer has more
  // pixels than the layout (a scaled output), the one under the centre of the
  // layout pixel.
  TBufferPixel Map(int u, int v) const;
};

// Returns whether the compositor can copy any rectangle of an output pixel for
// pixel at a whole scale, so that copying only the rectangle is exact: the
// output is neither rotated nor flipped, and its buffer is its layout size
// times its scale. Otherwise the whole output is copied and mapped.
bool CanCopyRegion(int transform, int scale, int logicalWidth, int logicalHeight, int bufferWidth,
                   int bufferHeight);

}  // namespace tileplayer
