// What the demo asks the X server about top-level windows and the window manager.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "screen_point.h"
#include "x_connection.h"

namespace tiledemo {

// The widths of the window manager's frame around a client window.
struct TFrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
};

// Returns whether a window manager has announced itself on the root window
// (_NET_SUPPORTING_WM_CHECK naming a window that exists).
bool HasWindowManager(TXConnection& x);

// Returns a window titled `title` that belongs to process `pid` (when the window
// states its _NET_WM_PID), searching the whole window tree; nothing if none exists yet.
std::optional<Window> FindWindowByTitle(TXConnection& x, const std::string& title, pid_t pid);

// Returns whether `window` and all its ancestors are mapped; false if it has gone.
bool IsViewableWindow(TXConnection& x, Window window);

// Returns where the top-left pixel of `window`'s inside lies on the screen.
// Throws TDriverError when the window has gone.
TScreenPoint ClientOrigin(TXConnection& x, Window window);

// Returns the frame the window manager draws around `window`
// (_NET_FRAME_EXTENTS), or nothing when it has not said.
std::optional<TFrameExtents> FrameExtents(TXConnection& x, Window window);

}  // namespace tiledemo
