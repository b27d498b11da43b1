/*
 * Picks between two doubles with one comparison; if either is NaN, `b` is returned.
 */
#include "hue_value.h"

namespace tileplayer {

double Larger(double a, double b) { return a > b ? a : b; }
double Smaller(double a, double b) { return a < b ? a : b; }

}  // namespace tileplayer
