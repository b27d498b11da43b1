// The screen of a real headless KWin, painted by a native client of the test's
// own: every pixel read back exactly, through both kinds of screenshot, on
// scaled outputs and off every output.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "desktop_error.h"
#include "kwin_desktop.h"
#include "kwin_outputs.h"
#include "kwin_screen.h"
#include "kwin_session.h"
#include "layer_settle_cases.h"
#include "screen_expectations.h"
#include "test_client.h"

namespace tileplayer::test {
namespace {

class TKwinScreenTest : public TKwinTest {};

TEST_F(TKwinScreenTest, ReadsANativeSurfaceExactlyAndAfreshEachTime) {
  TTestClient client;
  const TRect area{37, 53, 437, 453};
  const int surface = client.ShowLayer("Virtual-0", 0, 0, area, 1, LayoutPattern);
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  ExpectScreen(screen, area, LayoutPattern);

  // A capture after the picture changed shows the change.
  const auto inverted = [](int x, int y) { return LayoutPattern(x, y) ^ 0x00FFFFFFu; };
  client.Repaint(surface, inverted);
  ExpectScreen(screen, area, inverted);
}

TEST_F(TKwinScreenTest, ReadsTheWholeWorkspaceAndBlackOffEveryOutput) {
  // The second output lower, so that part of the layout's extent lies on no
  // output at all: above it, and below the first.
  TKwinOutputs().Place("Virtual-1", OutputWidth, 300, 1);
  const TRect output1{0, 0, OutputWidth, OutputHeight};
  const TRect output2{OutputWidth, 300, 2 * OutputWidth, OutputHeight + 300};
  TTestClient client;
  client.ShowLayer("Virtual-0", 0, 0, output1, 1, LayoutPattern);
  client.ShowLayer("Virtual-1", output2.Left, output2.Top, output2, 1, LayoutPattern);
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  EXPECT_EQ(screen.Origin(), (TPoint{0, 0}));
  EXPECT_EQ(screen.Width(), 2 * OutputWidth);
  EXPECT_EQ(screen.Height(), OutputHeight + 300);

  const auto expected = [&](int x, int y) {
    return Contains(output1, x, y) || Contains(output2, x, y) ? LayoutPattern(x, y) : Black;
  };
  const TRect areas[] = {
      {0, 0, 2 * OutputWidth, OutputHeight + 300},  // the whole extent: one workspace shot
      {1080, 100, 1480, 500},                       // across both outputs, and above the second
      {1000, 700, 1400, 1100},                      // across both, below the first and the second
      {-200, -150, 200, 250},                       // above and left of the layout
      {-5000, -5000, -4600, -4600},                 // on no output at all
  };
  for (const TRect& area : areas) {
    SCOPED_TRACE(::testing::Message() << "area at (" << area.Left << ", " << area.Top << ")");
    ExpectScreen(screen, area, expected);
    for (const std::uint32_t format : screen.LastFormats())
      RecordProperty(area == areas[0] ? "workspace_format" : "area_format",
                     static_cast<int>(format));
  }
}

TEST_F(TKwinScreenTest, TakesOutputsLeftOfAndAboveTheFirst) {
  TKwinOutputs().Place("Virtual-1", -OutputWidth, -300, 1);
  const TRect moved{-OutputWidth, -300, 0, OutputHeight - 300};
  TTestClient client;
  client.ShowLayer("Virtual-1", moved.Left, moved.Top, moved, 1, LayoutPattern);
  client.ShowLayer("Virtual-0", 0, 0, {0, 0, 300, 300}, 1, LayoutPattern);
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  EXPECT_EQ(screen.Origin(), (TPoint{-OutputWidth, -300}));
  EXPECT_EQ(screen.Width(), OutputWidth);
  EXPECT_EQ(screen.Height(), OutputHeight);
  const auto expected = [&](int x, int y) {
    return Contains(moved, x, y) || Contains({0, 0, 300, 300}, x, y) ? LayoutPattern(x, y) : Black;
  };
  ExpectScreen(screen, {-200, -100, 200, 300}, expected);
  ExpectScreen(screen, {-OutputWidth, -300, OutputWidth, OutputHeight}, expected);
}

TEST_F(TKwinScreenTest, ReadsScaledOutputsInLayoutPixels) {
  // At twice the scale the first output is half as wide in the layout; the
  // second, at scale 1, follows it.
  TKwinOutputs outputs;
  outputs.Place("Virtual-0", 0, 0, 2);
  outputs.Place("Virtual-1", OutputWidth / 2, 0, 1);
  TTestClient client;
  // The client draws at the output's scale, so that KWin copies its pixels
  // without resampling them.
  const TRect scaled{5, 7, 405, 357};
  const TRect plain{OutputWidth / 2 + 10, 20, OutputWidth / 2 + 410, 420};
  client.ShowLayer("Virtual-0", 0, 0, scaled, 2, LayoutPattern);
  client.ShowLayer("Virtual-1", OutputWidth / 2, 0, plain, 1, LayoutPattern);
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  EXPECT_EQ(screen.Width(), OutputWidth / 2 + OutputWidth);
  EXPECT_EQ(screen.Height(), OutputHeight);
  ExpectScreen(screen, scaled, LayoutPattern);
  ExpectScreen(screen, plain, LayoutPattern);
  // The workspace shot comes at the larger scale for both outputs.
  std::vector<std::uint32_t> whole(static_cast<std::size_t>(screen.Width()) * screen.Height());
  screen.CopyRect({0, 0, screen.Width(), screen.Height()}, whole.data(), screen.Width());
  for (const TRect& area : {scaled, plain})
    for (int y = area.Top; y < area.Bottom; y += 7)
      for (int x = area.Left; x < area.Right; x += 7)
        ASSERT_EQ(whole[static_cast<std::size_t>(y) * screen.Width() + x], LayoutPattern(x, y))
            << "pixel (" << x << ", " << y << ") of the workspace shot";
}

// KWin has no change signal the player may use: a settled capture takes a
// screenshot of the square at every look.
TEST_F(TKwinScreenTest, SettlesOnRepeatedScreenshots) {
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  ExpectSettledCapturesOnLayer(screen, "Virtual-0");
}

TEST_F(TKwinScreenTest, RefusesARowNarrowerThanTheArea) {
  TKwinScreen screen(std::make_shared<TKwinDesktop>());
  std::vector<std::uint32_t> pixels(400 * 400);
  EXPECT_THROW(screen.CopyRect({0, 0, 400, 400}, pixels.data(), 399), TDesktopError);
}

}  // namespace
}  // namespace tileplayer::test
