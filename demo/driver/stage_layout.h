// Where the demo puts the game on the screen, and where the player's button is.
#pragma once

#include "screen_point.h"

namespace tiledemo {

// The player's window: its inside's size, and the Go button's centre measured
// from the inside's top-left, in device pixels.
inline constexpr int PlayerClientWidth = 614;
inline constexpr int PlayerClientHeight = 414;
inline constexpr TScreenPoint GoButtonCentre{406 + 200 / 2, 8 + 33 / 2};

// Returns where the board's top-left should go on a `width` x `height` screen:
// centred, so that the player's window fits around it with room for the
// title bars above. Throws TDriverError when the screen is too small.
TScreenPoint BoardSpot(int width, int height);

}  // namespace tiledemo
