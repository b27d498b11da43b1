// Captures of the test server's screen, compared pixel for pixel with what the
// tests drew there, through shared memory and through the fallback alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop_canvas.h"
#include "desktop_error.h"
#include "desktop_test_support.h"
#include "pixel_picture.h"
#include "screen_resize.h"
#include "settle_cases.h"
#include "test_window.h"

namespace tileplayer {
namespace {

using testing::ScreenRect;
using testing::TTestWindow;

// Paints known colours on the X screen, captures them with TDesktopCanvas and compares the result
// pixel by pixel. The fixture keeps one list of patches that both paints its window and predicts
// each pixel, so a test that paints something new and then uses the fixture's check must also add
// it to the list. The parameterised tests run once for each capture method. The plain tests build
// canvases of their own for screen resizing, the environment setting, the lifetime of shared
// segments and connections, and rectangles that are empty or too wide for their rows.
constexpr std::uint32_t OffScreenBlack = 0xFF000000u;
// Captured pixels carry 0xFF in the top byte, so this filler cannot be mistaken for one.
constexpr std::uint32_t Untouched = 0x5A5A5A5Au;

// One filled rectangle. Patches are painted in list order, so a later one covers an earlier one.
struct TPatch {
  TRect Area;
  TColor Color;
};

// White with a colour at each corner, a block, one-pixel lines across it and
// a single dot, so that a pixel out of place shows. Full-scale channels only,
// which every depth represents exactly.
std::vector<TPatch> ScreenPattern(const TRect& screen) {
  // Right and Bottom serve as width and height, which holds only for a screen whose origin is (0,
  // 0).
  const int w = screen.Right;
  const int h = screen.Bottom;
  return {
      {{0, 0, w, h}, White},
      {{0, 0, 16, 16}, MakeColor(255, 0, 0)},
      {{w - 16, 0, w, 16}, MakeColor(0, 255, 0)},
      {{0, h - 16, 16, h}, MakeColor(0, 0, 255)},
      {{w - 16, h - 16, w, h}, MakeColor(255, 255, 0)},
      {{100, 80, 220, 170}, MakeColor(255, 0, 255)},
      {{150, 60, 151, 200}, MakeColor(0, 255, 255)},
      {{90, 120, 240, 121}, MakeColor(0, 0, 0)},
      {{300, 300, 301, 301}, MakeColor(255, 0, 0)},
  };
}

// Right and bottom edges are exclusive: the dot {300, 300, 301, 301} contains only (300, 300). The
// coordinates are 64-bit so that callers can pass positions computed near the ends of the int
// range.
bool Contains(const TRect& area, std::int64_t x, std::int64_t y) {
  return x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
}

class CanvasCaptureTest : public ::testing::TestWithParam<TCaptureMethod> {
 protected:
  void SetUp() override {
    FScreen = ScreenRect();
    FPattern = ScreenPattern(FScreen);
    FWindow.emplace(FScreen);
    for (const TPatch& patch : FPattern) FWindow->Fill(patch.Area, patch.Color);
  }

  // Walks the whole list and keeps the last patch that matches, as painting does. At (150, 120)
  // white, the block, the vertical line and the horizontal line all match, and the last of them
  // makes it black.
  std::uint32_t ExpectedAt(std::int64_t x, std::int64_t y) const {
    if (!Contains(FScreen, x, y)) return OffScreenBlack;
    TColor color = 0;
    for (const TPatch& patch : FPattern)
      if (Contains(patch.Area, x, y)) color = patch.Color;
    return ArgbFromColor(color);
  }

  // Captures `source` into rows wider than it and checks every pixel, and that
  // the padding after each row is left alone.
  void ExpectCapture(TDesktopCanvas& canvas, const TRect& source) const {
    // Widened before subtracting, since the sources include coordinates close to the 32-bit
    // limits.
    const std::int64_t width = std::int64_t{source.Right} - source.Left;
    const std::int64_t height = std::int64_t{source.Bottom} - source.Top;
    const std::int64_t stride = width + 3;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(stride * height), Untouched);
    canvas.CopyRect(source, rows.data(), static_cast<int>(stride));
    int wrong = 0;
    std::string first;
    for (std::int64_t row = 0; row < height; ++row)
      for (std::int64_t column = 0; column < stride; ++column) {
        const std::int64_t x = source.Left + column;
        const std::int64_t y = source.Top + row;
        // The last three columns of each row are padding. They must keep the filler, or the copy
        // has written past the width it was asked for.
        const std::uint32_t expected = column < width ? ExpectedAt(x, y) : Untouched;
        const std::uint32_t got = rows[static_cast<std::size_t>(row * stride + column)];
        if (got != expected && wrong++ == 0)
          first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") got " +
                  std::to_string(got) + ", expected " + std::to_string(expected);
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
    // The same capture read pixel by pixel, as a pass reads it, and outside
    // it, where nothing was captured.
    wrong = 0;
    // Runs from -1 up to and including the height and width, which adds a ring one pixel wide
    // around the capture. The ring must read black even where the screen itself shows a colour
    // there.
    for (std::int64_t row = -1; row <= height; ++row)
      for (std::int64_t column = -1; column <= width; ++column) {
        const bool inside = row >= 0 && row < height && column >= 0 && column < width;
        const std::uint32_t expected =
            inside ? ExpectedAt(source.Left + column, source.Top + row) : OffScreenBlack;
        const std::uint32_t got =
            canvas.CapturedPixel(static_cast<int>(column), static_cast<int>(row));
        // The counter goes up for each wrong pixel, but only the first one is put into words,
        // which keeps a badly failed capture readable.
        if (got != expected && wrong++ == 0)
          first = "pixel (" + std::to_string(column) + ", " + std::to_string(row) + ") read " +
                  std::to_string(got) + ", expected " + std::to_string(expected);
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel read alone " << first;
  }

  TRect FScreen;
  std::vector<TPatch> FPattern;
  std::optional<TTestWindow> FWindow;
};

TEST_P(CanvasCaptureTest, CopiesEveryPixelAndReadsOffScreenPartsBlack) {
  TDesktopCanvas canvas("", GetParam());
  // Fastest must really use shared memory here. Otherwise both instantiations could exercise the
  // same fallback and still pass.
  EXPECT_EQ(canvas.UsesSharedMemory(), GetParam() == TCaptureMethod::Fastest);
  const int w = FScreen.Right;
  const int h = FScreen.Bottom;
  // Leaves room for the small offsets added below: -Far - 5 is -2147483642, still within 32 bits.
  constexpr int Far = std::numeric_limits<std::int32_t>::max() - 10;
  const struct {
    const char* Name;
    TRect Source;
  } cases[] = {
      {"the block, its lines and the white around it", {90, 70, 250, 210}},
      {"one pass's square at the origin", {0, 0, CaptureSize, CaptureSize}},
      {"a single pixel", {300, 300, 301, 301}},
      {"more than the whole screen", {-3, -2, w + 4, h + 5}},
      {"back to a small square after a big one", {140, 110, 160, 130}},
      {"over the top-left corner", {-10, -5, 30, 20}},
      {"over the top-right corner", {w - 8, -8, w + 8, 8}},
      {"over the bottom-left corner", {-5, h - 10, 10, h + 5}},
      {"over the bottom-right corner", {w - 20, h - 12, w + 15, h + 9}},
      {"wholly left and above", {-50, -40, -10, -1}},
      {"wholly right", {w, 0, w + 10, 10}},
      {"wholly below", {0, h, 10, h + 10}},
      {"far out at the ends of the coordinate range", {-Far - 5, Far, -Far + 5, Far + 4}},
  };
  // All cases share one canvas, so their order matters: the capture larger than the screen comes
  // after small ones, and a small one follows it, which would show stale pixels or a stale row
  // length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectCapture(canvas, c.Source);
  }
}

TEST_P(CanvasCaptureTest, EachCaptureSeesTheScreenAsItIsNow) {
  TDesktopCanvas canvas("", GetParam());
  const TRect source{100, 100, 140, 140};
  ExpectCapture(canvas, source);
  // The shared segment is reused: a capture must not show the last one's pixels.
  FPattern.push_back({{110, 110, 130, 130}, MakeColor(0, 255, 0)});
  // The list was extended first, so the expectation and the screen change together. The new square
  // lies inside the captured source and covers part of the black line.
  FWindow->Fill(FPattern.back().Area, FPattern.back().Color);
  ExpectCapture(canvas, source);
}

TEST_P(CanvasCaptureTest, SettlesByCapturingAgainAndAgain) {
  TDesktopCanvas canvas("", GetParam());
  const TRect square{400, 300, 400 + CaptureSize, 300 + CaptureSize};
  // The first callback repaints the captured square itself. The second paints only x below 300,
  // while the square starts at x = 400, so it changes the screen without touching what is
  // captured.
  testing::ExpectSettledCaptures(
      canvas, square,
      [&](int picture) {
        FWindow->Fill(square, ColorFromArgb(testing::SettlePictureColor(picture)));
      },
      [&](int picture) {
        FWindow->Fill({0, 0, 300, 300}, ColorFromArgb(testing::SettlePictureColor(picture)));
      });
}

TEST_P(CanvasCaptureTest, ChannelsBetweenZeroAndFullScaleGoToTheNearest8BitValue) {
  TDesktopCanvas canvas("", GetParam());
  const testing::TRawColor full = FWindow->FullScale();
  // Raw channel values just inside both ends and around a half and a third of full scale, where a
  // conversion that truncates or merely shifts bits is likely to differ from rounding.
  const testing::TRawColor shades[] = {
      {full.Red / 2, 1, full.Blue - 1},
      {1, full.Green / 2 + 1, full.Blue / 3},
      {full.Red - 1, full.Green / 3, 1},
  };
  for (const testing::TRawColor& shade : shades) {
    const TRect dot{20, 40, 21, 41};
    FWindow->FillRaw(dot, shade);
    std::uint32_t pixel = 0;
    canvas.CopyRect(dot, &pixel, 1);
    // Scales to 0..255 and rounds. With a full scale of 31, half is raw 15, which is 123.39 and so
    // 123.
    const auto nearest = [](std::uint32_t value, std::uint32_t scale) {
      return static_cast<std::uint32_t>(std::lround(value * 255.0 / scale));
    };
    EXPECT_EQ(pixel, 0xFF000000u | nearest(shade.Red, full.Red) << 16 |
                         nearest(shade.Green, full.Green) << 8 | nearest(shade.Blue, full.Blue))
        << "raw " << shade.Red << "/" << shade.Green << "/" << shade.Blue;
  }
}

TEST_P(CanvasCaptureTest, EveryGrayTheServerDrawsReadsBackAsAGrayAndTheEndsExactly) {
  TDesktopCanvas canvas("", GetParam());
  // All 256 greys in 4 x 4 patches, as the server stores them at its depth.
  constexpr int Patch = 4;
  const TRect area{300, 200, 300 + 16 * Patch, 200 + 16 * Patch};
  for (int gray = 0; gray <= 255; ++gray) {
    // Sixteen greys per row of patches: grey 37 goes to column 5, row 2, so its patch starts at
    // (320, 208).
    const int left = area.Left + gray % 16 * Patch;
    const int top = area.Top + gray / 16 * Patch;
    FWindow->FillAllocated({left, top, left + Patch, top + Patch}, MakeColor(gray, gray, gray));
  }
  const testing::TRawColor full = FWindow->FullScale();
  // The tolerance follows from the channel with the most levels: a full scale of 63 allows 255 /
  // 64 = 3, and 255 or more allows no difference.
  const std::uint32_t widest = std::max({full.Red, full.Green, full.Blue});
  // Within one step of the widest channel, which is all the server keeps.
  const int tolerance = widest >= 255 ? 0 : static_cast<int>(255 / (widest + 1));
  std::vector<std::uint32_t> rows(16 * Patch * 16 * Patch);
  canvas.CopyRect(area, rows.data(), 16 * Patch);
  for (int gray = 0; gray <= 255; ++gray) {
    // Reads one pixel in from the patch's top-left corner. For grey 37 that is index 9 * 64 + 21 =
    // 597, screen position (321, 209).
    const std::uint32_t pixel = rows[static_cast<std::size_t>((gray / 16 * Patch + 1) * 16 * Patch +
                                                              gray % 16 * Patch + 1)];
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    EXPECT_TRUE(r == g && g == b) << "grey " << gray << " reads " << r << "," << g << "," << b;
    EXPECT_LE(std::abs(g - gray), tolerance) << "grey " << gray;
    // Black and white must be exact even at depths where the tolerance is above zero.
    if (gray == 0 || gray == 255) {
      EXPECT_EQ(g, gray);
    }
  }
}

TEST_P(CanvasCaptureTest, FillsAPixelPictureThatReadsBackTheScreensColors) {
  TDesktopCanvas canvas("", GetParam());
  TPixelPicture picture(CaptureSize, CaptureSize);
  // The picture's width is passed as the row length, so each captured row lands on a row of the
  // picture.
  canvas.CopyRect({0, 0, CaptureSize, CaptureSize}, picture.Bits(), picture.Width());
  EXPECT_EQ(picture.GetPixel(0, 0), MakeColor(255, 0, 0));
  // Here the vertical line crosses the block, and at (120, 120) below the horizontal one does.
  // Both would miss if the rows were shifted by a single pixel.
  EXPECT_EQ(picture.GetPixel(150, 100), MakeColor(0, 255, 255));
  EXPECT_EQ(picture.GetPixel(120, 120), MakeColor(0, 0, 0));
  EXPECT_EQ(picture.GetPixel(300, 300), MakeColor(255, 0, 0));
  EXPECT_EQ(picture.GetPixel(399, 399), White);
}

// The suite prefix names the capture method in each test's name, which tells the two runs apart
// when one fails.
INSTANTIATE_TEST_SUITE_P(SharedMemory, CanvasCaptureTest,
                         ::testing::Values(TCaptureMethod::Fastest));
INSTANTIATE_TEST_SUITE_P(GetImageFallback, CanvasCaptureTest,
                         ::testing::Values(TCaptureMethod::GetImage));

TEST(CanvasScreenSizeTest, FollowsARandrResizeBothWays) {
  TDesktopCanvas canvas("");
  const TRect screen = ScreenRect();
  EXPECT_EQ(canvas.Width(), screen.Right);
  EXPECT_EQ(canvas.Height(), screen.Bottom);
  // The region read after growing back reaches to (940, 740), so a smaller screen could not run
  // the last part.
  ASSERT_GT(screen.Right, 940);
  ASSERT_GT(screen.Bottom, 740);
  {
    // Held only for this block: the size is expected to be back once it goes out of scope. The
    // canvas stays open throughout and must notice both changes.
    const auto shrink = testing::TScreenShrink::TryShrink(800, 600);
    if (shrink == nullptr) GTEST_SKIP() << "the server refuses to change its screen size";
    EXPECT_EQ(canvas.Width(), 800);
    EXPECT_EQ(canvas.Height(), 600);
    // What used to be screen now reads black, without an X error.
    std::vector<std::uint32_t> rows(20 * 20, Untouched);
    // Straddles the new corner at (800, 600): only the first ten columns of the first ten rows are
    // still on the screen.
    canvas.CopyRect({790, 590, 810, 610}, rows.data(), 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // No window of the test covers this spot, so on the screen only the opaque top byte can be
        // checked, while off it the whole value must be black.
        const std::uint32_t got = rows[static_cast<std::size_t>(y * 20 + x)];
        if (x >= 10 || y >= 10)
          EXPECT_EQ(got, OffScreenBlack) << "at (" << 790 + x << ", " << 590 + y << ")";
        else
          EXPECT_EQ(got >> 24, 0xFFu) << "at (" << 790 + x << ", " << 590 + y << ")";
      }
  }
  // Grown back: what is on the screen again must be read, not clipped away by
  // the size the canvas saw last.
  EXPECT_EQ(canvas.Width(), screen.Right);
  // Lies wholly outside 800 x 600, so a canvas that still clipped to the shrunken size would
  // return black instead of white.
  const TRect beyond{900, 700, 940, 740};
  TTestWindow window(beyond);
  window.Fill(beyond, White);
  std::vector<std::uint32_t> rows(40 * 40, Untouched);
  canvas.CopyRect(beyond, rows.data(), 40);
  EXPECT_EQ(rows, std::vector<std::uint32_t>(40 * 40, 0xFFFFFFFFu));
}

TEST(CanvasFallbackTest, TileplayerNoShmForcesXGetImage) {
  const struct {
    std::optional<std::string> Setting;
    bool SharedMemory;
  } cases[] = {{std::nullopt, true}, {"1", false}, {"0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Setting.value_or("(unset)"));
    // Set before the canvas below is constructed, because the check looks at what that new canvas
    // chose. A value of "0" must behave like no setting at all.
    const testing::TScopedEnvironment setting("TILEPLAYER_NO_SHM", c.Setting);
    EXPECT_EQ(TDesktopCanvas("").UsesSharedMemory(), c.SharedMemory);
  }
}

TEST(CanvasResourceTest, OneSegmentAtATimePrivateSharedWithTheServerAndMarkedForRemoval) {
  // The later counts are absolute, so the test needs a process that holds no segments at the
  // start.
  ASSERT_TRUE(testing::SegmentsCreatedHere().empty());
  {
    TDesktopCanvas canvas("");
    // Growing captures replace the segment; the old one must be let go by
    // both sides while the connection stays open.
    for (const int side : {0, CaptureSize + 1, 2 * CaptureSize}) {
      SCOPED_TRACE("after a capture of side " + std::to_string(side));
      std::vector<std::uint32_t> rows(static_cast<std::size_t>(side * side));
      canvas.CopyRect({0, 0, side, side}, rows.data(), side);
      const auto segments = testing::SegmentsCreatedHere();
      // The capture of side 0 copies nothing, yet one segment is expected, so the canvas must have
      // it without any pixels being asked for. After the larger sides the count must still be one:
      // replaced, not added to.
      ASSERT_EQ(segments.size(), 1u);
      EXPECT_EQ(segments[0].Mode & 0777u, 0600u);
      // With this flag the system frees the segment when its last attachment ends, so that even a
      // crash leaves none behind.
      EXPECT_NE(segments[0].Mode & 01000u, 0u) << "not marked for removal (SHM_DEST)";
      EXPECT_EQ(segments[0].Attachments, 2) << "this process and the server";
    }
  }
  EXPECT_TRUE(testing::SegmentsCreatedHere().empty());
  {
    TDesktopCanvas canvas("", TCaptureMethod::GetImage);
    EXPECT_TRUE(testing::SegmentsCreatedHere().empty());
  }
}

TEST(CanvasResourceTest, HundredCanvasesLeaveNoSegmentAndNoConnectionBehind) {
  // Counted beforehand and compared at the end, so files the process already had open do not
  // matter.
  const auto segmentsBefore = testing::SegmentsCreatedHere().size();
  const int filesBefore = testing::OpenFileCount();
  for (int i = 0; i < 100; ++i) {
    TDesktopCanvas canvas("");
    // Bigger than the first segment, so that growing it is covered too.
    std::vector<std::uint32_t> rows(CaptureSize * (CaptureSize + 8));
    canvas.CopyRect({0, 0, CaptureSize, CaptureSize + 8}, rows.data(), CaptureSize);
  }
  EXPECT_EQ(testing::SegmentsCreatedHere().size(), segmentsBefore);
  // Each X connection holds a file descriptor, so a canvas that failed to close its own would
  // raise this count.
  EXPECT_EQ(testing::OpenFileCount(), filesBefore);
}

TEST(CanvasCopyRectTest, EmptyRectanglesWriteNothingAndNarrowRowsAreRefused) {
  TDesktopCanvas canvas("");
  std::vector<std::uint32_t> rows(16, Untouched);
  // No width, no height, and both sides reversed. The last has sides of -4 and -4, whose product
  // is a positive 16, so the area alone would not reveal it as empty.
  for (const TRect& empty : {TRect{5, 5, 5, 9}, TRect{5, 5, 9, 5}, TRect{9, 9, 5, 5}}) {
    canvas.CopyRect(empty, rows.data(), 4);
    EXPECT_EQ(rows, std::vector<std::uint32_t>(16, Untouched));
  }
  // The buffer has exactly the 8 * 2 pixels needed, but rows of 4 cannot hold a width of 8: each
  // row would overlap the next.
  EXPECT_THROW(canvas.CopyRect({0, 0, 8, 2}, rows.data(), 4), TDesktopError);
}

}  // namespace
}  // namespace tileplayer
