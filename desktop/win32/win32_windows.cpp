/*
 * Finds a top-level window's client area on the virtual screen, tells whether the window is on
 * view, and moves it by that area instead of its frame. Nothing is kept between calls: the move
 * first asks for the current origin, then shifts the frame by the difference.
 */
#include "win32_windows.h"

#include <windows.h>

namespace tileplayer::win32 {

namespace {

HWND Handle(std::uintptr_t hwnd) { return reinterpret_cast<HWND>(hwnd); }

}  // namespace

std::optional<TPoint> ClientOriginOfWindow(std::uintptr_t hwnd) {
  if (!IsWindow(Handle(hwnd))) return std::nullopt;
  POINT origin{0, 0};
  if (!ClientToScreen(Handle(hwnd), &origin)) return std::nullopt;
  return TPoint{origin.x, origin.y};
}

std::optional<bool> WindowIsShown(std::uintptr_t hwnd) {
  if (!IsWindow(Handle(hwnd))) return std::nullopt;
  return IsWindowVisible(Handle(hwnd)) && !IsIconic(Handle(hwnd));
}

bool MoveClientOrigin(std::uintptr_t hwnd, TPoint origin) {
  const std::optional<TPoint> client = ClientOriginOfWindow(hwnd);
  RECT frame{};
  if (!client || !GetWindowRect(Handle(hwnd), &frame)) return false;
  // The frame keeps its distance from the client area.
  const int left = frame.left + origin.X - client->X;
  // With the frame's top at 100, the client's at 130 and 230 wanted, top becomes 200.
  const int top = frame.top + origin.Y - client->Y;
  return SetWindowPos(Handle(hwnd), nullptr, left, top, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace tileplayer::win32
