// Finds the 10 x 10 board in a picture of the whole screen.
#pragma once

#include <cstdint>

namespace tileplayer {

// Read-only rows of 0xFFRRGGBB pixels, as a screen capture fills them; the top
// byte is ignored.
struct TPixelView {
  const std::uint32_t* Pixels = nullptr;  // the top-left pixel
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // pixels from the start of one row to the start of the next
};

// Whether a picture holds exactly one board.
enum class TLocateStatus { Found, None, Ambiguous };

// The outcome of a search; X and Y are the board's top-left corner when Found and
// 0 otherwise.
struct TBoardLocation {
  TLocateStatus Status = TLocateStatus::None;
  int X = 0;
  int Y = 0;
  bool operator==(const TBoardLocation&) const = default;
};

// Smallest and largest side of a tile, in pixels.
inline constexpr int SmallestTile = 25;
inline constexpr int LargestTile = 39;

// Returns the pixel a tile of side `side` starting at `start` is centred on, on
// one axis: the middle pixel, or for an even side the later of the two middle
// pixels, so that a tile drawn from its centre c at c - side / 2 is centred on c.
constexpr int TileCenterOf(int start, int side) { return start + side / 2; }

// How faithfully a picture keeps the colours of the screen it shows.
enum class TPictureFidelity {
  // Every pixel as the screen had it: a capture, a lossless screenshot.
  Exact,
  // Colours that may stray a little, most at edges: a JPEG at quality 85 or
  // above, with any chroma subsampling, CMYK included.
  Lossy,
};

// Searches `picture` for the corners of boards whose 100 sample points each sit
// exactly on the centre of a tile - a solid square of one colour with a hue
// value other than 0, SmallestTile to LargestTile pixels a side, set off from
// its surroundings by other colours except where tiles of side 39 touch - and
// reports the one corner, that there is none, or that there are several. The
// tiles must lie in the picture; the rest of a board's 400 x 400 square may
// reach past its edges, so a corner may be negative or less than 400 pixels
// from the right or bottom edge. A Lossy picture where no such square is found is searched again
// with room for its errors: colours that stray, edges blurred over two pixels,
// a tenth of the tiles a pixel off. Its board is still found to the pixel,
// where it sat on the screen the picture was made of; tiles set off by gaps of
// one or two pixels are then no longer told apart.
TBoardLocation LocateBoard(const TPixelView& picture,
                           TPictureFidelity fidelity = TPictureFidelity::Exact);

}  // namespace tileplayer
