/*
 * Holds a captured area against a function of layout coordinates, reading the capture both in bulk
 * and pixel by pixel. CopyRect comes first, as the single reads that follow name no area of their
 * own.
 */
#include "screen_expectations.h"

#include <gtest/gtest.h>

#include <vector>

namespace tileplayer::test {

void ExpectScreen(TScreenSource& screen, const TRect& area,
                  const std::function<std::uint32_t(int, int)>& expected) {
  const int width = area.Right - area.Left;
  const int height = area.Bottom - area.Top;
  // One pixel more per row than needed, left untouched, to catch a stride mix-up.
  const int stride = width + 1;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * height, 0x12345678u);
  screen.CopyRect(area, pixels.data(), stride);
  int mismatches = 0;
  // Both loops test the count, so the comparison ends at the fifth mismatch.
  for (int y = 0; y < height && mismatches < 5; ++y)
    for (int x = 0; x < width && mismatches < 5; ++x) {
      const std::uint32_t want = expected(area.Left + x, area.Top + y);
      const std::uint32_t copied = pixels[static_cast<std::size_t>(y) * stride + x];
      // Single reads count from the area's corner, while `expected` takes layout coordinates.
      const std::uint32_t single = screen.CapturedPixel(x, y);
      if (copied != want || single != want) {
        ++mismatches;
        ADD_FAILURE() << "pixel (" << area.Left + x << ", " << area.Top + y << "): want "
                      << std::hex << want << ", CopyCaptured read " << copied
                      << ", CapturedPixel read " << single;
      }
    }
  // The spare pixel sits at index y * stride + width: for a width of 3, at 3, 7, 11 and so on. The
  // first one overwritten ends the function.
  for (int y = 0; y < height; ++y)
    ASSERT_EQ(pixels[static_cast<std::size_t>(y) * stride + width], 0x12345678u)
        << "the copy wrote past its row " << y;
  // Outside the capture, as before any, the screen reads black.
  EXPECT_EQ(screen.CapturedPixel(-1, 0), Black);
  EXPECT_EQ(screen.CapturedPixel(width, height - 1), Black);
}

}  // namespace tileplayer::test
