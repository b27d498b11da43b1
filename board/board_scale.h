// A board drawn larger than its own pixels, as a game that honours a scaled
// desktop draws it: each board pixel covers `scale` device pixels on each axis.
#pragma once

#include <cmath>
#include <vector>

#include "board_types.h"

namespace tileplayer {

// The smallest and largest scale a board is looked for at: below 1 its tiles
// would be smaller than the locator can tell from noise.
inline constexpr double SmallestBoardScale = 1;
inline constexpr double LargestBoardScale = 4;

// Returns the device pixel, counted from the board's top-left, on which the
// middle of board pixel `p` (0 or more) lies at `scale`: `p` itself at 1. A
// tile drawn from its board pixels at `scale`, its edges rounded either way,
// has the centre pixel of its device pixels within one of this.
inline int ScaledPixel(int p, double scale) {
  return static_cast<int>(std::floor((p + 0.5) * scale));
}

// Returns the side, in device pixels, of the square a board covers at `scale`:
// CaptureSize at 1.
inline int ScaledCaptureSize(double scale) { return ScaledPixel(CaptureSize - 1, scale) + 1; }

// Returns the scales a picture with no screen to ask is searched at: 1 to 3
// in quarter steps, 1 first, as desktops offer them (125 %, 150 %, 200 %).
std::vector<double> QuarterScales();

}  // namespace tileplayer
