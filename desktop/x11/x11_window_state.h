// What the X server, rather than Qt, knows about the window: Qt's idea of a
// window's place and visibility lags behind the server and is in logical pixels.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

namespace tileplayer {

// Returns the top-left of `widget`'s top-level client area on the screen, in
// device pixels, or nothing when the program does not run on an X server.
std::optional<QPoint> ClientOriginOnScreen(const QWidget& widget);

// Returns whether the X server shows `widget`'s top-level window now, or nothing
// when the program does not run on an X server.
std::optional<bool> IsShownByServer(const QWidget& widget);

// Sends every request Qt has queued to the X server and waits until it has
// handled them. Does nothing off X.
void SyncWithServer();

}  // namespace tileplayer
