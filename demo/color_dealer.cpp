#include "color_dealer.h"

namespace tilegame {

namespace {

// Enough that only a board where the four corners can never complete a
// rectangle falls back to a new deal; a good draw usually comes within a few.
constexpr int CornerDrawLimit = 200;

}  // namespace

TColorDealer::TColorDealer(std::uint32_t seed, int colors) : FEngine(seed), FColors(colors) {}

int TColorDealer::Next() {
  // Not std::uniform_int_distribution: its algorithm differs between standard
  // libraries, and a seed must give the same game wherever the game was built.
  // The bias of the remainder over 2^32 outcomes is far below anything visible.
  return static_cast<int>(FEngine() % static_cast<std::uint32_t>(FColors));
}

void DealBoard(TTileBoard& board, TColorDealer& dealer) {
  do {
    for (int row = 1; row <= BoardTiles; ++row)
      for (int column = 1; column <= BoardTiles; ++column) board.Set({column, row}, dealer.Next());
  } while (!HasNearSquareRectangle(board));
}

void RefillCorners(TTileBoard& board, const TTileRect& rect, TColorDealer& dealer) {
  for (int draw = 0; draw < CornerDrawLimit; ++draw) {
    board.Set({rect.Left, rect.Top}, dealer.Next());
    board.Set({rect.Right, rect.Top}, dealer.Next());
    board.Set({rect.Left, rect.Bottom}, dealer.Next());
    board.Set({rect.Right, rect.Bottom}, dealer.Next());
    if (HasNearSquareRectangle(board)) return;
  }
  DealBoard(board, dealer);
}

}  // namespace tilegame
