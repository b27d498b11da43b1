// The colours as a reader of the screen sees them: the hue value of each.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "board_types.h"
#include "hue_value.h"
#include "palette.h"
#include "pixel_format.h"

namespace tilegame {
namespace {

// Goes through the player's own hue function, so the checks hold for what the player computes and
// not for a second formula kept here.
int HueOf(TRgb rgb) {
  return tileplayer::HueValue(tileplayer::MakeColor(rgb.Red, rgb.Green, rgb.Blue));
}

TEST(Palette, EveryTileColorReadsAsItsOwnNonZeroHue) {
  std::set<int> hues;
  for (const TRgb& color : TileColors) {
    const int hue = HueOf(color);
    EXPECT_NE(hue, 0) << color.Red << "," << color.Green << "," << color.Blue;
    hues.insert(hue);
  }
  // The set merges equal hues, so its size matches the number of colours only when no two share
  // one.
  EXPECT_EQ(hues.size(), TileColors.size());
}

TEST(Palette, HuesAreFarEnoughApartToSurviveAShadeOfDifference) {
  // The hue scale wraps: 100 lies next to 0.
  for (std::size_t a = 0; a < TileColors.size(); ++a)
    for (std::size_t b = a + 1; b < TileColors.size(); ++b) {
      const int apart = std::abs(HueOf(TileColors[a]) - HueOf(TileColors[b]));
      // Takes the shorter way round the scale: hues 2 and 98 differ by 96, but are 100 - 96 = 4
      // apart and would fail.
      EXPECT_GE(std::min(apart, 100 - apart), 5) << "colours " << a << " and " << b;
    }
}

// Equal channels have no hue and read as 0, the value the tile colours must avoid, so a grayed
// board cannot pass for tiles.
TEST(Palette, GameOverGrayReadsAsHueZero) {
  EXPECT_EQ(GameOverGray.Red, GameOverGray.Green);
  EXPECT_EQ(GameOverGray.Green, GameOverGray.Blue);
  EXPECT_EQ(HueOf(GameOverGray), 0);
}

// A colour as a screen of fewer bits keeps it, read back as the player reads
// it: Qt drops the low bits of each channel.
struct TShallowScreen {
  const char* Name;
  std::uint32_t Red, Green, Blue;

  int HueOf(TRgb rgb) const {
    // Multiplying by 257 stretches 8 bits to 16, the shift keeps as many top bits as the mask has,
    // and the last shift moves them into place. Red 200 under 0xF800 becomes 51400, then 25, then
    // 0xC800.
    const auto keep = [](int value, std::uint32_t mask) {
      return (static_cast<std::uint32_t>(value) * 257u >> (16 - std::popcount(mask)))
             << std::countr_zero(mask);
    };
    const std::uint32_t pixel = keep(rgb.Red, Red) | keep(rgb.Green, Green) | keep(rgb.Blue, Blue);
    // Low byte first, to match the byte order given to the format below.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(pixel),
                                   static_cast<std::uint8_t>(pixel >> 8)};
    const tileplayer::TPixelFormat format(16, tileplayer::TByteOrder::LeastSignificantFirst, Red,
                                          Green, Blue);
    std::uint32_t argb = 0;
    format.ConvertRow(bytes, &argb, 1);
    return tileplayer::HueValue(tileplayer::MakeColor(static_cast<int>(argb >> 16 & 0xFF),
                                                      static_cast<int>(argb >> 8 & 0xFF),
                                                      static_cast<int>(argb & 0xFF)));
  }
};

// Lost bits can shift a hue or tint a gray: in 5-6-5 green keeps one bit more than red and blue,
// so equal channels may not come back equal.
TEST(Palette, OnScreensOf16And15BitsTheTilesKeepTheirHuesApartAndTheEndReadsZero) {
  for (const TShallowScreen& screen : {TShallowScreen{"5-6-5", 0xF800, 0x07E0, 0x001F},
                                       TShallowScreen{"5-5-5", 0x7C00, 0x03E0, 0x001F}}) {
    SCOPED_TRACE(screen.Name);
    for (std::size_t a = 0; a < TileColors.size(); ++a) {
      EXPECT_NE(screen.HueOf(TileColors[a]), 0) << "colour " << a;
      for (std::size_t b = a + 1; b < TileColors.size(); ++b) {
        const int apart = std::abs(screen.HueOf(TileColors[a]) - screen.HueOf(TileColors[b]));
        EXPECT_GE(std::min(apart, 100 - apart), 5) << "colours " << a << " and " << b;
      }
    }
    EXPECT_EQ(screen.HueOf(GameOverGray), 0);
  }
}

}  // namespace
}  // namespace tilegame
