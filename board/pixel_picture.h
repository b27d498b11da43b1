// A picture held in plain memory, one 0xFFRRGGBB word per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace tileplayer {

// Converts a 0xAARRGGBB word to a TColor.
constexpr TColor ColorFromArgb(std::uint32_t argb) {
  return MakeColor(static_cast<int>((argb >> 16) & 0xFFu), static_cast<int>((argb >> 8) & 0xFFu),
                   static_cast<int>(argb & 0xFFu));
}
// Converts a TColor to an opaque 0xFFRRGGBB word.
constexpr std::uint32_t ArgbFromColor(TColor color) {
  return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(color)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
         static_cast<std::uint32_t>(BlueOf(color));
}

// A Width x Height picture in memory, black to begin with.
class TPixelPicture final : public TPicture {
 public:
  TPixelPicture(int width, int height)
      : FWidth(width),
        FHeight(height),
        FPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The first pixel of the rows, Width() words per row.
  std::uint32_t* Bits() { return FPixels.data(); }
  const std::uint32_t* Bits() const { return FPixels.data(); }

  TColor GetPixel(int x, int y) const override { return ColorFromArgb(FPixels[Index(x, y)]); }
  void SetPixel(int x, int y, TColor color) override {
    FPixels[Index(x, y)] = ArgbFromColor(color);
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) +
           static_cast<std::size_t>(x);
  }
  int FWidth;
  int FHeight;
  std::vector<std::uint32_t> FPixels;
};

}  // namespace tileplayer
