/*
 * Takes the bounding rectangle of the four clicked tiles and accepts the move only if the clicks
 * are its four distinct corners, comparing colours on the board last.
 */
#include "move_judge.h"

#include <algorithm>

namespace tilegame {

std::optional<TTileRect> JudgeMove(const TTileBoard& board, const TMoveClicks& clicks) {
  std::array<TTile, 4> tiles;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    if (!clicks[i]) return std::nullopt;
    tiles[i] = *clicks[i];
  }
  const auto [minColumn, maxColumn] =
      std::minmax({tiles[0].Column, tiles[1].Column, tiles[2].Column, tiles[3].Column});
  const auto [minRow, maxRow] =
      std::minmax({tiles[0].Row, tiles[1].Row, tiles[2].Row, tiles[3].Row});
  const TTileRect rect{minColumn, minRow, maxColumn, maxRow};
  // Clicks all in one column or one row span no area, and would break the Left < Right and Top <
  // Bottom that TTileRect promises.
  if (rect.Left == rect.Right || rect.Top == rect.Bottom) return std::nullopt;

  // Four different tiles that all lie on the rectangle's corners are its four
  // corners; a repeated tile leaves one corner unclicked.
  std::sort(tiles.begin(), tiles.end());
  if (std::adjacent_find(tiles.begin(), tiles.end()) != tiles.end()) return std::nullopt;
  for (const TTile& tile : tiles) {
    const bool onCornerColumn = tile.Column == rect.Left || tile.Column == rect.Right;
    const bool onCornerRow = tile.Row == rect.Top || tile.Row == rect.Bottom;
    // Clicks (2,3), (5,3), (2,7) and (4,7) span columns 2 to 5; column 4 is on neither edge, so
    // they fail.
    if (!onCornerColumn || !onCornerRow) return std::nullopt;
  }
  if (!IsOneColor(board, rect)) return std::nullopt;
  return rect;
}

}  // namespace tilegame
