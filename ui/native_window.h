// A widget's window as the backends' window queries take it.
#pragma once

#include <QWidget>
#include <optional>

#include "backend.h"

namespace tileplayer {

// Returns `widget`'s top-level window on Qt's own connection to the window
// system, or nothing before Qt has created it.
std::optional<TNativeWindow> NativeWindowOf(const QWidget& widget);

// Returns Qt's own connection to the window system: its X display under the
// xcb platform, nullptr where it offers none (offscreen, in tests, on Windows).
void* ToolkitConnection();

}  // namespace tileplayer
