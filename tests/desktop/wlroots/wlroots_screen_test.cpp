// The screen of a real headless sway, painted by a native client of the test's
// own: every pixel read back exactly, on every kind of output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layer_settle_cases.h"
#include "shm_formats.h"
#include "sway_session.h"
#include "test_client.h"
#include "wayland_connection.h"
#include "wlroots_error.h"
#include "wlroots_screen.h"
#include "wlroots_screen_source.h"

namespace tileplayer::test {
namespace {

constexpr std::uint32_t Black = 0xFF000000u;

// Where each output lies, as ResetOutputs places them.
constexpr TRect Output1{0, 0, OutputWidth, OutputHeight};

bool Contains(const TRect& rect, int x, int y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// Captures `area` and compares each pixel with `expected`, and PixelAt with
// Capture; reports the first few mismatches.
void ExpectCapture(TWlrootsScreen& screen, const TRect& area,
                   const std::function<std::uint32_t(int, int)>& expected) {
  const int width = area.Right - area.Left;
  const int height = area.Bottom - area.Top;
  // One pixel more per row than needed, left untouched, to catch a stride mix-up.
  const int stride = width + 1;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * height, 0x12345678u);
  screen.Capture(area, pixels.data(), stride);
  int mismatches = 0;
  for (int y = 0; y < height && mismatches < 5; ++y)
    for (int x = 0; x < width && mismatches < 5; ++x) {
      const int lx = area.Left + x;
      const int ly = area.Top + y;
      const std::uint32_t want = expected(lx, ly);
      const std::uint32_t got = pixels[static_cast<std::size_t>(y) * stride + x];
      const std::uint32_t single = screen.PixelAt(lx, ly);
      if (got != want || single != want) {
        ++mismatches;
        ADD_FAILURE() << "pixel (" << lx << ", " << ly << "): want " << std::hex << want
                      << ", Capture read " << got << ", PixelAt read " << single;
      }
    }
  for (int y = 0; y < height; ++y)
    ASSERT_EQ(pixels[static_cast<std::size_t>(y) * stride + width], 0x12345678u)
        << "capture wrote past its row " << y;
}

class TWlrootsScreenTest : public TSwayTest {};

TEST_F(TWlrootsScreenTest, ReadsANativeSurfaceExactlyAndAfreshEachTime) {
  TTestClient client;
  const TRect area{37, 53, 437, 453};
  const int surface = client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  ExpectCapture(screen, area, LayoutPattern);
  RecordProperty("format", ShmFormatName(screen.LastFormats().at(0)));

  // A capture after the picture changed shows the change, through the same
  // reused buffer.
  const auto inverted = [](int x, int y) { return LayoutPattern(x, y) ^ 0x00FFFFFFu; };
  client.Repaint(surface, inverted);
  ExpectCapture(screen, area, inverted);
}

TEST_F(TWlrootsScreenTest, LaysOutTwoOutputsAndReadsBlackOffThem) {
  // The second output shorter, so that part of the layout's extent lies on no
  // output at all.
  Swaymsg("output HEADLESS-2 mode 1280x600");
  const TRect shortOutput2{OutputWidth, 0, 2 * OutputWidth, 600};
  TTestClient client;
  client.ShowLayer("HEADLESS-1", 0, 0, Output1, 1, LayoutPattern);
  client.ShowLayer("HEADLESS-2", OutputWidth, 0, shortOutput2, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  EXPECT_EQ(screen.Extent(), (TRect{0, 0, 2 * OutputWidth, OutputHeight}));

  const auto expected = [&](int x, int y) {
    return Contains(Output1, x, y) || Contains(shortOutput2, x, y) ? LayoutPattern(x, y) : Black;
  };
  const TRect areas[] = {
      {1080, 400, 1480, 800},        // across both outputs, below both, and below the short one
      {-200, -150, 200, 250},        // above and left of the layout
      {2400, 500, 2800, 900},        // right of the layout and below the short output
      {-5000, -5000, -4600, -4600},  // on no output at all
  };
  for (const TRect& area : areas) {
    SCOPED_TRACE(::testing::Message() << "area at (" << area.Left << ", " << area.Top << ")");
    ExpectCapture(screen, area, expected);
  }
}

TEST_F(TWlrootsScreenTest, TakesOutputPositionsFromTheCompositor) {
  // Left of and above the first output: layout coordinates go negative.
  Swaymsg("output HEADLESS-2 pos -1280 -300");
  const TRect moved{-OutputWidth, -300, 0, OutputHeight - 300};
  TTestClient client;
  client.ShowLayer("HEADLESS-2", moved.Left, moved.Top, moved, 1, LayoutPattern);
  client.ShowLayer("HEADLESS-1", 0, 0, {0, 0, 300, 300}, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  EXPECT_EQ(screen.Extent(), (TRect{-OutputWidth, -300, OutputWidth, OutputHeight}));
  ExpectCapture(screen, {-200, -100, 200, 300}, [&](int x, int y) {
    return Contains(moved, x, y) || Contains({0, 0, 300, 300}, x, y) ? LayoutPattern(x, y) : Black;
  });
}

TEST_F(TWlrootsScreenTest, ReadsTenBitOutputs) {
  Swaymsg("output HEADLESS-1 render_bit_depth 10");
  TTestClient client;
  const TRect area{100, 100, 500, 500};
  client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  ExpectCapture(screen, area, LayoutPattern);
  const std::string format = ShmFormatName(screen.LastFormats().at(0));
  RecordProperty("format", format);
  EXPECT_NE(format.find("101010"), std::string::npos)
      << "sway copied the 10-bit output as " << format;
}

TEST_F(TWlrootsScreenTest, ReadsTurnedAndFlippedOutputs) {
  const char* transforms[] = {"90",         "180",         "270",        "flipped",
                              "flipped-90", "flipped-180", "flipped-270"};
  for (const char* transform : transforms) {
    SCOPED_TRACE(transform);
    Swaymsg(std::string("output HEADLESS-1 transform ") + transform);
    TTestClient client;
    const TRect area{10, 20, 410, 420};
    client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
    TWaylandConnection connection;
    TWlrootsScreen screen(connection);
    ExpectCapture(screen, area, LayoutPattern);
  }
}

TEST_F(TWlrootsScreenTest, ReadsScaledOutputsInLayoutPixels) {
  Swaymsg("output HEADLESS-1 scale 2");
  TTestClient client;
  // The client draws at the output's scale, so that the compositor copies its
  // pixels without resampling them.
  const TRect area{5, 7, 405, 357};
  client.ShowLayer("HEADLESS-1", 0, 0, area, 2, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  EXPECT_EQ(screen.Extent(), (TRect{0, 0, 2 * OutputWidth, OutputHeight}));
  ExpectCapture(screen, area, LayoutPattern);
}

TEST_F(TWlrootsScreenTest, SettlesOnTheCompositorsDamage) {
  TWlrootsScreenSource screen;
  ExpectSettledCapturesOnLayer(screen, "HEADLESS-1");
}

TEST_F(TWlrootsScreenTest, RefusesARowNarrowerThanTheArea) {
  TWaylandConnection connection;
  TWlrootsScreen screen(connection);
  std::vector<std::uint32_t> pixels(400 * 400);
  EXPECT_THROW(screen.Capture({0, 0, 400, 400}, pixels.data(), 399), TWlrootsError);
}

}  // namespace
}  // namespace tileplayer::test
