// The picture the board is read from: the last capture of the screen.
#pragma once

#include "board_types.h"

namespace tileplayer {

// A readable and writable picture, at least CaptureSize x CaptureSize pixels.
class TPicture {
 public:
  virtual ~TPicture() = default;
  // Returns the colour of the pixel at (x, y).
  virtual TColor GetPixel(int x, int y) const = 0;
  // Sets the pixel at (x, y) to `color`.
  virtual void SetPixel(int x, int y, TColor color) = 0;
};

}  // namespace tileplayer
