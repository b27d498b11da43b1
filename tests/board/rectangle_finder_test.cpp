#include <gtest/gtest.h>

#include "board_fixtures.h"
#include "rectangle_finder.h"

namespace tileplayer {
namespace {

using testing::FillBoard;
using testing::FillBoardWithoutRectangles;
using testing::TRecordingMessage;

constexpr std::uint8_t kMatch = 200;

void PlaceCorners(int left, int top, int right, int bottom, std::uint8_t value = kMatch) {
  Board(left, top) = value;
  Board(right, top) = value;
  Board(left, bottom) = value;
  Board(right, bottom) = value;
}

class FindRectangleTest : public ::testing::Test {
 protected:
  void SetUp() override { FillBoardWithoutRectangles(); }
  TRecordingMessage Message;
  const TRect Earlier{2, 2, 3, 3};
  TRect CornerRect = Earlier;
};

TEST_F(FindRectangleTest, UniformBoardGivesTheWholeBoard) {
  FillBoard(33);
  EXPECT_TRUE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, (TRect{1, 1, 10, 10}));
  EXPECT_TRUE(Message.Shown.empty());
}

struct LoneRectangle {
  const char* Name;
  TRect Corners;
  bool Found;
};

// Boards whose only four equal cells are the given corners.
const LoneRectangle kLoneRectangles[] = {
    {"two columns, three rows: taller shape", {3, 4, 5, 7}, true},
    {"two columns, one row at the right edge", {8, 1, 10, 2}, true},
    {"one column, one row", {5, 5, 6, 6}, true},
    {"bottom-right square", {9, 9, 10, 10}, true},
    {"eight columns, nine rows at the left", {1, 1, 9, 10}, true},
    {"eight columns, nine rows at the right edge", {2, 1, 10, 10}, false},
    {"four columns, one row: too flat", {2, 3, 6, 4}, false},
    {"one column, three rows: too tall", {4, 2, 5, 5}, false},
    {"one column, two rows at the right edge", {9, 1, 10, 3}, false},
};

TEST_F(FindRectangleTest, LoneRectangles) {
  for (const auto& c : kLoneRectangles) {
    FillBoardWithoutRectangles();
    PlaceCorners(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
    CornerRect = Earlier;
    Message.Shown.clear();
    EXPECT_EQ(FindRectangle(CornerRect, Message), c.Found) << c.Name;
    if (c.Found) {
      EXPECT_EQ(CornerRect, c.Corners) << c.Name;
      EXPECT_TRUE(Message.Shown.empty()) << c.Name;
    } else {
      EXPECT_EQ(CornerRect, Earlier) << c.Name;
      ASSERT_EQ(Message.Shown.size(), 1u) << c.Name;
      EXPECT_EQ(Message.Shown[0], "找不到！");
    }
  }
}

TEST_F(FindRectangleTest, LargerSizeWinsOverEarlierPosition) {
  PlaceCorners(1, 1, 2, 2, 210);
  PlaceCorners(3, 3, 6, 6, 220);
  EXPECT_TRUE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, (TRect{3, 3, 6, 6}));
}

TEST_F(FindRectangleTest, SameSizeUpperRowWinsThenLeftColumn) {
  PlaceCorners(6, 2, 8, 4, 210);
  PlaceCorners(1, 3, 3, 5, 220);
  EXPECT_TRUE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, (TRect{6, 2, 8, 4}));

  FillBoardWithoutRectangles();
  PlaceCorners(6, 2, 8, 4, 210);
  PlaceCorners(2, 2, 4, 4, 220);
  EXPECT_TRUE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, (TRect{2, 2, 4, 4}));
}

TEST_F(FindRectangleTest, WiderShapeBeforeTallerAtOnePosition) {
  PlaceCorners(2, 2, 5, 4);  // three wide, two tall
  PlaceCorners(2, 2, 4, 5);  // two wide, three tall, same top-left
  EXPECT_TRUE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, (TRect{2, 2, 5, 4}));
}

TEST_F(FindRectangleTest, NoRectangleKeepsCornerRectAndShowsMessageOnce) {
  EXPECT_FALSE(FindRectangle(CornerRect, Message));
  EXPECT_EQ(CornerRect, Earlier);
  ASSERT_EQ(Message.Shown.size(), 1u);
  EXPECT_EQ(Message.Shown[0], NotFoundText);
}

TEST(CornerRectLine, FourNumbersSeparatedByBlanks) {
  EXPECT_EQ(CornerRectLine({3, 4, 5, 7}), "3 4 5 7");
  EXPECT_EQ(CornerRectLine({1, 1, 10, 10}), "1 1 10 10");
}

}  // namespace
}  // namespace tileplayer
