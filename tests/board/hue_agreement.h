// The x87 hue path measured against the portable one over every colour.
#pragma once

#include <cstdint>

#include "hue_paths.h"

namespace tileplayer {

struct THueAgreement {
  std::int64_t HueDisagreements = 0;
  std::int64_t HslDisagreements = 0;
  // The first colour they disagree on, for the message.
  std::uint32_t FirstDisagreement = 0;
};

// Compares the hue value on every colour and H, S and L on every third one
// (the step shares no factor with the channel layout, so every channel value
// is visited). Calls nothing but the two paths, so it can run under a control
// word of a test's own.
inline THueAgreement CompareHuePaths() {
  THueAgreement result;
  const auto note = [&result](std::int64_t& counter, std::uint32_t color) {
    if (result.HueDisagreements + result.HslDisagreements == 0) result.FirstDisagreement = color;
    ++counter;
  };
  for (std::uint32_t color = 0; color < (1u << 24); ++color) {
    if (hue_portable::HueValue(color) != hue_x87::HueValue(color))
      note(result.HueDisagreements, color);
    if (color % 3 != 0) continue;
    double h1, s1, l1, h2, s2, l2;
    hue_portable::ColorToHSL(color, h1, s1, l1);
    hue_x87::ColorToHSL(color, h2, s2, l2);
    if (h1 != h2 || s1 != s2 || l1 != l2) note(result.HslDisagreements, color);
  }
  return result;
}

}  // namespace tileplayer
