// The demo's hand on the mouse: pointer motions and left-button presses that
// the X server treats as a real user's, through XTest.
#pragma once

#include "screen_point.h"
#include "x_connection.h"

namespace tiledemo {

// Synthesises pointer input on the display of `x`, which must outlive it.
class TXPointer {
 public:
  // Checks that the display has XTEST; throws TDriverError when it has not.
  explicit TXPointer(TXConnection& x);

  // Moves the pointer to `where` on the screen and waits until the server has done it.
  void MoveTo(TScreenPoint where);
  // Presses the left button where the pointer is.
  void Press();
  // Releases the left button where the pointer is.
  void Release();
  // Moves to `where`, then presses and releases the left button there.
  void ClickAt(TScreenPoint where);
  // Returns where the pointer is now.
  TScreenPoint Position();

 private:
  void Button(bool down, const char* what);
  // Returns whether the pointer is on the screen of the demo's display.
  bool OnOurScreen();

  TXConnection& X_;
};

}  // namespace tiledemo
