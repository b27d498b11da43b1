#include "native_window.h"

#include <QWidget>

namespace tileplayer {

std::optional<TNativeWindow> NativeWindowOf(const QWidget& widget) {
  // winId() would create a window that does not exist yet.
  const QWidget* window = widget.window();
  if (!window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  return TNativeWindow{ToolkitConnection(), static_cast<std::uintptr_t>(window->winId())};
}

}  // namespace tileplayer
