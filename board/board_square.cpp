/*
 * Resamples without blending: each board row picks one picture row, then each board column picks a
 * single pixel from it.
 */
#include "board_square.h"

#include <cstddef>

#include "board_scale.h"
#include "board_types.h"

namespace tileplayer {

void CopyBoardSquare(const TPixelView& picture, std::int64_t left, std::int64_t top, double scale,
                     std::uint32_t* square, int stride) {
  for (int y = 0; y < CaptureSize; ++y) {
    const std::int64_t row = top + ScaledPixel(y, scale);
    // Tested before `from` is formed, so no pointer to a row outside the picture is ever computed.
    if (row < 0 || row >= picture.Height) continue;
    const std::uint32_t* from = picture.Pixels + static_cast<std::ptrdiff_t>(row) * picture.Stride;
    std::uint32_t* to = square + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < CaptureSize; ++x) {
      const std::int64_t column = left + ScaledPixel(x, scale);
      if (column >= 0 && column < picture.Width) to[x] = from[column];
    }
  }
}

}  // namespace tileplayer
