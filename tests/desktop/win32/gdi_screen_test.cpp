// Captures of the virtual screen under windows of the test's own, painted in
// known colours. Under Wine, cmake/test-windows.sh also paints the X root
// window behind them TILEPLAYER_TEST_ROOT_COLOR (RRGGBB) and shows a native X
// window, TILEPLAYER_TEST_NATIVE_WINDOW ("X,Y,W,H,RRGGBB").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop_error.h"
#include "gdi_screen.h"
#include "test_window.h"

namespace tileplayer::win32 {
namespace {

constexpr std::uint32_t Black = 0xFF000000u;

// The colour of the screen where no window lies, when the script painted it.
std::optional<std::uint32_t> RootColor() {
  const char* text = std::getenv("TILEPLAYER_TEST_ROOT_COLOR");
  if (text == nullptr || *text == '\0') return std::nullopt;
  return 0xFF000000u | static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

bool Inside(const TRect& rect, int x, int y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

class GdiScreenTest : public ::testing::Test {
 protected:
  // Captures `source` until pixel (`x`, `y`) of the screen reads `color`, since the
  // X server maps Wine's windows a moment after Wine shows them.
  bool WaitForPixel(const TRect& source, int x, int y, std::uint32_t color) {
    return PumpUntil(
        [&] {
          FScreen.Capture(source);
          return FScreen.CapturedPixel(x - source.Left, y - source.Top) == color;
        },
        5000);
  }

  TGdiScreen FScreen;
};

TEST_F(GdiScreenTest, ReadsPaintedWindowsPixelForPixel) {
  // Side by side, channels unequal so that a swap of red and blue shows, and a
  // third one whose low bits would be lost on a shallower format.
  const TRect left{100, 100, 160, 140};
  const TRect right{160, 100, 200, 140};
  const TRect below{120, 140, 131, 147};
  const TTestWindow first(left, 0x123456);
  const TTestWindow second(right, 0xFEDCBA);
  const TTestWindow third(below, 0x010203);
  const TRect source{90, 90, 210, 150};
  ASSERT_TRUE(WaitForPixel(source, 101, 101, 0xFF123456u));
  ASSERT_TRUE(WaitForPixel(source, 199, 139, 0xFFFEDCBAu));
  ASSERT_TRUE(WaitForPixel(source, 130, 146, 0xFF010203u));
  PumpMessages(100);
  FScreen.Capture(source);

  const std::optional<std::uint32_t> root = RootColor();
  const int width = source.Right - source.Left;
  const int height = source.Bottom - source.Top;
  std::vector<std::uint32_t> copied(static_cast<std::size_t>(width + 3) * height, 7);
  FScreen.CopyCaptured(copied.data(), width + 3);
  int wrong = 0;
  for (int y = source.Top; y < source.Bottom; ++y) {
    for (int x = source.Left; x < source.Right; ++x) {
      std::optional<std::uint32_t> expected = root;
      if (Inside(left, x, y)) expected = 0xFF123456u;
      if (Inside(right, x, y)) expected = 0xFFFEDCBAu;
      if (Inside(below, x, y)) expected = 0xFF010203u;
      const std::uint32_t pixel = FScreen.CapturedPixel(x - source.Left, y - source.Top);
      const std::uint32_t copy =
          copied[static_cast<std::size_t>(y - source.Top) * (width + 3) + (x - source.Left)];
      if ((expected && pixel != *expected) || copy != pixel) {
        if (++wrong <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << ") reads " << std::hex << pixel << ", copied "
                        << copy;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The columns past the capture's width are the caller's.
  EXPECT_EQ(copied[static_cast<std::size_t>(width)], 7u);
  EXPECT_THROW(FScreen.CopyCaptured(copied.data(), width - 1), TDesktopError);
}

TEST_F(GdiScreenTest, ReadsOffTheScreenAsBlackAndOnItAsShown) {
  const std::optional<std::uint32_t> root = RootColor();
  if (!root) GTEST_SKIP() << "run through cmake/test-windows.sh to know the screen's colour";
  const int width = FScreen.Width();
  const int height = FScreen.Height();
  // Each straddles an edge of the screen; sizes differ from one capture to the
  // next, so that a bitmap kept from the last one is sized anew.
  const TRect sources[] = {{-5, -4, 6, 5},
                           {width - 3, 10, width + 4, 12},
                           {10, height - 2, 13, height + 9},
                           {width + 1, height + 1, width + 5, height + 5},
                           {-5, -4, 6, 5}};
  for (const TRect& source : sources) {
    FScreen.Capture(source);
    for (int y = source.Top; y < source.Bottom; ++y) {
      for (int x = source.Left; x < source.Right; ++x) {
        const bool onScreen = x >= 0 && y >= 0 && x < width && y < height;
        EXPECT_EQ(FScreen.CapturedPixel(x - source.Left, y - source.Top), onScreen ? *root : Black)
            << "(" << x << ", " << y << ")";
      }
    }
    // Outside the capture itself.
    EXPECT_EQ(FScreen.CapturedPixel(-1, 0), Black);
    EXPECT_EQ(FScreen.CapturedPixel(source.Right - source.Left, 0), Black);
  }
}

TEST_F(GdiScreenTest, ReadsANativeXWindow) {
  const std::optional<std::uint32_t> root = RootColor();
  const char* text = std::getenv("TILEPLAYER_TEST_NATIVE_WINDOW");
  if (!root || text == nullptr || *text == '\0')
    GTEST_SKIP() << "run through cmake/test-windows.sh to have a native X window";
  TRect window;
  int width = 0;
  int height = 0;
  unsigned color = 0;
  ASSERT_EQ(std::sscanf(text, "%d,%d,%d,%d,%x", &window.Left, &window.Top, &width, &height, &color),
            5);
  window.Right = window.Left + width;
  window.Bottom = window.Top + height;
  const TRect source{window.Left - 2, window.Top - 2, window.Right + 2, window.Bottom + 2};
  FScreen.Capture(source);
  int wrong = 0;
  for (int y = source.Top; y < source.Bottom; ++y) {
    for (int x = source.Left; x < source.Right; ++x) {
      const std::uint32_t expected = Inside(window, x, y) ? (0xFF000000u | color) : *root;
      const std::uint32_t pixel = FScreen.CapturedPixel(x - source.Left, y - source.Top);
      if (pixel != expected && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") reads " << std::hex << pixel;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(GdiScreenTest, EmptyCaptureReadsBlack) {
  FScreen.Capture({10, 10, 20, 20});
  FScreen.Capture({10, 10, 10, 20});
  EXPECT_EQ(FScreen.CapturedPixel(0, 0), Black);
  std::uint32_t untouched = 5;
  FScreen.CopyCaptured(&untouched, 0);
  EXPECT_EQ(untouched, 5u);
}

}  // namespace
}  // namespace tileplayer::win32
