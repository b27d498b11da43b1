// A native Wayland window of the tests' own, painted to order, that keeps the
// mouse buttons it receives.
#pragma once

#include <QRasterWindow>

#include <cstdint>
#include <functional>
#include <vector>

namespace tileplayer::test {

// The colour of each window pixel as 0xFFRRGGBB.
using TWindowPattern = std::function<std::uint32_t(int x, int y)>;

// A press or release of a button, at a window-local point.
struct TButtonEvent {
  bool Pressed = false;
  int Button = 0;
  int X = 0;
  int Y = 0;
};

// Shows its pattern over its whole surface, without decorations.
class TPatternWindow : public QRasterWindow {
 public:
  // Makes a window of `width` x `height` painted with `pattern`, not yet shown.
  TPatternWindow(int width, int height, TWindowPattern pattern);
  // Shows the window and returns once it has painted itself at least once;
  // false when the compositor did not expose it within 5 s.
  bool ShowPainted();
  // Paints the window anew with `pattern`, and returns once the compositor has
  // painted the new picture.
  void Repaint(TWindowPattern pattern);
  // Returns the button events received so far, and forgets them.
  std::vector<TButtonEvent> TakeEvents();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Paints the window and returns once the compositor has the picture.
  void PaintOnce();
  TWindowPattern FPattern;
  int FPaints = 0;
  std::vector<TButtonEvent> FEvents;
};

// Lets the events of the test's application be handled for `ms` milliseconds.
void ProcessEventsFor(int ms);

}  // namespace tileplayer::test
