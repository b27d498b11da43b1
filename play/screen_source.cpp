#include "screen_source.h"

#include <string>

#include "desktop_error.h"

namespace tileplayer {

void TScreenSource::CopyRect(const TRect& Source, std::uint32_t* Destination, int Stride) {
  const std::int64_t width = std::int64_t{Source.Right} - Source.Left;
  const std::int64_t height = std::int64_t{Source.Bottom} - Source.Top;
  if (width > 0 && height > 0 && Stride < width)
    throw TDesktopError("rows of " + std::to_string(Stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");
  Capture(Source);
  CopyCaptured(Destination, Stride);
}

}  // namespace tileplayer
