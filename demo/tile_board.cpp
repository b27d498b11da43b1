#include "tile_board.h"

#include <cstdlib>

namespace tilegame {

bool IsOneColour(const TTileBoard& board, const TTileRect& rect) {
  const int colour = board.At({rect.Left, rect.Top});
  return board.At({rect.Right, rect.Top}) == colour &&
         board.At({rect.Left, rect.Bottom}) == colour &&
         board.At({rect.Right, rect.Bottom}) == colour;
}

bool HasNearSquareRectangle(const TTileBoard& board) {
  for (int left = 1; left < BoardTiles; ++left)
    for (int right = left + 1; right <= BoardTiles; ++right)
      for (int top = 1; top < BoardTiles; ++top)
        for (int bottom = top + 1; bottom <= BoardTiles; ++bottom)
          if (std::abs((right - left) - (bottom - top)) <= 1 &&
              IsOneColour(board, {left, top, right, bottom}))
            return true;
  return false;
}

}  // namespace tilegame
