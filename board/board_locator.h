// Finds the 10 x 10 board in a picture of the whole screen.
#pragma once

#include <cstdint>
#include <vector>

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
// 0 otherwise, and Scale the device pixels per board pixel it is drawn at (see
// board_scale.h), 1 unless Found at another.
struct TBoardLocation {
  TLocateStatus Status = TLocateStatus::None;
  int X = 0;
  int Y = 0;
  double Scale = 1;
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
// from the right or bottom edge.
// Boards are looked for at each of `scales` (device pixels per board pixel,
// SmallestBoardScale to LargestBoardScale; others are passed over): at a scale
// s other than 1 tiles are SmallestTile x s to LargestTile x s pixels a side,
// touch no other tile, and their sides and centres may be a pixel off the
// exact ones (ScaledPixel), as the game's rounding puts them; of the corners
// that fit, the one that puts the sample points nearest the tiles' middles is
// reported. Boards found at two scales are several boards.
// A Lossy picture where no board is found is searched again at scale 1 only,
// with room for its errors: colours that stray, edges blurred over two pixels,
// a tenth of the tiles a pixel off. Its board is still found to the pixel,
// where it sat on the screen the picture was made of; tiles set off by gaps of
// one or two pixels are then no longer told apart.
TBoardLocation LocateBoard(const TPixelView& picture,
                           TPictureFidelity fidelity = TPictureFidelity::Exact,
                           const std::vector<double>& scales = {1});

}  // namespace tileplayer
