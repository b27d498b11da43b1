// How the board locator tells whether two pixels show one colour: exactly, as a
// lossless screenshot or a live screen shows it, or give or take the errors a
// lossy picture (JPEG) leaves on a tile.
#pragma once

#include <cstdint>

#include "board_types.h"

namespace tileplayer {

// The colour bits of a 0xAARRGGBB pixel.
inline constexpr std::uint32_t ColorBits = 0x00FFFFFFu;

// Pixels of one colour are equal in their colour bits.
struct TExactMatch {
  static constexpr bool Lossy = false;
  bool operator()(std::uint32_t a, std::uint32_t b) const { return ((a ^ b) & ColorBits) == 0; }
};

// How far a pixel inside a tile of a lossy picture may stray from its tile's
// colour in one channel. JPEG at quality 85 with any chroma subsampling, CMYK
// included, strays up to about 50 two pixels inside the edge of a tile set on a
// contrasting background; the edge pixels themselves stray further and are
// judged on their own (see LossyTransition).
inline constexpr int LossyChannelError = 64;

// How far the colour taken from the middle of a tile of a lossy picture (the
// median of a 3 x 3 square) may stray from the tile's colour in one channel.
inline constexpr int LossyCenterError = 16;

// Pixels of one colour in a lossy picture lie within LossyChannelError of each other.
struct TLossyMatch {
  static constexpr bool Lossy = true;
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    // Each channel's difference plus the error must lie in 0..2 x the error:
    // one unsigned comparison a channel.
    constexpr unsigned Span = 2 * LossyChannelError;
    for (int shift = 0; shift < 24; shift += 8) {
      const int difference =
          static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
      if (static_cast<unsigned>(difference + LossyChannelError) > Span) return false;
    }
    return true;
  }
};

// Returns how different two colours look for telling on which side of a
// blurred edge of a lossy picture a pixel lies. Lossy pictures keep each
// pixel's brightness but may smear its colour over two pixels (chroma
// subsampling), so a difference in brightness weighs three times.
int EdgeDistance(std::uint32_t a, std::uint32_t b);

// Returns whether `color`, taken from the middle of a tile of a lossy picture,
// may stand for a colour whose hue value is 0 - a grey, or a red with about as
// much green as blue - given LossyCenterError in each channel.
bool MayBeColorless(TColor color);

}  // namespace tileplayer
