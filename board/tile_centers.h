// The first step of finding a board: the centres of the solid squares of tile
// size in a picture of the whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "board_locator.h"
#include "board_types.h"
#include "pixel_match.h"

namespace tileplayer {

// A row of ten touching tiles of one colour is one run of this length.
inline constexpr int WidestMerge = GridSize * CellPitch;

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
// `picture` - SmallestTile to LargestTile pixels a side, or touching tiles of
// one colour making up whole rows and columns - each of a colour that may be a
// tile's, its rows set off left and right, sorted. In a lossy picture the
// squares' sides and colours are as loose as TLossyMatch and EdgeSlack make
// them, and their centres may be EdgeSlack pixels off on each axis.
std::vector<std::uint64_t> FindTileCenters(const TPixelView& picture, TExactMatch match);
std::vector<std::uint64_t> FindTileCenters(const TPixelView& picture, TLossyMatch match);

}  // namespace tileplayer
