/*
 * Serves the screen source interface from a TWlrootsScreen. The size and origin are asked of the
 * compositor on each call, while captured pixels come from the last Grab. Callers count those
 * pixels from the capture's top-left corner, and FCaptured holds the offset back to layout
 * coordinates.
 */
#include "wlroots_screen_source.h"

#include <algorithm>
#include <string>

#include "desktop_error.h"

namespace tileplayer {

TWlrootsScreenSource::TWlrootsScreenSource() : FScreen(FConnection) {}

int TWlrootsScreenSource::Width() const { return FScreen.Extent().Right; }

int TWlrootsScreenSource::Height() const { return FScreen.Extent().Bottom; }

TPoint TWlrootsScreenSource::Origin() const {
  const TRect extent = FScreen.Extent();
  return {extent.Left, extent.Top};
}

void TWlrootsScreenSource::Capture(const TRect& source) {
  FCaptured = {};
  FScreen.Grab(source);
  FCaptured = source;
}

std::uint32_t TWlrootsScreenSource::CapturedPixel(int x, int y) const {
  const int width = FCaptured.Right - FCaptured.Left;
  const int height = FCaptured.Bottom - FCaptured.Top;
  if (x < 0 || y < 0 || x >= width || y >= height) return BlackPixel;
  // For a capture whose left edge is at -1920, x = 5 reads layout column -1915.
  return FScreen.PixelAt(FCaptured.Left + x, FCaptured.Top + y);
}

void TWlrootsScreenSource::CopyCaptured(std::uint32_t* destination, int stride) const {
  const int width = std::max(FCaptured.Right - FCaptured.Left, 0);
  if (stride < width)
    throw TDesktopError("rows of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");
  FScreen.CopyGrabbed(destination, stride);
}

}  // namespace tileplayer
