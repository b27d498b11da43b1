/*
 * Compares tile colours at rectangle corners, for one given rectangle or in a search over the
 * whole board that stops at the first match.
 */
#include "tile_board.h"

#include <cstdlib>

namespace tilegame {

bool IsOneColor(const TTileBoard& board, const TTileRect& rect) {
  const int color = board.At({rect.Left, rect.Top});
  return board.At({rect.Right, rect.Top}) == color && board.At({rect.Left, rect.Bottom}) == color &&
         board.At({rect.Right, rect.Bottom}) == color;
}

// Columns 2 and 5 lie 3 steps apart, so they pair with rows 1 and 5 (4 steps) but not 1 and 6 (5
// steps).
bool HasNearSquareRectangle(const TTileBoard& board) {
  for (int left = 1; left < BoardTiles; ++left)
    for (int right = left + 1; right <= BoardTiles; ++right)
      for (int top = 1; top < BoardTiles; ++top)
        for (int bottom = top + 1; bottom <= BoardTiles; ++bottom)
          if (std::abs((right - left) - (bottom - top)) <= 1 &&
              IsOneColor(board, {left, top, right, bottom}))
            return true;
  return false;
}

}  // namespace tilegame
