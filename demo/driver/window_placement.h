// Laying the player's window over the game, the way its user lines it up.
#pragma once

#include "screen_point.h"
#include "x_connection.h"
#include "x_pointer.h"

namespace tiledemo {

// Moves top-level `client` until its inside's top-left pixel lies exactly on
// `target`: under a window manager by dragging its title bar with the pointer,
// without one by moving the window itself. Tries a few times, since a window
// manager may snap a drag to an edge; returns the number of tries. Throws
// TDriverError when the window cannot be placed.
int LayClientOriginOn(TXConnection& x, TXPointer& pointer, Window client, TScreenPoint target);

// Waits until `client`'s inside stops moving (or lies on `target`), at most a
// few seconds, and returns where it lies.
TScreenPoint WaitUntilSettled(TXConnection& x, Window client, TScreenPoint target);

}  // namespace tiledemo
