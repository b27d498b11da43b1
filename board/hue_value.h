// Reduces a colour to the hue value the board stores for a cell.
#pragma once

#include "board_types.h"

namespace tileplayer {

// Returns `a` if it is strictly greater than `b`, else `b`.
double Larger(double a, double b);
// Returns `a` if it is strictly less than `b`, else `b`.
double Smaller(double a, double b);

// Converts the low 24 bits of `color` to hue H (0 <= H < 1), saturation S and
// lightness L, rounding exactly as an x87 extended-precision evaluation would.
void ColorToHSL(TColor color, double& H, double& S, double& L);

// Returns H x 100 of `color`, rounded half to even: 0..100, 0 for every grey.
int HueValue(TColor color);

}  // namespace tileplayer
