// Which boards count as playable: the rectangle the no-stall rule asks for.
#include <gtest/gtest.h>

#include "board_fixtures.h"
#include "tile_board.h"

namespace tilegame {
namespace {

using namespace tilegame::testing;

struct TNearSquareCase {
  const char* Name;
  TTileRect Rect;
  bool NearSquare;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TNearSquareCase& c, std::ostream* os) { *os << c.Name; }

class NearSquareTest : public ::testing::TestWithParam<TNearSquareCase> {};

TEST_P(NearSquareTest, OneRectangleAloneOnTheBoard) {
  const TNearSquareCase& c = GetParam();
  EXPECT_EQ(HasNearSquareRectangle(WithCorners(UniqueBoard(), c.Rect)), c.NearSquare);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, NearSquareTest,
    ::testing::Values(TNearSquareCase{"SmallestSquare", {1, 1, 2, 2}, true},
                      TNearSquareCase{"OneWiderThanHigh", {4, 6, 6, 7}, true},
                      TNearSquareCase{"OneHigherThanWide", {2, 3, 3, 5}, true},
                      TNearSquareCase{"WholeBoardSquare", {1, 1, 10, 10}, true},
                      TNearSquareCase{"BottomRightCorner", {9, 8, 10, 10}, true},
                      TNearSquareCase{"TwoWiderThanHigh", {1, 1, 4, 2}, false},
                      TNearSquareCase{"TwoHigherThanWide", {7, 2, 8, 5}, false},
                      TNearSquareCase{"LongThinAcrossTheBoard", {1, 5, 10, 6}, false}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST(NearSquare, EmptyOfRectanglesIsNotPlayable) {
  EXPECT_FALSE(HasNearSquareRectangle(UniqueBoard()));
}

TEST(NearSquare, ThreeCornersOfOneColorAreNotARectangle) {
  TTileBoard board = WithCorners(UniqueBoard(), {2, 2, 4, 4});
  board.Set({4, 4}, Marked + 1);
  EXPECT_FALSE(HasNearSquareRectangle(board));
}

TEST(NearSquare, CornersOfTwoColorsAreNotARectangle) {
  // Each pair on its own side: the rows match, the columns do not.
  TTileBoard board = WithCorners(UniqueBoard(), {2, 2, 4, 4});
  board.Set({2, 4}, Marked + 1);
  board.Set({4, 4}, Marked + 1);
  EXPECT_FALSE(HasNearSquareRectangle(board));
}

}  // namespace
}  // namespace tilegame
