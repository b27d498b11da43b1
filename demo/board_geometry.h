// Where the tiles sit on the 400 x 400 board, in board pixels.
#pragma once

#include <optional>

#include "tile_board.h"

namespace tilegame {

// Side of the square board, which is the window's whole client area.
inline constexpr int BoardSide = 400;
// Pixels from the board's edge to the centre of the first tile, on each axis.
inline constexpr int FirstCenter = 19;
// Pixels between the centres of neighbouring tiles.
inline constexpr int TilePitch = 39;
// Side of a tile; odd, so that a tile lies evenly around its centre pixel.
inline constexpr int TileSide = 31;

// Returns the board pixel of the centre of 1-based column or row `n`.
constexpr int TileCenter(int n) { return FirstCenter + (n - 1) * TilePitch; }

// Returns the first board pixel of the tile in 1-based column or row `n`.
constexpr int TileStart(int n) { return TileCenter(n) - TileSide / 2; }

// Returns the tile covering board pixel (x, y), or nothing for a pixel between
// tiles or off the board.
std::optional<TTile> TileAt(int x, int y);

}  // namespace tilegame
