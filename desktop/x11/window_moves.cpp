#include "window_moves.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tileplayer {

namespace {

// Whether a window manager has announced itself on the root window. Asked on
// the caller's connection, whose errors its owner handles.
bool WindowManagerAnnounced(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                        XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                        1, False, XA_WINDOW, &type, &format, &count, &after, &data);
  const bool announced = status == Success && type == XA_WINDOW && format == 32 && count == 1;
  if (data != nullptr) XFree(data);
  return announced;
}

}  // namespace

bool RequestClientOrigin(_XDisplay* display, unsigned long window, TPoint clientOrigin) {
  if (display == nullptr) return false;
  if (WindowManagerAnnounced(display)) {
    // Static gravity makes the position that of the inside itself, whatever
    // frame the window manager draws around it.
    constexpr long StaticGravityFlag = StaticGravity;
    constexpr long XAndY = (1L << 8) | (1L << 9);
    constexpr long FromApplication = 1L << 12;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = StaticGravityFlag | XAndY | FromApplication;
    event.xclient.data.l[1] = clientOrigin.X;
    event.xclient.data.l[2] = clientOrigin.Y;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // A window nobody manages is a child of the root, placed by its border's
    // outer corner.
    XWindowAttributes attributes{};
    const int border =
        XGetWindowAttributes(display, window, &attributes) ? attributes.border_width : 0;
    XMoveWindow(display, window, clientOrigin.X - border, clientOrigin.Y - border);
  }
  XFlush(display);
  return true;
}

bool RequestClientSize(_XDisplay* display, unsigned long window, int width, int height) {
  if (display == nullptr || width <= 0 || height <= 0) return false;
  // A request of the size alone: a window manager keeps the frame where it is
  // (the window's gravity is north-west), and without one the window's corner
  // stays put.
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display);
  return true;
}

}  // namespace tileplayer
