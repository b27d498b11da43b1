// Hue arithmetic with exact integers: each operation is rounded to a 64-bit
// significand and each stored value to a double, exactly where an x87
// evaluation would round, so the values match it on any CPU.
#include <cmath>

#include "exact_rounding.h"
#include "hue_channels.h"
#include "hue_paths.h"
#include "hue_value.h"

namespace tileplayer::hue_portable {

namespace {

using exact::Add64;
using exact::Divide64;
using exact::FromDouble;
using exact::Subtract64;
using exact::TDyadic;
using exact::ToDouble;

TDyadic Whole(int value) { return FromDouble(value); }

const TChannelFractions& ChannelFractions() {
  static const TChannelFractions table = [] {
    TChannelFractions t{};
    for (int i = 0; i < 256; ++i) {
      t[static_cast<std::size_t>(i)] = ToDouble(Divide64(Whole(i), Whole(255)));
    }
    return t;
  }();
  return table;
}

double Hue(double R, double G, double B, double Max, double D) {
  const TDyadic divisor = FromDouble(D);
  double H = 0;
  if (R == Max) {
    H = ToDouble(Divide64(Subtract64(FromDouble(G), FromDouble(B)), divisor));
  } else if (G == Max) {
    const TDyadic quotient = Divide64(Subtract64(FromDouble(B), FromDouble(R)), divisor);
    H = ToDouble(Add64(quotient, Whole(2)));
  } else {
    const TDyadic quotient = Divide64(Subtract64(FromDouble(R), FromDouble(G)), divisor);
    H = ToDouble(Add64(quotient, Whole(4)));
  }
  H = ToDouble(Divide64(FromDouble(H), Whole(6)));
  if (H < 0) H = ToDouble(Add64(FromDouble(H), Whole(1)));
  return H;
}

}  // namespace

void ColorToHSL(TColor color, double& H, double& S, double& L) {
  const auto [R, G, B, Max, Min] = ReadChannels(color, ChannelFractions());
  const TDyadic max = FromDouble(Max);
  const TDyadic min = FromDouble(Min);
  L = ToDouble(Divide64(Add64(max, min), Whole(2)));
  if (Max == Min) {
    H = 0;
    S = 0;
    return;
  }
  const double D = ToDouble(Subtract64(max, min));
  if (L < 0.5) {
    S = ToDouble(Divide64(FromDouble(D), Add64(max, min)));
  } else {
    S = ToDouble(Divide64(FromDouble(D), Subtract64(Subtract64(Whole(2), max), min)));
  }
  H = Hue(R, G, B, Max, D);
}

namespace {

// H x 100 with plain double arithmetic. It lies within about 1e-13 of the
// product of the exact rules, since it differs from them by a few roundings of
// one unit in the last place.
double PlainProduct(TColor color) {
  const auto [R, G, B, Max, Min] = ReadChannels(color, ChannelFractions());
  if (Max == Min) return 0;
  const double D = Max - Min;
  double H = 0;
  if (R == Max) {
    H = (G - B) / D;
  } else if (G == Max) {
    H = (B - R) / D + 2;
  } else {
    H = (R - G) / D + 4;
  }
  H /= 6;
  // The sign of H is exact on both routes: it is the sign of one subtraction.
  if (H < 0) H += 1;
  return H * 100;
}

}  // namespace

int HueValue(TColor color) {
  // Channels are 8-bit, so an exact product is either a whole number and a half
  // or at least 1e-4 away from one. Only the first kind needs the exact rules;
  // the rest round the same with plain doubles, and this keeps a full sweep of
  // the colour space fast.
  const double plain = PlainProduct(color);
  const double below = std::floor(plain);
  if (std::fabs(plain - below - 0.5) > 1e-9) return static_cast<int>(below) + (plain - below > 0.5);

  double H = 0;
  double S = 0;
  double L = 0;
  ColorToHSL(color, H, S, L);
  // A double times 100 needs at most 60 bits: the product is exact.
  TDyadic product = FromDouble(H);
  product.Mantissa *= 100;
  return static_cast<int>(exact::RoundToInteger(product));
}

}  // namespace tileplayer::hue_portable
