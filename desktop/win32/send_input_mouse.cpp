/*
 * Turns a click on a virtual-screen pixel into one SendInput batch, and detects the user's hand by
 * comparing pointer positions. ClickAt and Mark both set the remembered point that
 * UserInputSinceMark compares with, so a successful click also serves as a new mark.
 */
#include "send_input_mouse.h"

#include <windows.h>

#include <string>

#include "absolute_input.h"
#include "desktop_error.h"
#include "win32_error.h"

namespace tileplayer::win32 {

namespace {

// MOUSEEVENTF_VIRTUALDESK spreads the absolute range over all monitors; without it the range would
// cover the primary one alone.
INPUT MouseInput(DWORD flags, TAbsolutePoint at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = at.X;
  input.mi.dy = at.Y;
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  return input;
}

TRect VirtualDesktop() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

void TSendInputMouse::ClickAt(int x, int y) {
  const TRect desktop = VirtualDesktop();
  if (x < desktop.Left || y < desktop.Top || x >= desktop.Right || y >= desktop.Bottom)
    throw TDesktopError("cannot click at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): the point lies off every monitor");
  // ToAbsolute requires a point on the desktop, hence the check before it. With a desktop from
  // -1920 to 1920, x = 0 has offset 1920 and becomes 3841 * 65536 / 7680 = 32776.
  const TAbsolutePoint at = ToAbsolute({x, y}, desktop);
  // One call, so that no input of the user's comes between the move and the
  // button.
  INPUT inputs[] = {MouseInput(MOUSEEVENTF_MOVE, at), MouseInput(MOUSEEVENTF_LEFTDOWN, at),
                    MouseInput(MOUSEEVENTF_LEFTUP, at)};
  const UINT count = sizeof(inputs) / sizeof(inputs[0]);
  // Fewer events inserted than asked for counts as a refusal, and the throw leaves the old mark in
  // place.
  if (SendInput(count, inputs, sizeof(INPUT)) != count)
    throw TDesktopError(WithLastError(
        "Windows refused the click (a window of a program run as administrator, or a locked "
        "desktop, takes no input from this one)"));
  // The click point, not GetCursorPos: Windows may not have moved the pointer yet.
  FMarked = {x, y};
}

TPoint TSendInputMouse::CursorPos() {
  POINT at{};
  if (!GetCursorPos(&at)) throw TDesktopError(WithLastError("cannot ask where the pointer is"));
  return {at.x, at.y};
}

void TSendInputMouse::Mark() { FMarked = CursorPos(); }

bool TSendInputMouse::UserInputSinceMark() { return CursorPos() != FMarked; }

}  // namespace tileplayer::win32
