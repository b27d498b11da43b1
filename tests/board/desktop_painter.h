// Whole screens made to order for the board locator: wallpapers, windows, icons
// and boards drawn the way the demo game draws them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "board_locator.h"
#include "board_types.h"
#include "palette.h"

namespace tileplayer::testing {

// An opaque 0xFFRRGGBB word.
constexpr std::uint32_t Argb(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<std::uint32_t>(red) << 16) |
         (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}
constexpr std::uint32_t Argb(tilegame::TRgb rgb) { return Argb(rgb.Red, rgb.Green, rgb.Blue); }

// Small, fast and the same on every machine, unlike the standard engines' distributions.
class TRandom {
 public:
  explicit TRandom(std::uint32_t seed) : FState(seed * 2654435761u + 1u) {}
  std::uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  // A whole number from `least` to `most`, both included.
  int Between(int least, int most) {
    return least + static_cast<int>(Next() % static_cast<std::uint32_t>(most - least + 1));
  }

 private:
  std::uint32_t FState;
};

// A screen in memory; rows may be padded past the width, as in a capture buffer.
class TScreen {
 public:
  TScreen(int width, int height, int padding = 0)
      : FWidth(width),
        FHeight(height),
        FStride(width + padding),
        FPixels(static_cast<std::size_t>(FStride) * static_cast<std::size_t>(height),
                Argb(0, 0, 0)) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TPixelView View() const { return {FPixels.data(), FWidth, FHeight, FStride}; }

  std::uint32_t& At(int x, int y) {
    return FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FStride) +
                   static_cast<std::size_t>(x)];
  }

  // Copies the part of the rectangle on the screen from the same place on `other`,
  // a screen of the same size.
  void CopyFrom(const TScreen& other, int left, int top, int width, int height) {
    for (int y = std::max(top, 0); y < std::min(top + height, FHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(left + width, FWidth); ++x)
        At(x, y) = other.FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FStride) +
                                 static_cast<std::size_t>(x)];
  }

  // Paints the part of the rectangle (right and bottom exclusive) on the screen.
  void Fill(int left, int top, int width, int height, std::uint32_t color) {
    for (int y = std::max(top, 0); y < std::min(top + height, FHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(left + width, FWidth); ++x) At(x, y) = color;
  }

 private:
  int FWidth;
  int FHeight;
  int FStride;
  std::vector<std::uint32_t> FPixels;
};

// What a board looks like: its tile side, the colour between the tiles, and the
// colour of each tile by 0-based column and row.
struct TBoardLook {
  int Side = 31;
  std::uint32_t Background = Argb(tilegame::BackgroundColor);
  std::function<std::uint32_t(int, int)> Color;
};

// Draws a board with its top-left corner at (x, y) as the game does: the 400 x
// 400 background, then each tile from its centre back by half its side.
inline void PaintBoard(TScreen& screen, int x, int y, const TBoardLook& look) {
  screen.Fill(x, y, CaptureSize, CaptureSize, look.Background);
  for (int row = 0; row < GridSize; ++row)
    for (int column = 0; column < GridSize; ++column)
      screen.Fill(x + CellCenter(column + 1) - look.Side / 2,
                  y + CellCenter(row + 1) - look.Side / 2, look.Side, look.Side,
                  look.Color(column, row));
}

// How a game turns a board pixel's edge into a device pixel's.
enum class TEdgeRounding {
  // To the nearest, halves up: Qt's raster painter filling a rectangle.
  Nearest,
  // Down: a canvas that snaps to the pixel grid.
  Down,
};

inline int RoundEdge(double edge, TEdgeRounding rounding) {
  return static_cast<int>(rounding == TEdgeRounding::Nearest ? std::floor(edge + 0.5)
                                                             : std::floor(edge));
}

// Draws a board with its top-left at device pixel (x, y) as a game drawing at
// `scale` does: the board and each tile filled from its board pixels' edges
// times `scale`, rounded as `rounding` says.
inline void PaintScaledBoard(TScreen& screen, int x, int y, double scale, const TBoardLook& look,
                             TEdgeRounding rounding = TEdgeRounding::Nearest) {
  const auto edge = [&](int boardPixel) { return RoundEdge(boardPixel * scale, rounding); };
  screen.Fill(x, y, edge(CaptureSize), edge(CaptureSize), look.Background);
  for (int row = 0; row < GridSize; ++row)
    for (int column = 0; column < GridSize; ++column) {
      const int left = CellCenter(column + 1) - look.Side / 2;
      const int top = CellCenter(row + 1) - look.Side / 2;
      screen.Fill(x + edge(left), y + edge(top), edge(left + look.Side) - edge(left),
                  edge(top + look.Side) - edge(top), look.Color(column, row));
    }
}

// Tiles of the first `colors` palette colours, dealt at random as in a game.
inline std::function<std::uint32_t(int, int)> DealtColors(int colors, std::uint32_t seed) {
  std::vector<std::uint32_t> dealt;
  TRandom random(seed);
  for (int i = 0; i < GridSize * GridSize; ++i)
    dealt.push_back(
        Argb(tilegame::TileColors[static_cast<std::size_t>(random.Between(0, colors - 1))]));
  return [dealt](int column, int row) {
    return dealt[static_cast<std::size_t>(row * GridSize + column)];
  };
}

inline std::function<std::uint32_t(int, int)> OneColor(std::uint32_t color) {
  return [color](int, int) { return color; };
}

// Every pixel of its own random colour.
inline void PaintNoise(TScreen& screen, std::uint32_t seed) {
  TRandom random(seed);
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) screen.At(x, y) = 0xFF000000u | random.Next();
}

// Something like a photograph: smooth shading with grain, and where the shading is
// flat enough, patches of one colour of every shape, as a compressed sky has.
inline void PaintPhoto(TScreen& screen, std::uint32_t seed) {
  TRandom random(seed);
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const int sky = y < screen.Height() / 3;
      const int shade = (x * 7 + y * 3) / 64 % 200;
      const int grain = sky ? 0 : random.Between(0, 3);
      const int band = sky ? ((x / 29 + y / 31) % 5) * 9 : 0;
      screen.At(x, y) = Argb(30 + shade / 2 + grain, 90 + band + grain, 140 + shade / 4 + grain);
    }
}

// Upright stripes of one colour each, `width` pixels wide, as a coarse gradient.
inline void PaintStripes(TScreen& screen, int width) {
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const int step = x / width;
      screen.At(x, y) = Argb(20 + step * 5 % 200, 60 + step * 3 % 150, 200 - step * 2 % 150);
    }
}

// A window: a title bar of `titleHeight` pixels, a light body, and lines of
// word-like dashes.
inline void PaintWindow(TScreen& screen, int left, int top, int width, int height,
                        std::uint32_t title, std::uint32_t seed, int titleHeight = 24) {
  screen.Fill(left, top, width, titleHeight, title);
  screen.Fill(left, top + titleHeight, width, height - titleHeight, Argb(246, 245, 244));
  TRandom random(seed);
  for (int line = top + titleHeight + 8; line + 10 < top + height; line += 17)
    for (int x = left + 8; x < left + width - 40;) {
      const int word = random.Between(3, 45);
      screen.Fill(x, line, word, 9, Argb(random.Between(0, 60), 40, 60));
      x += word + random.Between(4, 30);
    }
}

// A desktop icon: a coloured square with a picture on it and a label below.
inline void PaintIcon(TScreen& screen, int left, int top, int side, std::uint32_t color) {
  screen.Fill(left, top, side, side, color);
  screen.Fill(left + side / 4, top + side / 4, side / 2, side / 2, Argb(250, 250, 250));
  screen.Fill(left - 6, top + side + 4, side + 12, 10, Argb(255, 255, 255));
}

// A busy desktop: a photo wallpaper, icons in a column, and overlapping windows.
inline void PaintDesktop(TScreen& screen, std::uint32_t seed) {
  PaintPhoto(screen, seed);
  TRandom random(seed + 1);
  for (int top = 20; top + 80 < screen.Height(); top += 88)
    PaintIcon(screen, 24, top, 48, Argb(random.Between(0, 255), random.Between(0, 255), 200));
  const int windows = screen.Width() * screen.Height() / 300000;
  for (int i = 0; i < windows; ++i) {
    const int width = random.Between(200, 700);
    const int height = random.Between(150, 500);
    PaintWindow(screen, random.Between(100, screen.Width() - width),
                random.Between(0, screen.Height() - height), width, height,
                Argb(random.Between(0, 255), random.Between(0, 255), random.Between(0, 255)),
                random.Next());
  }
}

}  // namespace tileplayer::testing
