/*
 * Shows a grid of differently coloured cells in an X window that the window manager leaves alone.
 * The constructor returns only after the server has handled the drawing.
 */
#include "board_window.h"

#include <X11/Xlib.h>

namespace tileplayer::testing {

TBoardWindow::TBoardWindow(const TRect& area) : FDisplay("") {
  Display* display = FDisplay.Handle();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask;
  FWindow = XCreateWindow(
      display, FDisplay.Root(), area.Left, area.Top, static_cast<unsigned>(area.Right - area.Left),
      static_cast<unsigned>(area.Bottom - area.Top), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display, FWindow);
  XEvent event;
  // Wait for the first Expose: anything drawn before the window is viewable would be lost.
  XWindowEvent(display, FWindow, ExposureMask, &event);
  const GC gc = XCreateGC(display, FWindow, 0, nullptr);
  const Colormap colors = DefaultColormap(display, FDisplay.ScreenNumber());
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r) {
      XColor color{};
      // Multiplying by 257 widens 8 bits to X's 16: column 2 gives 50, then 12850. A column above
      // 10 would exceed 255 before widening.
      color.red = static_cast<unsigned short>(c * 25 * 257);
      color.green = static_cast<unsigned short>(r * 25 * 257);
      color.blue = 200 * 257;
      if (!XAllocColor(display, colors, &color)) FDisplay.Fail("XAllocColor");
      XSetForeground(display, gc, color.pixel);
      XFillRectangle(display, FWindow, gc, (c - 1) * CellPitch, (r - 1) * CellPitch, CellPitch,
                     CellPitch);
    }
  XFreeGC(display, gc);
  FDisplay.Sync("drawing the benchmark board");
}

TBoardWindow::~TBoardWindow() {
  XDestroyWindow(FDisplay.Handle(), FWindow);
  // Flushes the destroy request and waits for it while the connection, a member, is still open.
  XSync(FDisplay.Handle(), False);
}

}  // namespace tileplayer::testing
