// A way of reading part of the root window from the X server.
#pragma once

#include <X11/Xlib.h>

namespace tileplayer {

// Reads rectangles of the root window into server-format images.
class TScreenGrabber {
 public:
  virtual ~TScreenGrabber() = default;
  // Reads the `width` x `height` rectangle at (`x`, `y`), which must lie on the
  // screen, and returns it as an image valid until the next call. Returns
  // nullptr when the server refused, as it does when the screen shrank since it
  // was asked for its size. Throws TDesktopError when the connection fails.
  virtual const XImage* Grab(int x, int y, int width, int height) = 0;
  virtual bool SharesMemory() const = 0;
};

// Frees an XImage, leaving alone the pixels it does not own.
struct TXImageDeleter {
  void operator()(XImage* image) const;
};

}  // namespace tileplayer
