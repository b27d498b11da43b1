// Tiles and rectangles of the 10 x 10 board, numbered as both programs write them.
#pragma once

#include <string>

#include "run_constants.h"

namespace tiledemo {

using tileplayer::GridSize;

// One tile: column and row, 1..10 from the top-left.
struct TTile {
  int Column = 0;
  int Row = 0;
  friend bool operator==(const TTile&, const TTile&) = default;
};

// Four corner tiles: columns Left and Right, rows Top and Bottom.
struct TTileRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TTileRect&, const TTileRect&) = default;
};

// Returns "C,R", as the demo's messages name a tile.
inline std::string TileText(const TTile& tile) {
  return std::to_string(tile.Column) + "," + std::to_string(tile.Row);
}

// Returns "L T R B", as both programs write a rectangle.
inline std::string RectText(const TTileRect& rect) {
  return std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
         std::to_string(rect.Right) + " " + std::to_string(rect.Bottom);
}

}  // namespace tiledemo
