// Moving and sizing the player's own top-level window to the device pixel, on
// the toolkit's connection: a toolkit's idea of a window's place may be in
// logical pixels, and so cannot reach every device pixel.
#pragma once

#include "mouse.h"

// Xlib's own type, named here so that this header keeps Xlib's macros out.
struct _XDisplay;

namespace tileplayer {

// Asks for `window`'s inside to be moved so that its top-left pixel lies at
// `clientOrigin` on the root window of `display`: through the window manager
// when one has announced itself (which may place it otherwise), directly
// otherwise. Returns once the request is sent; returns false when `display`
// is null. Errors go to whoever owns `display`.
bool RequestClientOrigin(_XDisplay* display, unsigned long window, TPoint clientOrigin);

// Asks for `window`'s inside to be `width` x `height` pixels, its top-left
// kept where it is (a window manager may refuse). Returns once the request is
// sent; returns false when `display` is null. Errors go to whoever owns
// `display`.
bool RequestClientSize(_XDisplay* display, unsigned long window, int width, int height);

}  // namespace tileplayer
