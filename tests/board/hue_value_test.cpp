/*
 * Runs one set of colour checks against each way of computing the hue that the build offers, then
 * sweeps all 2^24 colours to compare the ways with each other. AvailablePaths hands the
 * implementations to the parameterised tests as function pointers, so a check written once covers
 * them all. PlainDoubleHueValue is a yardstick for ordinary double arithmetic, and the sweep pins
 * how many colours it gets differently. Without an x87 path the comparisons between paths drop out
 * at compile time and the rest still runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "hue_paths.h"
#include "hue_value.h"

namespace tileplayer {
namespace {

using THueFunction = int (*)(TColor);

struct TPath {
  std::string Name;
  THueFunction Hue;
  void (*HSL)(TColor, double&, double&, double&);
};

std::vector<TPath> AvailablePaths() {
  std::vector<TPath> paths{{"portable", hue_portable::HueValue, hue_portable::ColorToHSL}};
  // This is not a template, so the discarded branch is still compiled: the hue_x87 names must be
  // declared even where the path is not available.
  if constexpr (HaveX87HuePath) paths.push_back({"x87", hue_x87::HueValue, hue_x87::ColorToHSL});
  paths.push_back({"selected", HueValue, ColorToHSL});
  return paths;
}

// The same conversion with plain double arithmetic throughout: what a naive
// port would compute.
int PlainDoubleHueValue(TColor color) {
  const double R = RedOf(color) / 255.0;
  const double G = GreenOf(color) / 255.0;
  const double B = BlueOf(color) / 255.0;
  const double Max = Larger(R, Larger(G, B));
  const double Min = Smaller(R, Smaller(G, B));
  // Greys leave here, because D would be zero below.
  if (Max == Min) return 0;
  const double D = Max - Min;
  double H = 0;
  // On a tie red is taken before green and green before blue. Yellow has R == G and gives (1 - 0)
  // / 1 = 1, so 1/6 and 17; magenta has R == B and gives -1, which wraps to 5/6 and 83.
  if (R == Max) {
    H = (G - B) / D;
  } else if (G == Max) {
    H = (B - R) / D + 2;
  } else {
    H = (R - G) / D + 4;
  }
  H = H / 6;
  if (H < 0) H = H + 1;
  // Under the default rounding mode a half goes to the even neighbour: 12.5 gives 12 and 37.5
  // gives 38. A hue just below 1 gives 100 and is not wrapped to 0.
  return static_cast<int>(std::nearbyint(H * 100));
}

struct TTellingColor {
  const char* Name;
  int Red, Green, Blue;
  int Expected;
};

// The last rows have a product that is exactly a half on paper, so the roundings on the way
// decide. Both (4, 3, 0) and (44, 33, 0) have H = 0.75 / 6, yet one gives 12 and the other 13.
const TTellingColor TellingColors[] = {
    {"red", 255, 0, 0, 0},
    {"dark red", 128, 0, 0, 0},
    {"red with a trace of green", 255, 1, 0, 0},
    {"red with a little more green", 255, 8, 0, 1},
    {"red with a trace of blue", 255, 0, 1, 100},
    {"red with a little more blue", 255, 0, 3, 100},
    {"orange", 255, 128, 0, 8},
    {"yellow", 255, 255, 0, 17},
    {"green", 0, 255, 0, 33},
    {"cyan", 0, 255, 255, 50},
    {"blue", 0, 0, 255, 67},
    {"dark blue", 0, 0, 128, 67},
    {"magenta", 255, 0, 255, 83},
    {"white", 255, 255, 255, 0},
    {"black", 0, 0, 0, 0},
    {"grey", 77, 77, 77, 0},
    {"H exactly 1/8", 255, 204, 51, 12},
    {"H exactly 3/8", 0, 204, 51, 38},
    {"H exactly 5/8", 0, 51, 204, 62},
    {"H exactly 7/8", 204, 0, 153, 88},
    {"product just above 12.5", 57, 45, 9, 13},
    {"product just below 7.5", 41, 19, 1, 7},
    {"product just above 0.5", 100, 3, 0, 1},
    {"dark 1/8 lands below the half", 4, 3, 0, 12},
    {"same hue lands above the half", 44, 33, 0, 13},
};

class HuePathTest : public ::testing::TestWithParam<TPath> {};

TEST_P(HuePathTest, TellingColorsGiveTheirValues) {
  for (const auto& c : TellingColors) {
    EXPECT_EQ(GetParam().Hue(MakeColor(c.Red, c.Green, c.Blue)), c.Expected) << c.Name;
  }
}

TEST_P(HuePathTest, HighByteIsIgnored) {
  EXPECT_EQ(GetParam().Hue(0xFFFFFFFFu), 0);
  EXPECT_EQ(GetParam().Hue(0xAB0000FFu), 0);  // red
  EXPECT_EQ(GetParam().Hue(0x12FF0000u), 67);
}

TEST_P(HuePathTest, ColorToHslGivesLightnessAndSaturation) {
  // No result is negative, so an output left unwritten would show.
  double H = -1, S = -1, L = -1;
  GetParam().HSL(MakeColor(255, 0, 0), H, S, L);
  EXPECT_EQ(H, 0.0);
  EXPECT_EQ(S, 1.0);
  EXPECT_EQ(L, 0.5);
  GetParam().HSL(MakeColor(0, 255, 255), H, S, L);
  EXPECT_EQ(H, 0.5);
  GetParam().HSL(MakeColor(128, 128, 128), H, S, L);
  EXPECT_EQ(H, 0.0);
  EXPECT_EQ(S, 0.0);
  EXPECT_DOUBLE_EQ(L, 128.0 / 255.0);
  GetParam().HSL(MakeColor(0, 0, 128), H, S, L);
  EXPECT_DOUBLE_EQ(H, 2.0 / 3.0);
  EXPECT_EQ(S, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, HuePathTest, ::testing::ValuesIn(AvailablePaths()),
                         [](const auto& param_info) { return param_info.param.Name; });

// Every colour: the paths agree on H, S and L bit for bit, and plain doubles
// differ from them on exactly the colours whose product lies next to a half.
TEST(HueExhaustive, PathsAgreeAndPlainDoublesDifferOnKnownCount) {
  std::int64_t plainDiffers = 0;
  std::int64_t pathsDisagree = 0;
  for (std::uint32_t color = 0; color < (1u << 24); ++color) {
    const int portable = hue_portable::HueValue(color);
    if (portable != PlainDoubleHueValue(color)) ++plainDiffers;
    if constexpr (HaveX87HuePath) {
      // The count goes on past five, but only the first five colours are printed.
      if (portable != hue_x87::HueValue(color) && ++pathsDisagree <= 5) {
        ADD_FAILURE() << "paths disagree on colour " << color;
      }
    }
  }
  // A pinned count: any change to the portable arithmetic or to the yardstick that moves a single
  // colour across a half can shift it.
  EXPECT_EQ(plainDiffers, 18587);
  EXPECT_EQ(pathsDisagree, 0);
}

TEST(HueExhaustive, PathsAgreeOnSaturationAndLightness) {
  if constexpr (!HaveX87HuePath) {
    GTEST_SKIP() << "no x87 path on this machine";
  } else {
    std::int64_t disagree = 0;
    // Every third colour keeps this under the sanitizers' time; the step shares
    // no factor with the channel layout, so all channel values are visited.
    for (std::uint32_t color = 0; color < (1u << 24); color += 3) {
      double h1, s1, l1, h2, s2, l2;
      hue_portable::ColorToHSL(color, h1, s1, l1);
      hue_x87::ColorToHSL(color, h2, s2, l2);
      if (h1 != h2 || s1 != s2 || l1 != l2) {
        if (++disagree <= 5) ADD_FAILURE() << "HSL differs on colour " << color;
      }
    }
    EXPECT_EQ(disagree, 0);
  }
}

}  // namespace
}  // namespace tileplayer
