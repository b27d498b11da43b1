#include "output_mapping.h"

#include <algorithm>
#include <cstdint>

namespace tileplayer {

TRect IntersectRects(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool TBufferMapping::RowsAreWhole() const {
  return Transform == 0 && BufferWidth == LogicalWidth && BufferHeight == LogicalHeight;
}

TBufferPixel TBufferMapping::Map(int u, int v) const {
  // A quarter turn swaps the buffer's sides relative to the layout.
  const bool quarterTurn = (Transform & 1) != 0;
  const std::int64_t shownWidth = quarterTurn ? BufferHeight : BufferWidth;
  const std::int64_t shownHeight = quarterTurn ? BufferWidth : BufferHeight;
  // The buffer pixel under the centre of the layout pixel, in the output's
  // upright view.
  const int x =
      static_cast<int>((2 * std::int64_t{u} + 1) * shownWidth / (2 * std::int64_t{LogicalWidth}));
  const int y =
      static_cast<int>((2 * std::int64_t{v} + 1) * shownHeight / (2 * std::int64_t{LogicalHeight}));
  const int w = static_cast<int>(shownWidth);
  const int h = static_cast<int>(shownHeight);
  // From the upright view back to the buffer: the inverse of the output's
  // transform, which for a quarter turn is the opposite quarter turn and for a
  // flip the flip itself.
  TBufferPixel pixel;
  switch (Transform) {
    case 1:  // 90
      pixel = {y, w - 1 - x};
      break;
    case 2:  // 180
      pixel = {w - 1 - x, h - 1 - y};
      break;
    case 3:  // 270
      pixel = {h - 1 - y, x};
      break;
    case 4:  // flipped
      pixel = {w - 1 - x, y};
      break;
    case 5:  // flipped-90
      pixel = {y, x};
      break;
    case 6:  // flipped-180
      pixel = {x, h - 1 - y};
      break;
    case 7:  // flipped-270
      pixel = {h - 1 - y, w - 1 - x};
      break;
    default:
      pixel = {x, y};
      break;
  }
  if (YInvert) pixel.Row = BufferHeight - 1 - pixel.Row;
  return pixel;
}

bool CanCopyRegion(int transform, int scale, int logicalWidth, int logicalHeight, int bufferWidth,
                   int bufferHeight) {
  return transform == 0 && scale >= 1 && std::int64_t{logicalWidth} * scale == bufferWidth &&
         std::int64_t{logicalHeight} * scale == bufferHeight;
}

}  // namespace tileplayer
