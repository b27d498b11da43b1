// Boards made to order and a brute-force look for rectangles, for the game's tests.
#pragma once

#include <cstdlib>
#include <vector>

#include "tile_board.h"

namespace tilegame::testing {

// A colour no dealer ever draws, for tiles a test sets up on purpose.
inline constexpr int Marked = 1000;

// Gives every tile a colour of its own, none of them a dealt one, so that the
// board holds no rectangle of one colour at all.
inline TTileBoard UniqueBoard() {
  TTileBoard board;
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column)
      board.Set({column, row}, 100 + row * BoardTiles + column);
  return board;
}

// Returns `board` with the four corners of `rect` set to `color`.
inline TTileBoard WithCorners(TTileBoard board, const TTileRect& rect, int color = Marked) {
  board.Set({rect.Left, rect.Top}, color);
  board.Set({rect.Right, rect.Top}, color);
  board.Set({rect.Left, rect.Bottom}, color);
  board.Set({rect.Right, rect.Bottom}, color);
  return board;
}

// Every rectangle of one colour on `board`, or only those whose sides, in tile
// steps, differ by at most one.
inline std::vector<TTileRect> OneColorRectangles(const TTileBoard& board, bool nearSquareOnly) {
  std::vector<TTileRect> found;
  for (int left = 1; left <= BoardTiles; ++left)
    for (int right = left + 1; right <= BoardTiles; ++right)
      for (int top = 1; top <= BoardTiles; ++top)
        for (int bottom = top + 1; bottom <= BoardTiles; ++bottom) {
          const int color = board.At({left, top});
          if (board.At({right, top}) != color || board.At({left, bottom}) != color ||
              board.At({right, bottom}) != color)
            continue;
          if (nearSquareOnly && std::abs((right - left) - (bottom - top)) > 1) continue;
          found.push_back({left, top, right, bottom});
        }
  return found;
}

}  // namespace tilegame::testing
