#include "pattern_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace tileplayer::test {

TPatternWindow::TPatternWindow(int width, int height, TWindowPattern pattern)
    : FPattern(std::move(pattern)) {
  resize(width, height);
  setMinimumSize(QSize(width, height));
  setMaximumSize(QSize(width, height));
}

bool TPatternWindow::ShowPainted() {
  show();
  QElapsedTimer waited;
  waited.start();
  while (FPaints == 0 && waited.elapsed() < 5000) ProcessEventsFor(10);
  return FPaints > 0;
}

void TPatternWindow::Repaint(TWindowPattern pattern) {
  FPattern = std::move(pattern);
  PaintOnce();
  // Qt paints again only once the compositor has shown the last picture (its
  // frame callback), so a second paint shows that the compositor has painted
  // the new picture, not just received it. Mutter may otherwise be busy
  // painting the old one past the moment the test asks.
  PaintOnce();
}

void TPatternWindow::PaintOnce() {
  const int before = FPaints;
  update();
  QElapsedTimer waited;
  waited.start();
  while (FPaints == before && waited.elapsed() < 5000) ProcessEventsFor(1);
  // A round trip: the compositor has the new buffer when this returns.
  QGuiApplication::sync();
}

std::vector<TButtonEvent> TPatternWindow::TakeEvents() { return std::exchange(FEvents, {}); }

void TPatternWindow::paintEvent(QPaintEvent*) {
  QImage image(width(), height(), QImage::Format_RGB32);
  for (int y = 0; y < height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width(); ++x) row[x] = FPattern(x, y);
  }
  QPainter(this).drawImage(0, 0, image);
  ++FPaints;
}

void TPatternWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FEvents.push_back({true, static_cast<int>(event->button()), at.x(), at.y()});
}

void TPatternWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FEvents.push_back({false, static_cast<int>(event->button()), at.x(), at.y()});
}

void ProcessEventsFor(int ms) {
  QElapsedTimer waited;
  waited.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (waited.elapsed() < ms);
}

}  // namespace tileplayer::test
