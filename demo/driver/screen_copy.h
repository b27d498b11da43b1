// Copies the whole X screen, as the demo's screenshots show it.
#pragma once

#include "rgb_image.h"
#include "x_connection.h"

namespace tiledemo {

// Returns the root window's pixels, whatever the visual's depth and channel
// layout. Throws TDriverError when the server refuses the copy.
TRgbImage CopyScreen(TXConnection& x);

}  // namespace tiledemo
