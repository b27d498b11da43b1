// What the X server, rather than a toolkit, knows about top-level windows: the
// player's own window (toolkits' idea of a window's place and visibility lags
// behind the server and may be in logical pixels), and the windows that other
// programs and tests look for and move.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "mouse.h"

// Xlib's own type, named here so that this header keeps Xlib's macros out.
struct _XDisplay;

namespace tileplayer {

class TXDisplay;

// The widths of the frame a window manager draws around a client window.
struct TFrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  bool operator==(const TFrameExtents&) const = default;
};

// Returns where the top-left pixel of `window`'s inside lies on the root window
// of `display`, in device pixels, or nothing when `display` is null or the
// server does not translate it. Errors go to whoever owns `display`.
std::optional<TPoint> ClientOriginOnScreen(_XDisplay* display, unsigned long window);

// Returns whether the server shows `window` now (it and all its ancestors are
// mapped), or nothing when `display` is null or the server does not say.
// Errors go to whoever owns `display`.
std::optional<bool> IsShownByServer(_XDisplay* display, unsigned long window);

// Sends every request queued on `display` and waits until the server has
// handled them. Does nothing when `display` is null.
void SyncWithServer(_XDisplay* display);

// Returns whether the connection under `display` has broken (the server ended
// or closed it), without sending anything to the server.
bool ConnectionHasBroken(_XDisplay* display);

// Returns where the top-left pixel of `window`'s inside lies on the screen, or
// nothing when the window has gone. Throws TDesktopError when the connection is
// lost.
std::optional<TPoint> ClientOrigin(const TXDisplay& display, unsigned long window);

// Returns whether `window` and all its ancestors are mapped; false when it has
// gone. Throws TDesktopError when the connection is lost.
bool IsViewableWindow(const TXDisplay& display, unsigned long window);

// Returns a window titled `title` (its _NET_WM_NAME, else its WM_NAME), searching
// the whole tree depth first, that belongs to process `pid` when the window
// states its _NET_WM_PID (any process when `pid` is 0); nothing when none exists
// yet. Windows that vanish during the search are passed over. Throws
// TDesktopError when the connection is lost.
std::optional<unsigned long> FindWindowByTitle(const TXDisplay& display, const std::string& title,
                                               pid_t pid = 0);

// Returns the frame the window manager draws around `window` (its
// _NET_FRAME_EXTENTS), or nothing when it has not said or the window has gone.
// Throws TDesktopError when the connection is lost.
std::optional<TFrameExtents> FrameExtents(const TXDisplay& display, unsigned long window);

// Moves `window` by (`dx`, `dy`) from where its parent holds it, and returns
// once the server has done it; false when the window has gone. Without a window
// manager a top-level window's inside moves by exactly that; a window manager
// may place it otherwise. Throws TDesktopError when the connection is lost.
bool MoveWindowBy(const TXDisplay& display, unsigned long window, int dx, int dy);

// Returns whether a window manager has announced itself on the root window
// (_NET_SUPPORTING_WM_CHECK naming a window that exists). Throws TDesktopError
// when the connection is lost.
bool HasWindowManager(const TXDisplay& display);

}  // namespace tileplayer
