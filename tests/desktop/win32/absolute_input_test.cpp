// Pixels to SendInput's absolute coordinates, against both ways a system may
// bring them back: truncating (Windows, Wine) and rounding over 0..65535.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "absolute_input.h"

namespace tileplayer::win32 {
namespace {

// Maps back as a truncating system does: from the desktop's left or top edge, dropping the
// fraction. With start -1920 and extent 2560, absolute 49152 gives -1920 + 1920, pixel 0. The
// product is taken in 64 bits because long has only 32 on Windows.
std::int64_t Truncated(long absolute, std::int32_t start, std::int32_t extent) {
  return start + (std::int64_t{absolute} * extent) / 65536;
}

// Scales by extent - 1, so 0 lands on the first pixel and 65535 on the last; an extent of 1 gives
// start for every value in range.
std::int64_t Rounded(long absolute, std::int32_t start, std::int32_t extent) {
  return start + std::llround(static_cast<double>(absolute) * (extent - 1) / 65535.0);
}

TEST(AbsoluteInput, EveryPixelComesBackUnderBothMappings) {
  struct TCase {
    const char* Label;
    TRect Desktop;
  };
  const TCase cases[] = {
      {"one monitor", {0, 0, 1280, 1024}},
      {"a monitor left of and above the primary", {-1920, -360, 2560, 1440}},
      {"three monitors in a row", {-3840, 0, 3840, 2160}},
      {"one pixel", {0, 0, 1, 1}},
      {"an odd width", {-7, -3, 1366, 767}},
      {"the widest desktop", {-16384, 0, 16384, 2}},
  };
  for (const TCase& c : cases) {
    const std::int32_t width = c.Desktop.Right - c.Desktop.Left;
    const std::int32_t height = c.Desktop.Bottom - c.Desktop.Top;
    // Shared by both loops below: three bad columns end the case before its rows are tried.
    int failures = 0;
    for (int x = c.Desktop.Left; x < c.Desktop.Right && failures < 3; ++x) {
      const TAbsolutePoint at = ToAbsolute({x, c.Desktop.Top}, c.Desktop);
      // Needed apart from the mappings: -1 would come back as the first pixel under both of them.
      const bool inRange = at.X >= 0 && at.X <= 65535;
      if (!inRange || Truncated(at.X, c.Desktop.Left, width) != x ||
          Rounded(at.X, c.Desktop.Left, width) != x) {
        ++failures;
        ADD_FAILURE() << c.Label << ": x " << x << " gives " << at.X;
      }
    }
    for (int y = c.Desktop.Top; y < c.Desktop.Bottom && failures < 3; ++y) {
      const TAbsolutePoint at = ToAbsolute({c.Desktop.Left, y}, c.Desktop);
      if (at.Y < 0 || at.Y > 65535 || Truncated(at.Y, c.Desktop.Top, height) != y ||
          Rounded(at.Y, c.Desktop.Top, height) != y) {
        ++failures;
        ADD_FAILURE() << c.Label << ": y " << y << " gives " << at.Y;
      }
    }
  }
}

}  // namespace
}  // namespace tileplayer::win32
