#include "board_geometry.h"

namespace tilegame {

namespace {

// The 1-based column or row whose tile covers pixel `p` on one axis, if any.
std::optional<int> TileNumberAt(int p) {
  if (p < TileStart(1)) return std::nullopt;
  const int n = (p - TileStart(1)) / TilePitch + 1;
  if (n > BoardTiles || p >= TileStart(n) + TileSide) return std::nullopt;
  return n;
}

}  // namespace

std::optional<TTile> TileAt(int x, int y) {
  const std::optional<int> column = TileNumberAt(x);
  const std::optional<int> row = TileNumberAt(y);
  if (!column || !row) return std::nullopt;
  return TTile{*column, *row};
}

}  // namespace tilegame
