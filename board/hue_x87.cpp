// Hue arithmetic on the x87 extended format: every long double operation rounds
// to a 64-bit significand, and each cast to double is a store.
#include <limits>

#include "hue_channels.h"
#include "hue_paths.h"
#include "hue_value.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "this file needs long double to be the x87 80-bit format");

namespace tileplayer {

namespace hue_x87 {

namespace {

using TExtended = long double;

double Store(TExtended value) { return static_cast<double>(value); }

// Each channel / 255, as stored; there are only 256 of them.
const TChannelFractions& ChannelFractions() {
  static const TChannelFractions table = [] {
    TChannelFractions t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = Store(TExtended(i) / 255);
    return t;
  }();
  return table;
}

double Hue(double R, double G, double B, double Max, double D) {
  double H = 0;
  if (R == Max) {
    H = Store((TExtended(G) - TExtended(B)) / TExtended(D));
  } else if (G == Max) {
    const TExtended quotient = (TExtended(B) - TExtended(R)) / TExtended(D);
    H = Store(quotient + 2);
  } else {
    const TExtended quotient = (TExtended(R) - TExtended(G)) / TExtended(D);
    H = Store(quotient + 4);
  }
  H = Store(TExtended(H) / 6);
  if (H < 0) H = Store(TExtended(H) + 1);
  return H;
}

}  // namespace

void ColorToHSL(TColor color, double& H, double& S, double& L) {
  const auto [R, G, B, Max, Min] = ReadChannels(color, ChannelFractions());
  L = Store((TExtended(Max) + TExtended(Min)) / 2);
  if (Max == Min) {
    H = 0;
    S = 0;
    return;
  }
  const double D = Store(TExtended(Max) - TExtended(Min));
  if (L < 0.5) {
    S = Store(TExtended(D) / (TExtended(Max) + TExtended(Min)));
  } else {
    S = Store(TExtended(D) / ((2 - TExtended(Max)) - TExtended(Min)));
  }
  H = Hue(R, G, B, Max, D);
}

int HueValue(TColor color) {
  // Only H matters here; S and L are skipped because they round nothing H uses.
  const auto [R, G, B, Max, Min] = ReadChannels(color, ChannelFractions());
  if (Max == Min) return 0;
  const double H = Hue(R, G, B, Max, Store(TExtended(Max) - TExtended(Min)));
  // H x 100 is exact in 64 bits; round half to even by hand, since the library
  // call that would do it costs more than the whole conversion. The whole part
  // comes through a double because truncating a long double directly switches
  // the x87 rounding mode twice, which stalls the pipeline.
  const TExtended product = TExtended(H) * 100;
  auto whole = static_cast<int>(static_cast<double>(product));
  if (TExtended(whole) > product) --whole;
  const TExtended rest = product - whole;
  if (rest > TExtended(0.5) || (rest == TExtended(0.5) && (whole & 1))) ++whole;
  return whole;
}

}  // namespace hue_x87
}  // namespace tileplayer
