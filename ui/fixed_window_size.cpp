#include "fixed_window_size.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

namespace tileplayer {

namespace {

// Keeps a widget's window at its fixed size from the widget's first show on;
// the widget owns it.
class TFixedWindowSize final : public QObject {
 public:
  TFixedWindowSize(QWidget& window, QSize size, TSizeRequest requestSize)
      : QObject(&window), FWidget(window), FSize(size), FRequestSize(std::move(requestSize)) {
    FWidget.setFixedSize(FSize);
    FWidget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A widget hears of its show after Qt has made its window and before the
    // window is asked to show: what the window system first reads is set here.
    if (watched == &FWidget && event->type() == QEvent::Show) Attend();
    if (watched == FWatched && event->type() == QEvent::Resize)
      return Refuse(static_cast<QResizeEvent*>(event)->size());
    return false;
  }

 private:
  void Attend() {
    QWindow* window = FWidget.windowHandle();
    if (window == nullptr || window == FWatched) return;
    // Qt scales an unset base size with the desktop, to -2 at a scale of 2,
    // and announces it with a step of the same scale: window managers that
    // count sizes from that base grow the window as large as X allows.
    window->setBaseSize(QSize(0, 0));
    window->installEventFilter(this);
    FWatched = window;
  }

  // Returns whether the window system's `imposed` size is kept from the
  // widget; asks for the fixed size instead, once for each size imposed in
  // turn, so that a window system that keeps its size ends the exchange.
  bool Refuse(QSize imposed) {
    if (imposed == FSize) {
      FAskedBackFrom = QSize();
      return false;
    }
    if (imposed != FAskedBackFrom) {
      FAskedBackFrom = imposed;
      // Qt would ask for its own idea of the place too, rounded to logical
      // pixels: a window laid on a board would move off it.
      if (!FRequestSize || !FRequestSize(FSize * FWatched->devicePixelRatio()))
        FWatched->resize(FSize);
    }
    return true;
  }

  QWidget& FWidget;
  QSize FSize;
  TSizeRequest FRequestSize;
  QPointer<QWindow> FWatched;
  QSize FAskedBackFrom;
};

}  // namespace

void FixWindowSize(QWidget& window, QSize size, TSizeRequest requestSize) {
  new TFixedWindowSize(window, size, std::move(requestSize));
}

}  // namespace tileplayer
