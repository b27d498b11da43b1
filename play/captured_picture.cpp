#include "captured_picture.h"

#include <algorithm>
#include <cstddef>

#include "board_scale.h"
#include "pixel_picture.h"

namespace tileplayer {

TColor TCapturedPicture::GetPixel(int x, int y) const {
  // The last paint of a pixel is what it shows. A pass paints each pixel after
  // reading it, so this list is short and seldom holds the one asked for.
  const auto painted =
      std::find_if(FPainted.rbegin(), FPainted.rend(),
                   [x, y](const TPaintedPixel& p) { return p.X == x && p.Y == y; });
  if (painted != FPainted.rend()) return painted->Color;
  return ColorFromArgb(FScreen->CapturedPixel(ScaledPixel(x, FScale), ScaledPixel(y, FScale)));
}

void TCapturedPicture::SetPixel(int x, int y, TColor color) { FPainted.push_back({x, y, color}); }

void TCapturedPicture::CopyTo(std::uint32_t* destination, int stride) const {
  if (FScale == 1) {
    FScreen->CopyCaptured(destination, stride);
  } else {
    for (int y = 0; y < CaptureSize; ++y)
      for (int x = 0; x < CaptureSize; ++x)
        destination[static_cast<std::ptrdiff_t>(y) * stride + x] =
            FScreen->CapturedPixel(ScaledPixel(x, FScale), ScaledPixel(y, FScale));
  }
  for (const TPaintedPixel& p : FPainted)
    destination[static_cast<std::ptrdiff_t>(p.Y) * stride + p.X] = ArgbFromColor(p.Color);
}

}  // namespace tileplayer
