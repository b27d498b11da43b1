#include "board_window.h"

#include <X11/Xlib.h>

namespace tileplayer::testing {

TBoardWindow::TBoardWindow(const TRect& Area) : FDisplay("") {
  Display* display = FDisplay.Handle();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask;
  FWindow = XCreateWindow(
      display, FDisplay.Root(), Area.Left, Area.Top, static_cast<unsigned>(Area.Right - Area.Left),
      static_cast<unsigned>(Area.Bottom - Area.Top), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display, FWindow);
  XEvent event;
  XWindowEvent(display, FWindow, ExposureMask, &event);
  const GC gc = XCreateGC(display, FWindow, 0, nullptr);
  const Colormap colours = DefaultColormap(display, FDisplay.ScreenNumber());
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r) {
      XColor colour{};
      colour.red = static_cast<unsigned short>(c * 25 * 257);
      colour.green = static_cast<unsigned short>(r * 25 * 257);
      colour.blue = 200 * 257;
      if (!XAllocColor(display, colours, &colour)) FDisplay.Fail("XAllocColor");
      XSetForeground(display, gc, colour.pixel);
      XFillRectangle(display, FWindow, gc, (c - 1) * CellPitch, (r - 1) * CellPitch, CellPitch,
                     CellPitch);
    }
  XFreeGC(display, gc);
  FDisplay.Sync("drawing the benchmark board");
}

TBoardWindow::~TBoardWindow() {
  XDestroyWindow(FDisplay.Handle(), FWindow);
  XSync(FDisplay.Handle(), False);
}

}  // namespace tileplayer::testing
