#include "rectangle_finder.h"

#include "board_grid.h"

namespace tileplayer {

namespace {

// Forced inline: GCC stops inlining it at its third call and a fruitless
// search then takes twice as long.
[[gnu::always_inline]] inline bool CornersEqual(int left, int top, int right, int bottom) {
  const std::uint8_t v = Board(left, top);
  return Board(right, top) == v && Board(left, bottom) == v && Board(right, bottom) == v;
}

}  // namespace

bool FindRectangle(TRect& CornerRect, TMessage& message) {
  // Sizes run (9,9), (9,8), (8,8), ... (1,1): the long span never exceeds the
  // short one by more than a cell, so only near-square rectangles are taken.
  int LongSpan = 9;
  int ShortSpan = 9;
  while (LongSpan >= 1 && ShortSpan >= 1) {
    for (int I = 1; I <= GridSize - ShortSpan; ++I) {
      const bool tallFits = I + LongSpan <= GridSize;
      for (int J = 1; J <= GridSize - LongSpan; ++J) {
        if (CornersEqual(J, I, J + LongSpan, I + ShortSpan)) {
          CornerRect = {J, I, J + LongSpan, I + ShortSpan};
          return true;
        }
        if (tallFits && CornersEqual(J, I, J + ShortSpan, I + LongSpan)) {
          CornerRect = {J, I, J + ShortSpan, I + LongSpan};
          return true;
        }
      }
      // The taller shape also fits one column further right than the wider
      // one; without this position a rectangle one column narrower than tall
      // with its right corners in the last column would never be found, while
      // the same rectangle lying on its side along the last row is.
      const int J = GridSize - ShortSpan;
      if (LongSpan > ShortSpan && tallFits && CornersEqual(J, I, GridSize, I + LongSpan)) {
        CornerRect = {J, I, GridSize, I + LongSpan};
        return true;
      }
    }
    if ((LongSpan - 1) * ShortSpan > (ShortSpan - 1) * LongSpan) {
      --LongSpan;
    } else {
      --ShortSpan;
    }
  }
  message.Show(NotFoundText);
  return false;
}

std::string CornerRectLine(const TRect& CornerRect) {
  return std::to_string(CornerRect.Left) + ' ' + std::to_string(CornerRect.Top) + ' ' +
         std::to_string(CornerRect.Right) + ' ' + std::to_string(CornerRect.Bottom);
}

}  // namespace tileplayer
