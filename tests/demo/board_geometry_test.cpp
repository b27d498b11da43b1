// Which tile a board pixel belongs to: the centres, the tile edges, the gaps.
#include <gtest/gtest.h>

#include "board_geometry.h"

namespace tilegame {
namespace {

// The centres run 19, 58, 97 and so on up to 370. Each is 15 pixels in from the tile's first
// pixel, the middle of 31.
TEST(BoardGeometry, CentersLieWhereReadersLookForThem) {
  for (int k = 0; k < 10; ++k) EXPECT_EQ(TileCenter(k + 1), 19 + 39 * k);
}

// Goes the other way, from pixel to tile, with the centres written as numbers so that an error in
// TileCenter cannot cancel one in TileAt.
TEST(BoardGeometry, EveryCenterIsOnItsOwnTile) {
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column) {
      const auto tile = TileAt(19 + 39 * (column - 1), 19 + 39 * (row - 1));
      ASSERT_TRUE(tile.has_value());
      EXPECT_EQ(*tile, (TTile{column, row}));
    }
}

// X and Y may lie outside the board. Tile is empty where no tile is hit, and a hit needs both
// axes: pixel (58, 38) is in the second column, but 38 falls in the gap from 35 to 42, so it has
// none.
struct TPixelCase {
  const char* Name;
  int X, Y;
  std::optional<TTile> Tile;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TPixelCase& c, std::ostream* os) { *os << c.Name; }

class TileAtTest : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(TileAtTest, FindsTheTileOrNone) {
  const TPixelCase& c = GetParam();
  // Compares optionals: they are equal when both are empty or both hold the same tile.
  EXPECT_EQ(TileAt(c.X, c.Y), c.Tile);
}

// Tile k+1 covers pixels 4 + 39k .. 34 + 39k on each axis: 31 of them.
INSTANTIATE_TEST_SUITE_P(
    Pixels, TileAtTest,
    ::testing::Values(TPixelCase{"BoardCorner", 0, 0, std::nullopt},
                      TPixelCase{"JustBeforeFirstTile", 3, 19, std::nullopt},
                      TPixelCase{"FirstTileLeftEdge", 4, 19, TTile{1, 1}},
                      TPixelCase{"FirstTileRightEdge", 34, 19, TTile{1, 1}},
                      TPixelCase{"GapAfterFirstTile", 35, 19, std::nullopt},
                      TPixelCase{"LastPixelOfGap", 42, 19, std::nullopt},
                      TPixelCase{"SecondTileLeftEdge", 43, 19, TTile{2, 1}},
                      TPixelCase{"GapBetweenRows", 58, 38, std::nullopt},
                      TPixelCase{"LastTileBottomRightEdge", 385, 385, TTile{10, 10}},
                      TPixelCase{"MarginAfterLastTile", 386, 370, std::nullopt},
                      TPixelCase{"LastBoardPixel", 399, 399, std::nullopt},
                      TPixelCase{"LeftOfTheBoard", -1, 19, std::nullopt},
                      TPixelCase{"BelowTheBoard", 19, 400, std::nullopt},
                      TPixelCase{"FarBelowTheBoard", 19, 430, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
}  // namespace tilegame
