/*
 * Reads and clicks the screen through a canvas and a mouse opened together, which the other
 * methods dereference, so IsUsable() must hold first.
 */
#include "x_screen.h"

#include <QDeadlineTimer>
#include <QThread>

#include "desktop_canvas.h"
#include "desktop_error.h"
#include "xtest_mouse.h"

namespace tilegame::testing {

TXScreen::TXScreen() {
  try {
    FCanvas = std::make_unique<tileplayer::TDesktopCanvas>();
    FMouse = std::make_unique<tileplayer::TXTestMouse>();
  } catch (const tileplayer::TDesktopError&) {
    // If the mouse throws, the canvas is already open; dropping both leaves no half-open state.
    FCanvas.reset();
    FMouse.reset();
  }
}

// Defined here because unique_ptr needs the complete types the header only declares.
TXScreen::~TXScreen() = default;

bool TXScreen::IsUsable() const { return FCanvas && FMouse && FCanvas->Depth() == 24; }

QImage TXScreen::Grab(const QRect& area) const {
  QImage picture(area.size(), QImage::Format_RGB32);
  // Edges are exclusive: left 10 and width 5 give 15, where QRect::right() gives 14.
  FCanvas->CopyRect(
      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
      reinterpret_cast<std::uint32_t*>(picture.bits()),
      static_cast<int>(picture.bytesPerLine() / 4));
  return picture;
}

QImage TXScreen::GrabWhen(const QRect& area, const std::function<bool(const QImage&)>& done) const {
  const QDeadlineTimer deadline(30000);
  QImage picture = Grab(area);
  // On timeout the returned picture fails `done`, so callers must check it again.
  while (!done(picture) && !deadline.hasExpired()) {
    QThread::msleep(20);
    picture = Grab(area);
  }
  return picture;
}

void TXScreen::Click(QPoint at) const { FMouse->ClickAt(at.x(), at.y()); }

}  // namespace tilegame::testing
