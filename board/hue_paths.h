// The two implementations of the hue arithmetic. Both round every operation to a
// 64-bit significand and every stored value to a double; they must agree on
// every colour. The build decides which of them serves ColorToHSL and HueValue.
#pragma once

#include "board_types.h"

#if defined(__FAST_MATH__)
#error "tileplayer: fast-math changes hue values; build without it"
#endif

namespace tileplayer {

// Whether this build has the x87 extended-precision path; the build sets it.
inline constexpr bool HaveX87HuePath = TILEPLAYER_HAVE_X87_HUE != 0;
// Whether that path, rather than the portable one, serves HueValue; the build sets it.
inline constexpr bool HueUsesX87 = TILEPLAYER_HUE_USES_X87 != 0;

namespace hue_x87 {
// Uses long double as the x87 80-bit format. Defined only where HaveX87HuePath.
void ColorToHSL(TColor color, double& H, double& S, double& L);
int HueValue(TColor color);
}  // namespace hue_x87

namespace hue_portable {
// Uses exact integer arithmetic with explicit rounding; needs no x87.
void ColorToHSL(TColor color, double& H, double& S, double& L);
int HueValue(TColor color);
}  // namespace hue_portable

}  // namespace tileplayer
