// Built where long double is not the x87 80-bit format.
#include <cstdlib>

#include "hue_paths.h"

namespace tileplayer {

bool HaveX87HuePath() { return false; }

namespace hue_x87 {

void ColorToHSL(TColor, double&, double&, double&) { std::abort(); }
int HueValue(TColor) { std::abort(); }

}  // namespace hue_x87
}  // namespace tileplayer
