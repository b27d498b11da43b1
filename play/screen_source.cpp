#include "screen_source.h"

#include <string>

#include "desktop_error.h"

namespace tileplayer {

void TScreenSource::CopyRect(const TRect& source, std::uint32_t* destination, int stride) {
  const std::int64_t width = std::int64_t{source.Right} - source.Left;
  const std::int64_t height = std::int64_t{source.Bottom} - source.Top;
  if (width > 0 && height > 0 && stride < width)
    throw TDesktopError("rows of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");
  Capture(source);
  CopyCaptured(destination, stride);
}

}  // namespace tileplayer
