// Reads the screen with plain XGetImage, which works on any X server.
#pragma once

#include <memory>

#include "screen_grabber.h"
#include "x_display.h"

namespace tileplayer {

// Copies every rectangle through the X connection itself.
class TGetImageGrabber final : public TScreenGrabber {
 public:
  // Reads the root window of `connection`, which must outlive this object.
  explicit TGetImageGrabber(const TXDisplay& connection) : FDisplay(connection) {}
  const XImage* Grab(int x, int y, int width, int height) override;
  bool SharesMemory() const override { return false; }

 private:
  const TXDisplay& FDisplay;
  std::unique_ptr<XImage, TXImageDeleter> FImage;
};

}  // namespace tileplayer
