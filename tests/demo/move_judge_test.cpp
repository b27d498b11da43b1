// Which four clicks make a good move, and which rectangle they name.
#include <gtest/gtest.h>

#include "board_fixtures.h"
#include "move_judge.h"

namespace tilegame {
namespace {

using namespace tilegame::testing;

// A board whose only rectangle of one colour has corners at columns 3 and 7,
// rows 2 and 5; tile (3,8) shares the colour but completes no rectangle.
TTileBoard JudgedBoard() {
  // The rectangle lists left, top, right and bottom, so its corners are (3,2), (7,2), (3,5) and
  // (7,5).
  TTileBoard board = WithCorners(UniqueBoard(), {3, 2, 7, 5});
  board.Set({3, 8}, Marked);
  return board;
}

constexpr TTile TL{3, 2}, TR{7, 2}, BL{3, 5}, BR{7, 5};
// An empty optional stands for a click that hit no tile.
constexpr std::optional<TTile> Gap;

struct TMoveCase {
  const char* Name;
  TMoveClicks Clicks;
  bool Good;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TMoveCase& c, std::ostream* os) { *os << c.Name; }

class MoveJudgeTest : public ::testing::TestWithParam<TMoveCase> {};

// Every good case must give the same rectangle, left before right and top before bottom, whatever
// the order of its clicks.
TEST_P(MoveJudgeTest, JudgesTheFourClicks) {
  const TMoveCase& c = GetParam();
  const std::optional<TTileRect> rect = JudgeMove(JudgedBoard(), c.Clicks);
  if (c.Good) {
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(*rect, (TTileRect{3, 2, 7, 5}));
  } else {
    EXPECT_FALSE(rect.has_value());
  }
}

// Each bad case breaks one shortcut a judge might take. TL and BR clicked twice each span the full
// rectangle from (3,2) to (7,5), yet name two corners, not four. TL, TR, (3,8) and (7,8) do form a
// rectangle, but (7,8) has another colour. TL, TR, BL and (3,8) share the colour, but no tile lies
// at column 7 below row 2.
INSTANTIATE_TEST_SUITE_P(
    Clicks, MoveJudgeTest,
    ::testing::Values(TMoveCase{"ReadingOrder", {TL, TR, BL, BR}, true},
                      TMoveCase{"BackwardsOrder", {BR, BL, TR, TL}, true},
                      TMoveCase{"DiagonalsFirst", {TL, BR, TR, BL}, true},
                      TMoveCase{
                          "ThreeOfTheColourOneNot", {TL, TR, TTile{3, 8}, TTile{7, 8}}, false},
                      TMoveCase{"SameColourOffTheRectangle", {TL, TR, BL, TTile{3, 8}}, false},
                      TMoveCase{"RepeatedCorner", {TL, TR, BL, TL}, false},
                      TMoveCase{"TwoCornersTwiceEach", {TL, BR, TL, BR}, false},
                      TMoveCase{"OneClickBetweenTiles", {TL, TR, Gap, BR}, false},
                      TMoveCase{"AllBetweenTiles", {Gap, Gap, Gap, Gap}, false},
                      TMoveCase{"ThreeColumns", {TL, TR, BL, TTile{5, 5}}, false}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// Four different tiles of one colour are not enough: the row spans columns 1 to 4 but has no
// height, and the column has no width.
TEST(MoveJudge, FourTilesOfOneColorInALineAreNoRectangle) {
  const TTileBoard board = UniqueBoard();
  TTileBoard row = board;
  TTileBoard column = board;
  for (int n = 1; n <= 4; ++n) {
    row.Set({n, 1}, Marked);
    column.Set({1, n}, Marked);
  }
  EXPECT_FALSE(JudgeMove(row, {TTile{1, 1}, TTile{2, 1}, TTile{3, 1}, TTile{4, 1}}));
  EXPECT_FALSE(JudgeMove(column, {TTile{1, 1}, TTile{1, 2}, TTile{1, 3}, TTile{1, 4}}));
}

// This rectangle spans nine columns by one row, which fails the near-square rule for playable
// boards. That rule must not leak into the judging of moves.
TEST(MoveJudge, AnyRectangleIsGoodNotOnlyNearSquareOnes) {
  const TTileBoard board = WithCorners(UniqueBoard(), {1, 4, 10, 5});
  const auto rect = JudgeMove(board, {TTile{1, 4}, TTile{10, 4}, TTile{1, 5}, TTile{10, 5}});
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(*rect, (TTileRect{1, 4, 10, 5}));
}

}  // namespace
}  // namespace tilegame
