// A window the tests draw known colours into and watch for clicks on, on a
// connection of their own.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "board_types.h"
#include "x_display.h"

namespace tileplayer::testing {

// Channel values in the visual's own scale, before any conversion to 8 bits.
struct TRawColor {
  std::uint32_t Red = 0;
  std::uint32_t Green = 0;
  std::uint32_t Blue = 0;
};

// One button event as the window received it.
struct TButtonEvent {
  int Type = 0;  // ButtonPress or ButtonRelease
  unsigned Button = 0;
  int RootX = 0;
  int RootY = 0;
};

// An override-redirect window, mapped and exposed on construction, on top of
// everything else the tests show.
class TTestWindow {
 public:
  // Shows a window covering `area` of the screen of $DISPLAY.
  explicit TTestWindow(const TRect& area);
  ~TTestWindow();
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;

  // Fills `area`, in screen coordinates, with `color` (0..255 channels), which
  // must be exactly representable in the visual. Returns once it is drawn.
  void Fill(const TRect& area, TColor color);
  // Fills `area` with `color` (0..255 channels) as the server allocates it,
  // which drops the low bits that the visual has no room for.
  void FillAllocated(const TRect& area, TColor color);
  // Fills `area` with channel values given in the visual's own scale.
  void FillRaw(const TRect& area, const TRawColor& color);
  // Returns the largest channel value of red, green and blue in the visual.
  TRawColor FullScale() const;
  // Returns the button events received since the last call, oldest first.
  std::vector<TButtonEvent> TakeButtonEvents();

 private:
  TXDisplay FDisplay;
  TRect FArea;
  Window FWindow = 0;
  GC FGc = nullptr;
};

// Returns the screen of $DISPLAY as the server sees it: (0, 0) to its width and height.
TRect ScreenRect();

}  // namespace tileplayer::testing
