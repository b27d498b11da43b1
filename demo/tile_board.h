// The game's board: a colour index for each of the 10 x 10 tiles.
#pragma once

#include <array>
#include <compare>

namespace tilegame {

// Tiles a side of the board.
inline constexpr int BoardTiles = 10;

// One tile, by 1-based column (left to right) and row (top to bottom).
struct TTile {
  int Column = 1;
  int Row = 1;
  auto operator<=>(const TTile&) const = default;
};

// A rectangle of tiles by its corner columns and rows, 1-based, Left < Right and
// Top < Bottom.
struct TTileRect {
  int Left = 1;
  int Top = 1;
  int Right = 2;
  int Bottom = 2;
  bool operator==(const TTileRect&) const = default;
};

// The colour index of every tile; indexes are into the palette of the game.
class TTileBoard {
 public:
  int At(TTile tile) const { return FColors[Index(tile)]; }
  void Set(TTile tile, int color) { FColors[Index(tile)] = color; }
  bool operator==(const TTileBoard&) const = default;

 private:
  static int Index(TTile tile) { return (tile.Row - 1) * BoardTiles + (tile.Column - 1); }
  std::array<int, BoardTiles * BoardTiles> FColors{};
};

// Returns whether the four corners of `rect` on `board` share one colour.
bool IsOneColor(const TTileBoard& board, const TTileRect& rect);

// Returns whether `board` holds four tiles of one colour at the corners of a
// rectangle whose width and height, in tile steps, differ by at most one: the
// kind of rectangle a player is sure to look for, so the game never stalls.
bool HasNearSquareRectangle(const TTileBoard& board);

}  // namespace tilegame
