#include "server_greys.h"

#include <X11/Xlib.h>

#include <bit>

namespace tileplayer {

std::vector<std::uint32_t> ServerGreys(const TXDisplay& Connection) {
  Display* display = Connection.Handle();
  const int screen = Connection.ScreenNumber();
  const Visual* visual = DefaultVisual(display, screen);
  const int red = std::popcount(visual->red_mask);
  if (red == std::popcount(visual->green_mask) && red == std::popcount(visual->blue_mask))
    return {};
  // A true-colour map hands out no cells: asking costs the server nothing to
  // keep, and nothing needs freeing.
  std::vector<std::uint32_t> greys;
  greys.reserve(256);
  for (unsigned short grey = 0; grey <= 255; ++grey) {
    XColor colour{};
    colour.red = colour.green = colour.blue = static_cast<unsigned short>(grey * 257);
    if (!XAllocColor(display, DefaultColormap(display, screen), &colour)) {
      Connection.ThrowIfFailed("XAllocColor");
      return {};
    }
    greys.push_back(static_cast<std::uint32_t>(colour.pixel));
  }
  return greys;
}

}  // namespace tileplayer
