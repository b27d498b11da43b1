// The first step of every hue conversion: the three channels as fractions, and
// the largest and smallest of them.
#pragma once

#include <array>
#include <cstddef>

#include "board_types.h"
#include "hue_value.h"

namespace tileplayer {

// Each channel value / 255, as stored by one arithmetic path.
using TChannelFractions = std::array<double, 256>;

struct TChannels {
  double R;
  double G;
  double B;
  double Max;
  double Min;
};

// Returns the channels of `color` through `fraction`, with their extremes.
inline TChannels ReadChannels(TColor color, const TChannelFractions& fraction) {
  const double R = fraction[static_cast<std::size_t>(RedOf(color))];
  const double G = fraction[static_cast<std::size_t>(GreenOf(color))];
  const double B = fraction[static_cast<std::size_t>(BlueOf(color))];
  return {R, G, B, Larger(R, Larger(G, B)), Smaller(R, Smaller(G, B))};
}

}  // namespace tileplayer
