// The board as a run's picture shows it, taken out of a larger picture.
#pragma once

#include <cstdint>

#include "board_locator.h"

namespace tileplayer {

// Copies the board drawn at `scale` whose top-left pixel is (`left`, `top`)
// in `picture` into the CaptureSize x CaptureSize pixels at `square`, rows
// `stride` pixels apart: board pixel (x, y) is the picture's pixel
// (left + ScaledPixel(x), top + ScaledPixel(y)). Board pixels past the
// picture's edges are left as `square` holds them.
void CopyBoardSquare(const TPixelView& picture, std::int64_t left, std::int64_t top, double scale,
                     std::uint32_t* square, int stride);

}  // namespace tileplayer
