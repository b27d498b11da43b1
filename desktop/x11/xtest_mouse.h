// The pointer of an X display, driven through the XTest extension.
#pragma once

#include <string>

#include "mouse.h"
#include "x_display.h"

namespace tileplayer {

// Clicks by synthesising input on its own connection to the display, so that
// the server treats the clicks as if they came from the real mouse.
class TXTestMouse final : public TMouse {
 public:
  // Opens `displayName` ($DISPLAY when empty). Throws TDesktopError naming the
  // display when it cannot be opened or lacks the XTEST extension.
  explicit TXTestMouse(const std::string& displayName = std::string());

  void ClickAt(int x, int y) override;
  void Mark() override;
  bool UserInputSinceMark() override;
  // Returns where the pointer is now, in screen pixels.
  TPoint CursorPos();

  // Moves the pointer to (x, y) without a click, as a hand that drags or
  // walks away does, and returns once the server has done it.
  void MoveTo(int x, int y);
  // Presses (`down`) or releases the left button where the pointer is, and
  // returns once the server has done it.
  void SetLeftButton(bool down);

 private:
  // Where the pointer is on the root, and whether on this display's screen.
  struct TPointerState {
    bool OnOurScreen = false;
    TPoint At;
  };
  // Asks the server where the pointer is. Throws TDesktopError on failure.
  TPointerState QueryPointer();
  // Returns whether the pointer is on the display's default screen.
  bool PointerOnOurScreen();
  // Sends a motion to (x, y), bringing the pointer over from another screen first.
  void SendMotion(int x, int y);

  TXDisplay FDisplay;
  // Where the user left the pointer, or where the last click put it.
  TPoint FMarked;
};

}  // namespace tileplayer
