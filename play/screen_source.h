// Where the play run copies the screen from.
#pragma once

#include <cstdint>

#include "board_types.h"

namespace tileplayer {

// A readable screen.
class TScreenSource {
 public:
  virtual ~TScreenSource() = default;
  // Returns the screen's width in pixels, asked afresh on every call.
  virtual int Width() const = 0;
  // Returns the screen's height in pixels, asked afresh on every call.
  virtual int Height() const = 0;
  // Copies the screen pixels of `Source` (right and bottom exclusive) pixel for
  // pixel into `Destination`, row after row, `Stride` pixels per row, each pixel
  // as 0xFFRRGGBB. Parts of `Source` off the screen read black. Throws
  // TDesktopError when the screen cannot be read.
  virtual void CopyRect(const TRect& Source, std::uint32_t* Destination, int Stride) = 0;
};

}  // namespace tileplayer
