#include "x_screen.h"

// Qt first: Xlib defines macros (Bool, Status) that Qt's headers trip over.
#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tilegame::testing {

TXScreen::TXScreen() : Display_(XOpenDisplay(nullptr)) {}

TXScreen::~TXScreen() {
  if (Display_) XCloseDisplay(Display_);
}

bool TXScreen::IsUsable() const {
  if (!Display_) return false;
  const Visual* visual = DefaultVisual(Display_, DefaultScreen(Display_));
  return DefaultDepth(Display_, DefaultScreen(Display_)) == 24 && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

QImage TXScreen::Grab(const QRect& area) const {
  QImage picture(area.size(), QImage::Format_RGB32);
  XImage* image = XGetImage(Display_, DefaultRootWindow(Display_), area.x(), area.y(),
                            static_cast<unsigned>(area.width()),
                            static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
  if (!image) {
    picture.fill(Qt::black);
    return picture;
  }
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(XGetPixel(image, x, y)));
  XDestroyImage(image);
  return picture;
}

QImage TXScreen::GrabWhen(const QRect& area, const std::function<bool(const QImage&)>& done) const {
  const QDeadlineTimer deadline(30000);
  QImage picture = Grab(area);
  while (!done(picture) && !deadline.hasExpired()) {
    QThread::msleep(20);
    picture = Grab(area);
  }
  return picture;
}

void TXScreen::Click(QPoint at) const {
  XTestFakeMotionEvent(Display_, DefaultScreen(Display_), at.x(), at.y(), CurrentTime);
  XTestFakeButtonEvent(Display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(Display_, 1, False, CurrentTime);
  XSync(Display_, False);
}

}  // namespace tilegame::testing
