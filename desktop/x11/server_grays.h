// How the X server itself stores greys, which no formula foretells.
#pragma once

#include <cstdint>
#include <vector>

#include "x_display.h"

namespace tileplayer {

// Returns the pixel that the server of `connection` gives each grey 0..255 on
// its default screen, as XAllocColor gives it to clients that draw with it;
// empty when the screen's channels are of one width, where greys stay grey
// by themselves. Throws TDesktopError when the connection fails.
std::vector<std::uint32_t> ServerGrays(const TXDisplay& connection);

}  // namespace tileplayer
