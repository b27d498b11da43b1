/*
 * Forwards both public hue calls to the integer-based path, so they need no x87.
 */
#include "hue_paths.h"
#include "hue_value.h"

namespace tileplayer {

void ColorToHSL(TColor color, double& H, double& S, double& L) {
  hue_portable::ColorToHSL(color, H, S, L);
}
int HueValue(TColor color) { return hue_portable::HueValue(color); }

}  // namespace tileplayer
