#include "captured_picture.h"

#include <algorithm>
#include <cstddef>

#include "pixel_picture.h"

namespace tileplayer {

TColor TCapturedPicture::GetPixel(int x, int y) const {
  // The last paint of a pixel is what it shows. A pass paints each pixel after
  // reading it, so this list is short and seldom holds the one asked for.
  const auto painted =
      std::find_if(Painted_.rbegin(), Painted_.rend(),
                   [x, y](const TPaintedPixel& p) { return p.X == x && p.Y == y; });
  if (painted != Painted_.rend()) return painted->Color;
  return ColorFromArgb(Screen_->CapturedPixel(x, y));
}

void TCapturedPicture::SetPixel(int x, int y, TColor color) { Painted_.push_back({x, y, color}); }

void TCapturedPicture::CopyTo(std::uint32_t* Destination, int Stride) const {
  Screen_->CopyCaptured(Destination, Stride);
  for (const TPaintedPixel& p : Painted_)
    Destination[static_cast<std::ptrdiff_t>(p.Y) * Stride + p.X] = ArgbFromColor(p.Color);
}

}  // namespace tileplayer
