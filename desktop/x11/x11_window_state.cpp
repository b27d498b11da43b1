/*
 * Asks the X server about a widget's top-level window over Qt's own connection, which QtDisplay
 * looks up on each call. Off X, or before the window has been created, the queries return nothing.
 */
#include "x11_window_state.h"

#include <QGuiApplication>

// Xlib defines macros that clash with Qt names, so it comes last.
#include <X11/Xlib.h>

namespace tileplayer {

namespace {

Display* QtDisplay() {
  // Null before the application object exists and on platforms other than X11.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace

std::optional<QPoint> ClientOriginOnScreen(const QWidget& widget) {
  Display* display = QtDisplay();
  // Checked before winId(), which would otherwise create the native window as a side effect of a
  // mere query.
  if (!display || !widget.window()->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  const auto window = static_cast<Window>(widget.window()->winId());
  int x = 0;
  int y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return QPoint(x, y);
}

std::optional<bool> IsShownByServer(const QWidget& widget) {
  Display* display = QtDisplay();
  if (!display || !widget.window()->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, static_cast<Window>(widget.window()->winId()), &attributes)) {
    return std::nullopt;
  }
  return attributes.map_state == IsViewable;
}

void SyncWithServer() {
  if (Display* display = QtDisplay()) XSync(display, False);
}

}  // namespace tileplayer
