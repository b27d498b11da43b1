// The demo's hands and eyes on the X display: it finds the player's window,
// lays it over the game as a user lines it up, clicks, and takes screenshots,
// all through the player's own X backend.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "desktop_canvas.h"
#include "mouse.h"
#include "x_display.h"
#include "xtest_mouse.h"

namespace tiledemo {

using tileplayer::TPoint;

// The display in $DISPLAY, its pointer and its screen. Every failure of X
// reaches the caller as a TDesktopError naming the display.
class TX11Hands {
 public:
  // Opens $DISPLAY three times: for the window queries, the pointer and the
  // screenshots.
  TX11Hands();

  TPoint ScreenSize() { return {FCanvas.Width(), FCanvas.Height()}; }
  bool HasWindowManager() const;

  // Returns process `pid`'s window titled `title` once the server shows it
  // (and, under a window manager, once it has a frame to drag it by); nothing
  // before. A `pid` of 0 takes any process's.
  std::optional<unsigned long> FindShownWindow(const char* title, pid_t pid) const;
  // Returns where the top-left pixel of `window`'s inside lies on the screen.
  // Throws TDriverError when the window has gone.
  TPoint ClientOrigin(unsigned long window) const;
  // Says that windows draw their own frame around an inside of `clientSize`,
  // as Windows programs under Wine do: their X window holds the frame too, with
  // like borders left, right and below, and the caption above.
  void SetDrawnFrame(TPoint clientSize) { FDrawnFrameClient = clientSize; }
  // Waits until `window`'s inside stops moving (or lies on `target`), at most a
  // few seconds, and returns where it lies.
  TPoint WaitUntilSettled(unsigned long window, TPoint target) const;
  // Moves top-level `window` until its inside's top-left lies exactly on
  // `target`: under a window manager by dragging its title bar, without one by
  // moving the window itself. Tries a few times, since a window manager may
  // snap a drag to an edge; returns the number of tries. Throws TDriverError
  // when it cannot.
  int LayClientOriginOn(unsigned long window, TPoint target);

  void ClickAt(TPoint where) { FMouse.ClickAt(where.X, where.Y); }
  void MoveTo(TPoint where) { FMouse.MoveTo(where.X, where.Y); }
  // Writes the whole screen to `file` as a PNG. Throws TDriverError when it cannot.
  void SaveScreenshot(const std::filesystem::path& file);

 private:
  // Drags `window`'s title bar by `delta`.
  void Drag(unsigned long window, TPoint delta);

  tileplayer::TXDisplay FDisplay;
  tileplayer::TXTestMouse FMouse;
  tileplayer::TDesktopCanvas FCanvas;
  std::optional<TPoint> FDrawnFrameClient;
};

}  // namespace tiledemo
