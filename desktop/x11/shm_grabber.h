// Reads the screen through MIT-SHM: the server writes the pixels straight into
// memory this process shares with it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "screen_grabber.h"
#include "shm_segment.h"
#include "x_display.h"

namespace tileplayer {

// Copies rectangles into one shared segment, kept for every capture and
// replaced only by a larger one when a larger rectangle is asked for.
class TShmGrabber final : public TScreenGrabber {
 public:
  // Returns a grabber for the root window of `connection` (which must outlive
  // it) with room for a `width` x `height` rectangle, or nullptr when the server
  // offers no MIT-SHM or cannot attach the segment. Throws TDesktopError when
  // the connection fails.
  static std::unique_ptr<TShmGrabber> TryCreate(const TXDisplay& connection, int width, int height);
  ~TShmGrabber() override;

  const XImage* Grab(int x, int y, int width, int height) override;
  bool SharesMemory() const override { return true; }

 private:
  explicit TShmGrabber(const TXDisplay& connection);
  // Makes FImage a `width` x `height` image over the segment, growing the segment
  // when it is too small. Returns false when no segment could be had.
  bool Prepare(int width, int height);

  const TXDisplay& FDisplay;
  Visual* FVisual;
  unsigned FDepth;
  std::unique_ptr<TShmSegment> FSegment;
  std::unique_ptr<XImage, TXImageDeleter> FImage;
};

}  // namespace tileplayer
