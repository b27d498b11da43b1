// Hue arithmetic on the x87 extended format: every long double operation rounds
// to a 64-bit significand, and each cast to double is a store.
#include <cstdint>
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

// The x87 control word's precision field (bits 8-9; 11 = 64-bit significand)
// and rounding field (bits 10-11; 00 = to nearest).
constexpr std::uint16_t PrecisionBits = 0x0300;
constexpr std::uint16_t RoundingBits = 0x0C00;

// Runs `work(color)` with a 64-bit significand and rounding to nearest, then
// gives the caller its control word back. Linux starts every thread so, but a
// Windows thread made by CreateThread runs at 53 bits, and there every result
// would silently differ. Where the word is right already, as on Linux, it is
// only read: loading it stalls the pipeline.
template <typename TWork>
auto AtExtendedPrecision(TColor color, TWork work) {
  std::uint16_t caller = 0;
  asm volatile("fnstcw %0" : "=m"(caller));
  const auto wanted = static_cast<std::uint16_t>((caller & ~RoundingBits) | PrecisionBits);
  if (wanted == caller) return work(color);
  // The colour passes through the first load and the result through the
  // second, so that no arithmetic can be moved outside the pair.
  asm volatile("fldcw %1" : "+r"(color) : "m"(wanted) : "memory");
  auto result = work(color);
  asm volatile("fldcw %1" : "+g"(result) : "m"(caller) : "memory");
  return result;
}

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

struct THSL {
  double H = 0;
  double S = 0;
  double L = 0;
};

THSL ExtendedColorToHSL(TColor color) {
  const auto [R, G, B, Max, Min] = ReadChannels(color, ChannelFractions());
  THSL hsl;
  hsl.L = Store((TExtended(Max) + TExtended(Min)) / 2);
  if (Max == Min) return hsl;
  const double D = Store(TExtended(Max) - TExtended(Min));
  if (hsl.L < 0.5) {
    hsl.S = Store(TExtended(D) / (TExtended(Max) + TExtended(Min)));
  } else {
    hsl.S = Store(TExtended(D) / ((2 - TExtended(Max)) - TExtended(Min)));
  }
  hsl.H = Hue(R, G, B, Max, D);
  return hsl;
}

int ExtendedHueValue(TColor color) {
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

}  // namespace

void ColorToHSL(TColor color, double& H, double& S, double& L) {
  const THSL hsl = AtExtendedPrecision(color, ExtendedColorToHSL);
  H = hsl.H;
  S = hsl.S;
  L = hsl.L;
}

int HueValue(TColor color) { return AtExtendedPrecision(color, ExtendedHueValue); }

}  // namespace hue_x87
}  // namespace tileplayer
