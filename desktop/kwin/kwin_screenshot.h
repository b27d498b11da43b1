// KWin's ScreenShot2 interface on the session bus: pictures of the screen
// written into a pipe, in device pixels.
#pragma once

#include "board_types.h"
#include "kwin_raw_image.h"

namespace tileplayer {

class TSessionBus;

// The screenshots of one session bus connection.
class TKwinScreenshot {
 public:
  // Asks through `bus`, which must outlive this object.
  explicit TKwinScreenshot(TSessionBus& bus) : FBus(bus) {}

  // Copies layout rectangle `area` (right and bottom exclusive, logical
  // pixels) into `image`, at the native resolution of the outputs it shows,
  // without the cursor. Throws TDesktopError naming what KWin refused,
  // NotAuthorizedText() where it does not authorise the program.
  void CaptureArea(const TRect& area, TRawImage& image);
  // Copies every output, the layout's whole extent, into `image` as
  // CaptureArea does.
  void CaptureWorkspace(TRawImage& image);

 private:
  TSessionBus& FBus;
};

}  // namespace tileplayer
