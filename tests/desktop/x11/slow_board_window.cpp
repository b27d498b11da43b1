/*
 * Runs a window's whole life on a thread with its own X connection: the loop in Run takes events,
 * notes when a paint falls due and paints once that time has come. The other threads touch only
 * the atomics, never the connection. The constructor returns when FCreated is set, and the
 * destructor sets FQuit and joins.
 */
#include "slow_board_window.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>

namespace tileplayer::testing {
namespace {

constexpr unsigned long BoardBlue = 0x0000FF;
constexpr unsigned long BlankGray = 0xA0A0A0;

}  // namespace

TSlowBoardWindow::TSlowBoardWindow(int x, int y, int repaintDelayMs)
    : FThread([this, x, y, repaintDelayMs] { Run(x, y, repaintDelayMs); }) {
  while (!FCreated) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TSlowBoardWindow::~TSlowBoardWindow() {
  FQuit = true;
  FThread.join();
}

void TSlowBoardWindow::Run(int x, int y, int repaintDelayMs) {
  using TSteadyClock = std::chrono::steady_clock;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    // Set on failure too, or the constructor would wait for ever; FId stays 0.
    FCreated = true;
    return;
  }
  const int screen = DefaultScreen(display);
  // The server clears what it exposes to the background: the blank board.
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), x, y, 400, 400, 0, 0, BlankGray);
  XSizeHints hints{};
  hints.flags = PPosition | USPosition | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  // Equal minimum and maximum sizes ask a window manager not to resize the board.
  hints.min_width = hints.max_width = 400;
  hints.min_height = hints.max_height = 400;
  XSetWMNormalHints(display, window, &hints);
  XStoreName(display, window, "slow board");
  XSelectInput(display, window, ExposureMask | ButtonPressMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSync(display, False);
  // The id is stored before FCreated, so it is readable as soon as the constructor returns.
  FId = window;
  FCreated = true;

  // Whether a paint is due, and when.
  bool paintDue = false;
  TSteadyClock::time_point paintAt;
  while (!FQuit) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // Only the last Expose of a series counts, and a new series restarts the delay: with 200 ms,
      // exposures at 0 and 100 lead to one paint at 300.
      if (event.type == Expose && event.xexpose.count == 0) {
        paintDue = true;
        paintAt = TSteadyClock::now() + std::chrono::milliseconds(repaintDelayMs);
      }
      // Equality makes the clearing happen once; later presses are still counted, and the FPresses
      // test below keeps later exposures from painting blue.
      if (event.type == ButtonPress && ++FPresses == 4) {
        XSetWindowBackground(display, window, BlankGray);
        XClearWindow(display, window);
        paintDue = false;
      }
    }
    if (paintDue && TSteadyClock::now() >= paintAt && FPresses < 4) {
      XSetForeground(display, gc, BoardBlue);
      XFillRectangle(display, window, gc, 0, 0, 400, 400);
      XFlush(display);
      ++FBoardPaints;
      paintDue = false;
    }
    // Sleeps until the server sends something, but at most 5 ms, so that a due paint or FQuit is
    // noticed without an event.
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, 5);
  }
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace tileplayer::testing
