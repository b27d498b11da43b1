// Whole games played through clicks: scoring, refills, the no-stall rule, seeds
// and the end of the game.
#include <gtest/gtest.h>

#include <string>

#include "board_fixtures.h"
#include "color_dealer.h"
#include "tile_game.h"

namespace tilegame {
namespace {

using namespace tilegame::testing;
using TMove = TClickOutcome::TMove;

// Clicks the corners in reading order and returns the outcome of the fourth click, the one that
// completes the move. The game must be between moves, or the four clicks would be split over two
// of them.
TClickOutcome ClickCorners(TTileGame& game, const TTileRect& rect) {
  game.Click(TTile{rect.Left, rect.Top});
  game.Click(TTile{rect.Right, rect.Top});
  game.Click(TTile{rect.Left, rect.Bottom});
  return game.Click(TTile{rect.Right, rect.Bottom});
}

bool IsCorner(const TTileRect& rect, TTile tile) {
  return (tile.Column == rect.Left || tile.Column == rect.Right) &&
         (tile.Row == rect.Top || tile.Row == rect.Bottom);
}

// Names the tiles outside the corners of `rect` that differ between the boards.
std::string ChangedBesidesCorners(const TTileBoard& before, const TTileBoard& after,
                                  const TTileRect& rect) {
  // Stays empty when nothing else changed; otherwise it reads like " 3,4 5,6", so a failed
  // comparison with "" names the tiles.
  std::string changed;
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column)
      if (!IsCorner(rect, {column, row}) && before.At({column, row}) != after.At({column, row}))
        changed += " " + std::to_string(column) + "," + std::to_string(row);
  return changed;
}

// A rectangle a player might see: any one of the board's, picked by `pick`.
TTileRect SomeRectangle(const TTileBoard& board, std::size_t pick) {
  // Passing false takes rectangles of any shape, while the no-stall tests pass true for
  // near-square ones.
  const std::vector<TTileRect> all = OneColorRectangles(board, false);
  EXPECT_FALSE(all.empty());
  // The remainder keeps any pick in range: pick 7 of 5 rectangles gives index 2. An empty list has
  // already failed the check above and must not reach the division by zero.
  return all.empty() ? TTileRect{} : all[pick % all.size()];
}

TEST(TileGame, FirstThreeClicksOfAMoveOnlyWait) {
  // The three numbers are the seed, the number of colours and the good moves that end the game.
  TTileGame game({7, 5, 8});
  const TTileBoard before = game.Board();
  // The same tile three times can no longer become a good move, yet the game must not judge before
  // the fourth click.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game.Click(TTile{1, 1}).Move, TMove::Incomplete);
  EXPECT_EQ(game.Board(), before);
  EXPECT_EQ(game.GoodMoves() + game.FailedMoves(), 0);
}

TEST(TileGame, GoodMoveRefillsOnlyItsFourCornersAndScores) {
  // A limit of 100 keeps the six moves below from ending the game.
  TTileGame game({7, 5, 100});
  for (int move = 1; move <= 6; ++move) {
    // A copy, taken before the clicks refill the game's own board.
    const TTileBoard before = game.Board();
    const TTileRect rect = SomeRectangle(before, static_cast<std::size_t>(move));
    const TClickOutcome outcome = ClickCorners(game, rect);
    ASSERT_EQ(outcome.Move, TMove::Good);
    EXPECT_EQ(outcome.Rect, rect);
    EXPECT_FALSE(outcome.GameOver);
    EXPECT_EQ(game.GoodMoves(), move);
    EXPECT_EQ(game.FailedMoves(), 0);
    // The corners are left out because a refill may draw the colour that was there before.
    EXPECT_EQ(ChangedBesidesCorners(before, game.Board(), rect), "") << "move " << move;
  }
}

TEST(TileGame, FailedMoveCountsChangesNothingAndTheNextMoveStartsAfresh) {
  TTileGame game({11, 4, 8});
  const TTileBoard before = game.Board();
  // Clicks that hit no tile still count towards the four of a move.
  for (int i = 0; i < 3; ++i) game.Click(std::nullopt);
  EXPECT_EQ(game.Click(std::nullopt).Move, TMove::Failed);
  EXPECT_EQ(game.FailedMoves(), 1);
  EXPECT_EQ(game.GoodMoves(), 0);
  EXPECT_EQ(game.Board(), before);

  // Clicks of the failed move must not linger into this one.
  EXPECT_EQ(ClickCorners(game, SomeRectangle(game.Board(), 0)).Move, TMove::Good);
  EXPECT_EQ(game.FailedMoves(), 1);
  EXPECT_EQ(game.GoodMoves(), 1);
}

TEST(TileGame, EndsAfterTheSetNumberOfGoodMovesAndThenIgnoresClicks) {
  TTileGame game({5, 6, 3});
  ClickCorners(game, SomeRectangle(game.Board(), 0));
  // Four clicks on one tile make a failed move. It must not bring the end closer: the next good
  // move is the second of three, so the game goes on.
  for (int i = 0; i < 4; ++i) game.Click(TTile{1, 1});
  EXPECT_FALSE(ClickCorners(game, SomeRectangle(game.Board(), 1)).GameOver);
  EXPECT_FALSE(game.IsOver());

  // Kept for the clicks after the end, when the same corners must be ignored too.
  const TTileRect last = SomeRectangle(game.Board(), 2);
  const TClickOutcome ending = ClickCorners(game, last);
  EXPECT_EQ(ending.Move, TMove::Good);
  EXPECT_EQ(ending.Rect, last);
  EXPECT_TRUE(ending.GameOver);
  EXPECT_TRUE(game.IsOver());
  EXPECT_EQ(game.GoodMoves(), 3);
  EXPECT_EQ(game.FailedMoves(), 1);

  const TTileBoard atEnd = game.Board();
  // Eight clicks would make two whole moves, so a game that still counted them would show it in
  // the failed count below.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game.Click(TTile{1, 1}).Move, TMove::Ignored);
  EXPECT_EQ(ClickCorners(game, last).Move, TMove::Ignored);
  EXPECT_EQ(game.Board(), atEnd);
  EXPECT_EQ(game.GoodMoves(), 3);
  EXPECT_EQ(game.FailedMoves(), 1);
}

TEST(TileGame, OneMoveGameEndsOnItsFirstGoodMove) {
  TTileGame game({2, 5, 1});
  EXPECT_TRUE(ClickCorners(game, SomeRectangle(game.Board(), 0)).GameOver);
}

TEST(TileGame, SameSeedPlaysTheSameGame) {
  TTileGame first({42, 6, 100});
  TTileGame second({42, 6, 100});
  for (std::size_t move = 0; move < 20; ++move) {
    ASSERT_EQ(first.Board(), second.Board()) << "before move " << move;
    // The rectangle is read from the first game and clicked in both, which works because the
    // boards were just found equal. The growing pick varies the place that gets refilled.
    const TTileRect rect = SomeRectangle(first.Board(), move * 3);
    ClickCorners(first, rect);
    ClickCorners(second, rect);
  }
  EXPECT_NE(TTileGame({42, 6, 8}).Board(), TTileGame({43, 6, 8}).Board());
}

TEST(TileGame, DealsFromExactlyTheFirstKColors) {
  for (int colors = 3; colors <= 8; ++colors)
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
      const TTileGame game({seed, colors, 8});
      // Counts how often each colour occurs, starting from zero. The two range checks in the loop
      // must stop the test before a bad colour is used as an index.
      std::vector<int> seen(static_cast<std::size_t>(colors));
      for (int row = 1; row <= BoardTiles; ++row)
        for (int column = 1; column <= BoardTiles; ++column) {
          const int color = game.Board().At({column, row});
          ASSERT_GE(color, 0);
          ASSERT_LT(color, colors) << "seed " << seed;
          ++seen[static_cast<std::size_t>(color)];
        }
      // With the range checks this makes the claim exact: no colour outside the first K, and none
      // of those K missing from a fresh board.
      for (int count : seen) EXPECT_GT(count, 0) << colors << " colours, seed " << seed;
    }
}

TEST(TileGame, EveryBoardShownHoldsANearSquareRectangle) {
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    // Cycles through 3 to 8 colours as the seed grows: seed 0 gives 3, seed 5 gives 8, and seed 6
    // gives 3 again.
    const int colors = 3 + static_cast<int>(seed % 6);
    TTileGame game({seed, colors, 1000});
    for (std::size_t move = 0; move < 25; ++move) {
      ASSERT_FALSE(OneColorRectangles(game.Board(), true).empty())
          << "seed " << seed << ", " << colors << " colours, after " << move << " moves";
      // Any rectangle may be played here, long thin ones included, so boards are also checked
      // after refills whose corners alone could not restore a near-square rectangle.
      ASSERT_EQ(ClickCorners(game, SomeRectangle(game.Board(), move * 7 + seed)).Move, TMove::Good);
    }
  }
}

TEST(ColorDealer, RefillDrawsOnlyTheCornersWhenTheyCanMakeARectangle) {
  // No other tile can ever match a drawn colour, so only the corners all
  // drawn alike make the board playable again.
  const TTileBoard before = UniqueBoard();
  // One column by one row apart, so the four corners form a near-square rectangle as soon as they
  // draw the same colour.
  const TTileRect rect{3, 3, 4, 4};
  TTileBoard board = before;
  TColorDealer dealer(1, 3);
  RefillCorners(board, rect, dealer);
  EXPECT_TRUE(HasNearSquareRectangle(board));
  EXPECT_EQ(ChangedBesidesCorners(before, board, rect), "");
  // The dealer has 3 colours, numbered from 0, so a lower number shows that the corner was really
  // drawn again.
  EXPECT_LT(board.At({3, 3}), 3);
}

TEST(ColorDealer, RefillDealsAnewWhenTheCornersCannotMakeARectangle) {
  // A long thin rectangle is never near-square, whatever its corners draw.
  TTileBoard board = UniqueBoard();
  TColorDealer dealer(1, 8);
  // These corners lie nine columns but one row apart, and no other tile can match them, so
  // redrawing them alone could go on forever.
  RefillCorners(board, {1, 5, 10, 6}, dealer);
  EXPECT_FALSE(OneColorRectangles(board, true).empty());
  // Checks the whole board, since a new deal must replace the tiles outside the corners too.
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column) EXPECT_LT(board.At({column, row}), 8);
}

}  // namespace
}  // namespace tilegame
