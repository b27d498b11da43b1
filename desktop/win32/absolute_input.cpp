#include "absolute_input.h"

#include <cstdint>

namespace tileplayer::win32 {

namespace {

// The middle of pixel `offset`'s span of 65536 / `extent` units, rounded down.
long Middle(std::int64_t offset, std::int64_t extent) {
  return static_cast<long>(((2 * offset + 1) * 65536) / (2 * extent));
}

}  // namespace

TAbsolutePoint ToAbsolute(TPoint pixel, const TRect& desktop) {
  return {Middle(std::int64_t{pixel.X} - desktop.Left, std::int64_t{desktop.Right} - desktop.Left),
          Middle(std::int64_t{pixel.Y} - desktop.Top, std::int64_t{desktop.Bottom} - desktop.Top)};
}

}  // namespace tileplayer::win32
