#include "native_window.h"

#include <QGuiApplication>

namespace tileplayer {

void* ToolkitConnection() {
  // Qt names Xlib's display type itself, so no X11 header is needed here.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

std::optional<TNativeWindow> NativeWindowOf(const QWidget& widget) {
  // winId() would create a window that does not exist yet.
  const QWidget* window = widget.window();
  if (!window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  return TNativeWindow{ToolkitConnection(), static_cast<std::uintptr_t>(window->winId())};
}

}  // namespace tileplayer
