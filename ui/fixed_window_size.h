// A top-level window of one size only, whatever the window system makes of it.
#pragma once

#include <QSize>
#include <QWidget>
#include <functional>

namespace tileplayer {

// Asks the window system for a window's size in device pixels without moving
// the window; returns false when it takes no such request.
using TSizeRequest = std::function<bool(QSize deviceSize)>;

// Fixes `window` at `size`, in logical pixels, and keeps it there: the window
// system is told that size as the window's least and greatest, and a size it
// imposes anyway is asked back once, through `requestSize` or else through Qt,
// and never reaches the widget, whose paint buffers would follow it.
void FixWindowSize(QWidget& window, QSize size, TSizeRequest requestSize);

}  // namespace tileplayer
