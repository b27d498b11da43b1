// A game window that repaints what was covered only a while after the server
// tells it, as a busy game does on a desktop without a compositor.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace tileplayer::testing {

// A 400 x 400 board of one blue, on a connection and a thread of its own, so
// that it answers while a run keeps the program's thread busy. Whatever the
// server exposes shows the window's grey background until the window paints
// the board again, `RepaintDelayMs` later. Four presses end the game: from then
// on it paints grey.
class TSlowBoardWindow {
 public:
  // Maps the window at (X, Y) of the screen of $DISPLAY, where a window manager
  // lets it.
  TSlowBoardWindow(int x, int y, int repaintDelayMs);
  ~TSlowBoardWindow();
  TSlowBoardWindow(const TSlowBoardWindow&) = delete;
  TSlowBoardWindow& operator=(const TSlowBoardWindow&) = delete;

  // Returns the window's id, once the window exists; 0 when the display
  // could not be opened.
  Window Id() const { return FId; }
  // Returns how many presses the window has had.
  int Presses() const { return FPresses; }
  // Returns how many times the window has painted the board.
  int BoardPaints() const { return FBoardPaints; }

 private:
  void Run(int x, int y, int repaintDelayMs);

  std::atomic<Window> FId{0};
  std::atomic<int> FPresses{0};
  std::atomic<int> FBoardPaints{0};
  std::atomic<bool> FQuit{false};
  std::atomic<bool> FCreated{false};
  std::thread FThread;
};

}  // namespace tileplayer::testing
