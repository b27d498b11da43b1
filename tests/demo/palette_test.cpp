// The colours as a reader of the screen sees them: the hue value of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "board_types.h"
#include "hue_value.h"
#include "palette.h"

namespace tilegame {
namespace {

int HueOf(TRgb rgb) {
  return tileplayer::HueValue(tileplayer::MakeColor(rgb.Red, rgb.Green, rgb.Blue));
}

TEST(Palette, EveryTileColourReadsAsItsOwnNonZeroHue) {
  std::set<int> hues;
  for (const TRgb& colour : TileColours) {
    const int hue = HueOf(colour);
    EXPECT_NE(hue, 0) << colour.Red << "," << colour.Green << "," << colour.Blue;
    hues.insert(hue);
  }
  EXPECT_EQ(hues.size(), TileColours.size());
}

TEST(Palette, HuesAreFarEnoughApartToSurviveAShadeOfDifference) {
  // The hue scale wraps: 100 lies next to 0.
  for (std::size_t a = 0; a < TileColours.size(); ++a)
    for (std::size_t b = a + 1; b < TileColours.size(); ++b) {
      const int apart = std::abs(HueOf(TileColours[a]) - HueOf(TileColours[b]));
      EXPECT_GE(std::min(apart, 100 - apart), 5) << "colours " << a << " and " << b;
    }
}

TEST(Palette, GameOverGreyReadsAsHueZero) {
  EXPECT_EQ(GameOverGrey.Red, GameOverGrey.Green);
  EXPECT_EQ(GameOverGrey.Green, GameOverGrey.Blue);
  EXPECT_EQ(HueOf(GameOverGrey), 0);
}

}  // namespace
}  // namespace tilegame
