// A board for the benchmarks to read and click, shown on the X display.
#pragma once

#include "board_types.h"
#include "x_display.h"

namespace tileplayer::testing {

// A board of tiles covering `area`, each of its own colour so that no move is
// found and the search goes through every rectangle, in an override-redirect
// window that takes the clicks without listening to them.
class TBoardWindow {
 public:
  // Shows the board on $DISPLAY and returns once it is drawn. Throws
  // TDesktopError when there is no display to show it on.
  explicit TBoardWindow(const TRect& area);
  ~TBoardWindow();
  TBoardWindow(const TBoardWindow&) = delete;
  TBoardWindow& operator=(const TBoardWindow&) = delete;

 private:
  TXDisplay FDisplay;
  unsigned long FWindow = 0;
};

}  // namespace tileplayer::testing
