// The X display asked through the player's X11 backend.
#include <QGuiApplication>
#include <QWidget>
#include <memory>

#include "desktop_error.h"
#include "display_check.h"
#include "game_platform.h"
#include "window_queries.h"
#include "x_display.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace tilegame {

namespace {

// Checks a shown window may go without the frame a running window manager
// states before it lets the window show; past them a window manager that
// states none is taken to draw none.
constexpr int UnframedPatience = 20;

}  // namespace

std::string XDisplayProblem() { return tileplayer::DisplayProblem(); }

TWindowPlacing BoardPlacing(QWidget& window) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return QtPlacing(window);
  // A connection of the game's own, whose errors are its own to take.
  std::shared_ptr<const tileplayer::TXDisplay> display;
  try {
    display = std::make_shared<const tileplayer::TXDisplay>("");
  } catch (const tileplayer::TDesktopError&) {
    return QtPlacing(window);
  }
  auto unframedChecks = std::make_shared<int>(0);
  const auto origin = [display, &window, unframedChecks]() -> std::optional<QPoint> {
    if (!window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const auto id = static_cast<unsigned long>(window.winId());
    try {
      if (!tileplayer::IsViewableWindow(*display, id)) return std::nullopt;
      if (tileplayer::HasWindowManager(*display) && !tileplayer::FrameExtents(*display, id) &&
          ++*unframedChecks < UnframedPatience)
        return std::nullopt;
      const std::optional<tileplayer::TPoint> at = tileplayer::ClientOrigin(*display, id);
      if (!at) return std::nullopt;
      return QPoint(at->X, at->Y);
    } catch (const tileplayer::TDesktopError&) {
      // The server has gone; Qt, on its own connection, ends the game.
      return std::nullopt;
    }
  };
  // The frame's corner, asked for with the window's own north-west gravity:
  // a window manager may take a request for the inside itself, with static
  // gravity, to the very place the window first asked for as no move at all
  // (openbox does).
  const auto request = [display, &window](QPoint target) {
    const auto id = static_cast<unsigned long>(window.winId());
    try {
      std::optional<tileplayer::TFrameExtents> frame;
      if (tileplayer::HasWindowManager(*display)) frame = tileplayer::FrameExtents(*display, id);
      const tileplayer::TFrameExtents extents = frame.value_or(tileplayer::TFrameExtents{});
      XMoveWindow(display->Handle(), id, target.x() - extents.Left, target.y() - extents.Top);
      display->Sync("moving the board");
    } catch (const tileplayer::TDesktopError&) {
      // A refused move leaves the window where the next check finds it.
    }
  };
  return {origin, request};
}

}  // namespace tilegame
