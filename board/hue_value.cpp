#include "hue_value.h"

#include "hue_paths.h"

namespace tileplayer {

static_assert(HaveX87HuePath || !HueUsesX87, "the x87 hue path is not built here");

double Larger(double a, double b) { return a > b ? a : b; }
double Smaller(double a, double b) { return a < b ? a : b; }

// A discarded branch names the other path without needing it to exist, so a
// build without x87 links without stand-ins for it.
void ColorToHSL(TColor color, double& H, double& S, double& L) {
  if constexpr (HueUsesX87) {
    hue_x87::ColorToHSL(color, H, S, L);
  } else {
    hue_portable::ColorToHSL(color, H, S, L);
  }
}

int HueValue(TColor color) {
  if constexpr (HueUsesX87) {
    return hue_x87::HueValue(color);
  } else {
    return hue_portable::HueValue(color);
  }
}

}  // namespace tileplayer
