// What the demo does on any desktop once both programs are placed: click,
// move the pointer, and take screenshots.
#pragma once

#include <filesystem>

#include "mouse.h"

namespace tiledemo {

using tileplayer::TPoint;

// The demo's pointer and eyes on one desktop.
class TDemoHands {
 public:
  virtual ~TDemoHands() = default;
  // Returns the screen's size in pixels, asked afresh.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // Clicks the left button at `where`.
  virtual void ClickAt(TPoint where) = 0;
  // Moves the pointer to `where` without a click.
  virtual void MoveTo(TPoint where) = 0;
  // Writes the whole screen to `file` as a PNG. Throws TDriverError when it cannot.
  virtual void SaveScreenshot(const std::filesystem::path& file) = 0;
};

}  // namespace tiledemo
