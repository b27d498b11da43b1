// A System V shared memory segment that the X server has attached too.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <memory>

#include "x_display.h"

namespace tileplayer {

// Shared memory that both this process and the X server have attached. It is
// marked for removal as soon as both have, so that nothing outlives a crash;
// destruction detaches both sides.
class TShmSegment {
 public:
  // Returns a segment of at least `bytes` bytes shared with the server of
  // `connection`, or nullptr when the server cannot attach it (it runs on another
  // machine, or as a user without access). Throws TDesktopError when the
  // connection fails.
  static std::unique_ptr<TShmSegment> TryCreate(const TXDisplay& connection, std::size_t bytes);
  ~TShmSegment();
  TShmSegment(const TShmSegment&) = delete;
  TShmSegment& operator=(const TShmSegment&) = delete;

  std::size_t Size() const { return FSize; }
  // Returns the description that XShm image calls take; its address is stable.
  XShmSegmentInfo* Info() { return &FInfo; }

 private:
  TShmSegment(const TXDisplay& connection, std::size_t bytes)
      : FDisplay(connection), FSize(bytes) {}

  const TXDisplay& FDisplay;
  std::size_t FSize;
  XShmSegmentInfo FInfo{};
  bool FServerAttached = false;
};

}  // namespace tileplayer
