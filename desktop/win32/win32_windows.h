// The window queries for top-level windows, by their HWND.
#pragma once

#include <cstdint>
#include <optional>

#include "mouse.h"

namespace tileplayer::win32 {

// Returns where the top-left of window `hwnd`'s client area lies on the virtual
// screen, or nothing when it is no window.
std::optional<TPoint> ClientOriginOfWindow(std::uintptr_t hwnd);

// Returns whether window `hwnd` is shown and not minimized, or nothing when it is
// no window.
std::optional<bool> WindowIsShown(std::uintptr_t hwnd);

// Moves window `hwnd` so that its client area's top-left lies at `origin`;
// returns whether Windows took the request.
bool MoveClientOrigin(std::uintptr_t hwnd, TPoint origin);

}  // namespace tileplayer::win32
