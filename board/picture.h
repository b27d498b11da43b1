// The picture the board is read from: the last capture of the screen.
#pragma once

#include "board_types.h"

namespace tileplayer {

// A readable and writable picture, at least CaptureSize x CaptureSize pixels.
// Callers keep (x, y) inside it; implementations need not check.
class TPicture {
 public:
  virtual ~TPicture() = default;
  virtual TColor GetPixel(int x, int y) const = 0;
  virtual void SetPixel(int x, int y, TColor color) = 0;
};

}  // namespace tileplayer
