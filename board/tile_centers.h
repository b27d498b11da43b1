// The first step of finding a board: the centres of the solid squares of tile
// size in a picture of the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board_locator.h"
#include "board_types.h"
#include "pixel_match.h"

namespace tileplayer {

// A row of ten touching tiles of one colour is one run of this length.
inline constexpr int WidestMerge = GridSize * CellPitch;

// The device pixels of a board drawn at one scale, as the locator looks for it.
struct TTileGeometry {
  // Offsets of the cell centres from the board's top-left, by 0-based column
  // or row.
  std::array<int, GridSize> Centers{};
  // Smallest and largest side of a tile.
  int SmallestSide = SmallestTile;
  int LargestSide = LargestTile;
  // How far, at a scale other than 1, a tile's side, its height against its
  // width and its centre against the cell's may stray with the game's
  // rounding: 0 at 1, where every one is exact.
  int Rounding = 0;
  // Whether tiles of a full pitch may touch and merge into runs of whole
  // tiles; only at 1, the one scale such games are known at.
  bool Touching = true;
  // One pixel past the last tile's far edge, from the board's top-left.
  int TilesEnd = GridSize * CellPitch;
  // The offset of the centre of 0-based `cell`.
  int Center(int cell) const { return Centers[static_cast<std::size_t>(cell)]; }
};

// Returns the geometry of a board at `scale`, which lies between
// SmallestBoardScale and LargestBoardScale; at 1 the fixed one.
TTileGeometry TileGeometryAt(double scale);

// How far the ends of a tile's colour in a lossy picture may lie from the
// tile's edges when only pixels within LossyChannelError of one another count:
// the two pixels nearest an edge may stray further.
inline constexpr int LossyEdgeSlack = 2;

// How far a tile's ends may lie from its edges as `TMatch` reads colours.
template <class TMatch>
inline constexpr int EdgeSlack = TMatch::Lossy ? LossyEdgeSlack : 0;

// A point as one sortable number: rows first, then columns.
inline std::uint64_t PointKey(int x, int y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
         static_cast<std::uint32_t>(x);
}
inline int PointKeyX(std::uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFu); }
inline int PointKeyY(std::uint64_t key) { return static_cast<int>(key >> 32); }

// Returns the PointKeys of the centres of every solid square of tile size in
// `picture` - as `geometry` sizes its tiles, or touching tiles of one colour
// making up whole rows and columns where it lets them touch - each of a colour
// that may be a tile's, its rows set off left and right, sorted. Exactly read,
// one list for each of `geometries`, found in one pass over the picture. In a
// lossy picture the squares' sides and colours are as loose as TLossyMatch and
// EdgeSlack make them, and their centres may be EdgeSlack pixels off on each
// axis; a lossy picture is searched at scale 1 only.
std::vector<std::vector<std::uint64_t>> FindTileCenters(
    const TPixelView& picture, TExactMatch match, const std::vector<TTileGeometry>& geometries);
std::vector<std::uint64_t> FindTileCenters(const TPixelView& picture, TLossyMatch match,
                                           const TTileGeometry& geometry);

}  // namespace tileplayer
