// The arithmetic from layout pixels to buffer pixels, for the rotations,
// flips, scales and bottom-up rows that a real compositor rarely shows at once.
#include "output_mapping.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tileplayer {
namespace {

TBufferMapping Mapping(int logicalWidth, int logicalHeight, int scale, int transform,
                       bool yInvert) {
  const bool quarterTurn = (transform & 1) != 0;
  TBufferMapping mapping;
  mapping.LogicalWidth = logicalWidth;
  mapping.LogicalHeight = logicalHeight;
  mapping.BufferWidth = (quarterTurn ? logicalHeight : logicalWidth) * scale;
  mapping.BufferHeight = (quarterTurn ? logicalWidth : logicalHeight) * scale;
  mapping.Transform = transform;
  mapping.YInvert = yInvert;
  return mapping;
}

TEST(IntersectRects, KeepsWhatBothHoldAndIsEmptyWhereTheyDoNotMeet) {
  const TRect output{1280, 0, 2560, 600};
  EXPECT_EQ(IntersectRects({1080, 400, 1480, 800}, output), (TRect{1280, 400, 1480, 600}));
  EXPECT_EQ(IntersectRects({1300, 10, 1400, 20}, output), (TRect{1300, 10, 1400, 20}));
  EXPECT_TRUE(IsEmptyRect(IntersectRects({0, 0, 1280, 600}, output)));
  EXPECT_TRUE(IsEmptyRect(IntersectRects({1300, 600, 1400, 700}, output)));
  EXPECT_TRUE(IsEmptyRect(IntersectRects({-400, -400, -10, -10}, output)));
}

// Where the layout's top-left pixel lies in the buffer, for a 3 x 2 layout
// rectangle: the orientations a headless sway showed for each transform.
TEST(BufferMapping, PutsTheTopLeftPixelWhereTheOutputsTransformDoes) {
  struct TCase {
    int Transform;
    TBufferPixel TopLeft;
    TBufferPixel TopRight;
  } cases[] = {
      {0, {0, 0}, {2, 0}},  // normal
      {1, {0, 2}, {0, 0}},  // 90
      {2, {2, 1}, {0, 1}},  // 180
      {3, {1, 0}, {1, 2}},  // 270
      {4, {2, 0}, {0, 0}},  // flipped
      {5, {0, 0}, {0, 2}},  // flipped-90
      {6, {0, 1}, {2, 1}},  // flipped-180
      {7, {1, 2}, {1, 0}},  // flipped-270
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "transform " << c.Transform);
    const TBufferMapping mapping = Mapping(3, 2, 1, c.Transform, false);
    EXPECT_EQ(mapping.Map(0, 0), c.TopLeft);
    EXPECT_EQ(mapping.Map(2, 0), c.TopRight);
  }
}

TEST(BufferMapping, ReachesEveryBufferPixelOnceAtScaleOne) {
  for (int transform = 0; transform < 8; ++transform)
    for (const bool yInvert : {false, true}) {
      SCOPED_TRACE(testing::Message() << "transform " << transform << ", y-invert " << yInvert);
      const TBufferMapping mapping = Mapping(7, 4, 1, transform, yInvert);
      std::set<std::pair<int, int>> reached;
      for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 7; ++u) {
          const TBufferPixel pixel = mapping.Map(u, v);
          ASSERT_GE(pixel.Column, 0);
          ASSERT_LT(pixel.Column, mapping.BufferWidth);
          ASSERT_GE(pixel.Row, 0);
          ASSERT_LT(pixel.Row, mapping.BufferHeight);
          reached.insert({pixel.Column, pixel.Row});
        }
      EXPECT_EQ(reached.size(), 28u);
    }
}

TEST(BufferMapping, BottomUpRowsMirrorTheRowOnly) {
  for (int transform = 0; transform < 8; ++transform) {
    SCOPED_TRACE(testing::Message() << "transform " << transform);
    const TBufferMapping upright = Mapping(5, 3, 2, transform, false);
    const TBufferMapping inverted = Mapping(5, 3, 2, transform, true);
    for (int v = 0; v < 3; ++v)
      for (int u = 0; u < 5; ++u) {
        const TBufferPixel a = upright.Map(u, v);
        const TBufferPixel b = inverted.Map(u, v);
        EXPECT_EQ(b.Column, a.Column);
        EXPECT_EQ(b.Row, upright.BufferHeight - 1 - a.Row);
      }
  }
}

// A scaled output draws each layout pixel as a block of buffer pixels; the
// pixel read must lie in the block the same layout pixel has at scale one.
TEST(BufferMapping, ReadsInsideEachLayoutPixelsBlockAtWholeScales) {
  for (int transform = 0; transform < 8; ++transform)
    for (const int scale : {2, 3}) {
      SCOPED_TRACE(testing::Message() << "transform " << transform << ", scale " << scale);
      const TBufferMapping one = Mapping(6, 5, 1, transform, false);
      const TBufferMapping scaled = Mapping(6, 5, scale, transform, false);
      for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 6; ++u) {
          const TBufferPixel block = one.Map(u, v);
          const TBufferPixel pixel = scaled.Map(u, v);
          EXPECT_EQ(pixel.Column / scale, block.Column);
          EXPECT_EQ(pixel.Row / scale, block.Row);
        }
    }
}

TEST(BufferMapping, StaysInsideABufferOfAnyOtherSize) {
  // A fractional scale: 1.5 times 7 x 5, as the compositor rounds it.
  TBufferMapping mapping{7, 5, 10, 7, 0, false};
  int lastColumn = -1;
  for (int u = 0; u < 7; ++u) {
    const TBufferPixel pixel = mapping.Map(u, 4);
    EXPECT_GT(pixel.Column, lastColumn);
    EXPECT_LT(pixel.Column, 10);
    EXPECT_LT(pixel.Row, 7);
    lastColumn = pixel.Column;
  }
}

TEST(BufferMapping, ConvertsWholeRowsOnlyWherePixelsMatchOneToOne) {
  EXPECT_TRUE(Mapping(400, 300, 1, 0, false).RowsAreWhole());
  EXPECT_TRUE(Mapping(400, 300, 1, 0, true).RowsAreWhole());
  EXPECT_EQ(Mapping(400, 300, 1, 0, true).RowOf(0), 299);
  EXPECT_EQ(Mapping(400, 300, 1, 0, false).RowOf(7), 7);
  EXPECT_FALSE(Mapping(400, 300, 2, 0, false).RowsAreWhole());
  EXPECT_FALSE(Mapping(400, 300, 1, 2, false).RowsAreWhole());
  EXPECT_FALSE(Mapping(300, 300, 1, 1, false).RowsAreWhole());
}

TEST(CanCopyRegion, OnlyForUprightOutputsAtAWholeScale) {
  EXPECT_TRUE(CanCopyRegion(0, 1, 1280, 720, 1280, 720));
  EXPECT_TRUE(CanCopyRegion(0, 2, 640, 360, 1280, 720));
  // sway's scale 1.5 reports a whole scale of 2 and a layout size of mode / 1.5.
  EXPECT_FALSE(CanCopyRegion(0, 2, 853, 480, 1280, 720));
  EXPECT_FALSE(CanCopyRegion(1, 1, 720, 1280, 1280, 720));
  EXPECT_FALSE(CanCopyRegion(4, 1, 1280, 720, 1280, 720));
  // An output whose mode was never announced.
  EXPECT_FALSE(CanCopyRegion(0, 1, 1280, 720, 0, 0));
}

}  // namespace
}  // namespace tileplayer
