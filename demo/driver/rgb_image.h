// A picture of the screen in plain 8-bit red, green and blue.
#pragma once

#include <cstdint>
#include <vector>

namespace tiledemo {

// Width x Height pixels, row after row, each 0xRRGGBB.
struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

}  // namespace tiledemo
