// The colours the game paints with.
#pragma once

#include <array>

namespace tilegame {

// A colour by its 0..255 channels.
struct TRgb {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
  bool operator==(const TRgb&) const = default;
};

// The fewest and the most colours a game can be dealt from.
inline constexpr int MinColors = 3;
inline constexpr int MaxColors = 8;

// Tile colours, saturated and far apart in hue, none of them red or grey; a
// game with K colours uses the first K, so the first few are the most distinct.
inline constexpr std::array<TRgb, MaxColors> TileColors{{
    {255, 140, 0},   // orange
    {0, 200, 0},     // green
    {40, 90, 255},   // blue
    {255, 230, 0},   // yellow
    {230, 0, 230},   // magenta
    {0, 220, 220},   // cyan
    {140, 40, 240},  // purple
    {150, 255, 0},   // lime
}};

// Between the tiles: dark, so the tiles stand out.
inline constexpr TRgb BackgroundColor{32, 32, 36};

// The whole board once the game is over: a grey, with equal channels, so that
// whoever reads the tile centres sees that nothing is left to play.
inline constexpr TRgb GameOverGray{211, 211, 211};

// The writing on the end screen.
inline constexpr TRgb GameOverText{40, 40, 40};

}  // namespace tilegame
