#include <QGuiApplication>

#include "native_window.h"

namespace tileplayer {

void* ToolkitConnection() {
  // Qt names Xlib's display type itself, so no X11 header is needed here.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace tileplayer
