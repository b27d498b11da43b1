/*
 * Forwards both public hue calls to the x87 path, which sets and restores precision itself.
 */
#include "hue_paths.h"
#include "hue_value.h"

namespace tileplayer {

void ColorToHSL(TColor color, double& H, double& S, double& L) {
  hue_x87::ColorToHSL(color, H, S, L);
}
int HueValue(TColor color) { return hue_x87::HueValue(color); }

}  // namespace tileplayer
