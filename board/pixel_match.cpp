#include "pixel_match.h"

#include <algorithm>
#include <cstdlib>

#include "hue_value.h"

namespace tileplayer {

namespace {

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// 256 times the brightness of a 0xAARRGGBB pixel, weighted as video weighs it.
int ScaledLuma(std::uint32_t pixel) {
  return 77 * Channel(pixel, 16) + 150 * Channel(pixel, 8) + 29 * Channel(pixel, 0);
}

}  // namespace

int EdgeDistance(std::uint32_t a, std::uint32_t b) {
  const int lumaA = ScaledLuma(a);
  const int lumaB = ScaledLuma(b);
  // Red and blue, each less the brightness: the colour that subsampling smears.
  const int redA = Channel(a, 16) * 256 - lumaA;
  const int redB = Channel(b, 16) * 256 - lumaB;
  const int blueA = Channel(a, 0) * 256 - lumaA;
  const int blueB = Channel(b, 0) * 256 - lumaB;
  return (3 * std::abs(lumaA - lumaB) + std::abs(redA - redB) + std::abs(blueA - blueB)) / 256;
}

bool MayBeColorless(TColor color) {
  const int red = RedOf(color);
  const int green = GreenOf(color);
  const int blue = BlueOf(color);
  const int spread = std::max({red, green, blue}) - std::min({red, green, blue});
  if (spread <= 2 * LossyCenterError) return true;
  // An error of e in each channel turns the hue by up to 2e / spread of a sixth
  // of the circle, and the hue value counts the circle in hundredths.
  const int margin = (100 * 2 * LossyCenterError + 6 * spread - 1) / (6 * spread) + 1;
  const int hue = HueValue(color);
  return hue < margin || hue > 100 - margin;
}

}  // namespace tileplayer
