// The test's X screen: its pixels as the game paints them, and a real mouse.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

namespace tileplayer {
class TDesktopCanvas;
class TXTestMouse;
}  // namespace tileplayer

namespace tilegame::testing {

// The screen and the mouse of the X server named by DISPLAY, through the
// player's own X11 backend.
class TXScreen {
 public:
  // Opens DISPLAY; IsUsable() tells whether it worked.
  TXScreen();
  ~TXScreen();
  TXScreen(const TXScreen&) = delete;
  TXScreen& operator=(const TXScreen&) = delete;

  // Returns whether the display opened and has 8 bits a channel, as the colour
  // checks assume.
  bool IsUsable() const;

  // Returns the pixels of `area` of the screen.
  QImage Grab(const QRect& area) const;

  // Grabs `area` until `done` holds for it, for at most a generous while, and
  // returns the last picture; the game paints in its own time.
  QImage GrabWhen(const QRect& area, const std::function<bool(const QImage&)>& done) const;

  // Presses and releases the left button at screen pixel `at` through XTest.
  void Click(QPoint at) const;

 private:
  std::unique_ptr<tileplayer::TDesktopCanvas> FCanvas;
  std::unique_ptr<tileplayer::TXTestMouse> FMouse;
};

}  // namespace tilegame::testing
