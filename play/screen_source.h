// Where the play run reads the screen from.
#pragma once

#include <cstdint>

#include "board_types.h"
#include "mouse.h"

namespace tileplayer {

// A readable screen. A capture is read into the screen's own buffer and
// converted to 0xFFRRGGBB words only as far as it is read, so that a pass that
// reads 100 pixels of it pays for 100 pixels.
class TScreenSource {
 public:
  virtual ~TScreenSource() = default;
  // Returns the screen's right edge (exclusive) in pixels, asked afresh on
  // every call: its width where it starts at 0.
  virtual int Width() const = 0;
  // Returns the screen's bottom edge (exclusive) in pixels, asked afresh on
  // every call: its height where it starts at 0.
  virtual int Height() const = 0;
  // Returns the screen's top-left pixel, asked afresh: negative where monitors
  // lie left of or above the main one, as on Windows.
  virtual TPoint Origin() const { return {0, 0}; }
  // Reads the screen pixels of `Source` (right and bottom exclusive) into this
  // screen's own buffer, replacing the last capture; parts off the screen read
  // black. Throws TDesktopError when the screen cannot be read, and the last
  // capture then reads black.
  virtual void Capture(const TRect& source) = 0;
  // Returns pixel (X, Y) of the last capture, counted from its top-left, as
  // 0xFFRRGGBB; black outside the capture and before the first.
  virtual std::uint32_t CapturedPixel(int x, int y) const = 0;
  // Copies the last capture pixel for pixel into `Destination`, row after row,
  // `Stride` pixels per row, each pixel as 0xFFRRGGBB. Throws TDesktopError
  // when `Stride` is narrower than the capture.
  virtual void CopyCaptured(std::uint32_t* destination, int stride) const = 0;

  // Captures `Source` and copies it into `Destination` as CopyCaptured does;
  // throws TDesktopError before reading anything when `Stride` is too narrow.
  void CopyRect(const TRect& source, std::uint32_t* destination, int stride);
};

}  // namespace tileplayer
