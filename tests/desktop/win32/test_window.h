// Top-level Win32 windows of the tests' own: painted in one colour, with no
// frame, recording the clicks they receive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "board_types.h"
#include "mouse.h"

namespace tileplayer::win32 {

// A button message a test window received, where in its client area.
struct TReceivedButton {
  UINT Message = 0;
  TPoint At;
};

// A frameless topmost window covering `place` on the virtual screen, filled
// with `color` (0xRRGGBB). Lives on the thread that made it; pump that thread.
class TTestWindow {
 public:
  TTestWindow(const TRect& place, std::uint32_t color);
  ~TTestWindow();
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;
  HWND Handle() const { return FWindow; }
  // Returns the buttons received so far, oldest first.
  const std::vector<TReceivedButton>& Buttons() const { return FButtons; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HBRUSH FBrush = nullptr;
  HWND FWindow = nullptr;
  std::vector<TReceivedButton> FButtons;
};

// Handles the calling thread's messages for `milliseconds`.
void PumpMessages(int milliseconds);

// Handles messages until `done()` holds or `milliseconds` pass; returns `done()`.
template <typename TDone>
bool PumpUntil(TDone done, int milliseconds) {
  for (int waited = 0; waited < milliseconds && !done(); waited += 10) PumpMessages(10);
  return done();
}

}  // namespace tileplayer::win32
