// Clicks through SendInput, and the user's pointer through GetCursorPos.
#pragma once

#include "mouse.h"

namespace tileplayer::win32 {

// Clicks at virtual-screen pixels with absolute SendInput over the whole
// virtual desktop, so that monitors at negative coordinates are reached.
class TSendInputMouse final : public TMouse {
 public:
  void ClickAt(int x, int y) override;
  void Mark() override;
  bool UserInputSinceMark() override;

 private:
  // Returns where the pointer is; throws TDesktopError when Windows will not say.
  static TPoint CursorPos();

  TPoint FMarked;
};

}  // namespace tileplayer::win32
